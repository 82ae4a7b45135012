// A program installation for tests of the main window on the built-in simulator: a program
// directory with the resource library and a Simulator.ini, a settings and a data folder of the
// test's own, and a working directory that is current while the object lives.
#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_support {

class SimulatorInstallation
{
public:
    SimulatorInstallation()
        : config("XDG_CONFIG_HOME", root.filePath("config")),
          data("XDG_DATA_HOME", root.filePath("data")),
          runtime("XDG_RUNTIME_DIR", root.filePath("run"))
    {
        QDir().mkpath(root.filePath("program"));
        QDir().mkpath(root.filePath("work"));
        QFile::copy(BinDir() + "/SylmoRes_0409.so", root.filePath("program/SylmoRes_0409.so"));
        QFile::copy(BinDir() + "/Sylmo_0409.html", root.filePath("program/Sylmo_0409.html"));
        QFile ini(root.filePath("program/Simulator.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Simulator]\nUseSimulator=2\n");
        ini.close();
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(root.filePath("work"));
    }
    ~SimulatorInstallation() { QDir::setCurrent(m_oldCurrent); }
    QString ProgramFile() const { return root.filePath("program/Sylmo"); }
    QString DataDir() const { return root.filePath("data/Sylmo/Data_0_0"); }

    QTemporaryDir root;
    ScopedEnv config;
    ScopedEnv data;
    ScopedEnv runtime;

private:
    QString m_oldCurrent;
};

} // namespace testing_support
