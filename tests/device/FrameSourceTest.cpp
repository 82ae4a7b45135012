// The frame source that the link opens for a simulator mode and a device model, and the
// instrument maker's library as a source read on the reader thread: the pause after a failed
// poll on the reader's clock, and a poller left behind that keeps the library until it ends.
#include "DeviceTestSupport.h"

#include "device/InstrumentLibrary.h"
#include "device/SerialLink.h"
#include "shell/ExceptionTools.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using device_testing::CPseudoTerminal;
using device_testing::CReaderClock;
using device_testing::LatestGroup;
using device_testing::WaitUntil;
using testing_support::BinDir;
using testing_support::ScopedEnv;

// The external simulator's side of the handshake: a local socket that listens where the link
// looks for the simulator.
class CSimulatorSocket
{
public:
    explicit CSimulatorSocket(const QString& runtimeDirectory)
    {
        const QByteArray path =
            (runtimeDirectory + QStringLiteral("/Sylmo-simulator")).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min(static_cast<std::size_t>(path.size()), sizeof address.sun_path - 1));
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_listening = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      listen(m_fd, 1) == 0;
    }
    ~CSimulatorSocket() { close(m_fd); }
    bool Listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

struct SourceCase
{
    const char* name;
    int mode;
    int device;
    int port;
    int result;
    bool portOpen;
    // What reading gives once the source had time to deliver, as a regular expression; nullptr:
    // reading leaves the caller's buffer, length and time as they were.
    const char* frame;
};

const SourceCase SourceCases[] = {
    {"RealDeviceReadsTheSerialPort", RealDeviceMode, 0, 1, PortOpened, true, ""},
    {"HandheldInstrumentIsPolledThroughItsLibrary", RealDeviceMode, 7, 3, PortOpened, true,
     R"(\d{4}\.\d{6} mbar)"},
    {"LibraryIsOpenedWhateverThePortNumber", RealDeviceMode, 7, 0, PortNotOpened, false, ""},
    {"InternalSimulatorMakesTheDevicesFrame", 2, 0, 1, PortOpened, false,
     "T\\d\\d\\.\\dC:H\\d\\d\\.\\d%\r\n"},
    {"AnyHigherModeIsTheInternalSimulator", 9, 4, 1, PortOpened, false,
     "@\r([IV][0-9A-F]+\r){32}\\$\r"},
    {"InternalSimulatorStandsInForTheLibrary", 2, 7, 3, PortOpened, false, ""},
    {"ExternalSimulatorPassesNoFrames", ExternalSimulatorMode, 0, 1, PortOpened, false, nullptr},
};

class FrameSourceTest : public testing::TestWithParam<SourceCase>
{
};

// Every row offers all of it: a serial device, the library in the program directory and a
// listening external simulator; only the chosen source may open anything or deliver a frame.
TEST_P(FrameSourceTest, ModeAndModelChooseTheSource)
{
    const SourceCase& c = GetParam();
    QTemporaryDir runtime;
    const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path());
    const CSimulatorSocket simulator(runtime.path());
    ASSERT_TRUE(simulator.Listening());
    CPseudoTerminal line;
    const DeviceModel& model = GetDeviceModel(c.device);
    CSerialLink link(BinDir());
    ASSERT_EQ(link.OpenPort(c.port, line.Path(), c.mode, model), c.result)
        << link.LastErrorText().toStdString();
    EXPECT_EQ(link.IsPortOpen(), c.portOpen);
    link.StartReader(model);
    if (c.frame == nullptr) {
        char buffer[] = "untouched";
        int length = -1;
        std::int64_t time = -1;
        EXPECT_TRUE(link.ReadLatest(buffer, sizeof buffer, &length, &time));
        EXPECT_STREQ(buffer, "untouched");
        EXPECT_EQ(length, -1);
        EXPECT_EQ(time, -1);
    } else {
        const std::regex frame(c.frame);
        EXPECT_TRUE(WaitUntil([&] { return std::regex_match(LatestGroup(link), frame); }, 3000))
            << "read: " << LatestGroup(link);
    }
    link.StopReader();
    link.ClosePort();
    EXPECT_FALSE(link.IsPortOpen());
}

INSTANTIATE_TEST_SUITE_P(Link, FrameSourceTest, testing::ValuesIn(SourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stand-in library plays an instrument that is switched off: the port opens, every
// exchange fails at once.
class SwitchedOffInstrument : public testing::Test
{
protected:
    // Whether the stand-in library is loaded in this process.
    bool LibraryLoaded() const
    {
        void* handle = dlopen(m_path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    }

    const ScopedEnv m_switchedOff{"SYLMO_GMH_SWITCHED_OFF", QStringLiteral("1")};
    const QByteArray m_path =
        (BinDir() + u'/' + QLatin1String(CInstrumentLibrary::FileName)).toLocal8Bit();
    const DeviceModel& m_model = GetDeviceModel(7);
};

// A poller that asked again at once would spin, and one that slept beside the reader's clock
// would never move it on.
TEST_F(SwitchedOffInstrument, IsAskedAgainAfterAPauseOnTheReadersClock)
{
    CReaderClock clock;
    CSerialLink link(BinDir());
    ASSERT_EQ(link.OpenPort(3, QString(), RealDeviceMode, m_model), PortOpened);
    link.StartReader(m_model);
    EXPECT_TRUE(clock.RunUntil(2000));
    EXPECT_EQ(LatestGroup(link), "") << "a failed poll publishes nothing";
    clock.Release();
    link.StopReader();
}

// A poller that hangs (here in a pause whose clock the test holds) is left behind like a
// hanging port reader: it keeps the library loaded while the link goes on without it, and
// unloads it when it ends at last, long after the link is gone.
TEST_F(SwitchedOffInstrument, HangingPollerKeepsTheLibraryUntilItEnds)
{
    CReaderClock clock;
    ClearLog();
    {
        CSerialLink link(BinDir());
        link.SetStopTimeout(std::chrono::milliseconds(50));
        ASSERT_EQ(link.OpenPort(3, QString(), RealDeviceMode, m_model), PortOpened);
        link.StartReader(m_model);
        ASSERT_TRUE(clock.RunUntil(500));
        EXPECT_TRUE(link.StopReader());
        EXPECT_FALSE(link.IsPortOpen()); // the library went with the reader
        EXPECT_EQ(LatestGroup(link), "");
    }
    EXPECT_TRUE(LibraryLoaded());
    const QString log = GetLog();
    EXPECT_TRUE(log.contains(QStringLiteral("The serial reader did not end within 0.05 seconds")))
        << log.toStdString();
    ClearLog();
    clock.Release();
    EXPECT_TRUE(WaitUntil([&] { return !LibraryLoaded(); }, 5000));
}

} // namespace
