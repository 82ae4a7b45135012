// Edit > Import... in the main window on the built-in simulator: the file dialog, the wizard
// and the copy in the data directory, and damaged files refused with the import's message
// while the window runs on.
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/DataFileFixtures.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/ui/LoggerUi.h"
#include "support/TestInstallation.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWizard>
#include <gtest/gtest.h>

namespace {

using namespace fixtures;
using testing_support::SimulatorInstallation;

// In seconds. The imported file starts 86400 earlier, at 1'699'913'600, and so lies wholly before
// anything recorded on this clock.
constexpr std::int64_t kNow = 1'700'000'000;

// Answers the command's modal dialogs as they open: the file dialog with `path` (Cancel when
// empty), the wizard with Next up to Finish.
class ImportAnswers
{
public:
    // A repeating timer is used, not a single shot, because one command opens the file dialog and
    // then the wizard. It answers for as long as the object lives, so it must exist before the
    // command is triggered and be gone before another one takes over.
    explicit ImportAnswers(QString path) : m_path(std::move(path))
    {
        // With no modal dialog open, Answer gets a null pointer, both casts fail and nothing
        // happens.
        QObject::connect(&m_poll, &QTimer::timeout,
                         [this] { Answer(QApplication::activeModalWidget()); });
        m_poll.start(0);
    }

    QString fileDialogTitle;
    // Stays 0 when the command ended before the wizard, as after Cancel.
    int wizards = 0;

private:
    void Answer(QWidget* dialog)
    {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            fileDialogTitle = files->windowTitle();
            if (m_path.isEmpty()) {
                files->reject();
                return;
            }
            files->selectFile(m_path);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base; being virtual, it still runs the file dialog's version.
            static_cast<QDialog*>(files)->accept(); // its own accept checks the choice
        } else if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
            ++wizards;
            // Pages are passed by clicking Next, so each page has to enable its button as it would
            // for a user. Page number 4 is where Finish is pressed.
            while (wizard->currentId() < 4)
                wizard->button(QWizard::NextButton)->click();
            wizard->button(QWizard::FinishButton)->click();
        }
    }

    QString m_path;
    QTimer m_poll;
};

// The program on the simulator of a new installation; the file to import lies a day before
// kNow.
class NewInstallationImport : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test's body, while TearDown still runs.
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        frame = ui.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        dataFilesBefore = DataFiles();
    }
    void TearDown() override
    {
        ui.DestroyMainWindow();
        app.ExitInstance();
    }

    // Sorted by name, so two listings can be compared directly; a data directory that does not
    // exist yet gives an empty list.
    QStringList DataFiles() const
    {
        return QDir(installation.DataDir()).entryList({"*.fwa"}, QDir::Files, QDir::Name);
    }

    // 25 samples at 1 s of two channels, a day before the recording.
    static QByteArray FieldTrip()
    {
        DataFile f;
        // The 32-bit start time has room for this value, which is below 2'147'483'647.
        f.start = std::int32_t(kNow - 86400);
        f.intervalMs = 1000;
        f.names = {"Outside", "Inside"};
        // The second channel mirrors the first, from 0 and 0 up to 24 and -24, so the two cannot
        // be mixed up. Each call builds the same content, which lets a test compare a file with a
        // new call.
        for (int k = 0; k < 25; ++k)
            f.rows.push_back({float(k), float(-k)});
        f.comments = {{"left the hut", f.start + 4, 1, 50}};
        return Version200(f);
    }

    // The order of the members counts: `app` is built from the installation's program file and
    // `useClock` from `clock`. Destruction runs the other way, so the application goes before the
    // objects it was built on.
    SimulatorInstallation installation;
    testing_support::ManualClock clock{kNow};
    testing_support::ScopedClock useClock{clock};
    CLoggerUi ui;
    CLoggerApp app{installation.ProgramFile()};
    CMainFrame* frame = nullptr;
    QStringList dataFilesBefore;
    // A directory outside the installation, so the source file and its copy in the data directory
    // stay two different files.
    QTemporaryDir elsewhere;
};

// The same with a recording at 1 s that started at kNow.
class MainFrameImport : public NewInstallationImport
{
protected:
    void SetUp() override
    {
        NewInstallationImport::SetUp();
        // Queued before the command, which does not return until the dialog is answered.
        QTimer::singleShot(0, [] {
            if (auto* start =
                    qobject_cast<CStartRecordingDialog*>(QApplication::activeModalWidget())) {
                start->SetInterval(1);
                start->accept();
            }
        });
        frame->OnCommand(CMainFrame::StartRecordingCommand);
        ASSERT_NE(frame->RecordingDocument(), nullptr);
        for (int tick = 0; tick < 3; ++tick) {
            clock.Advance(1);
            frame->OnTimerTick();
        }
        // Taken again, because the recording has made a file of its own since the base class
        // listed them.
        dataFilesBefore = DataFiles();
    }
};

// A new installation has no recording yet: an import makes it, with its window; an import that
// was given up leaves the installation as new as it was.
TEST_F(NewInstallationImport, TheFirstImportMakesTheRecording)
{
    EXPECT_TRUE(frame->IsPristine());
    EXPECT_EQ(frame->RecordingDocument(), nullptr);
    ASSERT_TRUE(frame->Action(CMainFrame::ImportCommand)->isEnabled());
    const QString source = elsewhere.filePath("field-trip.fwa");
    WriteBytes(source, FieldTrip());
    {
        // A file that cannot be imported: reported, and still nothing recorded.
        const QString damaged = elsewhere.filePath("damaged.fwa");
        // The first 100 bytes end inside the header, as the case TruncatedHeader below has it.
        WriteBytes(damaged, FieldTrip().left(100));
        testing_support::RecordingDisplay problems;
        ImportAnswers answers(damaged);
        frame->Action(CMainFrame::ImportCommand)->trigger();
        // A list with one entry: the message must come, and come once.
        EXPECT_EQ(problems.messages, QStringList{LoadString(5853)});
        EXPECT_TRUE(frame->IsPristine());
        EXPECT_EQ(frame->RecordingDocument(), nullptr);
        EXPECT_TRUE(DataFiles().isEmpty());
        EXPECT_FALSE(QFile::exists(installation.DataDir() + "/RecordData.bin"));
    }
    // The answers for the damaged file ended with the block above, so two pollers never compete
    // for one dialog.
    ImportAnswers answers(source);
    frame->Action(CMainFrame::ImportCommand)->trigger();
    ASSERT_NE(frame->RecordingDocument(), nullptr);
    EXPECT_EQ(frame->RecordingDocument()->GetFileCount(), 1);
    EXPECT_FALSE(frame->IsPristine());
    EXPECT_FALSE(frame->IsRecording());
    EXPECT_EQ(frame->RecordingViews().size(), 1u);
    // The copy keeps the name of its source, and the refused file has left nothing beside it.
    EXPECT_EQ(DataFiles(), QStringList{"field-trip.fwa"});
}

TEST_F(MainFrameImport, CancelChangesNothingAndTheChosenFileIsCopiedIntoTheRecording)
{
    const QString source = elsewhere.filePath("field-trip.fwa");
    WriteBytes(source, FieldTrip());
    // The reference is used again after the import, which has to add to this same document and not
    // put another in its place.
    CLoggerDoc& recording = *frame->RecordingDocument();
    const int filesBefore = recording.GetFileCount();
    {
        testing_support::RecordingDisplay problems;
        // An empty path means Cancel. The braces matter: with parentheses this would declare a
        // function.
        ImportAnswers cancel{QString()};
        frame->Action(CMainFrame::ImportCommand)->trigger();
        EXPECT_EQ(cancel.fileDialogTitle, "Import Data File");
        EXPECT_EQ(cancel.wizards, 0);
        EXPECT_TRUE(problems.messages.isEmpty());
        EXPECT_EQ(recording.GetFileCount(), filesBefore);
    }
    ImportAnswers answers(source);
    frame->Action(CMainFrame::ImportCommand)->trigger();

    EXPECT_EQ(answers.wizards, 1);
    ASSERT_EQ(recording.GetFileCount(), filesBefore + 1);
    // The import started a day before the recording, so it becomes entry 0 and the recording's own
    // files move up by one. The document's start time moves back with it.
    const RecordFileEntry& copy = recording.GetFile(0);
    EXPECT_EQ(QFileInfo(copy.name).absoluteFilePath(),
              QDir(installation.DataDir()).absoluteFilePath("field-trip.fwa"));
    EXPECT_EQ(copy.sampleCount, 25);
    // The 1000 ms of the source appear here as 1 second.
    EXPECT_EQ(copy.interval, 1);
    EXPECT_EQ(recording.GetStartTime(), ProgramTime(kNow - 86400));
    EXPECT_EQ(DataFiles().size(), dataFilesBefore.size() + 1);
    // Importing copies: the source must be the same byte for byte afterwards.
    EXPECT_EQ(ReadBytes(source), FieldTrip());
    EXPECT_TRUE(frame->IsRecording());
    EXPECT_FALSE(frame->IsPristine());
    EXPECT_FALSE(frame->RecordingViews().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFrameImport, ADamagedFileIsRefusedAndTheWindowRunsOn)
{
    const QByteArray good = FieldTrip();
    // Overwrites four bytes, low byte first, in a copy of the good file. The length stays the
    // same, so a raised count promises more than the file holds.
    const auto withField = [&good](int offset, std::int32_t value) {
        QByteArray bytes = good;
        le::PutI32(bytes.data() + offset, value);
        return bytes;
    };
    // Each case breaks one thing. SampleCountBeyondTheFile, for example, claims 1'000'000 samples
    // in a file that has 25.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"TruncatedHeader", good.left(100)},
        {"UnknownVersion", withField(0, 150)},
        {"ChannelCountBeyondTheFile", withField(12, 5000)},
        {"SampleCountBeyondTheFile", withField(16, 1'000'000)},
        {"CommentCountBeyondTheFile", withField(20, 100'000)},
        {"LimitCountBeyondTheFile", withField(224, 100'000)},
        {"Empty", QByteArray()},
    };
    CLoggerDoc& recording = *frame->RecordingDocument();
    const int filesBefore = recording.GetFileCount();
    for (const auto& c : cases) {
        const QString source = elsewhere.filePath(QStringLiteral("%1.fwa").arg(c.name));
        WriteBytes(source, c.bytes);
        // New for each case, so that one message is expected every time and none is carried over.
        testing_support::RecordingDisplay problems;
        ImportAnswers answers(source);
        frame->Action(CMainFrame::ImportCommand)->trigger();
        EXPECT_EQ(problems.messages, QStringList{LoadString(5853)}) << c.name;
        EXPECT_EQ(recording.GetFileCount(), filesBefore) << c.name;
        // Nothing half copied may stay behind in the data directory.
        EXPECT_EQ(DataFiles(), dataFilesBefore) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
    // The window goes on recording.
    const int samples = recording.GetFile(filesBefore - 1).sampleCount;
    clock.Advance(1);
    frame->OnTimerTick();
    EXPECT_TRUE(frame->isVisible());
    // The last entry is the file being recorded. One more second and one tick must add to it,
    // which shows that seven refusals have not stopped the recording.
    EXPECT_GT(recording.GetFile(filesBefore - 1).sampleCount, samples);
}

} // namespace
