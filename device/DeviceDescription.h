// The device described by a file (device type 14): its terminator, data time-out and channels
// come from a description file in the program directory (named by QuellmarkUP.ini, default
// QuellTest.ini). Frames are tab-separated fields, optionally with comments between section
// signs, which go to a comments log; the data lines may go to a data log below Logs/.
//
// Threads: main thread only (loading at start-up, decoding from the live loop).
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

struct ChannelDescription
{
    int section = 0; // n of the section "Channel<n>" (1..255)
    QString name;
    int quantity = 19; // Quantity of the channel model; "number" when not given
    double gain = 1;
    double offsetPre = 0;
    double offsetPost = 0;
    double minValue = -65536;
    double maxValue = 65535;
    double resolution = 0.1;
    int red = -1; // colour parts 0..255; -1: the channel's default colour
    int green = -1;
    int blue = -1;
    int symbol = -1; // -1: default symbol
};

class CDeviceDescription
{
public:
    // Reads the description from `programDirectory` or the settings folder, whose files win
    // (nothing when it is missing). The logs go to the user's data folder.
    explicit CDeviceDescription(const QString& programDirectory);
    ~CDeviceDescription();

    bool IsAvailable() const { return m_available; }
    const QString& FileName() const { return m_fileName; }
    // Extended mode: 17 computed humidity channels follow the described ones. Only on when the
    // file asks for it and describes a temperature and a humidity channel.
    bool IsExtended() const { return m_extended; }
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    int GetTimeout() const { return m_timeout; }
    const QByteArray& GetTerminator() const { return m_terminator; }
    // Channel n, 1-based; null outside 1..GetChannelCount().
    const ChannelDescription* GetChannelDescription(int n) const;
    // The default name of a described channel: "Temperature", "Humidity", "Pressure" by its
    // quantity, otherwise "Channel n" (n = 1-based index).
    QString DefaultChannelName(int n) const;

    // Decodes one frame text into values[0..count-1] (already NoValue). The first three calls
    // after loading give no values (the first frames after start-up may be partial).
    bool DecodeFrame(std::string_view text, double* values, int count);
    // For a frame that is known to be whole (sylmo-cli decode): the next call decodes it.
    void SkipStartupFrames()
    {
        m_firstFrame = false;
        m_framesToSkip = 0;
    }

private:
    class CLog;
    void Load(const QString& programDirectory);

    QString m_fileName;
    bool m_available = false;
    bool m_extended = false;
    std::vector<ChannelDescription> m_channels;
    int m_timeout = 30;
    QByteArray m_terminator = "\r\n";
    QString m_baseName;
    bool m_saveComments = false;
    bool m_saveData = false;
    bool m_firstFrame = true;
    int m_framesToSkip = 2;
    std::unique_ptr<CLog> m_commentsLog;
    std::unique_ptr<CLog> m_dataLog;
};

// The program's description (created by LoadDeviceDescription at start-up); row 14's decoder
// decodes through it. Null before loading.
CDeviceDescription* DeviceDescription();
// Loads the description of `programDirectory` as the program's one; when it is available,
// binds row 14 of the device model table to it. Returns it.
CDeviceDescription& LoadDeviceDescription(const QString& programDirectory);
// Readies device type `type` before anything reads its row: the described device loads its
// description from `programDirectory`. Returns the type to run, which is 0 for the described
// device without a usable description.
int PrepareDeviceType(int type, const QString& programDirectory);
