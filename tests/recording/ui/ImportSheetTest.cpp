// The import wizard on the offscreen platform: the file's texts and the notice about dropped
// samples, the assignment list with its refusal of a channel held by another row, a walk
// through the four steps with the keyboard alone, and Cancel.
#include "recording/RecordingFixture.h"

#include "channels/ui/ChannelAssignmentListBox.h"
#include "channels/ui/ChannelSymbols.h"
#include "recording/ui/ImportSheet.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"
#include "support/ProgramRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace fixtures;

namespace {

using testing_support::WaitFor;

// Closes every message box that opens while it lives and keeps their texts.
class MessageAnswers
{
public:
    MessageAnswers()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->accept();
            }
        });
        m_poll.start(0);
    }
    QStringList texts;

private:
    QTimer m_poll;
};

// Works the wizard as soon as it opens; whatever `drive` leaves open is cancelled.
void WhenWizardOpens(std::function<void(QWizard*)> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        QApplication::setActiveWindow(wizard);
        drive(wizard);
        if (wizard->isVisible())
            wizard->reject();
    });
}

// Presses a key where the user's focus is.
void Key(QWidget* wizard, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : wizard, key);
    QApplication::processEvents();
}

CChannelAssignmentListBox* ListOf(QWizard* wizard)
{
    return Control<CChannelAssignmentListBox>(wizard->currentPage(), 1285);
}

QString RowText(QWizard* wizard, int row, int column)
{
    return ListOf(wizard)->topLevelItem(row)->text(column);
}

// Opens the drop list of the current row with F2, moves `steps` entries down and confirms.
void ChooseWithKeys(QWizard* wizard, int steps)
{
    Key(wizard, Qt::Key_F2);
    ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);
    for (int i = 0; i < steps; ++i)
        Key(wizard, Qt::Key_Down);
    Key(wizard, Qt::Key_Return);
    QApplication::processEvents();
}

QString LabelText(QWizard* wizard, int id)
{
    return Control<QLabel>(wizard->currentPage(), id)->text();
}

// The recording holds Temperature (channel 0) and Humidity (channel 2); the file to import
// lies a day before it, recorded at 1 s, with channels "TEMPERATURE" and "Other".
class ImportSheetTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        doc = OpenRecording(false);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 3);
        DataFile f;
        f.start = kDay - 86400;
        f.intervalMs = 1000;
        f.names = {"TEMPERATURE", "Other"};
        for (int k = 0; k < 30; ++k)
            f.rows.push_back({float(k), float(100 + k)});
        source = elsewhere.filePath(QStringLiteral("field-trip.fwa"));
        sourceBytes = Version200(f);
        WriteBytes(source, sourceBytes);
        symbols.Load(doc->GetChannelConfig());
    }

    bool Import(int smallestInterval)
    {
        CImportUi questions(doc->GetChannelConfig(), symbols, smallestInterval, nullptr);
        return ImportDataFile(source, *doc, smallestInterval, questions);
    }

    std::unique_ptr<CLoggerDoc> doc;
    QTemporaryDir elsewhere;
    QString source;
    QByteArray sourceBytes;
    CChannelSymbols symbols;
};

TEST_F(ImportSheetTest, TheFirstStepTellsWhenSamplesWillBeDropped)
{
    const struct
    {
        const char* name;
        int interval;
        int smallest;
        QString notice;
    } cases[] = {
        {"FinerThanTheDeviceDropsSamples", 1, 10, FormatString(5951, FormatDuration(10))},
        {"AsFineAsTheDeviceKeepsAll", 10, 10, QString()},
        {"CoarserThanTheDeviceKeepsAll", 60, 10, QString()},
        // The new interval is a whole multiple of the file's.
        {"NoMultipleOfTheFileTakesTheNextMultiple", 3, 5, FormatString(5951, FormatDuration(6))},
    };
    for (const auto& c : cases) {
        ImportSheetData data;
        data.path = source;
        data.start = kDay - 86400;
        data.end = kDay - 86400 + 30 * c.interval;
        data.interval = c.interval;
        data.channelCount = 2;
        data.smallestInterval = c.smallest;
        CImportSheet sheet(data, doc->GetChannelConfig(), symbols, nullptr);
        sheet.show();
        EXPECT_EQ(sheet.windowTitle(), "Import File - Step 1") << c.name;
        EXPECT_EQ(LabelText(&sheet, 1279), c.notice) << c.name;
        EXPECT_EQ(LabelText(&sheet, 1275), FormatString(5950, source)) << c.name;
        EXPECT_EQ(LabelText(&sheet, 1276), "Recorded channels: 2") << c.name;
        EXPECT_EQ(LabelText(&sheet, 1277),
                  FormatString(5948, FormatTime(data.start), FormatTime(data.end)))
            << c.name;
        EXPECT_EQ(LabelText(&sheet, 1278), FormatString(5949, FormatDuration(c.interval)))
            << c.name;
    }
    EXPECT_EQ(FormatString(5951, FormatDuration(10)),
              "Points will be removed from the recording. The new interval will be 10 s.");
}

TEST_F(ImportSheetTest, AKeyboardWalkAssignsTheChannelsAndFinishImports)
{
    MessageAnswers answers;
    int refusedRowChannel = -2;
    QList<int> steps;
    WhenWizardOpens([&](QWizard* w) {
        for (int step = 1; step <= 4; ++step) {
            steps.append(w->currentId());
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Import File - Step %1").arg(step));
            page_testing::SavePageScreenshot(*w, 5028 + step);
            if (w->currentId() == CImportSheet::StepExplanation) {
                EXPECT_EQ(LabelText(w, 1280),
                          "Column 'Channel from imported file' lists all channels that were "
                          "recorded in the imported file.\nIn column 'is assigned to' you can "
                          "select, which current channel you want to assign to an imported "
                          "channel.");
                EXPECT_EQ(LabelText(w, 1281), FormatString(5953, "(none)"));
            }
            if (w->currentId() == CImportSheet::StepAssignment) {
                auto* titles = Control<QHeaderView>(w->currentPage(), 1284);
                ASSERT_EQ(titles->count(), 2);
                EXPECT_EQ(titles->model()->headerData(0, Qt::Horizontal).toString(),
                          "Channel from imported file");
                EXPECT_EQ(titles->model()->headerData(1, Qt::Horizontal).toString(),
                          "is assigned to");
                EXPECT_NEAR(titles->sectionSize(0), titles->width() * 3 / 8, 4);
                // The name that differs only in letter case was matched.
                EXPECT_EQ(RowText(w, 0, 0), "TEMPERATURE");
                EXPECT_EQ(RowText(w, 0, 1), "Temperature");
                EXPECT_EQ(RowText(w, 1, 1), "(none)");
                EXPECT_EQ(QApplication::focusWidget(), ListOf(w));
                Key(w, Qt::Key_Down);
                // Temperature, the first entry after "(none)", belongs to the other row.
                ChooseWithKeys(w, 1);
                EXPECT_TRUE(WaitFor([&] { return !answers.texts.isEmpty(); }, 2000));
                // The offscreen platform gives the window back no activation of its own.
                QApplication::setActiveWindow(w);
                refusedRowChannel = ListOf(w)->Assignment(1);
                // Humidity is free; confirming it does not leave the step.
                ChooseWithKeys(w, 2);
                EXPECT_EQ(w->currentId(), int(CImportSheet::StepAssignment));
                EXPECT_EQ(RowText(w, 1, 1), "Humidity");
            }
            Key(w, Qt::Key_Return);
        }
    });
    ASSERT_TRUE(Import(10));
    EXPECT_EQ(steps, QList<int>({1, 2, 3, 4}));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], "Every channel can only be assigned to one channel.\nThis channel "
                                "is already assigned to TEMPERATURE.\nPlease select another "
                                "channel.");
    EXPECT_EQ(refusedRowChannel, -1);

    // The copy at 10 s: sample 1 is the file's sample 10, "Other" shows as Humidity.
    ASSERT_EQ(doc->GetFileCount(), 2);
    EXPECT_EQ(doc->GetFile(0).interval, 10);
    PointData point;
    ASSERT_TRUE(doc->GetPointData(kDay - 86400 + 10, point));
    EXPECT_EQ(point.value[0], 10.0f);
    EXPECT_EQ(point.value[2], 110.0f);
}

TEST_F(ImportSheetTest, AChoiceStillOpenInTheDropListIsKeptWhenNextIsClicked)
{
    WhenWizardOpens([](QWizard* w) {
        w->next();
        w->next();
        ASSERT_EQ(w->currentId(), int(CImportSheet::StepAssignment));
        Key(w, Qt::Key_Down);
        Key(w, Qt::Key_F2);
        Key(w, Qt::Key_Down);
        Key(w, Qt::Key_Down);
        QTest::mouseClick(w->button(QWizard::NextButton), Qt::LeftButton);
        EXPECT_EQ(w->currentId(), int(CImportSheet::StepFinish));
        QTest::mouseClick(w->button(QWizard::FinishButton), Qt::LeftButton);
    });
    ASSERT_TRUE(Import(1));
    PointData point;
    ASSERT_TRUE(doc->GetPointData(kDay - 86400 + 10, point));
    EXPECT_EQ(point.value[0], 10.0f);
    EXPECT_EQ(point.value[2], 110.0f);
}

TEST_F(ImportSheetTest, CancelAtAnyStepChangesNothing)
{
    for (int cancelAt = 1; cancelAt <= 4; ++cancelAt) {
        WhenWizardOpens([cancelAt](QWizard* w) {
            while (w->currentId() < cancelAt)
                w->next();
            if (cancelAt == CImportSheet::StepAssignment)
                ListOf(w)->Choose(1, 2);
            Key(w, Qt::Key_Escape);
        });
        EXPECT_FALSE(Import(1)) << cancelAt;
        EXPECT_EQ(doc->GetFileCount(), 1) << cancelAt;
        EXPECT_EQ(QDir(Data()).entryList({"*.fwa"}).size(), 1) << cancelAt;
    }
    EXPECT_EQ(ReadBytes(source), sourceBytes);
}

} // namespace
