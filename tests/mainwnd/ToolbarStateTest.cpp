// The toolbar's stored button list: defaults, the old numbering of early profiles, limits.
#include "mainwnd/ToolbarState.h"
#include "shell/Profile.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Feeds CToolbarState with button lists stored in a CProfile and checks what Load makes of them
// and what Save writes back. A list is a count under Buttons plus numbered Command and Symbol
// keys. StyleID 1 marks commands stored by their present numbers; without it they are old numbers,
// which Load translates through the table kToolbarCommands. The last test checks that table
// itself, since the translation needs its numbers to be unique.
const QString kToolbar = "Toolbar";

TEST(ToolbarState, WithoutASectionTheDefaultListIsSavedInFull)
{
    CProfile profile;
    CToolbarState state;
    state.Load(profile);
    ASSERT_EQ(state.GetButtons().size(), 27u);
    EXPECT_EQ(state.GetButtonSize(), 0);
    EXPECT_EQ(state.GetButtons().front(), (ButtonEntry{57601, 0}));
    EXPECT_EQ(state.GetButtons()[1], (ButtonEntry{kEmptySpaceCommand, 59}));
    EXPECT_EQ(state.GetButtons()[24], (ButtonEntry{32814, 49}));
    EXPECT_EQ(state.GetButtons().back(), (ButtonEntry{57667, 55}));

    state.Save(profile);
    EXPECT_EQ(profile.GetInt(kToolbar, "Size", -1), 0);
    EXPECT_EQ(profile.GetInt(kToolbar, "Buttons", -1), 27);
    EXPECT_EQ(profile.GetInt(kToolbar, "StyleID", -1), 1);
    // The keys count from 0, so the last of the 27 buttons is number 26.
    EXPECT_EQ(profile.GetInt(kToolbar, "Command26", -1), 57667);
    EXPECT_EQ(profile.GetInt(kToolbar, "Symbol26", -1), 55);

    CToolbarState again;
    again.Load(profile);
    EXPECT_EQ(again.GetButtons(), state.GetButtons());
}

TEST(ToolbarState, AnUnfilledStateWritesNothing)
{
    CProfile profile;
    // No Load came first. Save must leave the profile alone here, because a stored count of 0
    // would be read later as a toolbar emptied on purpose.
    CToolbarState().Save(profile);
    EXPECT_FALSE(profile.HasKey(kToolbar, "Buttons"));
}

TEST(ToolbarState, AnEmptyStoredListStaysEmptyAndOddSizesAreSmall)
{
    CProfile profile;
    // A stored 0 is not the same as a missing key: the missing key brings the default list, the 0
    // keeps the toolbar empty.
    profile.WriteInt(kToolbar, "Buttons", 0);
    profile.WriteInt(kToolbar, "Size", 5);
    CToolbarState state;
    state.Load(profile);
    EXPECT_TRUE(state.GetButtons().empty());
    EXPECT_EQ(state.GetButtonSize(), 0);
    state.Save(profile);
    EXPECT_EQ(profile.GetInt(kToolbar, "Size", -1), 0);
}

TEST(ToolbarState, OldNumbersAreTranslatedAndOutOfRangeOnesDropped)
{
    CProfile profile;
    profile.WriteInt(kToolbar, "Buttons", 5);
    // No StyleID: the commands are old numbers (table rows with row 50, Pressure, left out).
    const int numbers[] = {50, 61, 12, -1, 0};
    for (int i = 0; i < 5; ++i) {
        profile.WriteInt(kToolbar, QString("Command%1").arg(i), numbers[i]);
        profile.WriteInt(kToolbar, QString("Symbol%1").arg(i), 100 + i);
    }
    CToolbarState state;
    state.Load(profile);
    // 61 and -1 lie outside the old numbers 0 to 59 and are dropped together with their symbols
    // 101 and 103. The others keep their own symbols: old number 12 was third in the list, so it
    // keeps 102.
    const std::vector<ButtonEntry> expected = {{32809, 100}, {32807, 102}, {0, 104}};
    EXPECT_EQ(state.GetButtons(), expected);
}

TEST(ToolbarState, NewNumbersAreTakenAsStoredAndAtMost200Read)
{
    CProfile profile;
    profile.WriteInt(kToolbar, "Buttons", 250);
    // Without this mark 32818 would be taken for an old number out of range, and the list would
    // come out empty.
    profile.WriteInt(kToolbar, "StyleID", 1);
    for (int i = 0; i < 250; ++i)
        profile.WriteInt(kToolbar, QString("Command%1").arg(i), 32818);
    CToolbarState state;
    state.Load(profile);
    // Calibrate is never offered, but a stored one stays a button.
    ASSERT_EQ(state.GetButtons().size(), 200u);
    EXPECT_EQ(state.GetButtons().front().command, 32818);
}

TEST(ToolbarState, TheCommandTableIsConsistent)
{
    std::set<int> commands;
    std::set<int> oldNumbers;
    for (const ToolbarCommandRow& row : kToolbarCommands) {
        EXPECT_TRUE(commands.insert(row.command).second) << row.command;
        // A negative oldNumber means that the command had no number in the old scheme, so such
        // rows may repeat it.
        if (row.oldNumber >= 0) {
            EXPECT_TRUE(oldNumbers.insert(row.oldNumber).second) << row.oldNumber;
        }
        EXPECT_EQ(FindToolbarCommand(row.command), &row);
    }
    // 60 different numbers, none negative and the largest 59, can only be 0 to 59 without a gap.
    EXPECT_EQ(oldNumbers.size(), 60u);
    EXPECT_EQ(*oldNumbers.rbegin(), 59);
    EXPECT_EQ(FindToolbarCommand(4711), nullptr);
}

} // namespace
