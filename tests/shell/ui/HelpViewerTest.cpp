// Opening the user manual: the file of the configured language, the section of a command,
// and message 61703 when there is no manual or nothing can show it. The desktop's browser is
// replaced by a URL handler of the test, a real mechanism of the desktop services.
#include "shell/ui/HelpViewer.h"

#include "support/TestInstallation.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testing_support::RecordingDisplay;
using testing_support::TestInstallation;
using testing_support::WriteTestFile;

class Browser : public QObject
{
    Q_OBJECT

public:
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

// German is configured; the program directory has the English and the neutral German manual.
class Help : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTestFile(installation.root.filePath("config/Sylmo/Sylmo.INI"),
                      "[Language]\nLangID=3079\n"); // 0x0C07
        WriteTestFile(installation.ProgramDir() + "/Sylmo_0409.html", "<html></html>");
        WriteTestFile(installation.ProgramDir() + "/Sylmo_0007.html", "<html></html>");
    }
    TestInstallation installation{false};
    RecordingDisplay display;
};

TEST_F(Help, OpensTheManualOfTheConfiguredLanguageAtTheCommandsSection)
{
    Browser browser;
    CHelpViewer viewer(installation.ProgramDir());
    viewer.Show(0);
    viewer.Show(32822);
    const QUrl manual = QUrl::fromLocalFile(installation.ProgramDir() + "/Sylmo_0007.html");
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], manual);
    EXPECT_EQ(browser.opened[1].fragment(), "32822");
    EXPECT_EQ(browser.opened[1].adjusted(QUrl::RemoveFragment), manual);
    EXPECT_TRUE(display.messages.isEmpty());
}

TEST_F(Help, TheManualFoundFirstIsKept)
{
    Browser browser;
    CHelpViewer viewer(installation.ProgramDir());
    viewer.Show(0);
    QFile::remove(installation.ProgramDir() + "/Sylmo_0007.html");
    viewer.Show(0);
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[1], browser.opened[0]);
}

TEST_F(Help, NoManualShowsFailedToLaunchHelp)
{
    Browser browser;
    CHelpViewer viewer(installation.root.filePath("empty"));
    viewer.Show(57670);
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(display.messages, QStringList{"Failed to launch help."});
    EXPECT_TRUE(viewer.HelpFile().isEmpty());
}

TEST_F(Help, NoBrowserShowsFailedToLaunchHelpOnce)
{
    // The offscreen platform has no desktop services: nothing can open a URL there.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a platform without a browser";
    CHelpViewer viewer(installation.ProgramDir());
    viewer.Show(32822);
    EXPECT_EQ(display.messages, QStringList{"Failed to launch help."});
}

} // namespace

#include "HelpViewerTest.moc"
