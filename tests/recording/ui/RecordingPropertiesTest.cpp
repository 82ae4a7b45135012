// The Document Properties and Recorded Files dialogs on the offscreen platform, on a real
// recording of five files, driven through their control ids.
#include "recording/RecordingFixture.h"

#include "recording/ui/DocumentPropertiesDialog.h"
#include "recording/ui/RecordedFilesDialog.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// SetUp records five short files, and the tests compare what the two dialogs show with that
// document and with `names`, the paths noted before anything is removed. The Recorded Files dialog
// only collects removals; the document loses files once it is confirmed with OK, and keeps them
// all on Cancel. Since that dialog is modal, WhenOpen must be called before the action that opens
// it, and SelectRow and Click then do the work from inside its event loop.
class RecordingProperties : public RecordingFixture
{
protected:
    // Five files of 3 samples at 60 s, an hour apart; the recording is stopped.
    void SetUp() override
    {
        doc = OpenRecording(false);
        ASSERT_NE(doc, nullptr);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(doc->StartRecording());
            Append(*doc, 3, 10 * i);
            doc->StopRecording();
            clock.Advance(3600);
        }
        ASSERT_EQ(doc->GetFileCount(), 5);
        for (int i = 0; i < 5; ++i)
            names << doc->GetFile(i).name;
    }

    // Asks the document anew on each call, so the result can be set against `names` after a
    // removal.
    QStringList RemainingNames() const
    {
        QStringList remaining;
        for (int i = 0; i < doc->GetFileCount(); ++i)
            remaining << doc->GetFile(i).name;
        return remaining;
    }

    std::unique_ptr<CLoggerDoc> doc;
    QStringList names;
};

QString Text(QWidget* dialog, int id)
{
    return Control<QLabel>(dialog, id)->text();
}

// While the next modal dialog is open, `drive` works it.
void WhenOpen(std::function<void(QWidget*)> drive)
{
    // `drive` is captured by value because WhenOpen returns before the timer fires.
    QTimer::singleShot(0, [drive] {
        QWidget* open = QApplication::activeModalWidget();
        ASSERT_NE(open, nullptr);
        drive(open);
    });
}

// `row` is the position in the list as it stands now, so it shifts after a removal.
void SelectRow(QWidget* dialog, int row)
{
    auto* list = Control<QTreeWidget>(dialog, 1331);
    list->setCurrentItem(list->topLevelItem(row));
}

void Click(QWidget* dialog, int id)
{
    QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
}

TEST_F(RecordingProperties, TheRecordingsTexts)
{
    CDocumentPropertiesDialog dialog;
    dialog.SetDocument(*doc, false);
    const RecordFileEntry& last = doc->GetFile(4);
    const QString end = FormatTime(doc->GetEndTime());
    EXPECT_EQ(dialog.windowTitle(), "Recording Properties");
    // The upper texts describe the last file alone, the lower ones the whole recording. Both
    // ranges end at the same time, but the first starts with the last file and the second at kDay,
    // the start of the first file.
    const struct
    {
        int id;
        QString text;
    } expected[] = {
        {1264, last.name},
        {1265, FormatString(5948, FormatTime(last.start), end)},
        {1262, FormatString(5945, FormatDuration(60))},
        {1269, "Recorded channels: 2"},
        {1273, FormatString(5948, FormatTime(kDay), end)},
        {1270, FormatString(5946, FormatDuration(60))},
        {1271, "Files: 5"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Text(&dialog, e.id), e.text) << e.id;
    // The end is the time of the last sample, 120 s after the file's start, not the moment
    // recording stopped.
    EXPECT_EQ(doc->GetEndTime(), last.LastSampleTime());
    dialog.show();
    EXPECT_TRUE(Control<QGroupBox>(&dialog, 1274)->isVisible());
    EXPECT_TRUE(Control<QPushButton>(&dialog, 1263)->isVisible());
    // The standalone time only while a device with memory of its own records.
    for (const bool keeps : {false, true}) {
        dialog.SetDocument(*doc, keeps);
        EXPECT_EQ(Control<QLabel>(&dialog, 1267)->isVisible(), keeps);
        EXPECT_EQ(Control<QLabel>(&dialog, 1268)->isVisible(), keeps);
    }
    EXPECT_EQ(Text(&dialog, 1267), FormatString(5942, FormatDuration(0)));
    page_testing::SavePageScreenshot(dialog, 5033);
}

TEST_F(RecordingProperties, AFileDocumentShowsOnlyTheUpperGroup)
{
    CDocumentPropertiesDialog recording;
    recording.SetDocument(*doc, false);
    // Shown while the recording is still open, to give the height that the file version is
    // compared with at the end.
    recording.show();
    doc->Close(false);
    CLoggerDoc file;
    ASSERT_TRUE(file.OpenFile(names[1], Data(), {}));
    CDocumentPropertiesDialog dialog;
    // The flag is true on purpose: for a single file the standalone time must stay hidden even so.
    dialog.SetDocument(file, true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "Recording File Properties");
    EXPECT_EQ(Text(&dialog, 1264), names[1]);
    EXPECT_EQ(Text(&dialog, 1269), "Recorded channels: 2");
    EXPECT_TRUE(Control<QGroupBox>(&dialog, 1266)->title().isEmpty());
    // The ids belong to labels, a group box and a button, so they are looked up as plain widgets
    // by object name, "c" followed by the id.
    for (const int id : {1267, 1268, 1274, 1263})
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("c%1").arg(id))->isVisible()) << id;
    EXPECT_LT(dialog.height(), recording.height());
}

TEST_F(RecordingProperties, RecordedFilesListsEveryFile)
{
    CRecordedFilesDialog dialog;
    dialog.SetDocument(*doc);
    auto* list = Control<QTreeWidget>(&dialog, 1331);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Recorded Files");
    const QTreeWidgetItem* header = list->headerItem();
    EXPECT_EQ(QStringList({header->text(0), header->text(1), header->text(2), header->text(3)}),
              QStringList({"File", "From", "To", "Interval"}));
    ASSERT_EQ(list->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const RecordFileEntry& file = doc->GetFile(i);
        const QTreeWidgetItem* row = list->topLevelItem(i);
        EXPECT_EQ(row->text(0), QFileInfo(file.name).fileName());
        EXPECT_EQ(row->text(1), FormatTime(file.start));
        // Three samples at 60 s put the last one at start + 120, and To shows that time.
        EXPECT_EQ(row->text(2), FormatTime(file.start + 2 * 60));
        EXPECT_EQ(row->text(3), FormatDuration(60));
    }
    page_testing::SavePageScreenshot(dialog, 5038);
}

TEST_F(RecordingProperties, TheLastFileCannotBeRemoved)
{
    CRecordedFilesDialog dialog;
    dialog.SetDocument(*doc);
    auto* remove = Control<QPushButton>(&dialog, 1330);
    // Without a selection there is nothing to remove.
    EXPECT_FALSE(remove->isEnabled());
    SelectRow(&dialog, 4);
    EXPECT_FALSE(remove->isEnabled());
    // click() on a disabled button does nothing, so all five rows must remain.
    remove->click();
    EXPECT_EQ(Control<QTreeWidget>(&dialog, 1331)->topLevelItemCount(), 5);
    SelectRow(&dialog, 3);
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    SelectRow(&dialog, 0);
    remove->click();
    EXPECT_EQ(Control<QTreeWidget>(&dialog, 1331)->topLevelItemCount(), 3);
    // The result holds the files' original indexes in ascending order, although 3 was removed
    // before 0.
    EXPECT_EQ(dialog.GetRemovedFiles(), std::vector<int>({0, 3}));
}

TEST_F(RecordingProperties, RemovingTheFirstTwoFilesKeepsTheOthers)
{
    CDocumentPropertiesDialog dialog;
    dialog.SetDocument(*doc, false);
    WhenOpen([](QWidget* files) {
        SelectRow(files, 0);
        Click(files, 1330);
        // Row 0 again: once the first file is gone, the second has moved up into its place.
        SelectRow(files, 0);
        Click(files, 1330);
        Click(files, 1);
    });
    // The click returns only after the nested dialog has closed, so the checks below see the
    // finished removal.
    Click(&dialog, 1263);
    EXPECT_EQ(RemainingNames(), names.mid(2));
    EXPECT_EQ(Text(&dialog, 1271), "Files: 3");
    // The range now starts with what was the third file, which shows that the texts were
    // refreshed.
    EXPECT_EQ(Text(&dialog, 1273),
              FormatString(5948, FormatTime(doc->GetFile(0).start), FormatTime(doc->GetEndTime())));
}

TEST_F(RecordingProperties, CancelInRecordedFilesRemovesNothing)
{
    WhenOpen([](QWidget* files) {
        SelectRow(files, 1);
        Click(files, 1330);
        Click(files, 2);
    });
    // The 7 is a marker: on Cancel the caller's vector must be left untouched, not merely emptied.
    std::vector<int> removed{7};
    EXPECT_FALSE(RunRecordedFilesDialog(*doc, removed, nullptr));
    EXPECT_EQ(removed, std::vector<int>({7}));
    EXPECT_EQ(RemainingNames(), names);
}

} // namespace
