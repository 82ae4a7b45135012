// The Update Interval page on the offscreen platform: the slider and the field beside it, the
// device model's range, typed seconds, and the refusal of a field that holds no number.
#include "mainwnd/ui/UpdateIntervalPage.h"

#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

QSlider* Slider(QWidget* page)
{
    return Control<QSlider>(page, 1377);
}
QLineEdit* Field(QWidget* page)
{
    return Control<QLineEdit>(page, 1376);
}
// Replaces the text and presses Return, which ends the edit as a user would. The field's text is
// then taken over by the page without a click elsewhere.
void Type(QWidget* page, const char* text)
{
    page_testing::Retype(Field(page), QString::fromUtf8(text));
    QTest::keyClick(Field(page), Qt::Key_Return);
}

// One run of the page over the range 1 to 60: the seconds it opens with, what is done to it, and
// what the slider, the field and Values() must then agree on.
struct IntervalCase
{
    const char* name;
    int initial;
    std::function<void(QWidget*)> act;
    int seconds;       // given back
    const char* shown; // in the field afterwards
};

// Lets googletest print the case by its name.
void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateIntervalPageRun : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(UpdateIntervalPageRun, GivesBackTheSeconds)
{
    const IntervalCase& c = GetParam();
    CUpdateIntervalPage page(c.initial, 1, 60);
    page.show();
    c.act(&page);
    // Validate comes before Values, in the order in which a page is accepted. It must also pass
    // for typed numbers out of range, since those are clamped and not refused.
    EXPECT_TRUE(page.Validate());
    EXPECT_EQ(page.Values().seconds, c.seconds);
    EXPECT_EQ(Slider(&page)->value(), c.seconds);
    EXPECT_EQ(Field(&page)->text(), QString::fromUtf8(c.shown));
}

// Numbers out of range move to the nearer end: 90 and 300 become 60, and 0 becomes 1. The unit may
// be typed along, so " 25 seconds" reads as 25, and the field always shows "Seconds", even for 1.
INSTANTIATE_TEST_SUITE_P(
    UpdateIntervalPage, UpdateIntervalPageRun,
    testing::Values(
        IntervalCase{"ShowsTheConfiguredSeconds", 7, [](QWidget*) {}, 7, "7 Seconds"},
        IntervalCase{"AnIntervalOutsideTheRangeIsClamped", 90, [](QWidget*) {}, 60, "60 Seconds"},
        IntervalCase{"TheSliderMovesTheField", 7,
                     [](QWidget* p) { QTest::keyClick(Slider(p), Qt::Key_Right); }, 8, "8 Seconds"},
        IntervalCase{"ATypedNumberMovesTheSlider", 7, [](QWidget* p) { Type(p, "12"); }, 12,
                     "12 Seconds"},
        IntervalCase{"TheFieldsOwnFormIsReadBack", 7, [](QWidget* p) { Type(p, " 25 seconds"); },
                     25, "25 Seconds"},
        IntervalCase{"ATypedNumberAboveTheMaximumIsClamped", 7, [](QWidget* p) { Type(p, "300"); },
                     60, "60 Seconds"},
        IntervalCase{"ATypedNumberBelowTheMinimumIsClamped", 7, [](QWidget* p) { Type(p, "0"); }, 1,
                     "1 Seconds"}),
    [](const testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

TEST(UpdateIntervalPage, LettersInTheFieldAreRefusedWithTheRange)
{
    // The whole text has to be an integer: "5x" and "1.5" begin with a digit and are refused all
    // the same, and so is an empty field.
    for (const char* typed : {"ten", "5x", "", "1.5"}) {
        // Each text gets a new page. The range 2 to 30 differs from that of the other tests, so
        // the message must take its limits from the page.
        CUpdateIntervalPage page(4, 2, 30);
        page.show();
        Type(&page, typed);
        QString message;
        // Set up before Validate, because the box opens during that call. Its text is in `message`
        // afterwards.
        page_testing::AnswerNextMessageBox(message);
        EXPECT_FALSE(page.Validate()) << typed;
        EXPECT_EQ(message, FormatString(61713, "2", "30")) << typed;
        EXPECT_EQ(message, "Please enter an integer between 2 and 30.");
        EXPECT_EQ(Field(&page)->text(), QString::fromUtf8(typed)) << "left for the user to mend";
        // A refused text leaves the last good value, here the 4 the page opened with.
        EXPECT_EQ(page.Values().seconds, 4) << typed;
    }
}

TEST(UpdateIntervalPage, Screenshot)
{
    CUpdateIntervalPage page(5, 1, 60);
    EXPECT_EQ(page.windowTitle(), "Update Interval");
    page_testing::SavePageScreenshot(page, 5027);
}

} // namespace
