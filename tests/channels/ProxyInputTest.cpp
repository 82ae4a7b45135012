// The configuration reading its inputs through the real proxy, connected to the program's
// internal device simulator.
#include "channels/ProxyInputSource.h"
#include "shell/Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Connecting asks nothing of a user here: every question is answered with Continue.
class CSilentUi : public IDeviceConnectionUi
{
public:
    void SetStatusText(const QString&) override {}
    void CloseSplash() override {}
    void ShowNotice(const QString&) override {}
    void ShowInterfaceDialog(CMeasuringDeviceProxy&) override {}
    ConnectChoice AskAboutPortProblem(const QString&, const QString&) override
    {
        return ConnectChoice::Continue;
    }
    void RequestExit() override {}
};

class ProxyInputTest : public testing::Test
{
protected:
    void SetUp() override { SelectSettingsFile(dir.filePath(QStringLiteral("Sylmo_0_0.INI"))); }
    void TearDown() override { SelectSettingsFile(QString()); }
    QTemporaryDir dir;
};

TEST_F(ProxyInputTest, CurrentValuesComeFromTheDevice)
{
    QFile simulator(dir.filePath(QStringLiteral("Simulator.ini")));
    ASSERT_TRUE(simulator.open(QIODevice::WriteOnly));
    simulator.write("[Simulator]\nUseSimulator=2\n");
    simulator.close();

    CMeasuringDeviceProxy proxy(0, dir.path());
    CProxyInputSource source(proxy);
    ChannelConfigContext context;
    context.inputs = &source;
    CChannelConfig config(context);
    config.ResetToDefaults();
    EXPECT_FALSE(config.UpdateCurrentValues()) << "no parameter block yet";
    EXPECT_EQ(config.GetCachedValue(0), NoValue);

    CSilentUi ui;
    ASSERT_EQ(proxy.Open(ui), 1);
    ASSERT_TRUE(proxy.IsConnected());
    proxy.FillParameterBlock(config.GetRecordingInterval());
    // The internal simulator makes a frame whenever it is read: the first update has values.
    EXPECT_TRUE(config.UpdateCurrentValues());
    EXPECT_NE(config.GetCachedValue(0), NoValue);
    EXPECT_NE(config.GetCachedValue(1), NoValue);
    EXPECT_NE(config.GetCachedValue(3), NoValue) << "dew/frost point";
    double raw = NoValue;
    EXPECT_TRUE(config.ReadInputNow(1, &raw));
    EXPECT_NE(raw, NoValue);
    proxy.Close();
}

} // namespace
