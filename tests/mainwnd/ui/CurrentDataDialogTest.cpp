// The Current Data dialog on the offscreen platform: rows of the active channels, relay texts,
// column widths and live row updates.
#include "mainwnd/ui/CurrentDataDialog.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Opens CCurrentDataDialog over a default channel configuration and compares the cells of its list
// with texts built from that same configuration. The dialog makes one row per active channel when
// it is constructed, so a test switches channels and assigns relays first. Later changes reach a
// row through UpdateRow, which finds it by channel number, not by row. Controls are looked up by
// their numeric ids, such as 1220 for the list.
class CurrentDataDialogTest : public testing::Test
{
protected:
    CurrentDataDialogTest() : config(ChannelConfigContext{0, {}, {}, nullptr, nullptr, {}})
    {
        config.ResetToDefaults();
        for (int ch = 0; ch < ChannelCount; ++ch) {
            if (config.IsChannelOn(ch))
                active.push_back(ch);
        }
        symbols.Load(config);
    }

    static QTreeWidget* List(QDialog& dialog) { return Control<QTreeWidget>(&dialog, 1220); }

    static QString Cell(QDialog& dialog, int row, int column)
    {
        // The row must exist: topLevelItem returns null for any other.
        return List(dialog)->topLevelItem(row)->text(column);
    }

    QString ValueText(int ch, double baseValue) const
    {
        QString text;
        // Takes a value in the base unit, as UpdateRow does, and converts it to the display unit
        // before formatting.
        config.FormatValueWithUnit(ch, config.ToDisplayUnit(ch, baseValue), &text);
        return text;
    }

    CChannelConfig config;
    CChannelSymbols symbols;
    std::vector<int> active;
};

TEST_F(CurrentDataDialogTest, ListsEveryActiveChannelInOrder)
{
    ASSERT_GE(active.size(), 3u);
    // Switching off the second channel leaves a gap in the channel numbers, so row 1 must show
    // what was active[2]. The three channels asserted above make sure there is a row on each side
    // of the gap.
    config.SetChannelOn(active[1], false);
    active.erase(active.begin() + 1);

    CCurrentDataDialog dialog(config, symbols);
    QTreeWidget* list = List(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Current Data");
    QTreeWidgetItem* header = list->headerItem();
    EXPECT_EQ(header->text(0), LoadString(5822));
    EXPECT_EQ(header->text(1), LoadString(5827));
    EXPECT_EQ(header->text(2), LoadString(5823));
    ASSERT_EQ(list->topLevelItemCount(), int(active.size()));
    for (int row = 0; row < int(active.size()); ++row) {
        const int ch = active[std::size_t(row)];
        QTreeWidgetItem* item = list->topLevelItem(row);
        // The row carries its channel number as hidden item data, because row and channel differ
        // once a channel is off.
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), ch);
        EXPECT_EQ(item->text(0), config.GetChannelName(ch));
        EXPECT_EQ(item->text(1), ValueText(ch, config.GetCachedValue(ch)));
        EXPECT_FALSE(item->icon(0).isNull()) << "channel " << ch;
    }
}

struct RelayCase
{
    int relay;
    int state;
    unsigned textId; // 0: no relay
};

class RelayColumn : public CurrentDataDialogTest, public testing::WithParamInterface<RelayCase>
{
};

TEST_P(RelayColumn, ShowsTheRelayNumberAndState)
{
    const RelayCase& c = GetParam();
    config.SetRelay(active[0], c.relay);
    // Relay 0 stands for no relay and has no state to set.
    if (c.relay > 0)
        config.SetRelayState(c.relay, c.state);
    CCurrentDataDialog dialog(config, symbols);
    const QString expected =
        c.textId == 0 ? LoadString(5824) : FormatString(c.textId, QString::number(c.relay));
    EXPECT_EQ(Cell(dialog, 0, 2), expected);
}

// Relay 3 is tried in both states: 1 gives text 5826 and 0 gives 5825, each with the relay number
// filled in. Relay 0 gives the fixed text 5824.
INSTANTIATE_TEST_SUITE_P(States, RelayColumn,
                         testing::Values(RelayCase{0, 0, 0}, RelayCase{3, 1, 5826},
                                         RelayCase{3, 0, 5825}, RelayCase{8, 1, 5826}));

TEST_F(CurrentDataDialogTest, UpdateRowChangesOnlyThatChannelsRow)
{
    ASSERT_GE(active.size(), 3u);
    const int target = active[1];
    config.SetRelay(target, 2);
    CCurrentDataDialog dialog(config, symbols);
    const int rows = List(dialog)->topLevelItemCount();
    QStringList before;
    // Value and relay text are kept as one string per row; section('|', 0, 0) below takes the
    // value part out again.
    for (int row = 0; row < rows; ++row)
        before << Cell(dialog, row, 1) + '|' + Cell(dialog, row, 2);

    // The relay state has to be set before UpdateRow, which is given just the value and takes the
    // relay text from the configuration.
    config.SetRelayState(2, 1);
    dialog.UpdateRow(target, 23.5);
    for (int row = 0; row < rows; ++row) {
        if (row == 1) {
            EXPECT_EQ(Cell(dialog, row, 1), ValueText(target, 23.5));
            // Makes sure that 23.5 reads differently from the first text; otherwise the check
            // above could pass without any update.
            EXPECT_NE(Cell(dialog, row, 1), before[row].section('|', 0, 0));
            EXPECT_EQ(Cell(dialog, row, 2), FormatString(5826, "2"));
        } else {
            EXPECT_EQ(Cell(dialog, row, 1) + '|' + Cell(dialog, row, 2), before[row]) << row;
        }
        EXPECT_EQ(Cell(dialog, row, 0), config.GetChannelName(active[std::size_t(row)]));
    }
}

TEST_F(CurrentDataDialogTest, UpdateOfAChannelWithoutRowChangesNothing)
{
    // Switched off before the dialog is built, so this channel gets no row and row 0 belongs to
    // the next active one. An update that fell back to the first row would show there.
    config.SetChannelOn(active[0], false);
    CCurrentDataDialog dialog(config, symbols);
    const QString first = Cell(dialog, 0, 1);
    dialog.UpdateRow(active[0], 42.0);
    dialog.UpdateRow(-1, 42.0);
    EXPECT_EQ(Cell(dialog, 0, 1), first);
}

TEST_F(CurrentDataDialogTest, ColumnsHoldTheWidestTexts)
{
    CCurrentDataDialog dialog(config, symbols);
    // The list has its final size only once the dialog is on screen, and the viewport check below
    // depends on it.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = List(dialog);
    const QFontMetrics metrics(list->font());
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The widest text is chosen by its width in pixels in the list's own font, not by its length.
    // The name column adds 44 to it and the value column 20.
    EXPECT_EQ(list->columnWidth(0), width(config.WidestChannelName(width)) + 44);
    EXPECT_EQ(list->columnWidth(1), width(config.WidestValueText(width)) + 20);
    // The four digits of "1000" reserve more room than the relay numbers used in these tests need.
    EXPECT_EQ(list->columnWidth(2), width(FormatString(5825, "1000")));
    // All three columns are in view without scrolling sideways.
    EXPECT_GE(list->viewport()->width(),
              list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2));
}

TEST_F(CurrentDataDialogTest, OkClosesTheDialog)
{
    CCurrentDataDialog dialog(config, symbols);
    dialog.show();
    // Button id 1 is OK. The click is delivered at once, so the dialog must already be hidden at
    // the next line.
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
