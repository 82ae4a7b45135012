// The toolbar's stored state and its command table; see ToolbarState.h.
#include "mainwnd/ToolbarState.h"

#include "shell/Profile.h"

#include <QString>
#include <algorithm>

const std::array<ToolbarCommandRow, kToolbarCommandRows> kToolbarCommands = {{
    {0, 5802, 0, 0},       {kEmptySpaceCommand, 5803, 59, 1},
    {57601, 5781, 0, 2},   {57602, 5779, 1, 3},
    {57603, 5785, 2, 4},   {57604, 5786, 3, 5},
    {57606, 5784, 5, 6},   {57609, 5783, 6, 7},
    {57607, 5782, 7, 8},   {32810, 5780, 8, 9},
    {57665, 5751, 9, 10},  {57634, 5775, 10, 11},
    {32807, 5776, 4, 12},  {32822, 5800, 11, 13},
    {32823, 5801, 12, 14}, {32821, 5799, 13, 15},
    {32820, 5798, 14, 16}, {32819, 5797, 57, 17},
    {32818, 5796, 15, 18}, {59392, 5806, 16, 19},
    {59393, 5805, 17, 20}, {32825, 5804, 18, 21},
    {57648, 5809, 19, 22}, {57650, 5808, 20, 23},
    {57651, 5810, 21, 24}, {57649, 5807, 22, 25},
    {32786, 5754, 23, 26}, {32790, 5758, 24, 27},
    {32794, 5762, 25, 28}, {32791, 5759, 26, 29},
    {32793, 5761, 27, 30}, {32792, 5760, 28, 31},
    {32795, 5763, 29, 32}, {32800, 5768, 30, 33},
    {32796, 5764, 31, 34}, {32798, 5766, 32, 35},
    {32797, 5765, 33, 36}, {32799, 5767, 34, 37},
    {32801, 5769, 35, 38}, {32806, 5774, 36, 39},
    {32802, 5770, 37, 40}, {32804, 5772, 38, 41},
    {32803, 5771, 39, 42}, {32805, 5773, 40, 43},
    {32789, 5757, 41, 44}, {32784, 5752, 42, 45},
    {32785, 5753, 43, 46}, {32788, 5756, 44, 47},
    {32787, 5755, 45, 48}, {32808, 5777, 46, 49},
    {32826, 6172, 60, -1}, {32809, 5778, 47, 50},
    {32812, 5789, 48, 51}, {32814, 5791, 49, 52},
    {32816, 5794, 50, 53}, {32813, 5790, 51, 54},
    {32815, 5792, 52, 55}, {32817, 5795, 53, 56},
    {32811, 5788, 54, 57}, {57667, 5787, 55, 58},
    {57664, 5750, 56, 59},
}};

namespace {

const QString kToolbar = QStringLiteral("Toolbar");
constexpr int kNoStoredList = 20000;
constexpr int kMaxStoredButtons = 200;

const ToolbarCommandRow* RowOfOldNumber(int number)
{
    if (number < 0)
        return nullptr;
    const auto row =
        std::find_if(kToolbarCommands.begin(), kToolbarCommands.end(),
                     [number](const ToolbarCommandRow& r) { return r.oldNumber == number; });
    return row == kToolbarCommands.end() ? nullptr : &*row;
}

} // namespace

const ToolbarCommandRow* FindToolbarCommand(int command)
{
    const auto row =
        std::find_if(kToolbarCommands.begin(), kToolbarCommands.end(),
                     [command](const ToolbarCommandRow& r) { return r.command == command; });
    return row == kToolbarCommands.end() ? nullptr : &*row;
}

std::vector<ButtonEntry> DefaultButtonList()
{
    static const int kCommands[] = {57601,
                                    kEmptySpaceCommand,
                                    32822,
                                    32823,
                                    kEmptySpaceCommand,
                                    32790,
                                    32794,
                                    32791,
                                    32793,
                                    kEmptySpaceCommand,
                                    32795,
                                    32800,
                                    32796,
                                    32798,
                                    32799,
                                    kEmptySpaceCommand,
                                    32801,
                                    32806,
                                    32802,
                                    32804,
                                    32805,
                                    kEmptySpaceCommand,
                                    32786,
                                    kEmptySpaceCommand,
                                    32814,
                                    kEmptySpaceCommand,
                                    57667};
    std::vector<ButtonEntry> buttons;
    for (const int command : kCommands)
        buttons.push_back({command, FindToolbarCommand(command)->image});
    return buttons;
}

void CToolbarState::Load(const CProfile& profile)
{
    SetButtonSize(profile.GetInt(kToolbar, QStringLiteral("Size"), 0));
    const int stored = profile.GetInt(kToolbar, QStringLiteral("Buttons"), kNoStoredList);
    std::vector<ButtonEntry> buttons;
    if (stored == kNoStoredList) {
        buttons = DefaultButtonList();
    } else {
        const int count = std::min(stored, kMaxStoredButtons);
        const bool oldNumbers = profile.GetInt(kToolbar, QStringLiteral("StyleID"), 0) == 0;
        for (int i = 0; i < count; ++i) {
            int command = profile.GetInt(kToolbar, QStringLiteral("Command%1").arg(i), 0);
            if (oldNumbers) {
                const ToolbarCommandRow* row = RowOfOldNumber(command);
                if (row == nullptr)
                    continue;
                command = row->command;
            }
            buttons.push_back(
                {command, profile.GetInt(kToolbar, QStringLiteral("Symbol%1").arg(i), 0)});
        }
    }
    SetButtons(std::move(buttons));
}

void CToolbarState::Save(CProfile& profile) const
{
    if (!m_filled)
        return;
    profile.WriteInt(kToolbar, QStringLiteral("Size"), m_size);
    profile.WriteInt(kToolbar, QStringLiteral("Buttons"), int(m_buttons.size()));
    profile.WriteInt(kToolbar, QStringLiteral("StyleID"), 1);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        profile.WriteInt(kToolbar, QStringLiteral("Command%1").arg(i), m_buttons[i].command);
        profile.WriteInt(kToolbar, QStringLiteral("Symbol%1").arg(i), m_buttons[i].image);
    }
}
