// How the serial link meets a failing system: refused opens and settings through the system
// call seam, a device that errors or hangs up, an adapter that is unplugged and comes back,
// and a line that carries nothing but noise.
#include "DeviceTestSupport.h"

#include "device/DeviceCalls.h"
#include "device/SerialLink.h"
#include "shell/ExceptionTools.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Passes every call through to the system except the one step that fails with `error`; the
// reader's time is the test's.
class CFailingCalls : public device_testing::CReaderClock
{
public:
    CFailingCalls(Step step, int error, ssize_t readResult = -1)
        : m_step(step), m_error(error), m_readResult(readResult)
    {
    }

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
        if ((request == TIOCMGET || request == TIOCMSET) && Fails(Step::ModemLines))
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
    // A dead line answers every poll at once, as a hung-up one does; reopening the device
    // flushes what the line held, so written bytes cannot keep it readable.
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        if (m_step != Step::Read)
            return CReaderClock::Poll(fds, count, timeoutMs);
        for (nfds_t i = 0; i < count; ++i)
            fds[i].revents = POLLIN | POLLHUP;
        return static_cast<int>(count);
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
    bool explainsGroup = false; // the text tells how to join the group of serial port users
};

const OpenFailure OpenFailures[] = {
    {"MissingDevice", Step::Open, ENOENT, PortNotOpened},
    {"PermissionRefused", Step::Open, EACCES, PortNotOpened, true},
    {"OperationNotPermitted", Step::Open, EPERM, PortNotOpened, true},
    {"DeviceInUse", Step::Open, EBUSY, PortNotOpened},
    {"ExclusiveAccessRefused", Step::Exclusive, EBUSY, PortNotOpened},
    {"NotATerminal", Step::ReadSettings, ENOTTY, PortQueuesRejected},
    {"SettingsNotApplied", Step::ApplySettings, EIO, PortSettingsNotApplied},
    {"ModemLinesRefused", Step::ModemLines, EIO, PortSettingsNotApplied},
    {"ModemLinesRefusedAsInvalid", Step::ModemLines, EINVAL, PortSettingsNotApplied},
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
    const QString text = link.LastErrorText();
    if (failure.explainsGroup) {
        // Not the bare system error: the group, the command that joins it, and the new login.
        EXPECT_TRUE(text.contains("group dialout")) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("sudo adduser %1 dialout")
                                      .arg(QString::fromLocal8Bit(getpwuid(getuid())->pw_name))))
            << qPrintable(text);
        EXPECT_TRUE(text.contains("log in again")) << qPrintable(text);
    } else if (failure.result != PortOpened) {
        EXPECT_EQ(text, QString::fromLocal8Bit(std::strerror(failure.error)));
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
// reader closes the device and looks for it once a second instead of spinning.
TEST_P(DeadReadTest, ReopensOnceASecondWithoutSpinning)
{
    CPseudoTerminal line;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_EQ(link.OpenPort(1, line.Path(), RealDeviceMode, GetDeviceModel(0)), PortOpened);
    CFailingCalls calls(Step::Read, GetParam().error, GetParam().result);
    link.StartReader(GetDeviceModel(0));
    ASSERT_TRUE(calls.RunUntil(2600));
    const int opens = calls.opens.load();
    const int reads = calls.reads.load();
    calls.Release();
    link.StopReader();
    EXPECT_EQ(opens, 2) << "lost at 0 s, opened again at 1 s and 2 s";
    EXPECT_LE(reads, 2 * opens + 2);
}

INSTANTIATE_TEST_SUITE_P(Seam, DeadReadTest,
                         testing::Values(DeadRead{"VanishedAdapter", EIO, -1},
                                         DeadRead{"HungUpLine", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A driver whose poll does not come back until the test lets it, as a hanging instrument
// driver would; it notes which descriptors were closed.
class CHangingCalls : public CDeviceCalls
{
public:
    int Open(const char* path, int flags) override
    {
        const int fd = CDeviceCalls::Open(path, flags);
        std::lock_guard<std::mutex> guard(m_lock);
        m_opened = fd;
        return fd;
    }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_hanging = true;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_released; });
        }
        return CDeviceCalls::Poll(fds, count, timeoutMs);
    }
    int Close(int fd) override
    {
        const int result = CDeviceCalls::Close(fd);
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed.push_back(fd);
        m_changed.notify_all();
        return result;
    }

    int Opened()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_opened;
    }
    void WaitUntilHanging()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_hanging; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    void WaitUntilClosed(int fd)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] {
            return std::find(m_closed.begin(), m_closed.end(), fd) != m_closed.end();
        });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_opened = -1;
    bool m_hanging = false;
    bool m_released = false;
    std::vector<int> m_closed;
};

TEST(StopReader, WaitsThirtySecondsByDefault)
{
    EXPECT_EQ(CSerialLink(QStringLiteral("/nonexistent")).StopTimeout(), std::chrono::seconds(30));
}

// Closing the program must not hang with a hanging driver call: the reader is logged and left
// behind, and when its call returns at last it ends on its own block and closes its own port,
// long after the link is gone.
TEST(StopReader, LeavesAHangingReaderBehindAndLogsIt)
{
    static CHangingCalls calls; // outlives the stranded reader, which still calls it
    SetDeviceCalls(&calls);
    ClearLog();
    CPseudoTerminal line;
    int fd = -1;
    {
        CSerialLink link(QStringLiteral("/nonexistent"));
        link.SetStopTimeout(std::chrono::milliseconds(50));
        ASSERT_TRUE(device_testing::StartReading(link, line.Path(), 0));
        fd = calls.Opened();
        calls.WaitUntilHanging();
        EXPECT_TRUE(link.StopReader());
        EXPECT_FALSE(link.IsPortOpen()); // the port went with the reader
        EXPECT_TRUE(link.ClosePort());
    }
    const QString log = GetLog();
    EXPECT_TRUE(log.contains(QStringLiteral("FILE: SerialLink"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("The serial reader did not end within 0.05 seconds")))
        << log.toStdString();
    ClearLog();
    calls.Release();
    calls.WaitUntilClosed(fd);
    SetDeviceCalls(nullptr);
}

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
