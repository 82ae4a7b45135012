// A program installation for start-up tests; see TestInstallation.h.
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testing_support {

// Builds a throwaway installation and makes it the process's surroundings while a TestInstallation
// lives. The environment variables are set by members, the current directory by the constructor
// body. Destruction runs the other way round: the directory is restored first, then the variables,
// and the temporary root goes last.
void WriteTestFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

TestInstallation::TestInstallation(bool withLibrary)
    : config("XDG_CONFIG_HOME", root.filePath("config")),
      data("XDG_DATA_HOME", root.filePath("data")), runtime("XDG_RUNTIME_DIR", root.filePath("run"))
{
    QDir().mkpath(ProgramDir());
    QDir().mkpath(WorkDir());
    if (withLibrary)
        QFile::copy(BinDir() + "/SylmoRes_0409.so", ProgramDir() + "/SylmoRes_0409.so");
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(WorkDir());
}

TestInstallation::~TestInstallation()
{
    QDir::setCurrent(m_oldCurrent);
}

} // namespace testing_support
