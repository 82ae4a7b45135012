// The calibration wizard on the offscreen platform, driven through its control ids and keys:
// the twelve steps with their titles and buttons, the device readings a point starts from,
// the charts of the old and new correction, refused entries, Cancel and Escape.
#include "channels/ui/CalibrationWizard.h"

#include "channels/CalibrationSetup.h"
#include "channels/ValueFormat.h"
#include "device/ui/ModalDriver.h"
#include "graph/ui/AdvCalibrationChart.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::WhenModal;

// The dialog layout of each step.
constexpr int StepDialogs[13] = {0,    5003, 5049, 5010, 5005, 5048, 5046,
                                 5007, 5006, 5047, 5008, 5009, 5004};

// Presses a key where the user's focus is.
void Key(QWidget* wizard, Qt::Key key)
{
    // Before any widget has focus, focusWidget() is null. The key then goes to the wizard itself,
    // so it is not sent to a null widget.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : wizard, key);
}

// Types a value into the focused field, replacing what the page selected there.
void Type(const QString& text)
{
    // A failed ASSERT leaves only this helper. The calling test runs on, with nothing typed.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The text goes in at the cursor, so the old value is replaced only while it is selected.
    // Where the page has not selected it, the caller does so first.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Answers the next message box and remembers its text.
void AnswerNextMessageBox(QString& text)
{
    // The box blocks its caller in its own event loop, so this must be armed before the call that
    // opens it. The timer fires once, inside that loop. If no message box is active then, `text`
    // stays as it was. It is held by reference and must outlive the timer.
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}

// What the wizard shows at a step.
struct StepView
{
    QString title;
    bool back;
    bool next;
    bool finish;
};

// A button counts only when it is both visible and enabled, so a hidden button and a greyed one
// both read as false.
StepView ViewOf(QWizard* w)
{
    auto shown = [w](QWizard::WizardButton b) {
        return w->button(b)->isVisible() && w->button(b)->isEnabled();
    };
    return {w->windowTitle(), shown(QWizard::BackButton), shown(QWizard::NextButton),
            shown(QWizard::FinishButton)};
}

// Text that does not parse gives NoValue instead of a number, so an empty or broken field cannot
// pass for a real 0.
double ValueIn(QWizard* w, int id)
{
    bool ok = false;
    const double value = ParseValue(Control<QLineEdit>(w->currentPage(), id)->text(), &ok);
    return ok ? value : NoValue;
}

// The points a walk enters: the device readings at the lower and upper point and what the
// sensor should read instead.
struct Walk
{
    // Each reading is followed by its correction. The configuration keeps both readings first, so
    // a walk of {10, 12, 90, 88} is stored as {10, 90, 12, 88}.
    double lowReading;
    double lowCorrected;
    double highReading;
    double highCorrected;
};

class CalibrationWizardTest : public calibration_testing::CalibrationSetup, public testing::Test
{
protected:
    // Channel 2 is the oven, channel 5 the tank, corrected by +5.
    CalibrationWizardTest()
    {
        config.SetChannelName(2, QStringLiteral("Oven"));
        config.SetChannelName(5, QStringLiteral("Tank"));
        // Order: lower reading, upper reading, lower corrected, upper corrected. The gain is (95 -
        // 15) / (90 - 10) = 1 and the offset 15 - 10 = 5.
        const double plusFive[4] = {10, 90, 15, 95};
        config.SetCalibration(5, plusFive);
        config.RecomputeAllCalibrations();
        // Cleared after the last setup call, so that a set flag in a test can only come from the
        // wizard.
        config.SetModified(false);
        std::memcpy(before, config.Records().data(), sizeof(before));
    }

    // Compares the raw bytes of all channel records, so a change in any field of any channel
    // counts, and also requires that the modified flag is still clear.
    bool Unchanged() const
    {
        return std::memcmp(before, config.Records().data(), sizeof(before)) == 0 &&
               !config.IsModified();
    }

    // Walks from step 1 to step 12 with the keyboard on channel `row` of the list, checking
    // each step's title and buttons; saves a picture of every step.
    void WalkToTheEnd(QWizard* w, int row, const Walk& walk)
    {
        // Key and Type look up the application's focus widget, which exists only in an active
        // window.
        QApplication::setActiveWindow(w);
        auto* list = Control<QListWidget>(w->currentPage(), 1117);
        list->setFocus();
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QDir().mkpath(testing_support::BinDir() + "/../screenshots");
        // Each round checks the page, sets or types what the step needs, takes the picture and
        // only then presses Return. The picture therefore shows the typed value.
        for (int step = 1; step <= 12; ++step) {
            // Leaves only this helper when the wizard is stuck on a step, so a caller that depends
            // on the last step has to check currentId() again.
            ASSERT_EQ(w->currentId(), step);
            const StepView view = ViewOf(w);
            EXPECT_EQ(view.title, QStringLiteral("Calibrate Channel - Step %1").arg(step));
            EXPECT_EQ(view.back, step > 1) << step;
            EXPECT_EQ(view.next, step < 12) << step;
            EXPECT_EQ(view.finish, step == 12) << step;
            // The reading must be in place before Return, because the following step takes it from
            // the device as it opens.
            if (step == CCalibrationWizard::StepPrepareLower)
                inputs.value = walk.lowReading;
            if (step == CCalibrationWizard::StepPrepareUpper)
                inputs.value = walk.highReading;
            if (step == CCalibrationWizard::StepChooseLower) {
                EXPECT_EQ(ValueIn(w, 1417), walk.lowReading);
            }
            if (step == CCalibrationWizard::StepChooseUpper) {
                EXPECT_EQ(ValueIn(w, 1421), walk.highReading);
            }
            // Relies on the page having put the focus in its field with the old value selected.
            if (step == CCalibrationWizard::StepSetLower)
                Type(QString::number(walk.lowCorrected));
            if (step == CCalibrationWizard::StepSetUpper)
                Type(QString::number(walk.highCorrected));
            w->adjustSize();
            w->grab().save(testing_support::BinDir() +
                           QStringLiteral("/../screenshots/dialog-%1.png").arg(StepDialogs[step]));
            // No Return on step 12, where it would finish the wizard. The caller decides how to
            // leave.
            if (step < 12)
                Key(w, Qt::Key_Return);
        }
    }

    unsigned char before[sizeof(ChannelRecord) * ChannelCount];
};

TEST_F(CalibrationWizardTest, TwelveStepsStoreTheNewLine)
{
    // The labels die with the wizard, so their texts are copied here and compared after it has
    // closed.
    QString summary[5];
    QString readBack;
    // Armed before RunCalibrationWizard, which blocks until the dialog closes. The lambda runs
    // while that call is waiting.
    WhenModal([&](QWidget* dialog) {
        auto* w = qobject_cast<QWizard*>(dialog);
        ASSERT_NE(w, nullptr);
        WalkToTheEnd(w, 0, {10, 12, 90, 88});
        ASSERT_EQ(w->currentId(), 12);
        // Step 11 sums up the entries: labels 1132 to 1135 hold the four values in the order of
        // Walk, and 1136 the channel name.
        w->back();
        for (int i = 0; i < 4; ++i)
            summary[i] = Control<QLabel>(w->currentPage(), 1132 + i)->text();
        summary[4] = Control<QLabel>(w->currentPage(), 1136)->text();
        w->back();
        readBack = Control<QLabel>(w->currentPage(), 1138)->text();
        EXPECT_EQ(ValueIn(w, 1141), 88) << "Back keeps the entered value";
        // Two steps forward again from 10 to 12, the only step where Return finishes.
        w->next();
        w->next();
        Key(w, Qt::Key_Return);
    });
    ASSERT_TRUE(RunCalibrationWizard(config, nullptr));
    EXPECT_EQ(ParseValue(readBack), 90);
    EXPECT_EQ(ParseValue(summary[0]), 10);
    EXPECT_EQ(ParseValue(summary[1]), 12);
    EXPECT_EQ(ParseValue(summary[2]), 90);
    EXPECT_EQ(ParseValue(summary[3]), 88);
    EXPECT_EQ(summary[4], "Oven");
    double points[4];
    config.GetCalibration(2, points);
    EXPECT_EQ(std::vector<double>(points, points + 4), (std::vector<double>{10, 90, 12, 88}));
    // Gain (88 - 12) / (90 - 10) = 76 / 80 = 0.95, and offset 12 - 0.95 * 10 = 2.5.
    EXPECT_NEAR(config.Record(2)->calGain, 0.95, 1e-12);
    EXPECT_NEAR(config.Record(2)->calOffset, 2.5, 1e-9);
    EXPECT_EQ(config.Record(2)->calibrated, 1);
    EXPECT_TRUE(config.IsModified());
    EXPECT_NEAR(config.Record(5)->calOffset, 5, 1e-9) << "the other channel keeps its line";
}

TEST_F(CalibrationWizardTest, TheOldSettingsAreThoseOfTheChosenChannel)
{
    CCalibrationWizard wizard(config, nullptr);
    wizard.show();
    auto* list = Control<QListWidget>(wizard.currentPage(), 1117);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Oven");
    EXPECT_EQ(list->item(1)->text(), "Tank");
    // Row 1 is the Tank, channel 5, whose line differs from the Oven's. Showing the settings of
    // the first row would fail below.
    list->setCurrentRow(1);
    wizard.next();
    wizard.next();
    ASSERT_EQ(wizard.currentId(), 3);
    // The labels pair each reading with its corrected value, unlike the {10, 90, 15, 95} given to
    // SetCalibration.
    const double expected[4] = {10, 15, 90, 95};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ParseValue(Control<QLabel>(wizard.currentPage(), 1118 + i)->text()), expected[i])
            << i;
}

// Lower and upper point are equal in these cases, so no slope can be worked out from them: (55 -
// 55) / (50 - 50) has no value.
struct ChartCase
{
    const char* name;
    Walk walk;
};

class CalibrationChartSlope : public CalibrationWizardTest,
                              public testing::WithParamInterface<ChartCase>
{
};

// One unit has as many pixels across as upwards, so the correction of two equal points (gain
// 1) is a line at 45 degrees: black on every pixel of the diagonal through its start.
TEST_P(CalibrationChartSlope, AGainOfOneIsDrawnAtFortyFiveDegrees)
{
    CCalibrationWizard wizard(config, nullptr);
    wizard.show();
    WalkToTheEnd(&wizard, 0, GetParam().walk);
    auto* chart = Control<CAdvCalibrationChart>(wizard.currentPage(), 1130);
    ASSERT_NE(chart, nullptr);
    // A format without transparency, so each pixel compares equal to opaque black by its colour
    // alone.
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CalibrationChartLayout& l = chart->Layout();
    ASSERT_GT(l.plotWidth, 100);
    const QLine line = l.correction;
    // Pixel rows count downwards, so a rising line at 45 degrees has a dy that is the negative of
    // its dx.
    ASSERT_EQ(line.dy(), -line.dx());
    int black = 0;
    int checked = 0;
    // Leaves out a tenth of the width at either side. A plot 200 pixels wide is checked from x =
    // 20 to 179.
    for (int x = l.plotWidth / 10; x < l.plotWidth * 9 / 10; ++x) {
        // One pixel up for each pixel to the right of the start. Line coordinates are relative to
        // the plot, so plotLeft and plotTop are added when the image is read.
        const int y = line.y1() - (x - line.x1());
        if (y < 0 || y >= l.plotHeight)
            continue;
        ++checked;
        black += image.pixelColor(l.plotLeft + x, l.plotTop + y) == QColor(Qt::black);
    }
    // Without this, a line almost wholly outside the plot would pass with few or no pixels
    // compared.
    EXPECT_GT(checked, l.plotWidth / 3);
    EXPECT_EQ(black, checked);
    chart->grab().save(testing_support::BinDir() +
                       QStringLiteral("/../screenshots/calibration-chart-%1.png")
                           .arg(QLatin1String(GetParam().name)));
}

// The first case shifts by +5, the second corrects nothing. The case names become part of the test
// names and picture files, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Chart, CalibrationChartSlope,
    testing::Values(ChartCase{"TwoEqualPoints", {50, 55, 50, 55}},
                    ChartCase{"TwoEqualPointsNothingCorrected", {30, 30, 30, 30}}),
    [](const testing::TestParamInfo<ChartCase>& info) { return info.param.name; });

TEST_F(CalibrationWizardTest, LettersInAValueFieldAreRefusedWithAMessage)
{
    QString message;
    int stepAfter = 0;
    double fieldAfter = 0;
    WhenModal([&](QWidget* dialog) {
        auto* w = qobject_cast<QWizard*>(dialog);
        QApplication::setActiveWindow(w);
        for (int step = 1; step < CCalibrationWizard::StepSetLower; ++step)
            w->next();
        auto* field = Control<QLineEdit>(w->currentPage(), 1127);
        field->setFocus();
        field->selectAll();
        Type("abc");
        // Must come before next(), which does not return until the message box is answered.
        AnswerNextMessageBox(message);
        w->next();
        stepAfter = w->currentId();
        // A valid number this time, but left with Back, which does not take it over. Coming
        // forward again shows 10, not 35.
        field->setText("35");
        w->back();
        w->next();
        fieldAfter = ValueIn(w, 1127);
        // Closes the dialog so that the blocked RunCalibrationWizard returns, with false.
        w->reject();
    });
    EXPECT_FALSE(RunCalibrationWizard(config, nullptr));
    EXPECT_EQ(message, "Please enter a number.");
    EXPECT_EQ(stepAfter, CCalibrationWizard::StepSetLower);
    EXPECT_EQ(fieldAfter, 10) << "the refused and the unconfirmed entry changed nothing";
    EXPECT_TRUE(Unchanged());
}

TEST_F(CalibrationWizardTest, TypedValuesAndTheSpinBarStayInTheCalibrationRange)
{
    CCalibrationWizard wizard(config, nullptr);
    wizard.show();
    for (int step = 1; step < CCalibrationWizard::StepChooseLower; ++step)
        wizard.next();
    auto* field = Control<QLineEdit>(wizard.currentPage(), 1417);
    auto* bar = Control<CAdvScrollBar>(wizard.currentPage(), 1418);
    EXPECT_EQ(Control<QLabel>(wizard.currentPage(), 1419)->text(), config.GetUnitSymbol(2));
    // The cases run in order on one field, each starting from the value the last one left: 1000 is
    // cut to 120, up stays at 120, down gives 119, -1000 is cut to -20, and down stays at -20.
    const struct
    {
        const char* name;
        std::function<void()> act;
        double shown;
    } cases[] = {
        {"TypedAboveTheRange",
         [&] {
             // Next takes the value over and limits it; Back shows what was kept.
             field->setText("1000");
             wizard.next();
             wizard.back();
         },
         120},
        {"UpArrowRaisesByOneStep",
         [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 120},
        {"DownArrowLowersByOneStep",
         [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 119},
        {"TypedBelowTheRange",
         [&] {
             field->setText("-1000");
             wizard.next();
             wizard.back();
         },
         -20},
        {"NoLowerThanTheRange", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         -20},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(ValueIn(&wizard, 1417), c.shown) << c.name;
    }
    // The session holds the limited value too, not the -1000 that was typed.
    EXPECT_EQ(wizard.Session().Points().measuredLow, -20);
}

TEST_F(CalibrationWizardTest, WithoutAReadingThePointStartsFromItsSetting)
{
    // Makes the device deliver no value, so the step has to fall back on the point's setting, 10.
    inputs.ok = false;
    CCalibrationWizard wizard(config, nullptr);
    wizard.show();
    QString message;
    for (int step = 1; step < CCalibrationWizard::StepPrepareLower; ++step)
        wizard.next();
    // Armed only now, since the message appears on the step from preparing to choosing the lower
    // point.
    AnswerNextMessageBox(message);
    wizard.next();
    EXPECT_EQ(wizard.currentId(), CCalibrationWizard::StepChooseLower);
    EXPECT_EQ(message, "The measuring device delivers no value for this channel now. The value "
                       "shown is the one set before.");
    EXPECT_EQ(ValueIn(&wizard, 1417), 10);
}

// Going Back to before a measured point and Next again reads the device anew
// only for a point the user did not set; a value the user typed stays.
TEST_F(CalibrationWizardTest, BackAndNextKeepAMeasuredValueTheUserTyped)
{
    CCalibrationWizard wizard(config, nullptr);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    inputs.value = 40;
    for (int step = 1; step < CCalibrationWizard::StepChooseLower; ++step)
        wizard.next();
    ASSERT_EQ(wizard.currentId(), CCalibrationWizard::StepChooseLower);
    EXPECT_EQ(ValueIn(&wizard, 1417), 40);
    auto* field = Control<QLineEdit>(wizard.currentPage(), 1417);
    field->setFocus();
    field->selectAll();
    Type("33");
    // Next takes over the typed 33. The two Backs then lead to the page before the reading, so
    // that the next step forward could read again.
    wizard.next();
    wizard.back();
    wizard.back();
    ASSERT_EQ(wizard.currentId(), CCalibrationWizard::StepPrepareLower);
    // Differs from both 40 and 33, so a fresh reading would show at once.
    inputs.value = 50;
    wizard.next();
    EXPECT_EQ(ValueIn(&wizard, 1417), 33) << "the typed value stays";
    EXPECT_EQ(wizard.Session().Points().measuredLow, 33);

    // The upper point was taken as the device gave it: going back reads it anew.
    wizard.next();
    wizard.next();
    // Set while the upper point is being prepared, one step before it is read.
    inputs.value = 80;
    wizard.next();
    ASSERT_EQ(wizard.currentId(), CCalibrationWizard::StepChooseUpper);
    EXPECT_EQ(ValueIn(&wizard, 1421), 80);
    wizard.next();
    wizard.back();
    wizard.back();
    inputs.value = 85;
    wizard.next();
    EXPECT_EQ(ValueIn(&wizard, 1421), 85) << "an untouched reading follows the device";

    // A value moved with the spin bar is the user's too.
    Control<CAdvScrollBar>(wizard.currentPage(), 1422)
        ->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One step up from the reading of 85.
    EXPECT_EQ(ValueIn(&wizard, 1421), 86);
    wizard.next();
    wizard.back();
    wizard.back();
    // A fresh reading would show 70; the 86 set with the bar must stay.
    inputs.value = 70;
    wizard.next();
    EXPECT_EQ(ValueIn(&wizard, 1421), 86);
}

TEST_F(CalibrationWizardTest, CancelAndEscapeChangeNothing)
{
    // The second round uses the same configuration, so it also depends on the first having left it
    // untouched.
    for (const bool escape : {false, true}) {
        bool closed = false;
        WhenModal([&](QWidget* dialog) {
            auto* w = qobject_cast<QWizard*>(dialog);
            // Goes through all entries for the Tank with values other than its stored ones, so
            // anything written before Finish would show in Unchanged().
            WalkToTheEnd(w, 1, {10, 12, 90, 88});
            if (escape)
                Key(w, Qt::Key_Escape);
            else
                w->button(QWizard::CancelButton)->click();
            // Noted before the fallback below, which closes a dialog that ignored the key or
            // button. Otherwise RunCalibrationWizard would never return and the test would hang
            // instead of failing.
            closed = !w->isVisible();
            if (!closed)
                w->reject();
        });
        EXPECT_FALSE(RunCalibrationWizard(config, nullptr)) << escape;
        EXPECT_TRUE(closed) << escape;
        EXPECT_TRUE(Unchanged()) << escape;
    }
}

} // namespace
