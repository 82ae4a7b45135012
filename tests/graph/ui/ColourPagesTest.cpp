// The Colors and Graph Lines pages on the offscreen platform, driven through their control
// ids: what they show, what the colour chooser, Default and All Default do, and what they
// give back.
#include "graph/ui/ColoursPage.h"
#include "graph/ui/GraphLinesPage.h"

#include "channels/ChanConf.h"
#include "device/ui/ModalDriver.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::WhenModal;

// Drives both pages as a user would: a test builds a page from filled values, selects rows and
// clicks buttons by control id, then compares Values() with what the preview or the line type list
// shows. The colour chooser runs inside the click that opens it, so its answer is queued with
// WhenModal before that click. Custom colours travel through QColorDialog's static slots, which
// the whole process shares. The Graph Lines tests also write the page's values back into the
// channel configuration and the settings.
constexpr std::int32_t Red = RgbColour(255, 0, 0);
constexpr std::int32_t Teal = RgbColour(0, 128, 128);
constexpr std::int32_t Olive = RgbColour(128, 128, 0);

void Click(QWidget* page, int id)
{
    QTest::mouseClick(Control<QPushButton>(page, id), Qt::LeftButton);
}

// Sets the current row directly instead of clicking it, so a row that is scrolled out of view can
// be chosen as well.
void Select(QWidget* page, int list, int row)
{
    QListWidget* widget = Control<QListWidget>(page, list);
    widget->setCurrentRow(row);
}

// Answers the next colour chooser with OK and `colour`, after putting `custom` into its
// custom colour 5; records the custom colour 0 it was opened with.
void ChooseInChooser(std::int32_t colour, std::int32_t custom, QColor* offeredCustom0)
{
    // Captures by value because the answer runs after this function has returned. `offeredCustom0`
    // must therefore stay alive until the click that opens the chooser is over.
    WhenModal([=](QWidget* widget) {
        auto* chooser = qobject_cast<QColorDialog*>(widget);
        ASSERT_NE(chooser, nullptr);
        *offeredCustom0 = QColorDialog::customColor(0);
        // The slot is static, so the page can still read this colour once the chooser has closed.
        QColorDialog::setCustomColor(5, ToQColor(custom));
        chooser->setCurrentColor(ToQColor(colour));
        chooser->accept();
    });
}

// Changes custom colour 5 to red before cancelling, so that a page which took over custom colours
// from a cancelled chooser would be noticed.
void CancelChooser()
{
    WhenModal([](QWidget* widget) {
        QColorDialog::setCustomColor(5, Qt::red);
        qobject_cast<QDialog*>(widget)->reject();
    });
}

// The colour in the middle of a preview control.
std::int32_t PreviewCentre(QWidget* page, int id)
{
    QWidget* preview = Control<QWidget>(page, id);
    // Samples half way across but always at row 8 from the top. grab() renders the widget even
    // when the page was never shown.
    const QColor colour = preview->grab().toImage().pixelColor(preview->width() / 2, 8);
    return RgbColour(colour.red(), colour.green(), colour.blue());
}

// Defaults everywhere except object 2, with all custom colours Teal, so a test can tell a value it
// passed in from one the page made up.
ColourPageValues SomeColours()
{
    ColourPageValues values = FillColourPage(ColourSettings());
    values.colours[2] = Olive;
    values.customColours.fill(Teal);
    return values;
}

TEST(ColoursPage, ListsTheObjectsAndPreviewsTheSelection)
{
    CAppColDialogPage page(SomeColours());
    page.resize(page.sizeHint());
    EXPECT_EQ(page.windowTitle(), "Colors");
    QListWidget* objects = Control<QListWidget>(&page, 1185);
    ASSERT_EQ(objects->count(), ColourObjectCount);
    EXPECT_EQ(objects->item(0)->text(), "Current data bar, channel name");
    EXPECT_EQ(objects->item(30)->text(), "Graph window, comment text");
    EXPECT_EQ(objects->currentRow(), 0);
    // The preview only displays a colour, so it takes no input.
    EXPECT_FALSE(Control<QWidget>(&page, 1184)->isEnabled());
    Select(&page, 1185, 2);
    EXPECT_EQ(PreviewCentre(&page, 1184), Olive);
}

TEST(ColoursPage, ChangeTakesTheChosenColourAndTheChoosersCustomColours)
{
    CAppColDialogPage page(SomeColours());
    Select(&page, 1185, 7);
    QColor offered;
    // Has to come before the click: the click does not return until the chooser is answered.
    ChooseInChooser(Red, Olive, &offered);
    Click(&page, 1181);
    EXPECT_EQ(offered, ToQColor(Teal)) << "the page's own custom colours are offered";
    EXPECT_EQ(page.Values().colours[7], Red);
    EXPECT_EQ(PreviewCentre(&page, 1184), Red);
    EXPECT_TRUE(page.Values().customChanged);
    EXPECT_EQ(page.Values().customColours[5], Olive);
    // The neighbouring slot keeps the page's own colour; only slot 5 was edited in the chooser.
    EXPECT_EQ(page.Values().customColours[4], Teal);

    // Second round on the same page: row 7 stays Red and slot 5 stays Olive, although the
    // cancelled chooser had put red there.
    CancelChooser();
    Click(&page, 1181);
    EXPECT_EQ(page.Values().colours[7], Red);
    EXPECT_EQ(page.Values().customColours[5], Olive);
}

TEST(ColoursPage, DefaultAndAllDefault)
{
    ColourPageValues values = SomeColours();
    // No object starts at the colour Default should give, so row 3 still being Teal proves that
    // Default touched the selected row alone.
    values.colours.fill(Teal);
    CAppColDialogPage page(values);
    Select(&page, 1185, 2);
    Click(&page, 1182);
    EXPECT_EQ(page.Values().colours[2], ColourSettings::GetDefaultColour(2));
    EXPECT_EQ(page.Values().colours[3], Teal);
    EXPECT_EQ(PreviewCentre(&page, 1184), ColourSettings::GetDefaultColour(2));
    Click(&page, 1183);
    for (int i = 0; i < ColourObjectCount; ++i)
        EXPECT_EQ(page.Values().colours[std::size_t(i)], ColourSettings::GetDefaultColour(i)) << i;
    // Resetting objects does not count as a change of the custom colours.
    EXPECT_FALSE(page.Values().customChanged);
}

// Channels 0 and 4 on; channel 0's value curve solid and 2 wide, channel 4's value curve dashed and
// 2 wide, which no line type is.
struct GraphLinesFixture
{
    // With two channels on, the object list has channel 0 in rows 0 to 4, channel 4 in rows 5 to 9
    // and the grid lines from row 10. A line style is given as colour, pen style and width.
    GraphLinesFixture()
    {
        config.SetChannelOn(0, true);
        config.SetChannelOn(4, true);
        config.SetChannelName(0, "Inside");
        config.SetChannelName(4, "Outside");
        config.SetLineStyle(0, 0, {Red, 0, 2});
        config.SetLineStyle(4, 0, {Olive, 1, 2});
        settings.GetCustomColours().fill(Teal);
    }
    CChannelConfig config;
    ColourSettings settings;
};

TEST(GraphLinesPage, ListsObjectsAndShowsTheirLineTypes)
{
    GraphLinesFixture f;
    CCurveColDialogPage page(FillGraphLinesPage(f.config, f.settings, true), f.config);
    EXPECT_EQ(page.windowTitle(), "Graph Lines");
    QListWidget* objects = Control<QListWidget>(&page, 1052);
    QListWidget* types = Control<QListWidget>(&page, 1053);
    // Two channels with five lines each, and three grid lines: 2 * 5 + 3 = 13.
    ASSERT_EQ(objects->count(), 13);
    const char* const texts[] = {"Outside, inside limits", "Outside, above upper limit",
                                 "Outside, under lower limit", "Outside, upper limit",
                                 "Outside, lower limit"};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(objects->item(5 + kind)->text(), texts[kind]);
    EXPECT_EQ(objects->item(10)->text(), "Grid lines time axis");
    EXPECT_EQ(types->count(), 7);
    EXPECT_EQ(types->visualItemRect(types->item(1)).height(), 20);
    EXPECT_TRUE(Control<QCheckBox>(&page, 1050)->isChecked());
    EXPECT_EQ(objects->currentRow(), 0);
    EXPECT_EQ(types->currentRow(), 1); // channel 0's curve: solid, 2 wide

    // A style that matches no line type shows type 0 and is kept as it is.
    Select(&page, 1052, 5);
    EXPECT_EQ(types->currentRow(), 0);
    Select(&page, 1052, 10);
    EXPECT_EQ(types->currentRow(), 3); // grid lines: dash, 1 wide
    // Showing type 0 for row 5 was display only; selecting the row and leaving it wrote nothing
    // back.
    EXPECT_EQ(page.Values().objects[5].style, (LineStyle{Olive, 1, 2}));
}

TEST(GraphLinesPage, EditsReachTheObjectAndAreReadAtOk)
{
    GraphLinesFixture f;
    CCurveColDialogPage page(FillGraphLinesPage(f.config, f.settings, false), f.config);
    // Row 6 is 5 + 1: the second line of channel 4, drawn above its upper limit.
    Select(&page, 1052, 6);
    QColor offered;
    ChooseInChooser(Red, Olive, &offered);
    Click(&page, 1047);
    EXPECT_EQ(offered, ToQColor(Teal));
    Select(&page, 1053, 4); // dot, 1 wide
    QTest::mouseClick(Control<QCheckBox>(&page, 1050), Qt::LeftButton);
    // No further selection: the sheet's OK reads the page.
    const GraphLinesValues& values = page.Values();
    // The chooser gave the colour and the type list gave pen style 2 and width 1; picking a type
    // keeps the colour chosen before.
    EXPECT_EQ(values.objects[6].style, (LineStyle{Red, 2, 1}));
    EXPECT_TRUE(values.showDaylightSaving);
    EXPECT_TRUE(values.customChanged);
    EXPECT_EQ(values.customColours[5], Olive);
    EXPECT_EQ(values.objects[5].style, (LineStyle{Olive, 1, 2}));

    // Object 6 has to land in channel 4's line style 1, the reverse of the row arithmetic used to
    // select it.
    ApplyGraphLinesPage(values, f.config, f.settings);
    EXPECT_EQ(f.config.GetLineStyle(4, 1), (LineStyle{Red, 2, 1}));
    EXPECT_EQ(f.settings.GetCustomColours()[5], Olive);
}

TEST(GraphLinesPage, DefaultAndAllDefault)
{
    GraphLinesFixture f;
    // Solid and 3 wide is line type 2, unlike the default grid line, so Default has a visible
    // effect on the type list.
    f.settings.SetGridLine(0, Red, 0, 3);
    CCurveColDialogPage page(FillGraphLinesPage(f.config, f.settings, false), f.config);
    QListWidget* types = Control<QListWidget>(&page, 1053);
    Select(&page, 1052, 10);
    EXPECT_EQ(types->currentRow(), 2);
    // An edit made on the page itself is undone by Default too, not just the style the page was
    // filled with.
    Select(&page, 1053, 6);
    Click(&page, 1048);
    EXPECT_EQ(page.Values().objects[10].style, ColourSettings::GetDefaultGridLine(0));
    EXPECT_EQ(types->currentRow(), 3);
    EXPECT_EQ(page.Values().objects[5].style, (LineStyle{Olive, 1, 2}));

    Select(&page, 1052, 5);
    // Row 5 is selected so that the type list must follow the reset: from type 0, shown for the
    // unmatched dashed style, to type 1.
    Click(&page, 1049);
    EXPECT_EQ(page.Values().objects[5].style, GetDefaultChannelLineStyle(4, 0));
    EXPECT_EQ(types->currentRow(), 1);
    EXPECT_FALSE(page.Values().customChanged);
}

TEST(OptionsColourPages, Screenshots)
{
    GraphLinesFixture f;
    CAppColDialogPage colours(FillColourPage(f.settings));
    CCurveColDialogPage lines(FillGraphLinesPage(f.config, f.settings, true), f.config);
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    // The numbers serve only to name the pictures and to label failures.
    const std::pair<QWidget*, int> pages[] = {{&colours, 5012}, {&lines, 5022}};
    for (const auto& [page, id] : pages) {
        page->show();
        page->adjustSize();
        // A button narrower than its size hint would cut off its caption. The widths are read
        // after show() and adjustSize(), when the layout has placed the buttons.
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width())
                << id << qPrintable(button->objectName());
        EXPECT_TRUE(page->grab().save(testing_support::BinDir() +
                                      QStringLiteral("/../screenshots/dialog-%1.png").arg(id)));
    }
}

} // namespace
