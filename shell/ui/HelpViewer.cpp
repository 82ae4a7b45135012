// Opening the user manual; see HelpViewer.h.
#include "shell/ui/HelpViewer.h"

#include "ResourceIds.h"
#include "shell/ExceptionTools.h"
#include "shell/HelpFile.h"
#include "shell/Logger.h"
#include "shell/ResourceLibrary.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

CHelpViewer::CHelpViewer(QString programDirectory) : m_programDirectory(std::move(programDirectory))
{
}

void CHelpViewer::Show(int contextId)
{
    // Looked for until found: a manual installed while the program runs is found then.
    if (m_helpFile.isEmpty())
        m_helpFile = FindHelpFile(m_programDirectory, CResourceLibrary::ConfiguredLanguageId());
    // The path stays empty after a failed search, so the next call searches again.
    if (m_helpFile.isEmpty()) {
        ShowProblem(IdsFailedLaunchHelp);
        return;
    }
    const QUrl contents = QUrl::fromLocalFile(m_helpFile);
    // The section is addressed by a fragment with the decimal id, so 120 opens the manual at #120.
    // If that is refused, control falls through to the plain address below, and a problem is shown
    // only if that fails too.
    if (contextId != 0) {
        QUrl section = contents;
        section.setFragment(QString::number(contextId));
        if (QDesktopServices::openUrl(section))
            return;
    }
    if (!QDesktopServices::openUrl(contents))
        ShowProblem(IdsFailedLaunchHelp);
}

void ShowHelp(int contextId)
{
    const CLoggerApp* app = CLoggerApp::Instance();
    if (app == nullptr)
        return;
    // Created on the first call that finds a running program and kept from then on, so later calls
    // reuse the manual's path instead of searching again.
    static CHelpViewer viewer(app->ProgramDirectory());
    viewer.Show(contextId);
}
