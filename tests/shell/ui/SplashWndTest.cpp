// The splash window: the vendor's picture or the built-in one, sized to it, on top and
// centred; one window per process; and start-up never leaves it behind.
#include "shell/ui/SplashWnd.h"

#include "shell/ui/AdvPictureButton.h"
#include "shell/ui/LoggerUi.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::TestInstallation;
using testing_support::WriteTestFile;

// Shows the splash window through the process-wide functions ShowSplash, SplashWindow and
// CloseSplash and checks its picture, its place and its lifetime. The window belongs to the
// process and not to the fixture, so TearDown closes it to keep one test from passing it on to the
// next. The later tests check that a modal dialog removes it, and that a failed start-up hides it
// before its problem dialog and leaves none behind.
class SplashTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseSplash(); }
    QTemporaryDir dir;
};

// A picture is written if writePicture is set, otherwise the content if there is one. With
// neither, the name points to a file that does not exist.
struct SplashPictureCase
{
    const char* name;
    const char* file;    // in the test's folder; "" for none
    bool writePicture;   // a 120 x 80 orange picture
    const char* content; // written instead when not null
    QSize picture;
};

class SplashPicture : public SplashTest, public ::testing::WithParamInterface<SplashPictureCase>
{
};

TEST_P(SplashPicture, IsShownInAFrameSizedToItOnTopAndCentred)
{
    const SplashPictureCase& c = GetParam();
    QString file;
    // Without a name the string stays empty, which asks for the built-in picture.
    if (*c.file) {
        file = dir.filePath(c.file);
        if (c.writePicture) {
            QImage image(120, 80, QImage::Format_RGB32);
            image.fill(QColor(0xF0, 0x64, 0x3C));
            ASSERT_TRUE(image.save(file));
        } else if (c.content) {
            WriteTestFile(file, c.content);
        }
    }
    ShowSplash(file);
    CSplashWnd* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(splash->isModal());
    ASSERT_NE(splash->Picture(), nullptr);
    EXPECT_EQ(splash->Picture()->Picture().GetSize(), c.picture);
    // The frame is 2 pixels wide on each side: a picture of 120 x 80 gives a window of 124 x 84
    // with the picture at (2, 2).
    EXPECT_EQ(splash->size(), c.picture + QSize(4, 4));
    EXPECT_EQ(splash->Picture()->geometry(), QRect(QPoint(2, 2), c.picture));
    // The available area leaves out task bars, so its centre can differ from that of the whole
    // screen.
    EXPECT_EQ(splash->geometry().center(),
              QApplication::primaryScreen()->availableGeometry().center());

    const QImage shot = splash->grab().toImage();
    const QRgb middle = shot.pixel(shot.width() / 2, shot.height() / 2);
    // The channels are put together by hand because a QRgb also carries alpha, which would spoil a
    // comparison with 0xF0643C.
    if (c.writePicture)
        EXPECT_EQ(qRed(middle) * 65536 + qGreen(middle) * 256 + qBlue(middle), 0xF0643C);
    else
        EXPECT_NE(middle, QColor(Qt::lightGray).rgb()) << "the built-in picture is drawn";
}

// A missing file and one that is no picture both fall back to the built-in picture of 400 x 260.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashPicture,
    ::testing::Values(SplashPictureCase{"built_in", "", false, nullptr, {400, 260}},
                      SplashPictureCase{"vendor_file", "brand.png", true, nullptr, {120, 80}},
                      SplashPictureCase{"missing_file", "gone.bmp", false, nullptr, {400, 260}},
                      SplashPictureCase{
                          "unreadable_file", "broken.bmp", false, "BM no picture", {400, 260}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts among the top-level widgets of the application, hidden ones included. It thus finds a
// window that SplashWindow() no longer returns.
int SplashWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<CSplashWnd*>(widget) != nullptr ? 1 : 0;
    return count;
}

TEST_F(SplashTest, OneSplashWindowPerProcessUntilClosed)
{
    ShowSplash(QString());
    ShowSplash(QString());
    EXPECT_EQ(SplashWindows(), 1);
    CloseSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
    EXPECT_EQ(SplashWindows(), 0);
    CloseSplash(); // closing again is harmless
}

TEST_F(SplashTest, GivesWayToAQuestionButNotToAnotherWindow)
{
    ShowSplash(QString());
    QWidget mainWindow;
    mainWindow.show();
    // No event loop runs in this test, so objects given to deleteLater would stay alive. Carrying
    // out the pending deletions here makes sure that the splash is really kept and not just
    // waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(SplashWindow(), nullptr);
    EXPECT_TRUE(SplashWindow()->isVisible());

    QDialog question(&mainWindow);
    // Modality has to be set before show(), as it takes effect when the window is shown.
    question.setModal(true);
    question.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SplashWindow(), nullptr);
    EXPECT_EQ(SplashWindows(), 0);
}

// Start-up shows the splash, pauses a second, then fails on a settings folder it cannot
// create: the problem dialog must not open under the splash window, and none is left.
TEST_F(SplashTest, AStartUpFailureHidesTheSplashBeforeTheProblemDialogAndLeavesNone)
{
    TestInstallation installation;
    // A plain file under the name of the settings folder makes creating that folder impossible.
    WriteTestFile(installation.root.filePath("config"), "not a folder");
    // Both flags start at the value that fails the test, so a watcher that sees nothing cannot let
    // it pass.
    bool splashDuringPause = false;
    bool splashUnderProblem = true;
    QString problemTitle;
    QTimer watcher;
    // InitInstance blocks, so the checks run from a timer in the event loops of the pause and of
    // the modal dialog. Closing the dialog from here is what lets InitInstance return.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (SplashWindow() != nullptr && SplashWindow()->isVisible())
            splashDuringPause = true;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Read before the dialog is closed, while both windows could still be on the screen
            // together.
            splashUnderProblem = SplashWindow() != nullptr && SplashWindow()->isVisible();
            problemTitle = modal->windowTitle();
            modal->close();
        }
    });
    // A tick every 50 ms fits about twenty times into the pause of one second.
    watcher.start(50);
    {
        // The inner block destroys the program and then its user interface before the last check,
        // so a splash that outlived them would be found.
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        EXPECT_FALSE(app.InitInstance({}, ui));
    }
    EXPECT_TRUE(splashDuringPause);
    EXPECT_FALSE(splashUnderProblem);
    EXPECT_FALSE(problemTitle.isNull()) << "the problem dialog was shown";
    EXPECT_EQ(SplashWindow(), nullptr);
}

} // namespace
