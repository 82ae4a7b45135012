// Data files opened in the main window as documents of their own, next to the recording: the
// File menu's rules, Save and Save As, closing with and without saving, the recent-file list,
// files on the command line and dropped on the window, and damaged files.
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/DataFileFixtures.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/LoggerUi.h"
#include "support/ProgramRun.h"
#include "support/TestInstallation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace fixtures;
using testing_support::SimulatorInstallation;

namespace {

constexpr ProgramTime kStart = 1279497600;

void PutInt32(QByteArray& bytes, int offset, std::int32_t value)
{
    le::PutI32(bytes.data() + offset, value);
}

DataFile ThreeSamples()
{
    DataFile f;
    f.start = kStart;
    f.intervalMs = 60000;
    f.names = {"Temperature", "Humidity"};
    f.rows = {{20, 50}, {21, 51}, {22, 52}};
    f.comments = {{"kept", kStart + 60, 1, 40}};
    return f;
}

// Runs `work` on the next visible modal dialog of type T as soon as it has opened.
template <typename T> void WhenModal(std::function<void(T*)> work, int tries = 500)
{
    QTimer::singleShot(tries == 500 ? 0 : 10, [work, tries] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) {
            if (tries > 0)
                WhenModal<T>(work, tries - 1);
            else
                ADD_FAILURE() << "the expected dialog did not open";
            return;
        }
        work(modal);
    });
}

// Answers the next message box with `button` and keeps its text; `next` is set up before the
// answer, as the answer may open the next dialog.
void AnswerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr,
                      std::function<void()> next = {})
{
    WhenModal<QMessageBox>([button, text, next](QMessageBox* box) {
        if (text != nullptr)
            *text = box->text();
        if (next)
            next();
        if (QAbstractButton* answer = box->button(button))
            answer->click();
        else
            ADD_FAILURE() << "no such button in: " << qPrintable(box->text());
    });
}

// Answers the next file dialog with `path` (an empty path cancels it).
void AnswerFileDialog(const QString& path, QString* proposed = nullptr,
                      std::function<void()> next = {})
{
    WhenModal<QFileDialog>([path, proposed, next](QFileDialog* dialog) {
        if (next)
            next();
        if (proposed != nullptr && !dialog->selectedFiles().isEmpty())
            *proposed = QFileInfo(dialog->selectedFiles().constFirst()).fileName();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

class FileDocuments : public testing::Test
{
protected:
    void SetUp() override
    {
        started = app.InitInstance({"-device", "0"}, ui);
        frame = ui.MainFrame();
        ASSERT_TRUE(started);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Problems are collected instead of shown from here on.
        display = std::make_unique<testing_support::RecordingDisplay>();
    }
    void TearDown() override
    {
        display.reset();
        ui.DestroyMainWindow();
        app.ExitInstance();
    }

    QString Folder() const { return installation.root.filePath("work"); }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = installation.root.filePath("work/" + name);
        WriteBytes(path, bytes);
        return path;
    }
    QStringList WindowTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow* window : frame->DocumentArea()->subWindowList())
            titles << window->windowTitle();
        return titles;
    }
    bool Enabled(int command) const { return frame->StateOf(command).enabled; }
    // Starts a recording at 1 s through Start Recording and lets it take `samples` samples.
    CLoggerDoc* Record(int samples)
    {
        QTimer::singleShot(0, [] {
            if (auto* dialog =
                    qobject_cast<CStartRecordingDialog*>(QApplication::activeModalWidget())) {
                dialog->SetInterval(1);
                dialog->accept();
            }
        });
        frame->OnCommand(CMainFrame::StartRecordingCommand);
        for (int tick = 0; tick < samples; ++tick) {
            clock.Advance(1);
            frame->OnTimerTick();
        }
        return frame->RecordingDocument();
    }

    SimulatorInstallation installation;
    testing_support::ManualClock clock{kStart};
    testing_support::ScopedClock scopedClock{clock};
    CLoggerUi ui;
    CLoggerApp app{installation.ProgramFile()};
    bool started = false;
    CMainFrame* frame = nullptr;
    std::unique_ptr<testing_support::RecordingDisplay> display;
};

TEST_F(FileDocuments, AFileOpensBesideTheRecordingAndFollowsTheFileMenuRules)
{
    const QString path = Write("three.fwa", Version200(ThreeSamples()));
    // Only file documents are closed and saved; the recording's window has none of that.
    EXPECT_TRUE(Enabled(CMainFrame::FileOpenCommand));
    EXPECT_FALSE(Enabled(CMainFrame::FileCloseCommand));
    EXPECT_FALSE(Enabled(CMainFrame::FileSaveCommand));
    EXPECT_FALSE(Enabled(CMainFrame::FileSaveAsCommand));

    AnswerFileDialog(path);
    frame->OnCommand(CMainFrame::FileOpenCommand);
    ASSERT_EQ(frame->FileDocuments().size(), 1u);
    CLoggerDoc& doc = *frame->FileDocuments().front();
    EXPECT_FALSE(doc.IsRecordingDoc());
    EXPECT_EQ(doc.GetFile(0).sampleCount, 3);
    EXPECT_TRUE(WindowTitles().contains("three.fwa"));
    // Seen for the first time, the file shows its two channels (two quantities, one panel).
    ASSERT_EQ(frame->ViewsOf(&doc).size(), 1u);
    const CLoggerView& view = *frame->ViewsOf(&doc).front();
    EXPECT_EQ(view.GetChannelCount(0, 0) + view.GetChannelCount(0, 1), 2);
    EXPECT_EQ(frame->ActiveDocument(), &doc);
    EXPECT_TRUE(Enabled(CMainFrame::FileCloseCommand));
    EXPECT_TRUE(Enabled(CMainFrame::FileSaveCommand));
    EXPECT_TRUE(Enabled(CMainFrame::FileSaveAsCommand));
    const QString folder = testing_support::BinDir() + "/../screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(frame->grab().save(folder + "/main-window-file-document.png"));

    // Properties describe the active file, not the recording.
    QString caption;
    WhenModal<QDialog>([&caption](QDialog* modal) {
        caption = modal->windowTitle();
        modal->reject();
    });
    frame->OnCommand(CMainFrame::PropertiesCommand);
    EXPECT_EQ(caption, LoadString(5960));

    // Opening it again brings its window to the front instead of a second document.
    frame->DocumentArea()->setActiveSubWindow(frame->DocumentArea()->subWindowList().front());
    EXPECT_TRUE(frame->OpenDocumentFile(path));
    EXPECT_EQ(frame->FileDocuments().size(), 1u);
    EXPECT_EQ(frame->ActiveDocument(), &doc);

    // A second window on it, and closing the file closes both.
    frame->OnCommand(CMainFrame::WindowNewCommand);
    EXPECT_EQ(frame->ViewsOf(&doc).size(), 2u);
    frame->OnCommand(CMainFrame::FileCloseCommand);
    EXPECT_TRUE(frame->FileDocuments().empty());
    EXPECT_EQ(WindowTitles().size(), frame->RecordingViews().size());
    EXPECT_TRUE(display->messages.isEmpty()) << qPrintable(display->messages.join('\n'));
}

TEST_F(FileDocuments, SaveRewritesTheCommentsOfAVersion200FileInPlace)
{
    const QString path = Write("three.fwa", Version200(ThreeSamples()));
    ASSERT_TRUE(frame->OpenDocumentFile(path));
    CLoggerDoc& doc = *frame->FileDocuments().front();
    CommentRecord added{};
    std::strcpy(added.text, "added");
    added.time = kStart + 120;
    doc.AddComment(added);
    EXPECT_TRUE(doc.IsModified());

    frame->OnCommand(CMainFrame::FileSaveCommand);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(display->messages.isEmpty()) << qPrintable(display->messages.join('\n'));
    frame->OnCommand(CMainFrame::FileCloseCommand);
    CRecordFile saved;
    saved.OpenForReading(path);
    EXPECT_EQ(saved.GetVersion(), DataFileVersion);
    EXPECT_EQ(saved.GetSampleCount(), 3);
    const std::vector<CommentRecord> comments = saved.ReadComments();
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_STREQ(comments[1].text, "added");
}

TEST_F(FileDocuments, AnOldFileOffersSaveAsAndIsSavedInTheCurrentFormat)
{
    DataFile f = ThreeSamples();
    f.comments = {{"old", 1, 1, 20}};
    f.units = {"C", "%"};
    const QString path = Write("old#file.fwa", Version101(f, double(kStart)));
    ASSERT_TRUE(frame->OpenDocumentFile(path));
    // Save cannot write the old format: it is disabled, and asked anyway it wants a new name.
    EXPECT_FALSE(Enabled(CMainFrame::FileSaveCommand));
    EXPECT_TRUE(Enabled(CMainFrame::FileSaveAsCommand));

    const QString target = installation.root.filePath("work/new.fwa");
    QString proposed;
    AnswerFileDialog(target, &proposed);
    frame->OnCommand(CMainFrame::FileSaveAsCommand);
    EXPECT_EQ(proposed, QStringLiteral("old.fwa")); // cut before '#'
    EXPECT_TRUE(WindowTitles().contains("new.fwa"));
    EXPECT_TRUE(Enabled(CMainFrame::FileSaveCommand));
    EXPECT_EQ(frame->RecentFiles().Paths().value(0), target);

    CRecordFile saved;
    saved.OpenForReading(target);
    EXPECT_EQ(saved.GetVersion(), DataFileVersion);
    EXPECT_EQ(saved.GetSampleCount(), 3);
    // The old file is left as it was.
    EXPECT_EQ(ReadBytes(path).left(4), QByteArray("\x65\0\0\0", 4));
}

TEST_F(FileDocuments, ClosingAChangedFileAsksAndNoLeavesTheFileAsItWas)
{
    ASSERT_NE(Record(1), nullptr);
    const QString path = Write("three.fwa", Version200(ThreeSamples()));
    const QByteArray before = ReadBytes(path);
    ASSERT_TRUE(frame->OpenDocumentFile(path));
    CLoggerDoc& doc = *frame->FileDocuments().front();
    doc.DeleteComment(kStart + 60);

    // Cancel keeps the document and its window.
    AnswerMessageBox(QMessageBox::Cancel);
    frame->OnCommand(CMainFrame::FileCloseCommand);
    ASSERT_EQ(frame->FileDocuments().size(), 1u);

    // Closing its last window asks the same; No closes without writing.
    QString question;
    AnswerMessageBox(QMessageBox::No, &question);
    frame->ViewsOf(&doc).front()->parentWidget()->close();
    EXPECT_EQ(question, FormatString(9780, "three.fwa"));
    ASSERT_TRUE(testing_support::WaitFor([&] { return frame->FileDocuments().empty(); }, 5000));
    EXPECT_EQ(ReadBytes(path), before);

    // The recording's last window still stays.
    QString refusal;
    AnswerMessageBox(QMessageBox::Ok, &refusal);
    frame->RecordingViews().front()->parentWidget()->close();
    EXPECT_EQ(refusal, LoadString(5651));
    EXPECT_EQ(frame->RecordingViews().size(), 1u);
}

TEST_F(FileDocuments, ARecordingsOwnFileIsNeverOverwrittenByAFileDocument)
{
    // A recording whose file is then opened as a document and changed.
    CLoggerDoc* recording = Record(3);
    ASSERT_NE(recording, nullptr);
    const QString file = recording->GetFile(0).name;
    ASSERT_TRUE(frame->OpenDocumentFile(file));
    CLoggerDoc& doc = *frame->FileDocuments().front();
    CommentRecord added{};
    std::strcpy(added.text, "mine");
    added.time = doc.GetStartTime();
    doc.AddComment(added);

    // Save asks for a new name; the recording's file itself is refused with the reason, and
    // the dialog comes back until the user gives another name or cancels.
    // (The file dialog itself asks first whether to replace the existing file.)
    QString refusal;
    AnswerFileDialog(file, nullptr, [&refusal] {
        AnswerMessageBox(QMessageBox::Yes, nullptr, [&refusal] {
            AnswerMessageBox(QMessageBox::Ok, &refusal, [] { AnswerFileDialog(QString()); });
        });
    });
    frame->OnCommand(CMainFrame::FileSaveCommand);
    EXPECT_EQ(refusal, FormatString(9782, file));
    EXPECT_TRUE(doc.IsModified());

    // Closing without saving writes nothing into the growing file.
    AnswerMessageBox(QMessageBox::No);
    frame->OnCommand(CMainFrame::FileCloseCommand);
    ASSERT_TRUE(frame->FileDocuments().empty());
    const int before = recording->GetFile(0).sampleCount;
    clock.Advance(1);
    frame->OnTimerTick();
    ASSERT_EQ(recording->GetFile(0).sampleCount, before + 1);
    recording->StopRecording();
    CRecordFile reread;
    reread.OpenForReading(file);
    EXPECT_EQ(reread.GetSampleCount(), before + 1);
    EXPECT_TRUE(reread.ReadComments().empty());
}

// Damaged and hostile files: the file's message, no document, no change to the recording, and
// the program goes on.
TEST_F(FileDocuments, DamagedFilesOpenedOrDroppedAreReportedAndChangeNothing)
{
    const QByteArray good = Version200(ThreeSamples());
    QByteArray wrongVersion = good;
    PutInt32(wrongVersion, 0, 300);
    QByteArray countsBeyond = good;
    PutInt32(countsBeyond, CRecordFile::HeaderOffset + CRecordFile::SampleCountField, 0x7fffff00);
    QByteArray channelsBeyond = good;
    PutInt32(channelsBeyond, CRecordFile::HeaderOffset + CRecordFile::ChannelCountField, 5000);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated.fwa", good.left(good.size() / 3)},
        {"empty.fwa", QByteArray()},
        {"version.fwa", wrongVersion},
        {"samples.fwa", countsBeyond},
        {"channels.fwa", channelsBeyond},
        {"text.fwa", QByteArray("Temperature;Humidity\n20;50\n")},
    };
    CLoggerDoc* recording = Record(2);
    ASSERT_NE(recording, nullptr);
    const int recordingFiles = recording->GetFileCount();
    const std::size_t recordingWindows = frame->RecordingViews().size();
    QStringList paths;
    for (const auto& c : cases) {
        const QString path = Write(c.name, c.bytes);
        paths << path;
        display->messages.clear();
        EXPECT_FALSE(frame->OpenDocumentFile(path)) << c.name;
        EXPECT_EQ(display->messages, QStringList{FormatString(5854, path)}) << c.name;
        EXPECT_TRUE(frame->FileDocuments().empty()) << c.name;
    }
    // The same files dropped on the window at once: one message each, and the good one opens.
    const QString goodPath = Write("good.fwa", good);
    display->messages.clear();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths + QStringList{goodPath})
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint centre = frame->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    ASSERT_TRUE(testing_support::WaitFor([&] { return frame->FileDocuments().size() == 1; }, 5000));
    EXPECT_EQ(display->messages.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(recording->GetFileCount(), recordingFiles);
    EXPECT_EQ(frame->RecordingViews().size(), recordingWindows);
    // Only the file that opened is offered again.
    EXPECT_EQ(frame->RecentFiles().Paths(), QStringList{goodPath});
    frame->OnTimerTick();
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FileDocuments, RecentFilesReopenAndSurviveARestart)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths.prepend(Write(QStringLiteral("f%1.fwa").arg(i), Version200(ThreeSamples())));
        ASSERT_TRUE(frame->OpenDocumentFile(paths.front()));
        frame->OnCommand(CMainFrame::FileCloseCommand);
    }
    // The newest first, four of them, in the File menu.
    EXPECT_EQ(frame->RecentFiles().Paths(), paths.mid(0, 4));
    ASSERT_NE(frame->Action(CMainFrame::FileRecentCommand + 3), nullptr);
    EXPECT_TRUE(frame->Action(CMainFrame::FileRecentCommand + 3)->text().startsWith("&4 "));
    EXPECT_TRUE(frame->Action(CMainFrame::FileRecentCommand + 3)->text().endsWith("f1.fwa"));

    frame->OnCommand(CMainFrame::FileRecentCommand + 2); // f2.fwa
    ASSERT_EQ(frame->FileDocuments().size(), 1u);
    EXPECT_EQ(QFileInfo(frame->FileDocuments().front()->GetFile(0).name).fileName(), "f2.fwa");
    EXPECT_EQ(frame->RecentFiles().Paths().value(0), paths[2]);
    const QStringList kept = frame->RecentFiles().Paths();

    // The settings file keeps the list for the next start.
    const CProfile stored(Settings().Path());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored.GetString("Recent File List", QStringLiteral("File%1").arg(i + 1)),
                  kept[i]);
}

// Files on the command line: a data file opens in its own window, a missing one is reported,
// and the program starts either way.
TEST(FileDocumentsCommandLine, DataFilesOpenAndMissingOnesAreReported)
{
    SimulatorInstallation installation;
    const QString missing = installation.root.filePath("missing.fwa");
    const QString present = installation.root.filePath("present.fwa");
    WriteBytes(present, Version200(ThreeSamples()));
    CLoggerUi ui;
    testing_support::RecordingDisplay display;
    CLoggerApp app(installation.ProgramFile());
    EXPECT_TRUE(app.InitInstance({"-device", "0", missing, present}, ui));
    ASSERT_NE(ui.MainFrame(), nullptr);
    EXPECT_EQ(display.messages, QStringList{FormatString(5854, missing)});
    ASSERT_EQ(ui.MainFrame()->FileDocuments().size(), 1u);
    EXPECT_EQ(ui.MainFrame()->FileDocuments().front()->GetFile(0).name, present);
    ui.DestroyMainWindow();
    app.ExitInstance();
}

} // namespace
