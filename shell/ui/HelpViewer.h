// Opens the user manual, an HTML file beside the program, in the desktop's web browser: at its
// start, or at the section that explains a command. No help engine is involved; any browser
// reads the manual.
#pragma once

#include <QString>

class CHelpViewer
{
public:
    explicit CHelpViewer(QString programDirectory);

    // Opens the manual at the section of `contextId` (a command id; 0: the contents). When
    // that section cannot be opened the manual opens at its start; when there is no manual or
    // no browser can show it, message 61703 goes to the problem display.
    void Show(int contextId);

    // The manual found on first use; empty until one was found.
    const QString& HelpFile() const { return m_helpFile; }

private:
    QString m_programDirectory;
    QString m_helpFile;
};

// The running program's help: contents for 0, otherwise the section of a command id.
void ShowHelp(int contextId);
