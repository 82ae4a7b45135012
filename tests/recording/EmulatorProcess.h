// sylmo-emulator playing an instrument on a pseudo-terminal reached through a link in `dir`,
// for the recording tests that need a real device on a real serial line.
#pragma once

#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

class EmulatorProcess
{
public:
    EmulatorProcess(const QString& link, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testing_support::EndWithTheTest(m_process);
        m_process.start(testing_support::BinDir() + QStringLiteral("/sylmo-emulator"),
                        arguments + QStringList{QStringLiteral("--link"), link});
        // The emulator names its terminal once it plays the instrument on it.
        if (m_process.waitForStarted())
            while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
            }
        m_ready = m_process.canReadLine();
    }
    ~EmulatorProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool IsReady() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};
