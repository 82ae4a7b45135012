// The link to the measuring device: choosing its frame source and running the reader thread;
// see SerialLink.h.
#include "device/SerialLink.h"

#include "device/DeviceCalls.h"
#include "device/ExternalSimulator.h"
#include "device/InstrumentLibrary.h"
#include "device/InternalSimulator.h"
#include "device/PortReader.h"
#include "shell/ExceptionTools.h"

namespace {

constexpr const char* LogSource = "SerialLink";

constexpr int PurgeWaitMs = 200; // what is still under way arrives before a purge

} // namespace

CSerialLink::CSerialLink(QString programDirectory)
    : m_programDirectory(std::move(programDirectory)), m_source(std::make_shared<CPortReader>())
{
}

CSerialLink::~CSerialLink()
{
    StopReader();
    ClosePort();
}

QString CSerialLink::DefaultDevicePath(int port)
{
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

int CSerialLink::OpenPort(int port, const QString& devicePath, int mode, const DeviceModel& model)
{
    ClosePort();
    m_lastError.clear();
    int result = PortOpened;
    m_source = OpenSource(port, devicePath, mode, model, &result);
    return result;
}

std::shared_ptr<CFrameSource> CSerialLink::OpenSource(int port, const QString& devicePath, int mode,
                                                      const DeviceModel& model, int* result)
{
    if (mode == ExternalSimulatorMode) {
        auto simulator = std::make_shared<CExternalSimulator>();
        *result = simulator->Open();
        return simulator;
    }
    if (mode != RealDeviceMode) {
        *result = PortOpened;
        return std::make_shared<CInternalSimulator>(model);
    }
    if (model.viaInstrumentLibrary) {
        auto library = std::make_shared<CInstrumentLibrary>();
        *result =
            library->Open(m_programDirectory, port, &m_lastError) ? PortOpened : PortNotOpened;
        return library;
    }
    auto reader = std::make_shared<CPortReader>();
    if (port < 1) {
        *result = PortNumberInvalid;
        return reader;
    }
    const QString path = devicePath.isEmpty() ? DefaultDevicePath(port) : devicePath;
    *result = reader->Open(path.toLocal8Bit(), model, &m_lastError);
    return reader;
}

bool CSerialLink::ClosePort()
{
    m_source->Close();
    return true;
}

bool CSerialLink::PurgePort()
{
    DeviceCalls().Pause(PurgeWaitMs);
    m_source->Purge();
    return true;
}

bool CSerialLink::StartReader(const DeviceModel& model)
{
    StopReader();
    m_shared = std::make_shared<ReaderShared>(); // empty, time 0, not stopped
    if (!m_source->PrepareReader(model))
        return true;
    m_reader = std::thread([shared = m_shared, source = m_source] {
        source->Read(*shared);
        shared->MarkFinished();
    });
    return true;
}

bool CSerialLink::StopReader()
{
    if (!m_reader.joinable())
        return true;
    // The reader looks at the flag at least every half second, but a driver or library call
    // can hang; closing the program must not hang with it.
    m_shared->RequestStop();
    if (m_shared->WaitUntilFinished(m_stopTimeout)) {
        m_reader.join();
        return true;
    }
    m_reader.detach();
    const double seconds = std::chrono::duration<double>(m_stopTimeout).count();
    LogException(CFlowException(QLatin1String(LogSource), __LINE__,
                                QStringLiteral("The serial reader did not end within %1 seconds "
                                               "and was left running.")
                                    .arg(seconds)),
                 BuildTimeStamp(), LogSource, __LINE__);
    // The stranded reader keeps its block and its source, and releases the source's device or
    // library when it ends; the link starts afresh.
    m_shared = std::make_shared<ReaderShared>();
    m_source = std::make_shared<CPortReader>();
    return true;
}

bool CSerialLink::ReadLatest(char* buffer, int size, int* length, std::int64_t* time)
{
    m_source->ReadLatest(*m_shared, buffer, size, length, time);
    return true;
}
