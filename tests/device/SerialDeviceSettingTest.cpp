// The serial device path chosen for a USB or ACM adapter: used by the next connection and kept
// in the settings file with the port number.
#include "device/MeasuringDeviceProxy.h"
#include "shell/Profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Hardware = QStringLiteral("Hardware");

// Continues without a device and keeps the problem messages.
class CProblemsUi : public IDeviceConnectionUi
{
public:
    QStringList problems;

    void SetStatusText(const QString&) override {}
    void CloseSplash() override {}
    void ShowNotice(const QString&) override {}
    void ShowInterfaceDialog(CMeasuringDeviceProxy&) override {}
    ConnectChoice AskAboutPortProblem(const QString& message, const QString&) override
    {
        // Every port problem adds one entry, so the size of the list counts the reported failures.
        problems << message;
        return ConnectChoice::Continue;
    }
    void RequestExit() override {}
};

class SerialDeviceSetting : public testing::Test
{
protected:
    // The settings live in a temporary folder, which keeps the tests apart from each other and
    // from real settings. The port number is written before any proxy opens, so both tests start
    // from the same port.
    void SetUp() override
    {
        SelectSettingsFile(m_dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 0);
    }
    // Runs before m_dir is destroyed, so the settings file is deselected while its folder still
    // exists.
    void TearDown() override { SelectSettingsFile(QString()); }

    QTemporaryDir m_dir;
    CProblemsUi m_ui;
};

TEST_F(SerialDeviceSetting, TheNextConnectionUsesTheChosenDevice)
{
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    proxy.Open(m_ui);
    // Changes the path only; no connection is tried until the port is set below.
    proxy.SetSerialDevice(QStringLiteral("/nonexistent/ttyUSB7"));
    EXPECT_EQ(proxy.GetSerialDevice(), QStringLiteral("/nonexistent/ttyUSB7"));
    proxy.SetSerialPort(3, true);
    // One problem comes from Open and one from SetSerialPort(3, true). The second must name the
    // chosen path, which shows that the path wins over port number 3.
    ASSERT_EQ(m_ui.problems.size(), 2);
    EXPECT_TRUE(m_ui.problems[1].contains(QStringLiteral("/nonexistent/ttyUSB7")))
        << m_ui.problems[1].toStdString();
}

TEST_F(SerialDeviceSetting, SavedWithThePortsAndReadBackOnOpen)
{
    {
        // The inner block ends this proxy before the next one opens, so the second can know the
        // path only from the settings file.
        CMeasuringDeviceProxy proxy(0, m_dir.path());
        proxy.Open(m_ui);
        proxy.SetSerialDevice(QStringLiteral("/nonexistent/ttyACM0"));
        proxy.SaveHardwareSettings();
    }
    EXPECT_EQ(Settings().GetString(Hardware, QStringLiteral("SerDevice")),
              QStringLiteral("/nonexistent/ttyACM0"));
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    proxy.Open(m_ui);
    EXPECT_EQ(proxy.GetSerialDevice(), QStringLiteral("/nonexistent/ttyACM0"));

    proxy.SetSerialDevice(QString()); // back to a numbered port
    // Clearing the path has to overwrite the saved entry as well, or the old adapter would come
    // back at the next Open.
    proxy.SaveHardwareSettings();
    EXPECT_EQ(Settings().GetString(Hardware, QStringLiteral("SerDevice")), QString());
}

} // namespace
