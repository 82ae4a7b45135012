// Home Assistant's discovery through a real mosquitto broker while the logger runs: a channel
// renamed or switched off in the channel dialog changes its configuration at the broker. The
// publisher makes a configuration only when a channel's name, unit or switch changes, so this
// is what would go stale if it missed one.
#include "../LiveFixture.h"
#include "RemoteProcesses.h"

#include "remote/MqttPublisher.h"
#include "remote/RemoteJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace remote_testing;

namespace {

const QString kPrefix = QStringLiteral("site/lab");

std::function<bool(const Subscriber::Message&)> Named(const QString& name)
{
    return [name](const Subscriber::Message& m) {
        return QJsonDocument::fromJson(m.payload).object().value(QStringLiteral("name")) == name;
    };
}

} // namespace

TEST(MqttDiscovery, FollowsARenamedAndASwitchedOffChannel)
{
    Broker broker({});
    ASSERT_TRUE(broker.Start());
    Subscriber subscriber(broker.Port(), QStringLiteral("homeassistant/#"));
    LiveFixture live;
    MqttSettings settings;
    settings.enabled = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = broker.Port();
    settings.discovery = true;
    CMqttPublisher publisher(live.board, settings, QByteArray(), kPrefix);
    publisher.Start();
    const QString topic = DiscoveryTopic(kPrefix, 0);

    live.Update(23.5, 47.5);
    ASSERT_TRUE(subscriber.WaitFor(topic, Named(QStringLiteral("Temperature"))));
    live.config.SetChannelName(0, QStringLiteral("Cold store"));
    live.Update(23.5, 47.5);
    ASSERT_TRUE(subscriber.WaitFor(topic, Named(QStringLiteral("Cold store"))));
    // Switched off: its retained configuration is taken back, so Home Assistant drops it.
    live.config.SetChannelOn(0, false);
    live.Update(23.5, 47.5);
    EXPECT_TRUE(subscriber.WaitFor(
        topic, [](const Subscriber::Message& m) { return m.payload.isEmpty(); }));
    // The humidity channel, left as it was, keeps its configuration.
    EXPECT_TRUE(subscriber.WaitFor(DiscoveryTopic(kPrefix, 1), Named(QStringLiteral("Humidity"))));
    publisher.Stop();
}
