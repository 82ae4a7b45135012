// The recording of a data directory across program runs; see RecordingSession.h.
#include "recording/RecordingSession.h"

#include "ResourceIds.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const char* const kSource = "RecordingSession";
// How often in a row a fresh recording asks the device's queue for its first reading.
constexpr int kFirstReadingAttempts = 9;
const QString kRecord = QStringLiteral("Record");
const QString kRecordingOn = QStringLiteral("RecordingOn");
const QString kPristine = QStringLiteral("Pristine");

void LogCaught(const CException& e, int line)
{
    LogException(e, BuildTimeStamp(), kSource, line);
}

// What a failed tick tells the user: a recording file's own message (a full disk says so), any
// other failure as the interrupted communication, numbered by the processor fault behind it or
// by its kind.
QString TickFailureMessage(const CException& e)
{
    if (const auto* file = dynamic_cast<const CFileException*>(&e))
        return file->GetErrorMessage();
    if (const auto* fault = dynamic_cast<const CSEHException*>(&e))
        return FormatString(IdsCommunicationInterrupted,
                            QStringLiteral("0x%1").arg(fault->Code(), 8, 16, QChar(u'0')));
    return FormatString(IdsCommunicationInterrupted, QString::fromLatin1(e.ClassName()));
}

} // namespace

CRecordingSession::CRecordingSession(QString dataDirectory, CChannelConfig& config,
                                     CMeasuringDeviceProxy& proxy, CLiveLoop& loop,
                                     IDocumentHost& host, ITransferProgress& progress)
    : m_dataDirectory(std::move(dataDirectory)), m_config(config), m_proxy(proxy), m_loop(loop),
      m_host(host), m_progress(progress)
{
}

CRecordingSession::~CRecordingSession()
{
    // The live loop outlives nothing of the document.
    m_loop.SetRecording(nullptr, false);
}

void CRecordingSession::LoadKeys()
{
    const CProfile& settings = Settings();
    m_recording = settings.GetInt(kRecord, kRecordingOn, 0) != 0;
    // A directory that holds a recording's index was recorded into, whatever settings that
    // were lost or replaced say: its files stay the recording's and are not overwritten by a
    // new one.
    m_pristine = settings.GetInt(kRecord, kPristine, 1) != 0 &&
                 !QFileInfo::exists(m_dataDirectory + QStringLiteral("/RecordData.bin"));
}

void CRecordingSession::SaveKeys()
{
    // Only the directory's writer speaks for its recording.
    if (!m_lock.IsHeld())
        return;
    CProfile& settings = Settings();
    settings.WriteInt(kRecord, kRecordingOn, m_recording ? 1 : 0);
    settings.WriteInt(kRecord, kPristine, m_pristine ? 1 : 0);
    // The recording state must survive a power cut right after this.
    settings.Flush();
}

void CRecordingSession::SetRecording(bool recording)
{
    m_recording = recording;
    m_loop.SetRecording(m_document.get(), recording);
}

void CRecordingSession::Report(const QString& message)
{
    m_host.ShowProblem(message);
}

bool CRecordingSession::Claim()
{
    QString refusal;
    if (m_lock.Acquire(m_dataDirectory, refusal))
        return true;
    // Another program records here: this one shows live values and writes nothing.
    m_recording = false;
    Report(refusal);
    return false;
}

bool CRecordingSession::EnsureDocument()
{
    if (m_document)
        return true;
    if (!Claim())
        return false;
    auto document = std::make_unique<CLoggerDoc>(&m_host);
    if (!document->OpenRecording(m_dataDirectory, m_config, m_pristine, m_recording)) {
        m_lock.Release();
        // The index is there (a missing one opens as a new recording) but cannot be read.
        Report(FormatString(IdsRecordingIndexUnreadable,
                            m_dataDirectory + QStringLiteral("/RecordData.bin")));
        return false;
    }
    if (m_summariesReady)
        document->SummariseInBackground(m_summariesReady);
    m_document = std::move(document);
    m_loop.SetRecording(m_document.get(), m_recording);
    return true;
}

void CRecordingSession::SummariseInBackground(std::function<void()> ready)
{
    m_summariesReady = std::move(ready);
    if (m_document)
        m_document->SummariseInBackground(m_summariesReady);
}

CLoggerDoc* CRecordingSession::DocumentForImport()
{
    return EnsureDocument() ? m_document.get() : nullptr;
}

void CRecordingSession::EndImport(bool imported)
{
    if (!m_pristine)
        return;
    if (imported) {
        m_pristine = false;
        SaveKeys();
        return;
    }
    m_loop.SetRecording(nullptr, false);
    m_document.reset();
    m_lock.Release();
}

bool CRecordingSession::OpenAtStart()
{
    if (m_pristine)
        return true;
    if (!EnsureDocument())
        return false;
    if (!m_recording || !m_proxy.IsConnected())
        return true;
    try {
        if (!m_proxy.GetStandaloneInfo(nullptr, nullptr, nullptr, nullptr)) {
            // The user is told the recording cannot be started: it must not go on unseen. Its
            // last file is finished as at any stop.
            m_document->StopRecording();
            SetRecording(false);
            SaveKeys();
            Report(LoadString(IdsRecordingCannotStart));
            return true;
        }
        ContinueRecording(IdsRecordingWasInterrupted);
        if (m_recording)
            MoveQueuedReadings(m_proxy, m_document.get(), m_progress);
        SaveKeys();
    } catch (const CException& e) {
        LogCaught(e, __LINE__);
        Report(LoadString(IdsRecordingCannotStartDevice));
    }
    return true;
}

void CRecordingSession::ContinueRecording(int gapMessage)
{
    if (m_document->GetFileCount() > 0) {
        const RecordFileEntry& last = m_document->GetFile(m_document->GetFileCount() - 1);
        const ProgramTime due = last.SpanEnd();
        const int interval = std::max(last.interval, 1);
        const std::int64_t missed = (std::int64_t(GetCurrentProgramTime()) - due) / interval;
        if (missed >= 1) {
            // The time the program was off stays a gap: the recording goes on in a new file
            // at the first interval boundary not yet passed.
            const ProgramTime resume = ProgramTime(due + missed * interval);
            m_document->StopRecording();
            try {
                m_document->StartNewFile(resume);
            } catch (const CException& e) {
                LogCaught(e, __LINE__);
                SetRecording(false);
                SaveKeys();
                Report(FormatString(IdsRecordingStoppedNoDataFile, e.GetErrorMessage()));
                return;
            }
            m_host.ShowInformation(FormatString(gapMessage, FormatTime(due), FormatTime(resume)));
        }
    }
    m_proxy.StartSampling(m_document->GetCurrentInterval());
}

bool CRecordingSession::Start()
{
    if (!EnsureDocument())
        return false;
    try {
        m_host.SetStatusText(IdsTransmittingParameterBlock);
        const int interval = m_config.GetRecordingInterval();
        m_proxy.FillParameterBlock(interval);
        if (!m_proxy.StartSampling(interval) || !m_document->StartRecording() ||
            !MoveFirstReading())
            ThrowFlow(kSource, __LINE__, QStringLiteral("The recording did not start."));
        m_pristine = false;
        SetRecording(true);
        m_loop.SetPending(0);
        SaveKeys();
        m_host.SetStatusText(0);
        return true;
    } catch (const CException& e) {
        LogCaught(e, __LINE__);
    } catch (...) {
        LogUnknownException(BuildTimeStamp(), kSource, __LINE__);
    }
    m_host.SetStatusText(0);
    if (m_pristine) {
        // The very first recording did not start: the directory was never recorded into and
        // stays as it was for the next try.
        m_loop.SetRecording(nullptr, false);
        m_document.reset();
        m_lock.Release();
    }
    Report(LoadString(IdsRecordingCannotStartDevice));
    return false;
}

bool CRecordingSession::MoveFirstReading()
{
    for (int attempt = 0; attempt < kFirstReadingAttempts; ++attempt) {
        int queued = 0;
        if (!m_proxy.GetStandaloneInfo(&queued, nullptr, nullptr, nullptr))
            return false;
        if (queued > 0) {
            MoveOneQueuedReading(m_proxy, *m_document, true);
            return true;
        }
    }
    return true;
}

bool CRecordingSession::Stop()
{
    try {
        m_proxy.StopSampling();
        MoveQueuedReadings(m_proxy, m_document.get(), m_progress);
        if (m_document)
            m_document->StopRecording();
        SetRecording(false);
        SaveKeys();
        return true;
    } catch (const CException& e) {
        LogCaught(e, __LINE__);
    } catch (...) {
        LogUnknownException(BuildTimeStamp(), kSource, __LINE__);
    }
    Report(LoadString(IdsRecordingNotStoppedProperly));
    return false;
}

void CRecordingSession::Tick()
{
    QString failure;
    try {
        m_loop.Tick();
        if (m_proxy.TakeTimeJump() && m_recording && m_document) {
            // What was read before the jump goes into the current file first.
            MoveQueuedReadings(m_proxy, m_document.get(), m_progress);
            ContinueRecording(IdsClockJumped);
            SaveKeys();
        }
        m_lastTickFailure.clear();
        return;
    } catch (const CException& e) {
        failure = TickFailureMessage(e);
        if (failure != m_lastTickFailure)
            LogCaught(e, __LINE__);
    } catch (...) {
        failure = FormatString(IdsCommunicationInterrupted, QStringLiteral("unknown"));
        if (failure != m_lastTickFailure)
            LogUnknownException(BuildTimeStamp(), kSource, __LINE__);
    }
    if (failure == m_lastTickFailure)
        return;
    m_lastTickFailure = failure;
    Report(failure);
}

void CRecordingSession::MoveQueued()
{
    if (m_recording && m_document && m_proxy.GetStandaloneInfo(nullptr, nullptr, nullptr, nullptr))
        MoveQueuedReadings(m_proxy, m_document.get(), m_progress);
}

bool CRecordingSession::Close()
{
    bool closed = true;
    const auto guarded = [&closed](int line, auto&& work) {
        try {
            work();
        } catch (const CException& e) {
            LogCaught(e, line);
            closed = false;
        } catch (...) {
            LogUnknownException(BuildTimeStamp(), kSource, line);
            closed = false;
        }
    };
    // Readings still queued in memory would be lost with the program.
    guarded(__LINE__, [this] {
        if (m_recording && m_document)
            MoveQueuedReadings(m_proxy, m_document.get(), m_progress);
    });
    SaveKeys();
    // Whatever the move did, the recording's files are closed properly. What could not be
    // saved is said once, naming the file.
    try {
        if (m_document)
            m_document->Close(m_recording);
    } catch (const CException& e) {
        LogCaught(e, __LINE__);
        closed = false;
        const auto* file = dynamic_cast<const CFileException*>(&e);
        Report(
            FormatString(IdsFileCannotSave, file != nullptr ? file->FileName() : m_dataDirectory));
    }
    m_loop.SetRecording(nullptr, false);
    m_document.reset();
    m_lock.Release();
    return closed;
}
