// The one object through which the program talks to the measuring device: hardware settings,
// connecting with the user's help, current raw input values, the relay card, and the sampling
// queue that stands in for the device's own memory while a recording runs.
//
// Threads: every operation of this header runs on the main thread. Only the serial link's
// reader thread runs beside it; the proxy reaches its data solely through ReadLatest.
#pragma once

#include "device/DeviceModel.h"
#include "device/SerialLink.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

class CMeasuringDeviceProxy;

// The settings a recording depends on. inputs < 1: not yet filled, no current values.
class CParameterBlock
{
public:
    int recordingInterval = 0; // seconds
    int inputs = 0;
};

// The user's answer when the port cannot be opened (the buttons of the Communication Problem
// dialog, with their control ids).
enum class ConnectChoice
{
    Interface = 1228,
    Continue = 1229,
    Exit = 1230,
    Retry = 1231,
};

// What connecting needs from the user interface. The main window implements it with the real
// dialogs; tests and sylmo-cli answer without a window. Called on the main thread only.
class IDeviceConnectionUi
{
public:
    virtual ~IDeviceConnectionUi() = default;
    // The main window's status text; an empty text clears it.
    virtual void SetStatusText(const QString& text) = 0;
    virtual void CloseSplash() = 0;
    // An information message (the external simulator notice).
    virtual void ShowNotice(const QString& text) = 0;
    // The Interface dialog: the user picks the serial and relay ports; the dialog sets them on
    // the proxy (SetSerialPort(port, false), SetRelayPort) without reconnecting.
    virtual void ShowInterfaceDialog(CMeasuringDeviceProxy& proxy) = 0;
    // Shows `message` under `caption` with the error icon, beeps, then asks with the
    // Communication Problem dialog. Closing the dialog counts as Continue.
    virtual ConnectChoice AskAboutPortProblem(const QString& message, const QString& caption) = 0;
    // Posts the application's exit command to the main window.
    virtual void RequestExit() = 0;
};

class CMeasuringDeviceProxy
{
public:
    // deviceType selects the row of the device model table; programDirectory holds
    // Simulator.ini, GMH3x32.so and the device description files.
    CMeasuringDeviceProxy(int deviceType, QString programDirectory);
    ~CMeasuringDeviceProxy();

    CMeasuringDeviceProxy(const CMeasuringDeviceProxy&) = delete;
    CMeasuringDeviceProxy& operator=(const CMeasuringDeviceProxy&) = delete;

    // Loads the hardware settings, shows the Interface dialog on a first run, connects.
    // 0 when the user chose to end the program, 1 otherwise. `ui` must outlive the proxy's
    // later Connect/Reconnect/SetSerialPort calls.
    int Open(IDeviceConnectionUi& ui);
    int Connect();
    bool Close();
    int Reconnect();
    bool IsConnected() const { return m_connected; }

    int GetSerialPort() const { return m_serialPort; }
    int SetSerialPort(int port, bool reconnect);
    // Hardware/SerDevice: a device path that replaces /dev/ttyS{n-1}; empty for port n itself.
    // Takes effect with the next connection.
    const QString& GetSerialDevice() const { return m_serialDevice; }
    void SetSerialDevice(const QString& path) { m_serialDevice = path; }
    int GetRelayPort() const { return m_relayPort; }
    void SetRelayPort(int port) { m_relayPort = port; }
    // Writes SerPort, SerDevice and RelaisPort to the settings file, except in a simulator mode.
    void SaveHardwareSettings();

    // Current raw input values into values[0..count-1]; false (all NoValue) when the block is
    // not filled, count exceeds the model's maximum inputs, or no fresh frame was decoded.
    bool ReadCurrentInputs(double* values, int count);

    // Interval from the channel configuration, inputs from the device model.
    bool FillParameterBlock(int recordingInterval);
    int GetInputCount() const { return m_parameterBlock.inputs; }
    const DeviceModel& Model() const;

    bool StartSampling(int recordingInterval);
    bool StopSampling();
    bool IsSampling() const { return m_sampling; }
    // Once per second from the live loop: queues one reading per recording interval passed.
    // The first intervals after StartSampling wait for the device's first frame (at most the
    // model's maximum data age); intervals older than that age get missing values; after a
    // jump of the clock over more intervals than a gap should hold, nothing is queued until
    // the caller took the jump (TakeTimeJump) and started sampling again.
    void SampleTick();
    // Whether SampleTick met a jump of the clock since the last call (and forgets it).
    bool TakeTimeJump();
    // Removes the oldest queued reading and copies min(inputs, max) values of it.
    bool GetNextSample(double* values, int max);
    // Any output may be null. capacity 100000; overwritten and reserved always 0.
    bool GetStandaloneInfo(int* queued, int* capacity, int* overwritten, int* reserved) const;
    static int GetStandaloneCapacity(int inputs);

    // Writes relays 1..8 (relayStates[r-1] != 0 is on) to the relay card; true without a
    // relay port.
    bool SetRelays(std::span<const int> relayStates);

    // The link, for the reader's diagnostics and the tests of the serial path.
    CSerialLink& Link() { return m_link; }

private:
    bool ReadDeviceInputs(double* values, int count);

    int m_deviceType;
    QString m_programDirectory;
    IDeviceConnectionUi* m_ui = nullptr;
    int m_serialPort = 1;
    QString m_serialDevice; // Hardware/SerDevice: a device path that replaces /dev/ttyS{n-1}
    int m_simulatorMode = 0;
    bool m_connected = false;
    CParameterBlock m_parameterBlock;
    int m_relayPort = 0;
    std::deque<std::unique_ptr<double[]>> m_queue;
    std::int64_t m_lastSampleTime = 0;
    std::int64_t m_samplingStart = 0;
    bool m_awaitingFirstFrame = false;
    bool m_timeJumped = false;
    bool m_sampling = false;
    CSerialLink m_link;
};
