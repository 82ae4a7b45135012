// The Recorded Data dialog on the offscreen platform, on a real recording of two files and on
// a data file of a million samples, driven through its control ids.
#include "recording/RecordingFixture.h"

#include "recording/ui/ChooseTimeDialog.h"
#include "recording/ui/PickerTime.h"
#include "recording/ui/RecordedDataDialog.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Each test starts from the two-file recording that SetUp makes and hands to the dialog, then
// reads the list through its model or presses the dialog's buttons. The list gives every file one
// heading row followed by its samples, so row 0 and row 4 are headings, rows 1 to 3 are the first
// file and rows 5 to 8 the second; the row numbers in the tables below rest on this. Go to opens a
// second, modal dialog, so GoTo queues the code that works it before the click that opens it.
constexpr int kList = 1326;
constexpr int kGoTo = 1325;

class RecordedData : public RecordingFixture
{
protected:
    // Two files of 3 and 4 samples at 60 s with a gap of an hour between them. The first file
    // holds 19.1, 20.1, 21.1 on channel 0 (upper limit 20.1) and their negatives on channel 2
    // (lower limit -20.5); the second 0 .. 3 and 0 .. -3.
    void SetUp() override
    {
        // The upper limit equals the second sample, 19.1 + 1, so row 2 lies exactly on the
        // boundary. The lower limit falls between -20.1 in row 2 and -21.1 in row 3.
        config.SetUpperLimit(0, 20.1);
        config.SetLowerLimit(2, -20.5);
        doc = OpenRecording(false);
        ASSERT_NE(doc, nullptr);
        const int samples[] = {3, 4};
        const double bases[] = {19.1, 0};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(doc->StartRecording());
            Append(*doc, samples[i], bases[i]);
            // Stopping ends the file, so the next StartRecording begins another one.
            doc->StopRecording();
            clock.Advance(3600);
        }
        ASSERT_EQ(doc->GetFileCount(), 2);
        // The starts are read back from the document, and the tests derive sample times from them:
        // the third sample of the first file is at first + 120.
        first = doc->GetFile(0).start;
        second = doc->GetFile(1).start;
        dialog.SetDocument(*doc);
    }

    QTableView* List() { return Control<QTableView>(&dialog, kList); }
    QAbstractItemModel* Model() { return List()->model(); }
    QString Text(int row, int column) { return Model()->index(row, column).data().toString(); }
    // Cells without a foreground brush count as not red, because a default QBrush is black.
    bool IsRed(int row, int column)
    {
        return Model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color() ==
               QColor(255, 0, 0);
    }
    // Yields -1 both when nothing is selected and when several rows are.
    int SelectedRow()
    {
        const QModelIndexList rows = List()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }
    // Opens Go to, picks `time` in the Choose Time and Date dialog and confirms it; `initial`
    // receives the time the chooser showed first.
    void GoTo(ProgramTime time, ProgramTime* initial = nullptr)
    {
        bool driven = false;
        // The timer must be set before the click: the click does not return until the chooser
        // closes, and the timer fires in the chooser's own event loop. A failed ASSERT leaves only
        // the lambda, so `driven` stays false and the check after the click reports it.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<CChooseTimeDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            if (initial != nullptr)
                *initial = chooser->GetTime();
            Control<QCalendarWidget>(chooser, 1232)->setSelectedDate(ToPickerTime(time).date());
            Control<QDateTimeEdit>(chooser, 1233)->setDateTime(ToPickerTime(time));
            // Closing the chooser ends its event loop and lets the click on Go to return.
            QTest::mouseClick(Control<QPushButton>(chooser, 1), Qt::LeftButton);
            driven = true;
        });
        QTest::mouseClick(Control<QPushButton>(&dialog, kGoTo), Qt::LeftButton);
        EXPECT_TRUE(driven);
    }

    // Members are destroyed in reverse order, so the document outlives the dialog that shows it.
    std::unique_ptr<CLoggerDoc> doc;
    ProgramTime first = 0, second = 0;
    CRecordedDataDialog dialog;
};

TEST_F(RecordedData, AHeadingRowPerFileThenItsSamples)
{
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Recorded Data");
    // Two headings plus 3 and 4 samples make 9 rows.
    ASSERT_EQ(Model()->rowCount(), 9);
    // Column and channel numbers differ: column 1 shows channel 0 and column 2 shows channel 2.
    ASSERT_EQ(Model()->columnCount(), 3);
    QStringList titles;
    for (int column = 0; column < 3; ++column)
        titles << Model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Time", "Temperature [°C]", "Humidity [°C]"}));
    // Row 5 also pins the sign of zero: the negative of 0 must read 0.0, without a minus.
    const struct
    {
        int row;
        QStringList texts;
    } expected[] = {
        {0, {"File " + QFileInfo(doc->GetFile(0).name).fileName(), "", ""}},
        {1, {FormatTime(first), "19.1", "-19.1"}},
        {3, {FormatTime(first + 120), "21.1", "-21.1"}},
        {4, {"File " + QFileInfo(doc->GetFile(1).name).fileName(), "", ""}},
        {5, {FormatTime(second), "0.0", "0.0"}},
        {8, {FormatTime(second + 180), "3.0", "-3.0"}},
    };
    for (const auto& e : expected)
        EXPECT_EQ(QStringList({Text(e.row, 0), Text(e.row, 1), Text(e.row, 2)}), e.texts) << e.row;
    // The columns fit a time text and the channels' widest values, and show their titles whole.
    const QFontMetrics metrics = List()->fontMetrics();
    EXPECT_EQ(List()->columnWidth(0), metrics.horizontalAdvance(FormatTime(second + 180)) + 20);
    QString sample;
    config.FormatWidthSample(2, &sample);
    const QString title = Model()->headerData(2, Qt::Horizontal).toString();
    // The title is measured in the header's font and the sample in the list's, and the wider of
    // the two decides. The 20 pixels are added to either.
    EXPECT_EQ(List()->columnWidth(2),
              std::max(metrics.horizontalAdvance(sample),
                       List()->horizontalHeader()->fontMetrics().horizontalAdvance(title)) +
                  20);

    // The last row is selected and in view.
    dialog.show();
    // The list has to be laid out before its visible rectangles mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(SelectedRow(), 8);
    EXPECT_TRUE(List()->viewport()->rect().contains(List()->visualRect(Model()->index(8, 0))));
    page_testing::SavePageScreenshot(dialog, 5036);
}

TEST_F(RecordedData, ValuesOutsideTheirLimitsAreRed)
{
    // Samples are stored as floats, and 20.1 as a float is about 20.1000004, slightly above the
    // double 20.1. Compared directly, row 2 would turn red although it is on the limit. Row 5
    // holds 0 on channel 0, whose lower limit is not set in SetUp but comes with the fixture's
    // configuration.
    const struct
    {
        const char* name;
        int row;
        int column;
        bool red;
    } cases[] = {
        {"BelowTheUpperLimit", 1, 1, false}, {"OnTheUpperLimitAsAFloat", 2, 1, false},
        {"AboveTheUpperLimit", 3, 1, true},  {"OnTheLowerSideInside", 2, 2, false},
        {"BelowTheLowerLimit", 3, 2, true},  {"BelowTheLowerLimitOfTen", 5, 1, true},
        {"TheTimeColumn", 3, 0, false},      {"AHeadingRow", 4, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRed(c.row, c.column), c.red) << c.name;
}

TEST_F(RecordedData, ARedWindowBackgroundShowsOutsideValuesInTheTextColour)
{
    const QColor text(20, 30, 40);
    // The cases sit on both sides of each bound. With red at 191 and green and blue at 9 the
    // background counts as red and the text colour is used; red at 190, green at 10 or blue at 10
    // is each enough to keep the values red.
    const struct
    {
        const char* name;
        QColor background;
        QColor outside;
    } cases[] = {
        {"White", Qt::white, QColor(255, 0, 0)},
        {"Red", QColor(191, 9, 9), text},
        {"RedOfOneNinety", QColor(190, 0, 0), QColor(255, 0, 0)},
        {"GreenOfTen", QColor(255, 10, 0), QColor(255, 0, 0)},
        {"BlueOfTen", QColor(255, 0, 10), QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Window, c.background);
        palette.setColor(QPalette::WindowText, text);
        dialog.setPalette(palette);
        // The document is set again after the palette change, so the colours are read with the new
        // palette in place. Row 3 holds 21.1, above the limit of 20.1.
        dialog.SetDocument(*doc);
        EXPECT_EQ(Model()->index(3, 1).data(Qt::ForegroundRole).value<QBrush>().color(), c.outside)
            << c.name;
    }
}

TEST_F(RecordedData, GoToSelectsTheRowOfTheChosenTime)
{
    // The chosen row is the last sample at or before the time, never a heading. second + 90 lies
    // between row 6 at second + 60 and row 7 at second + 120, so row 6 is expected; every time in
    // the gap falls back to row 3.
    const struct
    {
        const char* name;
        ProgramTime time;
        int row;
    } cases[] = {
        {"TheFirstSample", first, 1},
        {"ASampleOfTheSecondFile", second + 60, 6},
        {"BetweenTwoSamples", second + 90, 6},
        {"InTheGapAfterTheFirstFile", first + 1000, 3},
        {"JustBeforeTheSecondFile", second - 1, 3},
        {"TheLastSample", second + 180, 8},
    };
    for (const auto& c : cases) {
        GoTo(c.time);
        EXPECT_EQ(SelectedRow(), c.row) << c.name;
    }
}

TEST_F(RecordedData, GoToStartsAtTheSelectedRowsTime)
{
    const struct
    {
        const char* name;
        int selected; // -1: none
        ProgramTime shown;
    } cases[] = {
        {"ASampleRow", 2, first + 60},
        {"AHeadingRowStandsForItsFilesStart", 4, second},
        {"WithoutSelectionTheLastRow", -1, second + 180},
    };
    for (const auto& c : cases) {
        // The GoTo of the previous case left row 1 selected, which would spoil the case without a
        // selection.
        List()->clearSelection();
        if (c.selected >= 0)
            List()->selectRow(c.selected);
        ProgramTime shown = 0;
        // The time picked here does not matter; only the time the chooser showed first is
        // compared.
        GoTo(first, &shown);
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(RecordedData, KeyboardAlone)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    List()->setFocus();
    // A QTableView by default uses Tab to move between cells, so this checks that Tab leaves the
    // list instead.
    QTest::keyClick(List(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(&dialog, kGoTo));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(&dialog, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Visibility is the telling check, since a dialog's result is Rejected before it is closed
    // too.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(RecordedData, TheDialogCannotBeMadeSmallerThanItsButtonsNeed)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The request is far below what the buttons need, so the dialog's minimum size has to take
    // over.
    dialog.resize(10, 10);
    QApplication::processEvents();
    auto* goTo = Control<QPushButton>(&dialog, kGoTo);
    auto* close = Control<QPushButton>(&dialog, 1);
    EXPECT_GE(goTo->width(), goTo->sizeHint().width());
    EXPECT_TRUE(dialog.rect().contains(QRect(close->mapTo(&dialog, QPoint(0, 0)), close->size())));
    // Growing moves the buttons with the bottom edge and gives the list the rest.
    const int closeBottom = dialog.height() - close->mapTo(&dialog, QPoint(0, close->height())).y();
    const int listRight = dialog.width() - List()->mapTo(&dialog, QPoint(List()->width(), 0)).x();
    dialog.resize(dialog.width() + 200, dialog.height() + 150);
    QApplication::processEvents();
    EXPECT_EQ(dialog.height() - close->mapTo(&dialog, QPoint(0, close->height())).y(), closeBottom);
    EXPECT_EQ(dialog.width() - List()->mapTo(&dialog, QPoint(List()->width(), 0)).x(), listRight);
}

TEST_F(RecordedData, AMillionSamplesOpenAtOnce)
{
    constexpr int kSamples = 1'000'000;
    fixtures::DataFile file;
    file.start = int(kDay);
    file.intervalMs = 1000;
    file.names = {"Level"};
    QByteArray bytes = fixtures::Version200(file);
    // The sample count is written over bytes 16 to 19 of the finished header, so that it matches
    // the million floats added below.
    le::PutI32(bytes.data() + 16, kSamples);
    le::Writer rows(bytes);
    for (int k = 0; k < kSamples; ++k)
        rows.F32(float(k));
    const QString path = Path("Million.fwa");
    fixtures::WriteBytes(path, bytes);
    CLoggerDoc large;
    ASSERT_TRUE(large.OpenFile(path, Data(), {}));

    CRecordedDataDialog big;
    big.SetDocument(large);
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    auto* list = Control<QTableView>(&big, kList);
    // The heading shifts samples by one row: row k + 1 holds sample k, and the last row,
    // 1,000,000, holds 999999. Floats represent whole numbers exactly up to 16,777,216, so the
    // text checked below is exact.
    EXPECT_EQ(list->model()->rowCount(), kSamples + 1);
    const QModelIndex last = list->model()->index(kSamples, 1);
    // With no selection value(0) gives an invalid index, whose row is -1, and the check fails
    // without a crash.
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), kSamples);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(last)));
    EXPECT_EQ(last.data().toString(), "999999.0");
}

} // namespace
