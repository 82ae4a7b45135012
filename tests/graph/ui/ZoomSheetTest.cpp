// The Zoom and Range sheet on a real recording and its view, off screen: typed times and
// values reach the axes after OK, Auto takes the view's automatic span, quick ends stop at the
// recording's end, bad input is refused with a message and Cancel leaves every axis as it was.
#include "recording/RecordingFixture.h"

#include "graph/ui/AxisWnd.h"
#include "graph/ui/LoggerView.h"
#include "graph/ui/ZoomSheet.h"
#include "recording/ui/PickerTime.h"
#include "shell/Messages.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"
#include "support/QuietViewFrame.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using page_testing::AnswerNextMessageBox;
using page_testing::Retype;

// Everything the sheet may change.
struct ViewRanges
{
    TimeSpan time;
    ValueSpan left;
    ValueSpan right;

    bool operator==(const ViewRanges& other) const
    {
        return time.first == other.time.first && time.last == other.time.last &&
               left.low == other.left.low && left.high == other.left.high &&
               right.low == other.right.low && right.high == other.right.high;
    }
};

class ZoomSheetTest : public RecordingFixture
{
protected:
    // One hour at 1 s: temperature (input 0) rising 0 .. 3599 on the left axis, humidity
    // (input 1) on the right axis of the same panel.
    ZoomSheetTest()
    {
        config.SetQuantity(2, Quantity::Humidity);
        config.SetUnit(2, UnitId::Percent);
        config.SetRecordingInterval(1);
        doc = OpenRecording(false, true);
        EXPECT_TRUE(doc->StartRecording());
        Append(*doc, 3600);
        view = std::make_unique<CLoggerView>(*doc, frame);
        view->resize(800, 600);
        view->show();
        FramePlacement placement;
        view->InitialUpdate(0, {800, 600}, placement);
        view->ToggleChannel(0);
    }

    ViewRanges Ranges() const
    {
        CAxisWnd* panel = view->GetPanelWindow(0);
        return {view->GetTimeAxis().GetVisibleRange(), panel->GetValueAxis(0).GetVisibleRange(),
                panel->GetValueAxis(1).GetVisibleRange()};
    }

    // Opens the sheet, lets `edit` work on it and closes it with `key` (Return: OK).
    bool Run(const std::function<void(QWidget&)>& edit, Qt::Key key = Qt::Key_Return)
    {
        QTimer::singleShot(0, [&edit, key] {
            QWidget* sheet = QApplication::activeModalWidget();
            ASSERT_NE(sheet, nullptr);
            // Focus moves (and edits are left) only in the active window.
            QApplication::setActiveWindow(sheet);
            edit(*sheet);
            QTest::keyClick(QApplication::activeModalWidget(), key);
        });
        return RunZoomSheet(*view, nullptr);
    }

    testing_support::QuietViewFrame frame;
    std::unique_ptr<CLoggerDoc> doc;
    std::unique_ptr<CLoggerView> view;
};

template <typename T> T* Find(QWidget& sheet, int id)
{
    T* control = Control<T>(&sheet, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Sets a picker to a time as the user reads it there.
void SetPicker(QDateTimeEdit* picker, ProgramTime t)
{
    picker->setDateTime(ToPickerTime(t));
}

ProgramTime PickerTime(QWidget& sheet, int id)
{
    return FromPickerTime(Find<QDateTimeEdit>(sheet, id)->dateTime());
}

TEST_F(ZoomSheetTest, PickedTimesReachTheTimeAxisAndLeaveTheValuesAlone)
{
    const ViewRanges before = Ranges();
    const ProgramTime begin = doc->GetStartTime() + 600;
    const ProgramTime end = doc->GetStartTime() + 1200;
    ProgramTime typedBegin = 0, typedEnd = 0;
    EXPECT_TRUE(Run([&](QWidget& sheet) {
        // The page opens on the visible range.
        EXPECT_EQ(PickerTime(sheet, 1396), before.time.first);
        SetPicker(Find<QDateTimeEdit>(sheet, 1396), begin);
        SetPicker(Find<QDateTimeEdit>(sheet, 1413), end);
        typedBegin = PickerTime(sheet, 1396);
        typedEnd = PickerTime(sheet, 1413);
    }));
    EXPECT_EQ(typedBegin, begin);
    EXPECT_EQ(typedEnd, end);
    const ViewRanges after = Ranges();
    EXPECT_LE(after.time.first, begin);
    EXPECT_GE(after.time.last, end);
    // The view opened on a few seconds; now it shows the span chosen, not the whole hour.
    EXPECT_LT(after.time.last - after.time.first, 3600);
    EXPECT_EQ(after.left.low, before.left.low);
    EXPECT_EQ(after.left.high, before.left.high);
}

TEST_F(ZoomSheetTest, QuickEndsStopAtTheRecordingsEnd)
{
    Run(
        [&](QWidget& sheet) {
            SetPicker(Find<QDateTimeEdit>(sheet, 1396), doc->GetStartTime() + 60);
            // The recording ends long before the day, week and month do.
            for (const int quick : {1414, 1416, 1415}) {
                Find<QDateTimeEdit>(sheet, 1413)
                    ->setDateTime(Find<QDateTimeEdit>(sheet, 1413)->minimumDateTime());
                Find<QPushButton>(sheet, quick)->click();
                EXPECT_EQ(PickerTime(sheet, 1413), doc->GetEndTime()) << quick;
            }
            // Today is the recording's first day, which starts with the recording.
            Find<QPushButton>(sheet, 1397)->click();
            EXPECT_EQ(PickerTime(sheet, 1396), doc->GetStartTime());
            // "..." opens the time and date chooser over the sheet; its OK puts the time it
            // shows into the picker.
            QString chooser;
            QTimer::singleShot(0, [&] {
                QWidget* top = QApplication::activeModalWidget();
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && top != &sheet) {
                    chooser = dialog->windowTitle();
                    dialog->accept();
                }
            });
            Find<QPushButton>(sheet, 1390)->click();
            EXPECT_FALSE(chooser.isEmpty());
            EXPECT_EQ(PickerTime(sheet, 1396), doc->GetStartTime());
        },
        Qt::Key_Escape);
}

TEST_F(ZoomSheetTest, TypedValuesAndAutoReachTheirAxes)
{
    view->ToggleChannel(2);
    const ViewRanges before = Ranges();
    EXPECT_TRUE(Run([&](QWidget& sheet) {
        auto* tabs = sheet.findChild<QTabWidget*>("ZoomPages");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), FormatString(6121, QStringLiteral("1")));
        tabs->setCurrentIndex(1);
        Retype(Find<QLineEdit>(sheet, 1392), QStringLiteral("-5"));
        Retype(Find<QLineEdit>(sheet, 1409), QStringLiteral("25"));
        Find<QPushButton>(sheet, 1401)->click();
        const ValueSpan automatic = view->GetAutoRange(0, 1);
        QString low, high;
        doc->GetChannelConfig().FormatValue(2, automatic.low, &low);
        doc->GetChannelConfig().FormatValue(2, automatic.high, &high);
        EXPECT_EQ(Find<QLineEdit>(sheet, 1394)->text(), low);
        EXPECT_EQ(Find<QLineEdit>(sheet, 1411)->text(), high);
    }));
    const ViewRanges after = Ranges();
    EXPECT_LE(after.left.low, -5);
    EXPECT_GE(after.left.high, 25);
    // Auto on the sheet shows what the Auto command would show.
    view->ZoomValue(CLoggerView::ZoomRightAuto, 1, 0);
    EXPECT_EQ(Ranges().right.low, after.right.low);
    EXPECT_EQ(Ranges().right.high, after.right.high);
    EXPECT_EQ(after.time.first, before.time.first);
    EXPECT_EQ(after.time.last, before.time.last);
}

TEST_F(ZoomSheetTest, ASpinStepsByTheResolutionAndStopsAtTheRangesEnd)
{
    Run(
        [&](QWidget& sheet) {
            const CValAxis& axis = view->GetPanelWindow(0)->GetValueAxis(0);
            auto* spin = Find<CAdvScrollBar>(sheet, 1407);
            auto* to = Find<QLineEdit>(sheet, 1409);
            sheet.findChild<QTabWidget*>("ZoomPages")->setCurrentIndex(1);
            to->setFocus();
            Retype(to, QStringLiteral("20"));
            QTest::keyClick(to, Qt::Key_Tab);
            const SpinScale scale{axis.GetRangeMin(), axis.GetRangeMax(), axis.GetResolution()};
            EXPECT_EQ(spin->GetPos(), scale.Position(20));
            spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
            QString expected;
            doc->GetChannelConfig().FormatValue(0, scale.Value(scale.Position(20) + 1), &expected);
            EXPECT_EQ(to->text(), expected);
            // The bar runs inverted: its top is the range's end.
            spin->triggerAction(QAbstractSlider::SliderToMinimum);
            doc->GetChannelConfig().FormatValue(0, axis.GetRangeMax(), &expected);
            EXPECT_EQ(to->text(), expected);
        },
        Qt::Key_Escape);
}

struct BadInputCase
{
    const char* name;
    int page;
    int field; // a line edit, or the end picker
    const char* text;
    unsigned message;
};

const BadInputCase kBadInputs[] = {
    {"LettersForAValue", 1, 1392, "ten", 9710}, {"NothingForAValue", 1, 1409, "", 9710},
    {"LowAboveHigh", 1, 1392, "90000", 9762},   {"LowEqualToHigh", 1, 1409, "0", 9762},
    {"EndBeforeBegin", 0, 1413, nullptr, 9761},
};

class ZoomSheetBadInputTest : public ZoomSheetTest,
                              public ::testing::WithParamInterface<BadInputCase>
{
};

TEST_P(ZoomSheetBadInputTest, IsRefusedWithAMessageAndChangesNothing)
{
    const BadInputCase& c = GetParam();
    const ViewRanges before = Ranges();
    CZoomSheet sheet(*view, nullptr);
    auto* tabs = sheet.findChild<QTabWidget*>("ZoomPages");
    tabs->setCurrentIndex(c.page);
    sheet.show();
    if (c.text != nullptr) {
        Retype(Find<QLineEdit>(sheet, 1392), QStringLiteral("0"));
        Retype(Find<QLineEdit>(sheet, c.field), QString::fromLatin1(c.text));
    } else {
        SetPicker(Find<QDateTimeEdit>(sheet, 1396), doc->GetStartTime() + 1200);
        SetPicker(Find<QDateTimeEdit>(sheet, 1413), doc->GetStartTime() + 600);
    }
    tabs->setCurrentIndex(1 - c.page);
    QString message;
    AnswerNextMessageBox(message);
    sheet.accept();
    EXPECT_EQ(message, LoadString(c.message));
    EXPECT_FALSE(sheet.result() == QDialog::Accepted);
    EXPECT_TRUE(sheet.isVisible());
    // The page at fault is shown with the field to mend.
    EXPECT_EQ(tabs->currentIndex(), c.page);
    sheet.reject();
    EXPECT_TRUE(Ranges() == before);
}

INSTANTIATE_TEST_SUITE_P(ZoomSheet, ZoomSheetBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoomSheetTest, CancelLeavesEveryAxisAsItWasEvenAfterAuto)
{
    const ViewRanges before = Ranges();
    EXPECT_FALSE(Run(
        [&](QWidget& sheet) {
            SetPicker(Find<QDateTimeEdit>(sheet, 1396), doc->GetStartTime() + 600);
            Retype(Find<QLineEdit>(sheet, 1409), QStringLiteral("25"));
            Find<QPushButton>(sheet, 1400)->click();
        },
        Qt::Key_Escape));
    EXPECT_TRUE(Ranges() == before);
}

TEST_F(ZoomSheetTest, PagesShowAnEmptyRightAxisDisabled)
{
    CZoomXDialogPage timePage;
    timePage.SetTimes(doc->GetStartTime(), doc->GetEndTime(), doc->GetStartTime() + 600,
                      doc->GetEndTime());
    page_testing::SavePageScreenshot(timePage, 5044);

    const CValAxis& axis = view->GetPanelWindow(0)->GetValueAxis(0);
    CZoomYDialogPage valuePage(doc->GetChannelConfig(), *view, 0);
    valuePage.SetAxes({0,
                       doc->GetChannelConfig().GetUnitSymbol(0),
                       {axis.GetRangeMin(), axis.GetRangeMax(), axis.GetResolution()},
                       axis.GetVisibleRange()},
                      {});
    for (const int id : {1411, 1394, 1408, 1406, 1401})
        EXPECT_FALSE(Control<QWidget>(&valuePage, id)->isEnabled()) << id;
    for (const int id : {1409, 1392, 1407, 1405, 1400})
        EXPECT_TRUE(Control<QWidget>(&valuePage, id)->isEnabled()) << id;
    EXPECT_EQ(valuePage.windowTitle(), FormatString(6121, QStringLiteral("1")));
    page_testing::SavePageScreenshot(valuePage, 5045);
}

} // namespace
