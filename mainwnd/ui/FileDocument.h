// A data file opened in the window as a document of its own (File > Open, the recent-file
// list, the command line or a file dropped on the window). It owns its CLoggerDoc and answers
// the document's requests: hints go to this document's views only, messages to the frame.
#pragma once

#include "recording/LoggerDoc.h"

class CMainFrame;

class CFileDocument : public IDocumentHost
{
public:
    explicit CFileDocument(CMainFrame& frame) : m_frame(frame), m_document(this) {}

    CLoggerDoc& Document() { return m_document; }
    const CLoggerDoc& Document() const { return m_document; }
    // The data file's full path (the document has exactly one file).
    QString Path() const
    {
        return m_document.GetFileCount() > 0 ? m_document.GetFile(0).name : QString();
    }
    // The layout record number the next window of this document restores.
    int NextLayoutNumber() { return ++m_windowsOpened; }

    void UpdateAllViews(int hint) override;
    void SetStatusText(unsigned textId) override;
    void ShowProblem(const QString& message) override;
    void ShowInformation(const QString& text) override;

private:
    CMainFrame& m_frame;
    CLoggerDoc m_document;
    int m_windowsOpened = 0;
};
