// The line settings the driver gives a real serial port (speed, character size, parity, stop
// bits, DTR and RTS) from the device model table, seen through the system call seam, since a
// pseudo-terminal ignores most of them; and a real port that did not take them is refused.
#include "DeviceTestSupport.h"

#include "device/DeviceCalls.h"
#include "device/SerialLink.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/ioctl.h>

namespace {

using device_testing::CPseudoTerminal;

// A real serial port played over a pseudo-terminal: it has modem lines (TIOCMGET and TIOCMSET
// answer) and either keeps the settings it is given or, like a port that did not take them,
// reads back what the pseudo-terminal kept.
class CRealPortCalls : public CDeviceCalls
{
public:
    explicit CRealPortCalls(bool keepsSettings) : m_keepsSettings(keepsSettings)
    {
        SetDeviceCalls(this);
    }
    ~CRealPortCalls() override { SetDeviceCalls(nullptr); }

    // Lines as the port had them before; CTS and DSR are inputs the driver must leave alone.
    int modemLines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
    std::optional<termios> applied;

    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        if (request == TIOCMGET) {
            *static_cast<int*>(argument) = modemLines;
            return 0;
        }
        if (request == TIOCMSET) {
            modemLines = *static_cast<const int*>(argument);
            return 0;
        }
        return CDeviceCalls::Ioctl(fd, request, argument);
    }
    int TcSetAttr(int fd, const termios* settings) override
    {
        applied = *settings;
        return m_keepsSettings ? 0 : CDeviceCalls::TcSetAttr(fd, settings);
    }
    int TcGetAttr(int fd, termios* settings) override
    {
        if (m_keepsSettings && applied) {
            *settings = *applied;
            return 0;
        }
        return CDeviceCalls::TcGetAttr(fd, settings);
    }

private:
    bool m_keepsSettings;
};

struct LineCase
{
    const char* name;
    int device;
    speed_t speed;
    tcflag_t frame; // character size, parity and stop bits
    int lines;      // DTR and RTS
};

const LineCase LineCases[] = {
    {"Th1At1200SevenNoneOne", 0, B1200, CS7, TIOCM_DTR | TIOCM_RTS},
    {"MultimeterAt9600SevenNoneTwoWithRtsOff", 6, B9600, CS7 | CSTOPB, TIOCM_DTR},
    {"DescribedDeviceAt38400EightOddOneWithBothLinesOff", 14, B38400, CS8 | PARENB | PARODD, 0},
};

class LineSettingsTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(LineSettingsTest, DriverSetsTheRowsLineSettings)
{
    const LineCase& c = GetParam();
    CPseudoTerminal line;
    CRealPortCalls port(true);
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_EQ(link.OpenPort(1, line.Path(), RealDeviceMode, GetDeviceModel(c.device)), PortOpened)
        << link.LastErrorText().toStdString();
    ASSERT_TRUE(port.applied.has_value());
    const termios& s = *port.applied;
    EXPECT_EQ(cfgetispeed(&s), c.speed);
    EXPECT_EQ(cfgetospeed(&s), c.speed);
    EXPECT_EQ(s.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.frame);
    EXPECT_EQ(s.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(s.c_iflag & (IXON | IXOFF | INPCK), tcflag_t(0));
    EXPECT_EQ(port.modemLines, c.lines | TIOCM_CTS | TIOCM_DSR);
}

INSTANTIATE_TEST_SUITE_P(DeviceTable, LineSettingsTest, testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pseudo-terminal may report 8 data bits for a 7-bit device; a real port that does the same
// did not take the settings and is refused.
TEST(LineSettings, RealPortThatDroppedTheCharacterSizeIsRefused)
{
    CPseudoTerminal line;
    CRealPortCalls port(false);
    CSerialLink link(QStringLiteral("/nonexistent"));
    EXPECT_EQ(link.OpenPort(1, line.Path(), RealDeviceMode, GetDeviceModel(0)),
              PortSettingsNotApplied);
    EXPECT_EQ(link.LastErrorText(), QString::fromLocal8Bit(std::strerror(EINVAL)));
}

} // namespace
