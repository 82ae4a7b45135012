// The program installed like any desktop application, into a prefix of the test's own: the
// installed launchers run (the program offscreen on its simulator, sylmo-cli on a data file),
// the desktop entry and the AppStream file validate, and the file types are recognised by name
// and, for a file without its extension, by the magic of its first bytes.
#include "recording/DataFileFixtures.h"

#include "support/ProgramRun.h"
#include "support/TestInstallation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QStandardPaths>
#include <climits>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

using testing_support::BinDir;
using testing_support::WaitFor;

struct Outcome
{
    int status;
    QString out;
};

Outcome Execute(const QString& program, const QStringList& args,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    testing_support::EndWithTheTest(process);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {-1, program + QStringLiteral(" did not finish")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// One installation into a temporary prefix for every test of this file: installing is the
// slow part.
class Installed : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        const QString build = QFileInfo(BinDir()).absolutePath();
        s_install =
            new Outcome(Execute("cmake", {"--install", build, "--prefix", s_prefix->path()}));
    }
    static void TearDownTestSuite()
    {
        delete s_install;
        delete s_prefix;
    }
    void SetUp() override { ASSERT_EQ(s_install->status, 0) << qPrintable(s_install->out); }

    static QString Prefix(const QString& relative) { return s_prefix->filePath(relative); }

    // A version-200 data file of two channels and three samples.
    static QString WriteDataFile(const QString& path)
    {
        fixtures::DataFile f;
        f.start = 1279497600; // 19 July 2010 00:00
        f.names = {"Air", "Wet"};
        f.rows = {{21.5f, 40.0f}, {21.75f, 41.0f}, {22.0f, 42.0f}};
        fixtures::WriteBytes(path, fixtures::Version200(f));
        return path;
    }

    static QTemporaryDir* s_prefix;
    static Outcome* s_install;
};

QTemporaryDir* Installed::s_prefix = nullptr;
Outcome* Installed::s_install = nullptr;

// What a symbolic link says, as written.
QString LinkText(const QString& path)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(path.toLocal8Bit().constData(), target, sizeof target);
    return length < 0 ? QString() : QString::fromLocal8Bit(target, length);
}

// The size a PNG file's header gives.
QSize PngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(24); // signature, then the IHDR chunk: width, height
    auto number = [&header](int at) {
        return int(quint8(header[at])) << 24 | int(quint8(header[at + 1])) << 16 |
               int(quint8(header[at + 2])) << 8 | int(quint8(header[at + 3]));
    };
    return header.size() == 24 ? QSize(number(16), number(20)) : QSize();
}

TEST_F(Installed, TheProgramDirectoryHoldsWhatTheProgramFindsBesideItself)
{
    for (const char* file :
         {"lib/sylmo/Sylmo", "lib/sylmo/sylmo-cli", "lib/sylmo/SylmoRes_0409.so",
          "lib/sylmo/GMH3x32.so", "lib/sylmo/Sylmo_0409.html", "bin/sylmo-emulator"})
        EXPECT_TRUE(QFileInfo(Prefix(file)).isFile()) << file;
    // The launchers on the PATH link into the program directory, relative to the prefix.
    for (const char* launcher : {"sylmo", "sylmo-cli"}) {
        const QFileInfo link(Prefix("bin/") + launcher);
        EXPECT_TRUE(link.isSymLink()) << launcher;
        EXPECT_TRUE(LinkText(link.filePath()).startsWith("../lib/sylmo/")) << launcher;
        EXPECT_TRUE(QFileInfo(link.canonicalFilePath()).isExecutable()) << launcher;
    }
    for (const char* file :
         {"share/applications/org.sylmo.Sylmo.desktop",
          "share/metainfo/org.sylmo.Sylmo.metainfo.xml", "share/mime/packages/sylmo.xml",
          "share/icons/hicolor/scalable/apps/org.sylmo.Sylmo.svg",
          "share/icons/hicolor/16x16/apps/org.sylmo.Sylmo.png",
          "share/icons/hicolor/48x48/apps/org.sylmo.Sylmo.png",
          "share/icons/hicolor/256x256/apps/org.sylmo.Sylmo.png",
          "share/icons/hicolor/scalable/mimetypes/application-x-sylmo-data.svg",
          "share/icons/hicolor/scalable/mimetypes/"
          "application-x-sylmo-channels.svg",
          "lib/systemd/user/sylmo-record@.service", "share/doc/sylmo/copyright"})
        EXPECT_TRUE(QFileInfo(Prefix(file)).isFile()) << file;
    for (const int size : {16, 48, 256})
        EXPECT_EQ(PngSize(Prefix("share/icons/hicolor/%1x%1/apps/org.sylmo.Sylmo.png").arg(size)),
                  QSize(size, size));
}

TEST_F(Installed, DesktopEntryAndAppStreamFileValidate)
{
    const Outcome desktop =
        Execute("desktop-file-validate", {Prefix("share/applications/org.sylmo.Sylmo.desktop")});
    EXPECT_EQ(desktop.status, 0) << qPrintable(desktop.out);
    EXPECT_TRUE(desktop.out.isEmpty()) << qPrintable(desktop.out); // no hint, no warning
    const Outcome appstream =
        Execute("appstreamcli", {"validate", "--no-net", "--pedantic",
                                 Prefix("share/metainfo/org.sylmo.Sylmo.metainfo.xml")});
    EXPECT_EQ(appstream.status, 0) << qPrintable(appstream.out);
}

struct TypeCase
{
    const char* name;
    const char* file;  // written into the test's folder
    const char* write; // "data", "channels" or "other"
    const char* type;  // what the desktop makes of it
};

class InstalledTypes : public Installed, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(InstalledTypes, AreKnownByNameAndByFirstBytes)
{
    const QString mime = Prefix("share/mime");
    const Outcome update = Execute("update-mime-database", {mime});
    ASSERT_EQ(update.status, 0) << qPrintable(update.out);
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam().file);
    const QString what = GetParam().write;
    if (what == "data") {
        WriteDataFile(path);
    } else {
        // A channel file begins with its version and its record count; the other file begins
        // like a data file but holds no channel count in its header.
        QByteArray bytes(2000, '\xAA');
        const char start[] = {'\xC8', 0, 0, 0, '\x64', 0, 0, 0};
        std::memcpy(bytes.data(), start, what == "channels" ? 8 : 4);
        fixtures::WriteBytes(path, bytes);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_DIRS", Prefix("share"));
    environment.insert("XDG_DATA_HOME", dir.filePath("nowhere"));
    const Outcome info =
        Execute("gio", {"info", "-a", "standard::content-type", path}, environment);
    ASSERT_EQ(info.status, 0) << qPrintable(info.out);
    EXPECT_TRUE(info.out.contains(
        QStringLiteral("standard::content-type: %1\n").arg(QLatin1String(GetParam().type))))
        << qPrintable(info.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledTypes,
    ::testing::Values(
        TypeCase{"DataFileByName", "day.fwa", "data", "application/x-sylmo-data"},
        TypeCase{"DataFileByMagic", "day", "data", "application/x-sylmo-data"},
        TypeCase{"ChannelFileByName", "lab.fwc", "channels", "application/x-sylmo-channels"},
        TypeCase{"ChannelFileByMagic", "lab", "channels", "application/x-sylmo-channels"},
        TypeCase{"OtherFileIsNotOurs", "other", "other", "application/octet-stream"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installed, InstalledCliReadsADataFile)
{
    QTemporaryDir dir;
    const QString file = WriteDataFile(dir.filePath("day.fwa"));
    const Outcome info = Execute(Prefix("bin/sylmo-cli"), {"info", file});
    EXPECT_EQ(info.status, 0) << qPrintable(info.out);
    EXPECT_TRUE(info.out.contains("Air")) << qPrintable(info.out);
    const Outcome csv = Execute(Prefix("bin/sylmo-cli"), {"export", file});
    EXPECT_EQ(csv.status, 0) << qPrintable(csv.out);
    EXPECT_EQ(csv.out.count("\r\n"), 4) << qPrintable(csv.out);
}

// The installed program runs from its read-only program directory: a Simulator.ini in the
// user's settings folder drives it, and its data go to the user's data folder.
TEST_F(Installed, InstalledProgramRunsOffscreenFromItsLauncher)
{
    testing_support::ProgramSandbox sandbox;
    testing_support::WriteTestFile(sandbox.ConfigDir() + "/Sylmo/Simulator.ini",
                                   "[Simulator]\nUseSimulator=2\n");
    const QStringList programFiles = QDir(Prefix("lib/sylmo")).entryList(QDir::AllEntries);
    QProcess program;
    testing_support::EndWithTheTest(program);
    program.setProcessEnvironment(sandbox.Environment());
    program.setWorkingDirectory(sandbox.WorkDir());
    program.start(Prefix("bin/sylmo"), {"-device", "0"});
    const bool up = WaitFor(
        [&] {
            return QFile::exists(sandbox.RuntimeDir() + "/Sylmo_0_0_Class") &&
                   QDir(sandbox.DataFolder() + "/Data_0_0").exists();
        },
        30000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(20000));
    ASSERT_TRUE(up) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    // Nothing was written into the program directory or the start directory.
    EXPECT_EQ(QDir(Prefix("lib/sylmo")).entryList(QDir::AllEntries), programFiles);
    EXPECT_TRUE(QDir(sandbox.WorkDir()).isEmpty());
}

} // namespace
