// A recording against the emulator watched through a real mosquitto broker: the topics and
// payloads of the values, alarms, recording state and Home Assistant's discovery; the last
// will after a SIGKILL; a wrong password (one clear message, the recording unharmed); TLS with
// a password; and the broker stopped and started again during a recording.
#include "RemoteProcesses.h"

#include "support/ProgramRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace remote_testing;

namespace {

// Two levels, so the tests also cover a slash in the prefix: value topics keep it
// ("site/lab/channel/0"), while the discovery topic has "site_lab".
const QString kPrefix = QStringLiteral("site/lab");

// A payload that is no JSON object gives an empty object, so its fields read as missing and the
// checks on them fail in the ordinary way.
QJsonObject Json(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

QString Topic(const char* below)
{
    return kPrefix + u'/' + QLatin1String(below);
}

// A channel message whose value is near `expected`.
std::function<bool(const Subscriber::Message&)> ValueNear(double expected)
{
    return [expected](const Subscriber::Message& m) {
        const QJsonValue value = Json(m.payload).value(QStringLiteral("value"));
        return value.isDouble() && std::abs(value.toDouble() - expected) < 1.0;
    };
}

// For topics where the arrival of a message is what counts; WaitFor() has already compared the
// topic.
bool Any(const Subscriber::Message&)
{
    return true;
}

// The password file of the recording, readable by its owner alone.
QString PasswordFile(Recorder& recorder, const char* password)
{
    // The file is closed before its mode is set and its path returned, so the password is on disk
    // when the recorder reads it. Mode 0600 is needed: the recorder exits when others can read the
    // file, as PasswordFileOthersCanReadIsRefused shows.
    const QString path = recorder.Path(QStringLiteral("mqtt-password"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(password) + '\n');
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return path;
}

TEST(MqttRecording, PublishesValuesAlarmsRecordingAndDiscovery)
{
    Broker broker({});
    ASSERT_TRUE(broker.Start());
    // Subscribed before the recorder starts, since an alarm is not kept by the broker for those
    // who come later.
    Subscriber subscriber(broker.Port(), QStringLiteral("#"));
    Recorder recorder;
    recorder.WriteSettings(QStringLiteral("Network"), {QStringLiteral("MqttDiscovery=1")});
    ASSERT_TRUE(recorder.Start(
        {QStringLiteral("--channels"), recorder.AlarmingChannels(), QStringLiteral("--mqtt"),
         QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.Port()).arg(kPrefix)}));

    Subscriber::Message m;
    ASSERT_TRUE(subscriber.WaitFor(
        Topic("status"), [](const auto& s) { return s.payload == "online"; }, &m))
        << recorder.ErrorText().toStdString();
    // The emulator's values with their units, names and limit states.
    ASSERT_TRUE(subscriber.WaitFor(Topic("channel/0"), ValueNear(23.5), &m))
        << recorder.ErrorText().toStdString();
    QJsonObject value = Json(m.payload);
    EXPECT_EQ(value.value(QStringLiteral("name")).toString(), QStringLiteral("Temperature"));
    EXPECT_EQ(value.value(QStringLiteral("unit")).toString(), QStringLiteral("°C"));
    // AlarmingChannels() puts the upper limit of channel 0 at 20, and the emulator plays 23.5.
    EXPECT_EQ(value.value(QStringLiteral("state")).toString(), QStringLiteral("above"));
    EXPECT_FALSE(value.value(QStringLiteral("relay")).toBool());
    // Local time to the second with a numeric offset such as +02:00; the anchors rule out
    // fractions of a second and a "Z" at the end.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"))
            .match(value.value(QStringLiteral("time")).toString())
            .hasMatch());
    ASSERT_TRUE(subscriber.WaitFor(Topic("channel/1"), ValueNear(47.5), &m));
    EXPECT_EQ(Json(m.payload).value(QStringLiteral("unit")).toString(), QStringLiteral("%"));
    // AlarmingChannels() sets limits for channel 0 alone, so the humidity keeps its defaults, and
    // 47.5 lies within them.
    EXPECT_EQ(Json(m.payload).value(QStringLiteral("state")).toString(), QStringLiteral("ok"));
    // The temperature crossed its upper threshold of 20.5 °C: one alarm, not retained.
    ASSERT_TRUE(subscriber.WaitFor(
        Topic("alarm"),
        [](const auto& a) {
            return Json(a.payload).value(QStringLiteral("limit")).toString() ==
                   QLatin1String("upper");
        },
        &m));
    const QJsonObject alarm = Json(m.payload);
    // The default of -1 keeps a missing "channel" from passing as channel 0.
    EXPECT_EQ(alarm.value(QStringLiteral("channel")).toInt(-1), 0);
    EXPECT_EQ(alarm.value(QStringLiteral("limit")).toString(), QStringLiteral("upper"));
    EXPECT_EQ(alarm.value(QStringLiteral("name")).toString(), QStringLiteral("Temperature"));
    EXPECT_EQ(alarm.value(QStringLiteral("unit")).toString(), QStringLiteral("°C"));
    EXPECT_TRUE(alarm.value(QStringLiteral("alarm")).toBool());
    EXPECT_NEAR(alarm.value(QStringLiteral("value")).toDouble(), 23.5, 1.0)
        << m.payload.toStdString();
    EXPECT_FALSE(m.retained);
    // The recording, with its interval and current file.
    ASSERT_TRUE(subscriber.WaitFor(
        Topic("recording"),
        [](const auto& r) { return Json(r.payload).value(QStringLiteral("samples")).toInt() >= 2; },
        &m));
    // Waiting for two samples shows that the count is published again as the recording grows, not
    // just once at its start.
    const QJsonObject recording = Json(m.payload);
    EXPECT_TRUE(recording.value(QStringLiteral("running")).toBool());
    // Recorder::Start() passes "--interval 1" and DataDir(), which come back here.
    EXPECT_EQ(recording.value(QStringLiteral("interval")).toInt(), 1);
    EXPECT_TRUE(recording.value(QStringLiteral("file")).toString().startsWith(recorder.DataDir()));
    // Home Assistant finds the channel with its unit, reading the channel's topic.
    ASSERT_TRUE(subscriber.WaitFor(QStringLiteral("homeassistant/sensor/site_lab/channel0/config"),
                                   Any, &m));
    const QJsonObject config = Json(m.payload);
    // The configuration has to name the very topics checked above, or Home Assistant would listen
    // where nothing is published.
    EXPECT_EQ(config.value(QStringLiteral("state_topic")).toString(), Topic("channel/0"));
    EXPECT_EQ(config.value(QStringLiteral("unit_of_measurement")).toString(), QStringLiteral("°C"));
    EXPECT_EQ(config.value(QStringLiteral("availability_topic")).toString(), Topic("status"));

    // A late subscriber gets the retained state at once.
    Subscriber late(broker.Port(), kPrefix + QStringLiteral("/#"));
    // A broker sets the retain flag on what it delivers from its store to a new subscription and
    // clears it on live messages. The flag therefore proves that these came from the store and not
    // from the next sample.
    ASSERT_TRUE(late.WaitFor(Topic("channel/0"), [](const auto& r) { return r.retained; }));
    ASSERT_TRUE(late.WaitFor(Topic("status"),
                             [](const auto& r) { return r.retained && r.payload == "online"; }));

    // Ending the recorder says offline itself.
    recorder.Process().terminate();
    ASSERT_TRUE(recorder.Process().waitForFinished(kWait));
    EXPECT_EQ(recorder.Process().exitCode(), 0) << recorder.ErrorText().toStdString();
    // After an orderly MQTT disconnect the broker discards the last will, so this "offline" has to
    // be published by the recorder before it leaves.
    EXPECT_TRUE(
        subscriber.WaitFor(Topic("status"), [](const auto& s) { return s.payload == "offline"; }));
}

TEST(MqttRecording, LastWillSaysOfflineAfterSigkill)
{
    Broker broker({});
    ASSERT_TRUE(broker.Start());
    Subscriber subscriber(broker.Port(), kPrefix + QStringLiteral("/status"));
    Recorder recorder;
    ASSERT_TRUE(
        recorder.Start({QStringLiteral("--mqtt"),
                        QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.Port()).arg(kPrefix)}));
    // The will reaches the broker as part of the connection. Killing the recorder before "online"
    // could mean that no will was registered yet.
    ASSERT_TRUE(
        subscriber.WaitFor(Topic("status"), [](const auto& s) { return s.payload == "online"; }));
    // SIGKILL leaves the recorder no chance to publish. The system closes its connection, and the
    // broker then sends the will in its name.
    recorder.Process().kill();
    EXPECT_TRUE(
        subscriber.WaitFor(Topic("status"), [](const auto& s) { return s.payload == "offline"; }));
}

TEST(MqttRecording, WrongPasswordIsOneMessageAndTheRecordingGoesOn)
{
    Broker broker({.passwords = true});
    ASSERT_TRUE(broker.Start());
    Recorder recorder;
    recorder.WriteSettings(QStringLiteral("Network"),
                           {QStringLiteral("MqttPasswordFile=") + PasswordFile(recorder, "wrong")});
    // The address carries the user name alone; the password comes from the file named in the
    // settings.
    ASSERT_TRUE(recorder.Start(
        {QStringLiteral("--mqtt"),
         QStringLiteral("mqtt://%1@127.0.0.1:%2").arg(QLatin1String(kUser)).arg(broker.Port())}));
    // Three refusals by the broker: the recorder kept trying, after pauses.
    ASSERT_TRUE(testing_support::WaitFor(
        [&] { return broker.Log().count(QStringLiteral("not authorised")) >= 3; }, 3 * kWait))
        << broker.Log().toStdString();
    recorder.Process().terminate();
    ASSERT_TRUE(recorder.Process().waitForFinished(kWait));
    EXPECT_EQ(recorder.Process().exitCode(), 0);
    // Read after the process has ended, so the text is complete and the counts below are final.
    const QString error = recorder.ErrorText();
    // At least three refusals, yet one message: repeated failures with the same cause are not
    // reported again.
    EXPECT_EQ(error.count(QStringLiteral("refused the connection")), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("not authorised"))) << error.toStdString();
    // "wrong" is the password itself, which must not show up in the messages.
    EXPECT_FALSE(error.contains(QStringLiteral("wrong")));
    // Three samples show that the refusals did not hold up the recording.
    EXPECT_GE(recorder.SampleTimes().size(), 3u);
}

TEST(MqttRecording, PasswordFileOthersCanReadIsRefused)
{
    Recorder recorder;
    const QString password = PasswordFile(recorder, "secret");
    ::chmod(QFile::encodeName(password).constData(), 0644);
    recorder.WriteSettings(QStringLiteral("Network"),
                           {QStringLiteral("MqttPasswordFile=") + password});
    // Start() reports just that the process was launched, so it succeeds here as well; the refusal
    // shows in the exit code. No broker is needed, because the recorder gives up over the file's
    // mode.
    ASSERT_TRUE(
        recorder.Start({QStringLiteral("--mqtt"), QStringLiteral("mqtt://logger@127.0.0.1:1")}));
    ASSERT_TRUE(recorder.Process().waitForFinished(kWait));
    EXPECT_EQ(recorder.Process().exitCode(), 1);
    EXPECT_TRUE(recorder.ErrorText().contains(QStringLiteral("chmod 600")))
        << recorder.ErrorText().toStdString();
    // The message may name the file and the remedy, but not the content.
    EXPECT_FALSE(recorder.ErrorText().contains(QStringLiteral("secret")));
}

TEST(MqttRecording, UnreadableCertificateFileIsNamedOnce)
{
    Recorder recorder;
    const QString missing = recorder.Path(QStringLiteral("no-such-ca.pem"));
    recorder.WriteSettings(QStringLiteral("Network"), {QStringLiteral("MqttCaFile=") + missing});
    ASSERT_TRUE(recorder.Start({QStringLiteral("--mqtt"), QStringLiteral("mqtts://127.0.0.1:1")}));
    ASSERT_TRUE(recorder.WaitForError(missing + QStringLiteral(" cannot be read")));
    // Unlike a password file open to others, a missing certificate file does not end the recorder.
    // The two samples prove that, and they leave time for a repeated message to appear before the
    // count below.
    ASSERT_TRUE(
        testing_support::WaitFor([&] { return recorder.SampleTimes().size() >= 2; }, kWait));
    recorder.Process().terminate();
    ASSERT_TRUE(recorder.Process().waitForFinished(kWait));
    EXPECT_EQ(recorder.Process().exitCode(), 0);
    EXPECT_EQ(recorder.ErrorText().count(QStringLiteral("cannot be read")), 1);
}

TEST(MqttRecording, TlsWithPasswordDelivers)
{
    Broker broker({.passwords = true, .tls = true});
    ASSERT_TRUE(broker.Start());
    // The subscriber logs in at the plain port while the recorder uses the TLS port. What arrives
    // has thus passed through the encrypted listener, without the subscriber needing TLS.
    Subscriber subscriber(broker.Port(), kPrefix + QStringLiteral("/#"), true);
    Recorder recorder;
    // CaFile() is the authority that signed the broker's certificate; without it the recorder
    // could not verify a certificate made for this test.
    recorder.WriteSettings(QStringLiteral("Network"),
                           {QStringLiteral("MqttPasswordFile=") + PasswordFile(recorder, kPassword),
                            QStringLiteral("MqttCaFile=") + broker.CaFile()});
    ASSERT_TRUE(
        recorder.Start({QStringLiteral("--mqtt"), QStringLiteral("mqtts://%1@127.0.0.1:%2/%3")
                                                      .arg(QLatin1String(kUser))
                                                      .arg(broker.TlsPort())
                                                      .arg(kPrefix)}));
    EXPECT_TRUE(subscriber.WaitFor(Topic("channel/0"), ValueNear(23.5)))
        << recorder.ErrorText().toStdString() << broker.Log().toStdString();
    EXPECT_TRUE(recorder.WaitForError(QStringLiteral("MQTT: connected")));
}

TEST(MqttRecording, BrokerAwayAndBackResumesAndTheRecordingKeepsEveryRow)
{
    Broker broker({});
    ASSERT_TRUE(broker.Start());
    Recorder recorder;
    ASSERT_TRUE(
        recorder.Start({QStringLiteral("--mqtt"),
                        QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.Port()).arg(kPrefix)}));
    {
        // The inner scope disconnects this subscriber before the broker stops; its values show
        // that the recorder was connected in the first place.
        Subscriber before(broker.Port(), kPrefix + QStringLiteral("/#"));
        ASSERT_TRUE(before.WaitFor(Topic("channel/0"), ValueNear(23.5)));
    }
    broker.Stop();
    // The recorder must have noticed the outage before the broker returns, or there would be no
    // reconnection to test. The same Broker object starts again on its old port, which the
    // recorder still has in its address.
    ASSERT_TRUE(recorder.WaitForError(QStringLiteral("cannot be reached")));
    ASSERT_TRUE(broker.Start());
    // The broker lost everything (no persistence): what arrives now was sent anew.
    Subscriber after(broker.Port(), kPrefix + QStringLiteral("/#"));
    // The longer limit allows for the recorder's pauses between attempts.
    ASSERT_TRUE(after.WaitFor(Topic("channel/0"), ValueNear(23.5), nullptr, 3 * kWait))
        << recorder.ErrorText().toStdString();
    EXPECT_TRUE(
        after.WaitFor(Topic("status"), [](const auto& s) { return s.payload == "online"; }));
    // Once for the first connection and once for the return.
    EXPECT_TRUE(testing_support::WaitFor(
        [&] { return recorder.ErrorText().count(QStringLiteral("MQTT: connected")) == 2; }, kWait));
    recorder.Process().terminate();
    ASSERT_TRUE(recorder.Process().waitForFinished(kWait));
    const QString error = recorder.ErrorText();
    // The whole outage gives one message, however many attempts failed during it.
    EXPECT_EQ(error.count(QStringLiteral("cannot be reached")), 1) << error.toStdString();
    EXPECT_EQ(error.count(QStringLiteral("MQTT: connected")), 2) << error.toStdString();
    // Every second of the recording has its row.
    const std::vector<int> times = recorder.SampleTimes();
    // Must hold before front() and back() are used, which an empty list does not allow.
    ASSERT_GE(times.size(), 3u);
    // At one sample a second, times from 100 to 112 need 112 - 100 + 1 = 13 rows; one missing
    // second would leave 12.
    EXPECT_EQ(int(times.size()), times.back() - times.front() + 1);
}

} // namespace
