// The recording of one data directory across program runs, the same for the main window and
// for sylmo-cli's headless recording: starting it, continuing it after a restart (with a gap
// for the time the program was off), stopping it, moving the device's queued readings into it,
// the settings keys that carry it from one run to the next (`Record` `RecordingOn` and
// `Pristine`), and the claim on the data directory that makes this program its only writer.
//
// Every operation reports its own failures: it logs them (source file "RecordingSession") and
// shows them through the document host, so the window and the command line say the same.
// Main thread only.
#pragma once

#include "recording/DirectoryLock.h"
#include "recording/LiveLoop.h"
#include "recording/LoggerDoc.h"
#include "recording/QueuedReadings.h"

#include <QString>
#include <functional>
#include <memory>

class CRecordingSession
{
public:
    CRecordingSession(QString dataDirectory, CChannelConfig& config, CMeasuringDeviceProxy& proxy,
                      CLiveLoop& loop, IDocumentHost& host, ITransferProgress& progress);
    ~CRecordingSession();
    CRecordingSession(const CRecordingSession&) = delete;
    CRecordingSession& operator=(const CRecordingSession&) = delete;

    // Claims the data directory for this program (also done when the recording first opens).
    // False, reported, when another program records there.
    bool Claim();
    // Reads `RecordingOn` and `Pristine` from the settings file.
    void LoadKeys();
    // Unless pristine: opens the recording document and, when a recording was running and the
    // device is connected, continues it and moves the queued readings into it. False when the
    // document could not be opened (the directory belongs to another program, or its index is
    // damaged); the program then runs on without recording.
    bool OpenAtStart();
    // Starts a recording at the configuration's recording interval. False when it did not
    // start; the user has been told why.
    bool Start();
    // Stops the running recording with what the device still had queued.
    bool Stop();
    // One tick of the live loop. A failure is reported once; the same failure on the following
    // ticks stays silent until a tick succeeds again.
    void Tick();
    // Moves the readings the device still holds into a running recording.
    void MoveQueued();
    // The end of the program: queued readings go into the recording, the keys are saved, and a
    // running recording's current file stays open in the index for the next start. False when
    // something of it failed (logged; a file that could not be saved is also reported).
    bool Close();

    bool IsRecording() const { return m_recording; }
    bool IsPristine() const { return m_pristine; }
    CLoggerDoc* Document() const { return m_document.get(); }
    // The recording an import adds to, made first on a new installation; nullptr (reported)
    // when another program records into the data directory.
    CLoggerDoc* DocumentForImport();
    // After an import: a recording that now has data is no longer pristine; one that stayed
    // pristine gives up its document and its claim on the directory again.
    void EndImport(bool imported);
    const QString& DataDirectory() const { return m_dataDirectory; }
    // The recording's document, now and whenever it is opened again, makes the summaries its
    // drawings miss in the background (CLoggerDoc::SummariseInBackground).
    void SummariseInBackground(std::function<void()> ready);

private:
    // A fresh recording begins with a reading the device already has queued: the queue is
    // asked a few times in a row, without waiting, and the first reading found goes in.
    // False when the proxy cannot be asked.
    bool MoveFirstReading();
    bool EnsureDocument();
    // Continues the recording after the time it missed (the program was not running, or the
    // clock jumped) in a new data file, and tells the user with text `gapMessage`.
    void ContinueRecording(int gapMessage);
    void SaveKeys();
    void SetRecording(bool recording);
    void Report(const QString& message);

    QString m_dataDirectory;
    CChannelConfig& m_config;
    CMeasuringDeviceProxy& m_proxy;
    CLiveLoop& m_loop;
    IDocumentHost& m_host;
    ITransferProgress& m_progress;
    CDirectoryLock m_lock;
    std::unique_ptr<CLoggerDoc> m_document;
    bool m_recording = false;
    bool m_pristine = true;
    QString m_lastTickFailure;
    std::function<void()> m_summariesReady;
};
