// A data file opened as a document of its own; see FileDocument.h.
#include "mainwnd/ui/FileDocument.h"

#include "mainwnd/ui/MainFrm.h"

void CFileDocument::UpdateAllViews(int hint)
{
    for (CLoggerView* view : m_frame.ViewsOf(&m_document))
        view->OnUpdate(hint);
}

void CFileDocument::SetStatusText(unsigned textId)
{
    m_frame.SetStatusTextId(textId);
}

void CFileDocument::ShowProblem(const QString& message)
{
    m_frame.ShowProblem(message);
}

void CFileDocument::ShowInformation(const QString& text)
{
    m_frame.ShowInformation(text);
}
