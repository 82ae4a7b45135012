// The measuring-device proxy: hardware settings, connecting, current values, sampling queue
// and relay card; see MeasuringDeviceProxy.h.
#include "device/MeasuringDeviceProxy.h"

#include "ResourceIds.h"
#include "device/RelayCard.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ProgramTime.h"
#include "shell/SettingsLocation.h"

#include <algorithm>
#include <vector>

namespace {

const QString Hardware = QStringLiteral("Hardware");
constexpr int QueueCapacity = 100000;
// The most missed intervals a catch-up fills with missing values; a longer jump of the clock
// continues the recording in a new file instead, so memory stays bounded.
constexpr std::int64_t MaxGapReadings = 3600;

// The external simulator notice has no numbered text yet.
const char* const SimulatorNotice =
    "This program is communicating with the simulator, NOT with a physical device!\n"
    "If you want to disable the simulator mode, remove the file Simulator.Ini from the program "
    "directory.";

} // namespace

CMeasuringDeviceProxy::CMeasuringDeviceProxy(int deviceType, QString programDirectory)
    : m_deviceType(deviceType), m_programDirectory(programDirectory),
      m_link(std::move(programDirectory))
{
}

CMeasuringDeviceProxy::~CMeasuringDeviceProxy()
{
    Close();
}

const DeviceModel& CMeasuringDeviceProxy::Model() const
{
    return GetDeviceModel(m_deviceType);
}

int CMeasuringDeviceProxy::Open(IDeviceConnectionUi& ui)
{
    m_ui = &ui;
    const int port = Settings().GetInt(Hardware, QStringLiteral("SerPort"), -1);
    m_serialPort = port < 0 ? 1 : port;
    m_serialDevice = Settings().GetString(Hardware, QStringLiteral("SerDevice"));
    m_relayPort = Settings().GetInt(Hardware, QStringLiteral("RelaisPort"), 0);
    const CProfile simulator(FixedFilePath(m_programDirectory, QStringLiteral("Simulator.ini")));
    m_simulatorMode =
        simulator.GetInt(QStringLiteral("Simulator"), QStringLiteral("UseSimulator"), 0);
    if (port < 0 && m_simulatorMode == RealDeviceMode) {
        ui.CloseSplash();
        ui.ShowInterfaceDialog(*this);
    }
    const int result = Connect();
    ui.SetStatusText(QString());
    return result;
}

int CMeasuringDeviceProxy::Connect()
{
    m_connected = false;
    QString message;
    while (true) {
        if (m_ui)
            m_ui->SetStatusText(LoadString(IdsInitializingComDriver));
        if (m_simulatorMode == ExternalSimulatorMode && m_ui) {
            m_ui->CloseSplash();
            m_ui->ShowNotice(QLatin1String(SimulatorNotice));
        }
        const int code = m_link.OpenPort(m_serialPort, m_serialDevice, m_simulatorMode, Model());
        if (code == PortOpened)
            break;
        const QString port =
            m_serialDevice.isEmpty() ? QString::number(m_serialPort) : m_serialDevice;
        if (code == PortNumberInvalid)
            message = FormatString(IdsComPortNotAvailable, QString::number(m_serialPort));
        else if (code >= PortNotOpened && code <= PortSettingsNotApplied)
            message = FormatString(IdsSerialPortCannotOpen, port, m_link.LastErrorText());
        if (!m_ui)
            return 1;
        m_ui->CloseSplash();
        switch (m_ui->AskAboutPortProblem(message, LoadString(IdsSerialPortProblem))) {
        case ConnectChoice::Exit:
            m_ui->RequestExit();
            return 0;
        case ConnectChoice::Retry:
            continue;
        case ConnectChoice::Interface:
            m_ui->ShowInterfaceDialog(*this);
            continue;
        case ConnectChoice::Continue:
            return 1;
        }
        return 1;
    }
    m_link.StartReader(Model());
    m_connected = true;
    return 1;
}

bool CMeasuringDeviceProxy::Close()
{
    m_sampling = false;
    m_queue.clear();
    m_link.StopReader();
    m_link.ClosePort();
    m_connected = false;
    return true;
}

int CMeasuringDeviceProxy::Reconnect()
{
    Close();
    const int result = Connect();
    if (m_ui)
        m_ui->SetStatusText(QString());
    return result;
}

int CMeasuringDeviceProxy::SetSerialPort(int port, bool reconnect)
{
    m_serialPort = port;
    return reconnect ? Reconnect() : 1;
}

void CMeasuringDeviceProxy::SaveHardwareSettings()
{
    if (m_simulatorMode != RealDeviceMode)
        return;
    Settings().WriteInt(Hardware, QStringLiteral("SerPort"), m_serialPort);
    Settings().WriteString(Hardware, QStringLiteral("SerDevice"), m_serialDevice);
    Settings().WriteInt(Hardware, QStringLiteral("RelaisPort"), m_relayPort);
}

bool CMeasuringDeviceProxy::ReadDeviceInputs(double* values, int count)
{
    std::fill(values, values + std::max(count, 0), NoValue);
    const DeviceModel& model = Model();
    char group[SharedBufferSize];
    int length = 0;
    std::int64_t updateTime = 0;
    m_link.ReadLatest(group, sizeof group, &length, &updateTime);
    if (GetCurrentProgramTime() - updateTime > model.maxDataAge)
        return false;
    return DecodeFrameGroup(model, std::string_view(group, static_cast<std::size_t>(length)),
                            values, count);
}

bool CMeasuringDeviceProxy::ReadCurrentInputs(double* values, int count)
{
    try {
        if (m_parameterBlock.inputs < 1 || count > Model().maxInputs) {
            std::fill(values, values + std::max(count, 0), NoValue);
            return false;
        }
        return ReadDeviceInputs(values, count);
    } catch (...) {
        return false;
    }
}

bool CMeasuringDeviceProxy::FillParameterBlock(int recordingInterval)
{
    m_parameterBlock.recordingInterval = recordingInterval;
    m_parameterBlock.inputs = Model().inputs;
    return true;
}

bool CMeasuringDeviceProxy::StartSampling(int recordingInterval)
{
    try {
        FillParameterBlock(recordingInterval);
        m_queue.clear();
        m_samplingStart = GetCurrentProgramTime();
        m_lastSampleTime = m_samplingStart - recordingInterval;
        m_awaitingFirstFrame = true;
        m_timeJumped = false;
        m_sampling = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool CMeasuringDeviceProxy::StopSampling()
{
    m_sampling = false;
    return true;
}

void CMeasuringDeviceProxy::SampleTick()
{
    const int interval = m_parameterBlock.recordingInterval;
    // An interval below one second would never let the catching-up loop end.
    if (!m_sampling || interval < 1 || m_timeJumped)
        return;
    const std::int64_t now = GetCurrentProgramTime();
    if (now - m_lastSampleTime < interval)
        return;
    const DeviceModel& model = Model();
    const int inputs = std::max(m_parameterBlock.inputs, 0);
    if (m_awaitingFirstFrame) {
        // A port just opened has no frame yet (a streaming instrument's first one is cut and
        // left out): the first intervals wait for it, as long as a frame that old would
        // still count, so that a recording starts with a value and not with missing ones.
        std::vector<double> probe(static_cast<std::size_t>(inputs));
        if (!ReadDeviceInputs(probe.data(), inputs) && now - m_samplingStart < model.maxDataAge)
            return;
        m_awaitingFirstFrame = false;
    }
    if ((now - m_lastSampleTime) / interval > MaxGapReadings) {
        // The clock jumped forward (or the program was held) further than a gap of missing
        // values should stand for: nothing is queued for it, the recording continues after
        // a gap in a new file (TakeTimeJump).
        m_timeJumped = true;
        return;
    }
    while (now - m_lastSampleTime >= interval) {
        const std::int64_t slot = m_lastSampleTime + interval;
        try {
            auto reading = std::make_unique<double[]>(static_cast<std::size_t>(inputs));
            // The latest frame stands for the intervals it is recent enough for; the older
            // intervals of a catch-up are missing values, not copies of today's reading.
            if (now - slot <= model.maxDataAge)
                ReadDeviceInputs(reading.get(), inputs);
            else
                std::fill_n(reading.get(), inputs, NoValue);
            m_queue.push_back(std::move(reading));
        } catch (...) {
            // a failed read adds nothing; the interval still counts as taken
        }
        m_lastSampleTime = slot;
    }
}

bool CMeasuringDeviceProxy::TakeTimeJump()
{
    const bool jumped = m_timeJumped;
    m_timeJumped = false;
    return jumped;
}

bool CMeasuringDeviceProxy::GetNextSample(double* values, int max)
{
    const int inputs = m_parameterBlock.inputs;
    if (inputs < 1 || inputs > Model().maxInputs || m_queue.empty())
        return false;
    const std::unique_ptr<double[]> reading = std::move(m_queue.front());
    m_queue.pop_front();
    std::copy_n(reading.get(), std::clamp(max, 0, inputs), values);
    return true;
}

bool CMeasuringDeviceProxy::GetStandaloneInfo(int* queued, int* capacity, int* overwritten,
                                              int* reserved) const
{
    if (queued)
        *queued = static_cast<int>(m_queue.size());
    if (capacity)
        *capacity = QueueCapacity;
    if (overwritten)
        *overwritten = 0;
    if (reserved)
        *reserved = 0;
    return true;
}

int CMeasuringDeviceProxy::GetStandaloneCapacity(int inputs)
{
    // None of the supported devices has a memory of its own (0 bytes).
    constexpr int deviceMemoryBytes = 0;
    return inputs < 1 ? 0 : deviceMemoryBytes / (2 * inputs + 2);
}

bool CMeasuringDeviceProxy::SetRelays(std::span<const int> relayStates)
{
    if (m_relayPort < 1)
        return true;
    std::uint8_t byte = 0;
    for (std::size_t r = 0; r < std::min<std::size_t>(relayStates.size(), 8); ++r)
        if (relayStates[r] != 0)
            byte |= static_cast<std::uint8_t>(1u << r);
    return WriteRelayByte(m_relayPort, byte);
}
