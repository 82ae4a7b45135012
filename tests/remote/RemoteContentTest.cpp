// What remote monitoring says about the live values: the channel messages with their limit
// states, the alarms the board keeps while nobody takes them, the Prometheus text, the page's
// texts, the token comparison and the graph's query.
#include "LiveFixture.h"

#include "remote/RemoteJson.h"
#include "remote/WebContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using remote_testing::LiveFixture;

namespace {

// The channel's MQTT message as a subscriber reads it; a text that is not one JSON object
// reads as an empty object.
QJsonObject ReadChannelMessage(const LiveSnapshot& snapshot, int channel)
{
    QByteArray text;
    MakeChannelMessage(text, snapshot, channel, IsoTime(snapshot.time).toUtf8());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

struct StateCase
{
    const char* name;
    double temperature; // at the input, °C
    double lower, upper;
    const char* state;
    bool hasValue;
};

const StateCase kStateCases[] = {
    {"InsideIsOk", 23.5, 10, 30, "ok", true},
    {"AboveTheUpperLimit", 31.25, 10, 30, "above", true},
    {"BelowTheLowerLimit", 9.5, 10, 30, "below", true},
    {"OnTheLimitIsInside", 30, 10, 30, "ok", true},
    {"NoValueIsNullAndNovalue", NoValue, 10, 30, "novalue", false},
    {"NoLimitsNeverOutside", -39.5, NoValue, NoValue, "ok", true},
};

class ChannelMessage : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(ChannelMessage, CarriesValueUnitNameAndLimitState)
{
    const StateCase& c = GetParam();
    LiveFixture live;
    live.config.SetLowerLimit(0, c.lower);
    live.config.SetUpperLimit(0, c.upper);
    live.Update(c.temperature, 47.5);
    const LiveSnapshot snapshot = live.Snapshot();
    const QJsonObject message = ReadChannelMessage(snapshot, 0);
    EXPECT_EQ(message.value(QStringLiteral("state")).toString(), QLatin1String(c.state));
    EXPECT_EQ(message.value(QStringLiteral("name")).toString(), QStringLiteral("Temperature"));
    EXPECT_EQ(message.value(QStringLiteral("unit")).toString(), QStringLiteral("°C"));
    EXPECT_EQ(message.value(QStringLiteral("relay")).toBool(true), false);
    if (c.hasValue)
        EXPECT_DOUBLE_EQ(message.value(QStringLiteral("value")).toDouble(), c.temperature);
    else
        EXPECT_TRUE(message.value(QStringLiteral("value")).isNull());
    // ISO 8601 with the offset written out.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"))
            .match(message.value(QStringLiteral("time")).toString())
            .hasMatch())
        << message.value(QStringLiteral("time")).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelMessage, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelMessage, ValueIsRoundedToTheDisplayResolutionAndConverted)
{
    LiveFixture live;
    live.Update(23.456789, 47.5);
    EXPECT_DOUBLE_EQ(DisplayValue(live.Snapshot().records[0], 23.456789), 23.46);
    live.config.SetUnit(0, UnitId::DegreeFahrenheit);
    live.Update(50, 47.5);
    const LiveSnapshot snapshot = live.Snapshot();
    const QJsonObject message = ReadChannelMessage(snapshot, 0);
    EXPECT_NEAR(message.value(QStringLiteral("value")).toDouble(), 122, 0.01);
    EXPECT_EQ(message.value(QStringLiteral("unit")).toString(), QStringLiteral("°F"));
}

// Names come from the channel dialog and may hold anything Windows-1252 has.
TEST(ChannelMessage, EscapesWhatJsonMustEscapeAndKeepsTheRest)
{
    const QString names[] = {QStringLiteral("Room \"A\\B\""), QStringLiteral("tab\there\x01\x1f"),
                             QStringLiteral("Kühlraum €2 – “Süd”"), QStringLiteral("")};
    for (const QString& name : names) {
        LiveFixture live;
        live.config.SetChannelName(0, name);
        live.Update(-0.125, 47.5);
        const QJsonObject message = ReadChannelMessage(live.Snapshot(), 0);
        EXPECT_EQ(message.value(QStringLiteral("name")).toString(), name);
        EXPECT_EQ(message.value(QStringLiteral("value")).toDouble(), -0.13);
    }
}

TEST(LiveBoard, KeepsTheNewestAlarmsWhenNobodyTakesThem)
{
    CLiveBoard board;
    const int extra = 10;
    for (int i = 0; i < CLiveBoard::AlarmCapacity + extra; ++i)
        board.LatchChanged(i % ChannelCount, i % 2 == 0, true, double(i));
    std::array<AlarmEvent, CLiveBoard::AlarmCapacity> alarms;
    int dropped = 0;
    ASSERT_EQ(board.TakeAlarms(alarms, dropped), CLiveBoard::AlarmCapacity);
    EXPECT_EQ(dropped, extra);
    EXPECT_EQ(alarms.front().value, double(extra));
    EXPECT_EQ(alarms.back().value, double(CLiveBoard::AlarmCapacity + extra - 1));
    EXPECT_EQ(board.TakeAlarms(alarms, dropped), 0);
    EXPECT_EQ(dropped, 0);
}

TEST(LiveBoard, NewerValuesReplaceUnsentOnes)
{
    LiveFixture live;
    const std::uint64_t before = live.board.ChangeCount();
    live.Update(20, 40);
    live.Update(21, 41);
    const LiveSnapshot s = live.Snapshot();
    EXPECT_EQ(s.valuesVersion, 2u);
    EXPECT_DOUBLE_EQ(s.values[0], 21);
    EXPECT_GT(live.board.ChangeCount(), before);
}

TEST(Metrics, FollowTheTextFormatWithEscapedLabels)
{
    LiveFixture live;
    live.config.SetChannelName(0, QStringLiteral("Room \"A\\B\""));
    live.Update(NoValue, 47.5);
    const QString text = QString::fromUtf8(MetricsText(live.Snapshot(), 13, 2, MqttState::Off));
    EXPECT_TRUE(text.contains(QStringLiteral(
        R"(sylmo_channel_value{device="13",station="2",channel="0",name="Room \"A\\B\"",unit="°C"} NaN)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        R"(sylmo_channel_value{device="13",station="2",channel="1",name="Humidity",unit="%"} 47.5)")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("sylmo_mqtt_connected{device=\"13\",station=\"2\"} -1")));
    EXPECT_TRUE(text.contains(QStringLiteral("sylmo_device_up{device=\"13\",station=\"2\"} 0")));
    // Every line is a comment or `name{labels} value`.
    const QRegularExpression sample(QStringLiteral(R"(^[a-z_]+\{.*\} (-?[0-9.e+-]+|NaN)$)"));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(u'#') || sample.match(line).hasMatch()) << line.toStdString();
}

TEST(CurrentValues, ShowTheDataBarsChannelsInItsOrder)
{
    LiveFixture live;
    const int bar[] = {1, 0};
    live.config.SetDataBarChannels(2, bar);
    live.Update(23.5, 47.5);
    const QJsonObject current =
        QJsonDocument::fromJson(CurrentJson(live.Snapshot(), 13, 0, MqttState::Connected)).object();
    const QJsonArray channels = current.value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0].toObject().value(QStringLiteral("index")).toInt(), 1);
    EXPECT_EQ(channels[1].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("23.50 °C"));
    EXPECT_EQ(current.value(QStringLiteral("mqtt")).toString(), QStringLiteral("connected"));
}

TEST(Page, HasEveryTextFromTheStringTable)
{
    const QByteArray page = FillPageTexts("<b title=\"{{9821}}\">{{9826}}</b>{{9999999}}");
    EXPECT_EQ(page, "<b title=\"Last hour\">The connection to the logger is lost; trying "
                    "again.</b>");
}

TEST(LoopbackHost, OnlyNamesOfThisComputerPass)
{
    for (const char* host : {"", "localhost", "LOCALHOST:8080", "127.0.0.1", "127.0.0.1:8080",
                             "127.1.2.3:80", "[::1]", "[::1]:8080"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    for (const char* host :
         {"evil.example", "evil.example:8080", "localhost.evil.example", "192.168.1.5:8080", "[::1",
          "[2001:db8::1]:8080", "127.0.0.1:8080:1", "localhost@evil.example"})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

TEST(Token, MatchesOnlyItself)
{
    const QString token = QStringLiteral("0123456789abcdef");
    EXPECT_TRUE(TokenMatches("0123456789abcdef", token));
    for (const char* wrong :
         {"", "0123456789abcde", "0123456789abcdef0", "1123456789abcdef", "0123456789ABCDEF"})
        EXPECT_FALSE(TokenMatches(wrong, token)) << wrong;
    // No token set: nothing matches, not even nothing.
    EXPECT_FALSE(TokenMatches("", QString()));
}

struct PlotCase
{
    const char* name;
    const char* query;
    bool ok;
};

const PlotCase kPlotCases[] = {
    {"Nothing", "", true},
    {"SpanChannelsAndSize", "from=1797400000&to=1797403600&channels=0,3&size=800x400", true},
    {"ToBeforeFrom", "from=20&to=10", false},
    {"NegativeTime", "from=-5", false},
    {"NoNumber", "from=yesterday", false},
    {"ChannelOutOfRange", "channels=100", false},
    {"TooManyChannels", "channels=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", false},
    {"TooSmall", "size=10x10", false},
    {"TooLarge", "size=20000x20000", false},
    {"SizeWithoutHeight", "size=800", false},
};

class PlotQueryCase : public ::testing::TestWithParam<PlotCase>
{
};

TEST_P(PlotQueryCase, IsReadOrRefused)
{
    PlotQuery plot;
    QString error;
    EXPECT_EQ(ParsePlotQuery(QUrlQuery(QString::fromUtf8(GetParam().query)), plot, error),
              GetParam().ok)
        << error.toStdString();
    EXPECT_EQ(error.isEmpty(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotQueryCase, ::testing::ValuesIn(kPlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
