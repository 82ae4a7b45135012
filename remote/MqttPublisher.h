// Publishes the live values, alarms and recording state to an MQTT broker, on a thread of its
// own, with libmosquitto. The live loop only writes the board (see LiveBoard.h); this thread
// takes the newest state from it and sends it, so nothing of the recording ever waits on the
// network. When the broker is away it tries again after a pause that doubles from 1 s up to
// 60 s, and sends the newest values and the alarms queued meanwhile once it is back. Each
// outage writes one error-log entry, not one per attempt.
//
// Topics below the prefix: `status` (retained "online", "offline" as the last will),
// `channel/<index>` (retained, one per switched-on channel), `alarm` (QoS 1, not retained),
// `recording` (retained); with discovery on, Home Assistant's configuration topics.
//
// Threads: Start and Stop on the main thread; everything else on the publisher thread, which
// alone touches the libmosquitto client. `m_lock` guards m_problem and m_problemCount. The
// thread sleeps in poll() on the broker's socket and an eventfd the board's changes write, so
// it wakes once per live update, not on a timer.
#pragma once

#include "remote/LiveBoard.h"
#include "remote/RemoteSettings.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct mosquitto;

// What a channel's discovery configuration is made of besides the prefix. The configuration
// is made and sent again only when one of them changes, not a hundred times a second.
struct DiscoveryLabel
{
    bool on = false;
    std::array<char, sizeof ChannelRecord::name> name{};
    std::array<char, sizeof ChannelRecord::unitSymbol> unit{};
    bool operator==(const DiscoveryLabel&) const = default;
};

class CMqttPublisher
{
public:
    CMqttPublisher(CLiveBoard& board, const MqttSettings& settings, QByteArray password,
                   QString prefix);
    ~CMqttPublisher();
    CMqttPublisher(const CMqttPublisher&) = delete;
    CMqttPublisher& operator=(const CMqttPublisher&) = delete;

    void Start();
    // Says "offline" when connected, disconnects and ends the thread.
    void Stop();

    const QString& Prefix() const { return m_prefix; }
    // The broker as "host:port", for messages.
    QString BrokerName() const;
    // The message of the latest outage and how many outages there were.
    QString Problem() const;
    int ProblemCount() const;

private:
    void Run();
    // One connection, from connecting until it ends; the text of why it ended, empty when it
    // was stopped.
    QString Session();
    bool Configure(mosquitto* client, QString& problem);
    bool WaitForAcknowledgement(mosquitto* client, QString& problem);
    QString Serve(mosquitto* client);
    // Waits until the broker sends, the board changes or a second passed, then lets the client
    // read, write and keep the connection alive.
    int Exchange(mosquitto* client);
    bool PublishChanges(mosquitto* client, bool everything);
    bool PublishSnapshot(mosquitto* client, bool everything);
    bool Publish(mosquitto* client, const QByteArray& topic, const QByteArray& payload, int qos,
                 bool retain);
    void ReportOutage(const QString& problem);
    void Pause(int seconds);

    static void OnConnect(mosquitto*, void* self, int result);
    static void OnDisconnect(mosquitto*, void* self, int result);

    CLiveBoard& m_board;
    const MqttSettings m_settings;
    const QByteArray m_password;
    const QString m_prefix;
    const QByteArray m_statusTopic;
    std::vector<QByteArray> m_channelTopics;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseEnded;
    // Written by the board's change listener and by Stop: wakes the network loop at once.
    const int m_wake;

    // Publisher thread only.
    int m_connack = -1; // the broker's answer to the connection, -1 before it came
    bool m_disconnected = false;
    bool m_inOutage = false;
    LiveSnapshot m_snapshot;
    QByteArray m_message; // a channel's message, its storage kept from one to the next
    std::array<AlarmEvent, CLiveBoard::AlarmCapacity> m_alarms{};
    std::uint64_t m_sentValues = 0;
    RecordingState m_sentRecording;
    bool m_recordingSent = false;
    std::vector<DiscoveryLabel> m_sentDiscovery; // default: nothing at the broker
    std::vector<bool> m_sentChannel;

    mutable std::mutex m_lock;
    QString m_problem;
    int m_problemCount = 0;
};
