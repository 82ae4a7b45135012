// The measuring-device proxy: connecting with the user's answers, current values, the
// sampling queue and its transfer into the recording, the relay card, and an adapter that is
// unplugged and plugged in again during a recording.
#include "DeviceTestSupport.h"

#include "device/DeviceCalls.h"
#include "device/MeasuringDeviceProxy.h"
#include "device/RelayCard.h"
#include "shell/Profile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace {

using device_testing::CEmulatorProcess;
using device_testing::WaitUntil;
using testing_support::ManualClock;
using testing_support::ScopedClock;
using testing_support::ScopedEnv;

const QString Hardware = QStringLiteral("Hardware");

// Records what connecting asked of the user and answers from a script.
class CScriptedUi : public IDeviceConnectionUi
{
public:
    std::vector<ConnectChoice> answers; // Continue when the script is used up
    std::function<void(CMeasuringDeviceProxy&)> interfaceDialog;
    QStringList events;

    void SetStatusText(const QString& text) override { m_status = text; }
    void CloseSplash() override {}
    void ShowNotice(const QString& text) override { events << QStringLiteral("notice ") + text; }
    void ShowInterfaceDialog(CMeasuringDeviceProxy& proxy) override
    {
        events << QStringLiteral("interface");
        if (interfaceDialog)
            interfaceDialog(proxy);
    }
    ConnectChoice AskAboutPortProblem(const QString& message, const QString& caption) override
    {
        events << caption + QStringLiteral(": ") + message;
        if (m_next >= answers.size())
            return ConnectChoice::Continue;
        return answers[m_next++];
    }
    void RequestExit() override { events << QStringLiteral("exit"); }

private:
    QString m_status;
    std::size_t m_next = 0;
};

// A settings file and a program directory of the test's own.
class ProxyTest : public testing::Test
{
protected:
    void SetUp() override { SelectSettingsFile(m_dir.filePath(QStringLiteral("Sylmo_0_0.INI"))); }
    void TearDown() override { SelectSettingsFile(QString()); }

    void UseSimulator(int mode)
    {
        QFile file(m_dir.filePath(QStringLiteral("Simulator.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Simulator]\nUseSimulator=") + QByteArray::number(mode) + "\n");
    }
    QString ProgramDir() const { return m_dir.path(); }
    // A proxy of device type `device` connected to the internal simulator.
    std::unique_ptr<CMeasuringDeviceProxy> OpenSimulated(int device)
    {
        UseSimulator(2);
        auto proxy = std::make_unique<CMeasuringDeviceProxy>(device, ProgramDir());
        proxy->Open(m_ui);
        return proxy;
    }

    QTemporaryDir m_dir;
    CScriptedUi m_ui;
};

struct ProblemCase
{
    const char* name;
    std::vector<ConnectChoice> answers;
    int result;
    QStringList events;
};

const QString PortZero = QStringLiteral("Serial port problem.: COM port 0 is not available.");

const ProblemCase ProblemCases[] = {
    {"ExitEndsTheProgram", {ConnectChoice::Exit}, 0, {PortZero, QStringLiteral("exit")}},
    {"ContinueWithoutDevice", {ConnectChoice::Continue}, 1, {PortZero}},
    {"RetryTriesAgain", {ConnectChoice::Retry, ConnectChoice::Continue}, 1, {PortZero, PortZero}},
    {"InterfaceThenRetry",
     {ConnectChoice::Interface, ConnectChoice::Continue},
     1,
     {PortZero, QStringLiteral("interface"), PortZero}},
};

class PortProblemTest : public ProxyTest, public testing::WithParamInterface<ProblemCase>
{
};

TEST_P(PortProblemTest, FollowsTheUsersChoice)
{
    Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 0);
    CScriptedUi ui;
    ui.answers = GetParam().answers;
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    EXPECT_EQ(proxy.Open(ui), GetParam().result);
    EXPECT_EQ(ui.events, GetParam().events);
    EXPECT_FALSE(proxy.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Proxy, PortProblemTest, testing::ValuesIn(ProblemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyTest, FirstRunShowsTheInterfaceDialogBeforeConnecting)
{
    CScriptedUi ui;
    ui.interfaceDialog = [](CMeasuringDeviceProxy& proxy) { proxy.SetSerialPort(0, false); };
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    EXPECT_EQ(proxy.Open(ui), 1);
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("interface"), PortZero}));
}

TEST_F(ProxyTest, UnopenableDeviceIsNamedWithTheSystemsReason)
{
    Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 4);
    Settings().WriteString(Hardware, QStringLiteral("SerDevice"),
                           QStringLiteral("/nonexistent/tty"));
    CScriptedUi ui;
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    EXPECT_EQ(proxy.Open(ui), 1);
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("Serial port problem.: Serial port "
                                                     "/nonexistent/tty cannot be opened:\n"
                                                     "No such file or directory")}));
}

TEST_F(ProxyTest, SimulatorModeKeepsTheHardwareSettingsUnwritten)
{
    auto proxy = OpenSimulated(0);
    EXPECT_TRUE(m_ui.events.isEmpty()); // no first-run dialog in a simulator mode
    EXPECT_TRUE(proxy->IsConnected());
    proxy->SetRelayPort(2);
    proxy->SaveHardwareSettings();
    EXPECT_FALSE(Settings().HasKey(Hardware, QStringLiteral("RelaisPort")));
}

TEST_F(ProxyTest, RealDeviceModeSavesThePorts)
{
    Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 0);
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    proxy.Open(m_ui);
    proxy.SetSerialPort(5, false);
    proxy.SetRelayPort(2);
    proxy.SaveHardwareSettings();
    EXPECT_EQ(Settings().GetInt(Hardware, QStringLiteral("SerPort"), -1), 5);
    EXPECT_EQ(Settings().GetInt(Hardware, QStringLiteral("RelaisPort"), -1), 2);
}

TEST_F(ProxyTest, AbsentExternalSimulatorIsAPortProblem)
{
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", ProgramDir()); // where no simulator listens
    UseSimulator(1);
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    EXPECT_EQ(proxy.Open(m_ui), 1);
    ASSERT_EQ(m_ui.events.size(), 2);
    EXPECT_TRUE(m_ui.events[0].startsWith(QStringLiteral("notice This program is communicating")));
    EXPECT_EQ(m_ui.events[1], QStringLiteral("Serial port problem.: "));
    EXPECT_FALSE(proxy.IsConnected());
}

TEST_F(ProxyTest, ReadsCurrentValuesOnlyWithAFilledBlock)
{
    auto proxy = OpenSimulated(0);
    double values[3];
    EXPECT_FALSE(proxy->ReadCurrentInputs(values, 2));
    proxy->FillParameterBlock(60);
    EXPECT_FALSE(proxy->ReadCurrentInputs(values, 3)); // more than the device's inputs
    EXPECT_EQ(values[0], NoValue);
    ASSERT_TRUE(proxy->ReadCurrentInputs(values, 2));
    EXPECT_GE(values[0], 15);
    EXPECT_LE(values[0], 25);
    EXPECT_GE(values[1], 60);
    EXPECT_LE(values[1], 90);
}

TEST_F(ProxyTest, SampleTickCatchesUpMissedIntervals)
{
    ManualClock clock(1'700'000'000);
    ScopedClock useClock(clock);
    auto proxy = OpenSimulated(0);
    ASSERT_TRUE(proxy->StartSampling(60));
    int queued = 0;
    proxy->SampleTick(); // the first tick takes a reading at once
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 1);
    clock.Advance(185);
    proxy->SampleTick();
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 4);
    clock.Advance(54); // 239 s after the first reading: the last boundary was at 180 s
    proxy->SampleTick();
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 4);
    clock.Advance(1);
    proxy->SampleTick();
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 5);

    double values[2] = {-1, -1};
    ASSERT_TRUE(proxy->GetNextSample(values, 1)); // only max values, but the whole reading goes
    EXPECT_GE(values[0], 15);
    EXPECT_EQ(values[1], -1);
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 4);
    proxy->Close();
    proxy->GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_EQ(queued, 0);
    EXPECT_FALSE(proxy->IsSampling());
}

int Queued(const CMeasuringDeviceProxy& proxy)
{
    int queued = 0;
    proxy.GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    return queued;
}

// A port just opened has no frame yet: the first intervals of a recording wait for the
// device's first frame and take its values, instead of starting with missing values. A
// device that stays silent gets its missing values once a frame that old would no longer
// count (10 s for the hygro-thermometer).
TEST_F(ProxyTest, TheFirstIntervalsWaitForTheDevicesFirstFrame)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent device" : "device answering");
        ManualClock clock(1'700'000'000);
        ScopedClock useClock(clock);
        device_testing::CPseudoTerminal line;
        Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 1);
        Settings().WriteString(Hardware, QStringLiteral("SerDevice"), line.Path());
        CScriptedUi ui;
        CMeasuringDeviceProxy proxy(0, ProgramDir());
        ASSERT_EQ(proxy.Open(ui), 1);
        ASSERT_TRUE(proxy.StartSampling(1));
        proxy.SampleTick();
        clock.Advance(1);
        proxy.SampleTick();
        EXPECT_EQ(Queued(proxy), 0);
        double values[2] = {};
        if (silent) {
            clock.Advance(9);
            proxy.SampleTick();
            ASSERT_EQ(Queued(proxy), 11);
            while (proxy.GetNextSample(values, 2))
                EXPECT_EQ(values[0], NoValue);
        } else {
            line.Write("\r\nT21.5C:H55.0%\r\n"); // the cut first frame, then a whole one
            ASSERT_TRUE(WaitUntil([&] { return proxy.ReadCurrentInputs(values, 2); }, 3000));
            proxy.SampleTick();
            ASSERT_EQ(Queued(proxy), 2);
            while (proxy.GetNextSample(values, 2)) {
                EXPECT_DOUBLE_EQ(values[0], 21.5);
                EXPECT_DOUBLE_EQ(values[1], 55.0);
            }
        }
        proxy.Close();
    }
}

// Intervals missed while the program was held get missing values where the newest frame is
// too old for them, not copies of it; a jump of the clock over months queues nothing and is
// reported once to the caller, who continues the recording after the gap.
TEST_F(ProxyTest, MissedIntervalsAreMissingValuesAndAJumpQueuesNothing)
{
    ManualClock clock(1'700'000'000);
    ScopedClock useClock(clock);
    auto proxy = OpenSimulated(0);
    ASSERT_TRUE(proxy->StartSampling(1));
    proxy->SampleTick();
    ASSERT_EQ(Queued(*proxy), 1);
    clock.Advance(30);
    proxy->SampleTick();
    ASSERT_EQ(Queued(*proxy), 31);
    double values[2];
    int missing = 0;
    while (proxy->GetNextSample(values, 2))
        missing += values[0] == NoValue;
    EXPECT_EQ(missing, 19); // the intervals at 1 to 19 s lie more than 10 s before the tick
    EXPECT_FALSE(proxy->TakeTimeJump());

    clock.Advance(90 * 24 * 3600);
    proxy->SampleTick();
    EXPECT_EQ(Queued(*proxy), 0);
    EXPECT_TRUE(proxy->TakeTimeJump());
    EXPECT_FALSE(proxy->TakeTimeJump());
    ASSERT_TRUE(proxy->StartSampling(1));
    proxy->SampleTick();
    EXPECT_EQ(Queued(*proxy), 1);
    EXPECT_FALSE(proxy->TakeTimeJump());
}

TEST_F(ProxyTest, FailedReadsStillTakeTheirPlaceInTheQueue)
{
    ManualClock clock(1'700'000'000);
    ScopedClock useClock(clock);
    auto proxy = OpenSimulated(1); // the simulator has no frames for the anemometer
    proxy->StartSampling(10);
    clock.Advance(20);
    proxy->SampleTick();
    double values[2];
    int readings = 0;
    while (proxy->GetNextSample(values, 2)) {
        ++readings;
        EXPECT_EQ(values[0], NoValue);
        EXPECT_EQ(values[1], NoValue);
    }
    EXPECT_EQ(readings, 3);
}

// Records the relay card's device and byte; `ppdev` tells whether the device claims like one.
class CRelayCalls : public CDeviceCalls
{
public:
    explicit CRelayCalls(bool ppdev, int openError = 0) : m_ppdev(ppdev), m_openError(openError)
    {
        SetDeviceCalls(this);
    }
    ~CRelayCalls() override { SetDeviceCalls(nullptr); }

    QString openedPath;
    int written = -1;

    int Open(const char* path, int) override
    {
        openedPath = QString::fromLocal8Bit(path);
        if (m_openError != 0) {
            errno = m_openError;
            return -1;
        }
        return 99;
    }
    int Close(int) override { return 0; }
    int Ioctl(int, unsigned long request, void* argument) override
    {
        if (!m_ppdev) {
            errno = ENOTTY;
            return -1;
        }
        if (request == PPWDATA)
            written = *static_cast<unsigned char*>(argument);
        return 0;
    }
    ssize_t Write(int, const void* buffer, std::size_t size) override
    {
        written = *static_cast<const unsigned char*>(buffer);
        return static_cast<ssize_t>(size);
    }

private:
    bool m_ppdev;
    int m_openError;
};

struct RelayCase
{
    const char* name;
    int port;
    std::vector<int> relays;
    bool ppdev;
    int openError;
    bool result;
    QString path;
    int byte;
};

const RelayCase RelayCases[] = {
    {"Relays1And3OnTheFirstPort",
     1,
     {1, 0, 1, 0, 0, 0, 0, 0},
     true,
     0,
     true,
     QStringLiteral("/dev/parport0"),
     0x05},
    {"Relays1And8AsAPlainLatchFile",
     3,
     {1, 0, 0, 0, 0, 0, 0, 1},
     false,
     0,
     true,
     QStringLiteral("/dev/parport2"),
     0x81},
    {"NoRelayPortOpensNothing", 0, {1, 1, 1, 1, 1, 1, 1, 1}, true, 0, true, QString(), -1},
    {"BusyPortIsLeftAlone",
     1,
     {1, 0, 0, 0, 0, 0, 0, 0},
     true,
     EBUSY,
     false,
     QStringLiteral("/dev/parport0"),
     -1},
};

class RelayTest : public ProxyTest, public testing::WithParamInterface<RelayCase>
{
};

TEST_P(RelayTest, WritesOneByteForAllRelays)
{
    const RelayCase& c = GetParam();
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    CRelayCalls calls(c.ppdev, c.openError);
    proxy.SetRelayPort(c.port);
    EXPECT_EQ(proxy.SetRelays(c.relays), c.result);
    EXPECT_EQ(calls.openedPath, c.path);
    EXPECT_EQ(calls.written, c.byte);
}

INSTANTIATE_TEST_SUITE_P(Proxy, RelayTest, testing::ValuesIn(RelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An adapter unplugged during a recording: the values turn to NoValue once the newest frame
// is older than the device allows, the reader waits quietly, and when the same device path
// comes back it is opened again and the values resume.
TEST_F(ProxyTest, RepluggedAdapterResumesByItself)
{
    const QString link = m_dir.filePath(QStringLiteral("ttyUSB-emulated"));
    CEmulatorProcess emulator({"--device", "0", "--values", "19.5,61", "--period", "200",
                               "--unpaced", "--link", link, "--drop-after", "3", "--return-after",
                               "11"});
    ASSERT_EQ(emulator.Path(), link);
    Settings().WriteInt(Hardware, QStringLiteral("SerPort"), 1);
    Settings().WriteString(Hardware, QStringLiteral("SerDevice"), link);
    CScriptedUi ui;
    CMeasuringDeviceProxy proxy(0, ProgramDir());
    ASSERT_EQ(proxy.Open(ui), 1);
    ASSERT_TRUE(proxy.IsConnected());
    proxy.FillParameterBlock(60);
    double values[2];
    EXPECT_TRUE(WaitUntil([&] { return proxy.ReadCurrentInputs(values, 2); }, 2500));
    EXPECT_DOUBLE_EQ(values[0], 19.5);

    ASSERT_TRUE(WaitUntil([&] { return !QFile::exists(link); }, 4000));
    const double cpuBefore = device_testing::ProcessCpuSeconds();
    EXPECT_TRUE(WaitUntil([&] { return !proxy.ReadCurrentInputs(values, 2); }, 12000));
    EXPECT_EQ(values[0], NoValue);
    EXPECT_EQ(values[1], NoValue);
    EXPECT_LT(device_testing::ProcessCpuSeconds() - cpuBefore, 0.5); // no busy loop

    EXPECT_TRUE(WaitUntil([&] { return proxy.ReadCurrentInputs(values, 2); }, 5000));
    EXPECT_DOUBLE_EQ(values[1], 61);
    EXPECT_EQ(proxy.Link().ReopenCount(), 1);
}

} // namespace
