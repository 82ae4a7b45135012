// The copy wizard and Edit > Copy on a real recording, off screen: the four steps by keyboard
// with their titles, buttons and pictures, the proposed period, the column list and its
// buttons, the size of the copy with the spreadsheet warning, and the text that reaches the
// clipboard, a copy cancelled with ESC, and a copy that fails.
#include "recording/RecordingFixture.h"

#include "graph/ui/LoggerView.h"
#include "recording/ui/CopyCommand.h"
#include "recording/ui/CopySheet.h"
#include "recording/ui/PickerTime.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"
#include "support/QuietViewFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Times are in seconds. Unlike a length of time, kDay is used in these tests as the moment the
// recording starts, so sample k lies at kDay + k * kMinute.
constexpr ProgramTime kMinute = 60;

// The calendar and time picker of each period step.
struct TimeControls
{
    int calendar;
    int picker;
};
constexpr TimeControls kStartControls{1155, 1156};
constexpr TimeControls kEndControls{1157, 1158};

// The time a period step shows: the calendar's day with the picker's time of day.
ProgramTime Shown(QWizard* w, TimeControls ids)
{
    // Looks on the current page, so the wizard must already stand on the step that owns these ids.
    // The picker's own date is left out; the day comes from the calendar alone.
    const QDate day = Control<QCalendarWidget>(w->currentPage(), ids.calendar)->selectedDate();
    const QTime time = Control<QDateTimeEdit>(w->currentPage(), ids.picker)->time();
    // UTC has no clock changes, so no time of day is missing or doubled in the conversion.
    return FromPickerTime(QDateTime(day, time, Qt::UTC));
}

// Picks the day of `t` in the calendar, then its time of day in the picker.
void Choose(QWizard* w, TimeControls ids, ProgramTime t)
{
    Control<QCalendarWidget>(w->currentPage(), ids.calendar)
        ->setSelectedDate(ToPickerTime(t).date());
    Control<QDateTimeEdit>(w->currentPage(), ids.picker)->setDateTime(ToPickerTime(t));
}

QListWidget* ColumnList(QWizard* w)
{
    return Control<QListWidget>(w->currentPage(), 1163);
}

// The check marks of the column list, "1" for a checked entry.
QString Checks(QListWidget* list)
{
    // One digit for each row from top to bottom: "100100" means that the first and fourth entries
    // are checked. A partly checked entry would count as "0".
    QString marks;
    for (int row = 0; row < list->count(); ++row)
        marks += list->item(row)->checkState() == Qt::Checked ? u'1' : u'0';
    return marks;
}

void Click(QWizard* w, int id)
{
    QTest::mouseClick(Control<QPushButton>(w->currentPage(), id), Qt::LeftButton);
}

// Presses a key where the user's focus is.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A failed assertion leaves just this helper; the calling test goes on. It fails when no
    // window is active, since then no widget has the focus.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Goes on to step 4 with what the steps show and finishes there.
void FinishAsShown(QWizard* w)
{
    // Starts from whichever step is current, so a caller may change some steps first. Clicking
    // Finish closes the wizard and lets the blocked command go on.
    while (w->currentId() < CCopySheet::StepSize)
        w->next();
    w->button(QWizard::FinishButton)->click();
}

// Runs `drive` on the wizard as soon as it is open.
void WhenWizardOpen(std::function<void(QWizard*)> drive)
{
    // Call this before the command that opens the wizard: the command blocks in the wizard's event
    // loop, and the timer fires there. The function is captured by copy because this call has
    // returned by then.
    QTimer::singleShot(0, [drive] {
        auto* w = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        drive(w);
    });
}

// A recording of 200 samples at one minute from 19 July 2010 00:00; only the first channel
// (Temperature, besides Humidity) is in the data bar.
class CopyWizard : public RecordingFixture
{
protected:
    void SetUp() override
    {
        doc = OpenRecording(false);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 200);
        doc->StopRecording();
        // Both ends count: 200 samples at one minute, the first at kDay, put the last one 199
        // minutes later. The expected periods below rest on this.
        ASSERT_EQ(doc->GetEndTime(), kDay + 199 * kMinute);
    }

    // A second run of two samples long after the first: the recording spans more rows than
    // a spreadsheet holds.
    void AddLateRun()
    {
        // The gap alone is longer than the 65533 points that pass without a warning, although the
        // run itself adds just two samples.
        clock.Advance(70000 * kMinute);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 2, 1000);
        doc->StopRecording();
    }

    std::unique_ptr<CLoggerDoc> doc;
    // The initializer sets the first channel; the remaining elements become false.
    bool temperatureOnly[ChannelCount] = {true};
};

TEST_F(CopyWizard, TheFourStepsByKeyboard)
{
    // Opened with show and not as a blocking dialog, so the test keeps control between the steps
    // and can look at the wizard after each key.
    CCopySheet sheet(*doc, temperatureOnly, nullptr);
    sheet.show();
    // Without an active window there is no focus widget, and the Key helper would fail.
    QApplication::setActiveWindow(&sheet);
    // Steps count from 1, so the entry at index 0 is a filler.
    const int dialogs[] = {0, 5015, 5016, 5017, 5018};
    auto shown = [&sheet](QWizard::WizardButton b) {
        return sheet.button(b)->isVisible() && sheet.button(b)->isEnabled();
    };
    for (int step = 1; step <= 4; ++step) {
        ASSERT_EQ(sheet.currentId(), step);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Copy - Step %1").arg(step));
        EXPECT_EQ(shown(QWizard::BackButton), step > 1) << step;
        EXPECT_EQ(shown(QWizard::NextButton), step < 4) << step;
        EXPECT_EQ(shown(QWizard::FinishButton), step == 4) << step;
        page_testing::SavePageScreenshot(sheet, dialogs[step]);
        switch (step) {
        case CCopySheet::StepStart:
            // From the calendar to the picker's hours, one hour later.
            EXPECT_EQ(Shown(&sheet, kStartControls), kDay);
            // Tab leaves the calendar for the picker, whose hour is the part that the arrow key
            // changes.
            Key(Qt::Key_Tab);
            Key(Qt::Key_Up);
            break;
        case CCopySheet::StepEnd:
            EXPECT_EQ(Shown(&sheet, kEndControls), doc->GetEndTime());
            Key(Qt::Key_Tab);
            Key(Qt::Key_Down);
            break;
        case CCopySheet::StepColumns:
            // The upper limit of the temperature, below its value.
            Key(Qt::Key_Down);
            // The step opens on the first row, the temperature's value, which is already checked.
            // Down moves to its upper limit and Space checks that.
            Key(Qt::Key_Space);
            break;
        default:
            // On the last step Space checks the box for the comments column.
            Key(Qt::Key_Space);
            break;
        }
        // Return presses the default button: Next on the first three steps and Finish on the
        // fourth, which is why the result is Accepted after the loop.
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    const CopyChoice& choice = sheet.Choice();
    // The start moved from minute 0 to 60 and the end from 199 to 139. The columns are indexed by
    // channel number, not by list row, so Humidity is 2.
    EXPECT_EQ(choice.from, kDay + 60 * kMinute);
    EXPECT_EQ(choice.to, doc->GetEndTime() - 60 * kMinute);
    EXPECT_TRUE(choice.columns.value[0] && choice.columns.upper[0] && choice.columns.comments);
    EXPECT_FALSE(choice.columns.lower[0] || choice.columns.value[2]);
}

struct ProposedCase
{
    const char* name;
    ProgramTime nextCopyStart;
    ProgramTime proposed;
};

TEST_F(CopyWizard, ThePeriodStartsWhereTheLastCopyEndedIfThatLiesInside)
{
    const ProgramTime end = kDay + 199 * kMinute;
    // The remembered start is taken if it lies before the recording's end. At the end or beyond it
    // nothing new would be left to copy, so the proposal falls back to the whole recording, as it
    // does for 0, when no copy was made yet.
    const ProposedCase cases[] = {
        {"NoCopyYet", 0, kDay},
        {"InsideTheRecording", kDay + 10 * kMinute, kDay + 10 * kMinute},
        {"AtTheStart", kDay, kDay},
        {"AtTheEnd", end, kDay},
        {"BeyondTheEnd", end + kMinute, kDay},
    };
    for (const ProposedCase& c : cases) {
        // Set before the sheet is built, and a new sheet is made for each case, so that no choice
        // is carried over from the one before.
        doc->CopyState().SetNextStart(c.nextCopyStart);
        CCopySheet sheet(*doc, temperatureOnly, nullptr);
        sheet.show();
        EXPECT_EQ(Shown(&sheet, kStartControls), c.proposed) << c.name;
        sheet.next();
        EXPECT_EQ(Shown(&sheet, kEndControls), end) << c.name;
    }
}

TEST_F(CopyWizard, PickingADayKeepsTheTimeOfDayWithinTheRecording)
{
    // The first run covers little more than three hours of one day; the late run gives the
    // calendar further days to pick.
    AddLateRun();
    CCopySheet sheet(*doc, temperatureOnly, nullptr);
    sheet.show();
    Choose(&sheet, kStartControls, kDay + 90 * kMinute);
    auto* calendar = Control<QCalendarWidget>(sheet.currentPage(), kStartControls.calendar);
    EXPECT_EQ(calendar->minimumDate(), QDate(2010, 7, 19));
    EXPECT_EQ(calendar->maximumDate(), ToPickerTime(doc->GetEndTime()).date());
    calendar->setSelectedDate(QDate(2010, 7, 21));
    // Two days later at the same 01:30. This moment lies in the gap between the runs, so a period
    // may begin where there is no sample.
    EXPECT_EQ(Shown(&sheet, kStartControls), kDay + 2 * 86400 + 90 * kMinute);
    sheet.next();
    // The last day ends with the recording (at 16:41), before the evening picked.
    Choose(&sheet, kEndControls, kDay + 2 * 86400 + 20 * 60 * kMinute);
    Control<QCalendarWidget>(sheet.currentPage(), kEndControls.calendar)
        ->setSelectedDate(ToPickerTime(doc->GetEndTime()).date());
    sheet.next();
    EXPECT_EQ(sheet.Choice().to, doc->GetEndTime());
    // Back keeps the chosen end.
    sheet.back();
    EXPECT_EQ(Shown(&sheet, kEndControls), doc->GetEndTime());
}

TEST_F(CopyWizard, TheColumnListAndItsButtons)
{
    CCopySheet sheet(*doc, temperatureOnly, nullptr);
    sheet.show();
    sheet.next();
    sheet.next();
    QListWidget* list = ColumnList(&sheet);
    ASSERT_NE(list, nullptr);
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    EXPECT_EQ(texts, QStringList({"Temperature, value", "   Temperature, upper limit",
                                  "   Temperature, lower limit", "Humidity, value",
                                  "   Humidity, upper limit", "   Humidity, lower limit"}));
    EXPECT_FALSE(list->item(0)->icon().isNull()) << "the channel's symbol";
    // The proposal follows the data bar: the value of the one channel shown there, without its
    // limits.
    EXPECT_EQ(Checks(list), "100000");

    // The cases build on one another and must run in this order. "AllLimitsNeedACheckedValue"
    // relies on the cleared list before it, and the last case unchecks Humidity in the "100100"
    // left by its predecessor, so that limits are added for Temperature alone.
    const struct
    {
        const char* name;
        std::function<void()> act;
        const char* checks;
    } cases[] = {
        {"DeleteAllClearsEverything", [&] { Click(&sheet, 1159); }, "000000"},
        {"AllLimitsNeedACheckedValue", [&] { Click(&sheet, 1162); }, "000000"},
        {"SelectAllChecksEverything", [&] { Click(&sheet, 1160); }, "111111"},
        {"NoLimitsKeepsTheValues", [&] { Click(&sheet, 1161); }, "100100"},
        {"AllLimitsOfTheCheckedValues",
         [&] {
             list->item(3)->setCheckState(Qt::Unchecked);
             Click(&sheet, 1162);
         },
         "111000"},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(Checks(list), c.checks) << c.name;
    }
    sheet.next();
    // The period was not touched, so it covers the 200 samples; the three columns are the value
    // and the two limits of Temperature.
    EXPECT_EQ(Control<QLabel>(sheet.currentPage(), 1165)->text(),
              "You have selected 200 points, 3 columns each.");
    const CopyColumns& columns = sheet.Choice().columns;
    EXPECT_TRUE(columns.value[0] && columns.upper[0] && columns.lower[0]);
    EXPECT_FALSE(columns.value[2] || columns.upper[2] || columns.lower[2]);
}

struct SizeCase
{
    const char* name;
    ProgramTime from;
    ProgramTime to;
    int points;
    bool warned;
};

TEST_F(CopyWizard, TheSizeOfTheCopyAndTheSpreadsheetWarning)
{
    AddLateRun();
    // Rows are whole intervals plus one, as both ends count: 90 seconds hold one full minute and
    // give 2 rows, and 65532 minutes give 65533. The warning starts with one row more. An end
    // before the start is not refused but gives a single row.
    const SizeCase cases[] = {
        {"OneRow", kDay, kDay, 1, false},
        {"AnEndBeforeTheStartGivesOneRow", kDay + 10 * kMinute, kDay + kMinute, 1, false},
        {"PartOfAnIntervalIsNoRow", kDay, kDay + 90, 2, false},
        {"JustBelowWhatSpreadsheetsHold", kDay, kDay + 65532 * kMinute, 65533, false},
        {"MoreThanSpreadsheetsHold", kDay, kDay + 65533 * kMinute, 65534, true},
    };
    for (const SizeCase& c : cases) {
        CCopySheet sheet(*doc, temperatureOnly, nullptr);
        sheet.show();
        Choose(&sheet, kStartControls, c.from);
        sheet.next();
        Choose(&sheet, kEndControls, c.to);
        sheet.next();
        sheet.next();
        EXPECT_EQ(Control<QLabel>(sheet.currentPage(), 1165)->text(),
                  FormatString(5819, QString::number(c.points), "1"))
            << c.name;
        // The label reports itself as visible only while the sheet is shown too, so the show call
        // above is needed for this check.
        EXPECT_EQ(Control<QLabel>(sheet.currentPage(), 1166)->isVisible(), c.warned) << c.name;
        if (c.warned)
            page_testing::SavePageScreenshot(sheet, 5018);
    }
}

// Edit > Copy on the recording: what the status bar showed, and the clipboard's text.
class CopyCommand : public CopyWizard
{
protected:
    void SetUp() override
    {
        CopyWizard::SetUp();
        // A known text in the clipboard lets a test tell a copy that left it alone from one that
        // replaced it.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void Run(CLoggerDoc& document)
    {
        // Returns after the wizard is closed and the copy is done or given up, so a test has to
        // queue its work on the wizard before calling Run.
        RunCopyCommand(
            document, temperatureOnly,
            [this](const QString& text) {
                status << text;
                waitCursor = QApplication::overrideCursor() != nullptr &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                // Called in the middle of the copy, after the text is recorded, so that a test can
                // step in at a chosen point of the progress.
                if (onStatus)
                    onStatus(text);
            },
            nullptr);
    }

    static QString Clipboard() { return QApplication::clipboard()->text(); }

    QStringList status;
    bool waitCursor = false;
    std::function<void(const QString&)> onStatus;
};

TEST_F(CopyCommand, TheChosenRowsReachTheClipboardAsTabSeparatedText)
{
    CommentRecord comment{};
    std::strcpy(comment.text, "door open");
    // Falls on the sixth sample, inside the period chosen below, so the text is expected in
    // exactly one row.
    comment.time = kDay + 5 * kMinute;
    doc->AddComment(comment);
    WhenWizardOpen([](QWizard* w) {
        Choose(w, kStartControls, kDay + kMinute);
        w->next();
        Choose(w, kEndControls, kDay + 150 * kMinute);
        w->next();
        // Adds both limits to Temperature, the one checked value. With six date and time cells and
        // the comment this makes ten cells in a line.
        Click(w, 1162);
        w->next();
        Control<QCheckBox>(w->currentPage(), 1164)->setChecked(true);
        w->button(QWizard::FinishButton)->click();
    });
    Run(*doc);

    const QStringList lines = Clipboard().split(u'\n');
    // Two heading lines (names and units), the 150 rows from minute 1 to minute 150, and the empty
    // piece after the final line break.
    ASSERT_EQ(lines.size(), 2 + 150 + 1);
    EXPECT_EQ(lines[0].split(u'\t'),
              QStringList({"Day", "Month", "Year", "Hour", "Minute", "Second", "Temperature",
                           "Temperature, upper limit", "Temperature, lower limit", "Comment"}));
    EXPECT_EQ(lines[1].split(u'\t'), QStringList({"", "", "", "", "", "", QStringLiteral("°C"),
                                                  QStringLiteral("°C"), QStringLiteral("°C"), ""}));
    for (int row = 0; row < 150; ++row) {
        const QStringList cells = lines[2 + row].split(u'\t');
        ASSERT_EQ(cells.size(), 10) << row;
        // The copy starts one minute into the recording, so row 0 is minute 1 and row 59 is minute
        // 60, written as hour 1, minute 0.
        const int minute = row + 1;
        EXPECT_EQ(cells.mid(0, 6), QStringList({"19", "7", "2010", QString::number(minute / 60),
                                                QString::number(minute % 60), "0"}))
            << row;
        // Sample k of the recording holds k.
        EXPECT_EQ(cells[6].toDouble(), minute) << row;
        EXPECT_EQ(cells[7].toDouble(), 30) << row;
        EXPECT_EQ(cells[8].toDouble(), 10) << row;
        EXPECT_EQ(cells[9], minute == 5 ? "door open" : "") << row;
    }
    EXPECT_EQ(lines.back(), "");

    // A long copy shows its progress under the wait cursor, then the idle text again.
    ASSERT_GE(status.size(), 2);
    // Counted from the end, because the number of progress texts before the last one does not
    // matter here.
    EXPECT_EQ(status[status.size() - 2], FormatString(5746, "100"));
    EXPECT_EQ(status.back(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next copy starts after this one; cancelling its wizard changes nothing.
    ProgramTime proposed = 0;
    // Reads the proposed start before leaving with ESC. The captured variable outlives the
    // callback, since Run returns after the wizard has closed.
    WhenWizardOpen([&proposed](QWizard* w) {
        proposed = Shown(w, kStartControls);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    status.clear();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Run(*doc);
    // The last copied row was minute 150, so the proposal is one interval later and no row would
    // be copied twice.
    EXPECT_EQ(proposed, kDay + 151 * kMinute);
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(CopyCommand, TheWarnedCopyIsStillMade)
{
    AddLateRun();
    bool warned = false;
    WhenWizardOpen([&warned](QWizard* w) {
        w->next();
        w->next();
        w->next();
        warned = Control<QLabel>(w->currentPage(), 1166)->isVisible();
        w->button(QWizard::FinishButton)->click();
    });
    Run(*doc);
    EXPECT_TRUE(warned);
    // Two heading lines and one line for each of the 202 samples. The minutes in the gap count as
    // points for the warning but produce no lines.
    EXPECT_EQ(Clipboard().count(u'\n'), 2 + 200 + 2);
}

TEST_F(CopyCommand, EscapeOnTheViewDuringTheCopyKeepsTheClipboard)
{
    testing_support::QuietViewFrame frame;
    CLoggerView view(*doc, frame);
    view.resize(600, 400);
    view.show();
    FramePlacement placement;
    view.InitialUpdate(0, view.size(), placement);
    // The user presses ESC while the first progress is shown.
    onStatus = [&view](const QString& text) {
        if (text == FormatString(5746, "10"))
            QCoreApplication::postEvent(
                &view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    WhenWizardOpen(FinishAsShown);
    Run(*doc);
    EXPECT_TRUE(doc->CopyState().IsCancelled());
    EXPECT_EQ(Clipboard(), "before");
    // No progress follows the first one, so the copy stopped before its next report, and the idle
    // text was still restored.
    EXPECT_EQ(status, QStringList({FormatString(5746, "10"), ""}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Keeps the reported problems for the test to compare and ignores the other notifications.
class ProblemHost : public IDocumentHost
{
public:
    void UpdateAllViews(int) override {}
    void SetStatusText(unsigned) override {}
    void ShowProblem(const QString& message) override { problems << message; }
    void ShowInformation(const QString&) override {}
    QStringList problems;
};

TEST_F(CopyCommand, AFailureIsReportedAndKeepsTheClipboard)
{
    // The name has to be read while the document is still there; the lines below close and release
    // it so that a second document can open the same recording.
    const QString file = doc->GetFile(0).name;
    doc->Close(false);
    doc.reset();
    // Declared before the document that holds its address, so it is destroyed after it.
    ProblemHost host;
    CLoggerDoc reopened(&host);
    ASSERT_TRUE(reopened.OpenRecording(Data(), config, false, false));
    // The file is removed after the recording was opened without trouble, which puts the failure
    // into the copy itself rather than into opening.
    ASSERT_TRUE(QFile::remove(file));
    WhenWizardOpen(FinishAsShown);
    Run(reopened);
    EXPECT_EQ(host.problems, QStringList({LoadString(5852)}));
    EXPECT_TRUE(GetLog().contains("LoggerDoc"));
    EXPECT_EQ(Clipboard(), "before");
    // Guards the call of back below, which must not be made on an empty list. The idle text has to
    // return after a failure as well.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.back(), "");
}

} // namespace
