// How the serial link meets a failing system: refused opens and settings through the system
// call seam, a device that errors or hangs up, an adapter that is unplugged and comes back,
// and a line that carries nothing but noise.
#include "DeviceTestSupport.h"

#include "device/DeviceCalls.h"
#include "device/SerialLink.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

using device_testing::CEmulatorProcess;
using device_testing::CPseudoTerminal;
using device_testing::WaitUntil;

enum class Step
{
    Open,
    Exclusive,
    ReadSettings,
    ApplySettings,
    ModemLines,
    Read,
};

// Passes every call through to the system except the one step that fails with `error`.
class CFailingCalls : public CDeviceCalls
{
public:
    CFailingCalls(Step step, int error, ssize_t readResult = -1)
        : m_step(step), m_error(error), m_readResult(readResult)
    {
        SetDeviceCalls(this);
    }
    ~CFailingCalls() override { SetDeviceCalls(nullptr); }

    std::atomic<int> opens{0};
    std::atomic<int> reads{0};

    int Open(const char* path, int flags) override
    {
        ++opens;
        return Fails(Step::Open) ? -1 : CDeviceCalls::Open(path, flags);
    }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        if (request == TIOCEXCL && Fails(Step::Exclusive))
            return -1;
        if ((request == TIOCMBIS || request == TIOCMBIC) && Fails(Step::ModemLines))
            return -1;
        return CDeviceCalls::Ioctl(fd, request, argument);
    }
    int TcGetAttr(int fd, termios* settings) override
    {
        return Fails(Step::ReadSettings) ? -1 : CDeviceCalls::TcGetAttr(fd, settings);
    }
    int TcSetAttr(int fd, const termios* settings) override
    {
        return Fails(Step::ApplySettings) ? -1 : CDeviceCalls::TcSetAttr(fd, settings);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override
    {
        ++reads;
        if (m_step == Step::Read) {
            errno = m_error;
            return m_readResult;
        }
        return CDeviceCalls::Read(fd, buffer, size);
    }

private:
    bool Fails(Step step) const
    {
        if (step != m_step)
            return false;
        errno = m_error;
        return true;
    }

    Step m_step;
    int m_error;
    ssize_t m_readResult;
};

struct OpenFailure
{
    const char* name;
    Step step;
    int error;
    int result;
};

const OpenFailure OpenFailures[] = {
    {"MissingDevice", Step::Open, ENOENT, PortNotOpened},
    {"DeviceInUse", Step::Open, EBUSY, PortNotOpened},
    {"ExclusiveAccessRefused", Step::Exclusive, EBUSY, PortNotOpened},
    {"NotATerminal", Step::ReadSettings, ENOTTY, PortQueuesRejected},
    {"SettingsNotApplied", Step::ApplySettings, EIO, PortSettingsNotApplied},
    {"ModemLinesRefused", Step::ModemLines, EIO, PortSettingsNotApplied},
    {"PortWithoutModemLinesIsFine", Step::ModemLines, ENOTTY, PortOpened},
};

class OpenFailureTest : public testing::TestWithParam<OpenFailure>
{
};

TEST_P(OpenFailureTest, GivesTheErrorCodeAndTheSystemsText)
{
    const OpenFailure& failure = GetParam();
    CPseudoTerminal line;
    CFailingCalls calls(failure.step, failure.error);
    CSerialLink link(QStringLiteral("/nonexistent"));
    EXPECT_EQ(link.OpenPort(2, line.Path(), RealDeviceMode, GetDeviceModel(0)), failure.result);
    if (failure.result != PortOpened) {
        EXPECT_EQ(link.LastErrorText(), QString::fromLocal8Bit(std::strerror(failure.error)));
    }
    link.ClosePort();
    EXPECT_FALSE(link.IsPortOpen());
}

INSTANTIATE_TEST_SUITE_P(Seam, OpenFailureTest, testing::ValuesIn(OpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenPort, PortNumberBelowOneOpensNothing)
{
    CFailingCalls calls(Step::Read, 0);
    CSerialLink link(QStringLiteral("/nonexistent"));
    EXPECT_EQ(link.OpenPort(0, QString(), RealDeviceMode, GetDeviceModel(0)), PortNumberInvalid);
    EXPECT_EQ(calls.opens.load(), 0);
    EXPECT_EQ(CSerialLink::DefaultDevicePath(1), QStringLiteral("/dev/ttyS0"));
}

struct DeadRead
{
    const char* name;
    int error;
    ssize_t result;
};

class DeadReadTest : public testing::TestWithParam<DeadRead>
{
};

// A vanished adapter answers every read at once with EIO, a hung-up line with 0 bytes: the
// reader closes the device and looks for it about once a second instead of spinning.
TEST_P(DeadReadTest, ReopensAboutOnceASecondWithoutSpinning)
{
    CPseudoTerminal line;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_EQ(link.OpenPort(1, line.Path(), RealDeviceMode, GetDeviceModel(0)), PortOpened);
    CFailingCalls calls(Step::Read, GetParam().error, GetParam().result);
    link.StartReader(GetDeviceModel(0));
    line.Write("T21.5C:H55.0%\r\n"); // keeps the line readable, so every poll answers at once
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    link.StopReader();
    EXPECT_GE(calls.opens.load(), 2);
    EXPECT_LE(calls.opens.load(), 3);
    EXPECT_LE(calls.reads.load(), 2 * calls.opens.load() + 2);
}

INSTANTIATE_TEST_SUITE_P(Seam, DeadReadTest,
                         testing::Values(DeadRead{"VanishedAdapter", EIO, -1},
                                         DeadRead{"HungUpLine", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Decodes the newest group; *published tells whether the reader had published anything.
std::vector<double> Decode(CSerialLink& link, const DeviceModel& model, bool* published)
{
    std::vector<double> values(static_cast<std::size_t>(model.inputs));
    char group[SharedBufferSize];
    int length = 0;
    std::int64_t time = 0;
    link.ReadLatest(group, sizeof group, &length, &time);
    *published = length > 0;
    DecodeFrameGroup(model, std::string_view(group, static_cast<std::size_t>(length)),
                     values.data(), model.inputs);
    return values;
}

// AddressSanitizer keeps freed blocks in a quarantine, so under it the resident size grows with
// every allocation and tells nothing about leaks; its LeakSanitizer looks for those instead.
constexpr bool kResidentSizeShowsGrowth =
#ifdef __SANITIZE_ADDRESS__
    false;
#else
    true;
#endif

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

TEST(NoisyLine, TenSecondsOfRandomBytesGiveNoValuesAndNoGrowth)
{
    CEmulatorProcess emulator({"--device", "13", "--random-bytes", "--seconds", "10"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    const DeviceModel& model = GetDeviceModel(13);
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(device_testing::StartReading(link, emulator.Path(), model.typeIndex));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before = ResidentKilobytes();
    bool published = false;
    while (!emulator.WaitForExit(50)) {
        const std::vector<double> values = Decode(link, model, &published);
        EXPECT_EQ(values[0], NoValue);
        EXPECT_EQ(values[1], NoValue);
    }
    if (kResidentSizeShowsGrowth) {
        EXPECT_LT(ResidentKilobytes() - before, 1024);
    }
    EXPECT_TRUE(published); // terminators did occur, yet no frame was valid
}

TEST(NoisyLine, GarbageBetweenFramesNeverGivesWrongValues)
{
    CEmulatorProcess emulator({"--device", "13", "--values", "12.5,45", "--garbage", "--period",
                               "50", "--unpaced", "--seconds", "3"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    const DeviceModel& model = GetDeviceModel(13);
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(device_testing::StartReading(link, emulator.Path(), model.typeIndex));
    int valid = 0;
    while (!emulator.WaitForExit(20)) {
        bool published = false;
        const std::vector<double> values = Decode(link, model, &published);
        if (values[0] == NoValue)
            continue;
        ++valid;
        EXPECT_NEAR(values[0], 12.5, 1e-9);
        EXPECT_NEAR(values[1], 45, 1e-9);
    }
    EXPECT_GT(valid, 0);
}

} // namespace
