// The resource library's menus and accelerator tables: the parser, its refusals, and the
// menus the program ships.
#include "shell/MenuResource.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuResource, ParsesPopupsItemsSeparatorsAndNestedPopups)
{
    // A doubled quote inside quoted text stands for one quote, so the nested title reads Zoom
    // "Time". A comment may fill a line or follow an item.
    const MenuResource menu = ParseMenuResource(uR"(// a comment
POPUP "&File"
BEGIN
    MENUITEM "&Open...", 57601   // trailing comment
    MENUITEM SEPARATOR
    POPUP "Zoom ""Time"""
    BEGIN
        MENUITEM "&In", 32790
    END
END
POPUP "&Help"
BEGIN
END
)");
    ASSERT_EQ(menu.popups.size(), 2u);
    const MenuItemResource& file = menu.popups[0];
    EXPECT_EQ(file.text, "&File");
    // Separators and nested popups count as items of their parent, in file order, which makes
    // three here.
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].text, "&Open...");
    EXPECT_EQ(file.items[0].command, 57601);
    EXPECT_TRUE(file.items[1].separator);
    EXPECT_TRUE(file.items[2].IsPopup());
    EXPECT_EQ(file.items[2].text, "Zoom \"Time\"");
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_EQ(file.items[2].items[0].command, 32790);
    EXPECT_TRUE(menu.popups[1].items.empty());
    // Popup gives a pointer into the menu's own list, as the equal addresses show, so it is good
    // only while the menu lives. An index past the end gives a null pointer, not an exception.
    EXPECT_EQ(menu.Popup(1), &menu.popups[1]);
    EXPECT_EQ(menu.Popup(2), nullptr);
}

struct BrokenMenu
{
    const char* name;
    const char16_t* text;
};

class BrokenMenus : public testing::TestWithParam<BrokenMenu>
{
};

TEST_P(BrokenMenus, AreRefusedWithTheirLine)
{
    // FAIL ends the test when the text is accepted. An exception of another type is not caught
    // here and makes the test fail as well.
    try {
        ParseMenuResource(GetParam().text);
        FAIL() << "accepted";
    } catch (const CFlowException& e) {
        EXPECT_TRUE(e.Cause().contains("line")) << e.Cause().toStdString();
    }
}

// A command must be a number other than 0, so x1 and 0 are both refused, and a MENUITEM may stand
// only inside a POPUP.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMenus,
    testing::Values(BrokenMenu{"NoEnd", u"POPUP \"A\"\nBEGIN\nMENUITEM \"B\", 1\n"},
                    BrokenMenu{"NoBegin", u"POPUP \"A\"\nMENUITEM \"B\", 1\nEND\n"},
                    BrokenMenu{"OpenQuote", u"POPUP \"A\nBEGIN\nEND\n"},
                    BrokenMenu{"NoCommand", u"POPUP \"A\"\nBEGIN\nMENUITEM \"B\"\nEND\n"},
                    BrokenMenu{"BadCommand", u"POPUP \"A\"\nBEGIN\nMENUITEM \"B\", x1\nEND\n"},
                    BrokenMenu{"ZeroCommand", u"POPUP \"A\"\nBEGIN\nMENUITEM \"B\", 0\nEND\n"},
                    BrokenMenu{"ItemOutside", u"MENUITEM \"B\", 1\n"},
                    BrokenMenu{"Unknown", u"POPUP \"A\"\nBEGIN\nITEM \"B\", 1\nEND\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuResource, AcceleratorTablesPairKeysAndCommands)
{
    const auto table = ParseAcceleratorResource(u"// keys\n\"Ctrl+O\", 57601\n\"F1\", 57670\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].keys, "Ctrl+O");
    EXPECT_EQ(table[0].command, 57601);
    EXPECT_EQ(table[1].keys, "F1");
    // An unquoted key is refused, and an id without a menu throws instead of giving an empty menu.
    EXPECT_THROW(ParseAcceleratorResource(u"F1, 57670\n"), CFlowException);
    EXPECT_THROW(LoadMenuResource(4711), CFlowException);
}

// Walks the tree depth first, in menu order. Popups and separators add no command of their own;
// for the &File popup of the first test the result is 57601, 32790.
void CollectCommands(const MenuItemResource& popup, std::vector<int>& commands)
{
    for (const MenuItemResource& item : popup.items) {
        if (item.IsPopup())
            CollectCommands(item, commands);
        else if (!item.separator)
            commands.push_back(item.command);
    }
}

// Every item of the shipped menus has its status-bar prompt, so no item shows an empty
// status bar; the context menus are where the windows look for them.
TEST(MenuResource, ShippedMenusLoadAndEveryCommandHasItsPrompt)
{
    for (const int id : {5301, 5303, 5305}) {
        const MenuResource menu = LoadMenuResource(id);
        std::vector<int> commands;
        for (const MenuItemResource& popup : menu.popups)
            CollectCommands(popup, commands);
        // Guards the loop below, which would pass without checking anything if the menu came back
        // empty.
        EXPECT_GT(commands.size(), 10u) << id;
        // Only the part before the first line break counts as the prompt, so a text that starts
        // with a break fails.
        for (const int command : commands)
            EXPECT_FALSE(LoadString(unsigned(command)).section('\n', 0, 0).isEmpty())
                << "menu " << id << " command " << command;
    }
    const MenuResource context = LoadMenuResource(5301);
    ASSERT_EQ(context.popups.size(), 8u);
    // Each title is tied to its position, because Popup picks a menu by index; a moved or inserted
    // entry fails here.
    const QStringList expected = {"CURDATABAR", "TOOLBAR",    "AXISWNDLEFT", "AXISWNDRIGHT",
                                  "AXISWNDBOT", "AXISWNDTOP", "GRAPHWND",    "MAINWND"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(context.popups[std::size_t(i)].text, expected[i]);
    const auto keys = LoadAcceleratorResource(5303);
    EXPECT_EQ(keys.size(), 8u);
}

} // namespace
