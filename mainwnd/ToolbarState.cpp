// The toolbar's stored state and its command table; see ToolbarState.h.
#include "mainwnd/ToolbarState.h"

#include "ResourceIds.h"
#include "shell/Profile.h"

#include <QString>
#include <algorithm>

// Maps the profile's Toolbar section to a button list and back, with a fixed command table as the
// key. Load takes the size first, then either the stored list or the default one, and passes the
// result to SetButtons, which marks the state as filled; Save writes a filled state only. The
// table supplies the pictures of the default list and translates the numbers of old profiles into
// commands. Both lookups scan it from the top, so the order of the rows matters to neither.
const std::array<ToolbarCommandRow, kToolbarCommandRows> kToolbarCommands = {{
    {0, IdsToolbarSeparator, 0, 0},
    {kEmptySpaceCommand, IdsToolbarEmptySpace, 59, 1},
    {57601, IdsToolbarFileOpen, 0, 2},
    {57602, IdsToolbarFileClose, 1, 3},
    {57603, IdsToolbarFileSave, 2, 4},
    {57604, IdsToolbarFileSaveAs, 3, 5},
    {57606, IdsToolbarFilePrintSetup, 5, 6},
    {57609, IdsToolbarFilePrintPreview, 6, 7},
    {57607, IdsToolbarFilePrint, 7, 8},
    {32810, IdsToolbarFileProperties, 8, 9},
    {57665, IdsToolbarFileExit, 9, 10},
    {57634, IdsToolbarEditCopy, 10, 11},
    {32807, IdsToolbarEditImport, 4, 12},
    {32822, IdsToolbarMeasurementStartRecording, 11, 13},
    {32823, IdsToolbarMeasurementStopRecording, 12, 14},
    {32821, IdsToolbarMeasurementLimits, 13, 15},
    {32820, IdsToolbarMeasurementCurrentData, 14, 16},
    {32819, IdsToolbarMeasurementChannels, 57, 17},
    {32818, IdsToolbarToolsCalibrate, 15, 18},
    {59392, IdsToolbarViewToolbar, 16, 19},
    {59393, IdsToolbarViewStatusBar, 17, 20},
    {32825, IdsToolbarViewCurrentDataBar, 18, 21},
    {57648, IdsToolbarWindowNewWindow, 19, 22},
    {57650, IdsToolbarWindowCascade, 20, 23},
    {57651, IdsToolbarWindowTile, 21, 24},
    {57649, IdsToolbarWindowArrangeIcons, 22, 25},
    {32786, IdsToolbarGraphFormat, 23, 26},
    {32790, IdsToolbarGraphZoomTimeAxisIn, 24, 27},
    {32794, IdsToolbarGraphZoomTimeAxisOut, 25, 28},
    {32791, IdsToolbarGraphZoomTimeAxisMax, 26, 29},
    {32793, IdsToolbarGraphZoomTimeAxisMin, 27, 30},
    {32792, IdsToolbarGraphZoomTimeAxisMedium, 28, 31},
    {32795, IdsToolbarGraphZoomLeftAxisIn, 29, 32},
    {32800, IdsToolbarGraphZoomLeftAxisOut, 30, 33},
    {32796, IdsToolbarGraphZoomLeftAxisMax, 31, 34},
    {32798, IdsToolbarGraphZoomLeftAxisMin, 32, 35},
    {32797, IdsToolbarGraphZoomLeftAxisMedium, 33, 36},
    {32799, IdsToolbarGraphZoomLeftAxisAuto, 34, 37},
    {32801, IdsToolbarGraphZoomRightAxisIn, 35, 38},
    {32806, IdsToolbarGraphZoomRightAxisOut, 36, 39},
    {32802, IdsToolbarGraphZoomRightAxisMax, 37, 40},
    {32804, IdsToolbarGraphZoomRightAxisMin, 38, 41},
    {32803, IdsToolbarGraphZoomRightAxisMedium, 39, 42},
    {32805, IdsToolbarGraphZoomRightAxisAuto, 40, 43},
    {32789, IdsToolbarGraphZoomRange, 41, 44},
    {32784, IdsToolbarGraphNextComment, 42, 45},
    {32785, IdsToolbarGraphPreviousComment, 43, 46},
    {32788, IdsToolbarGraphComment, 44, 47},
    {32787, IdsToolbarGraphNumeric, 45, 48},
    {32808, IdsToolbarToolsInterface, 46, 49},
    {32826, IdsToolbarToolsPressure, 60, -1},
    {32809, IdsToolbarToolsOptions, 47, 50},
    {32812, IdsToolbarToolsOptionsColors, 48, 51},
    {32814, IdsToolbarToolsOptionsGraphLines, 49, 52},
    {32816, IdsToolbarToolsOptionsToolbar, 50, 53},
    {32813, IdsToolbarToolsOptionsCurrentDataBar, 51, 54},
    {32815, IdsToolbarToolsOptionsUpdateInterval, 52, 55},
    {32817, IdsToolbarToolsOptionsUnits, 53, 56},
    {32811, IdsToolbarToolsOptionsAutomaticExport, 54, 57},
    {57667, IdsToolbarHelpContents, 55, 58},
    {57664, IdsToolbarHelpAbout, 56, 59},
}};

namespace {

const QString kToolbar = QStringLiteral("Toolbar");
// Passed to GetInt as the fallback for the count, so that a missing list can be told from a stored
// count of 0, which is a real, empty list.
constexpr int kNoStoredList = 20000;
// Bounds the reads in Load whatever count the profile holds: a stored 5000 leads to entries 0 to
// 199 being read.
constexpr int kMaxStoredButtons = 200;

// Searches by oldNumber rather than indexing the table, because row and number part company after
// command 32826, which has no old number: 32809 stands at index 51 but has old number 50.
const ToolbarCommandRow* RowOfOldNumber(int number)
{
    // Without this test a stored -1 would match the row of 32826, whose -1 means that it has no
    // old number.
    if (number < 0)
        return nullptr;
    const auto row =
        std::find_if(kToolbarCommands.begin(), kToolbarCommands.end(),
                     [number](const ToolbarCommandRow& r) { return r.oldNumber == number; });
    // The pointer leads into the constant table, so callers may keep it and must not delete it.
    return row == kToolbarCommands.end() ? nullptr : &*row;
}

} // namespace

// No two rows share a command, so the first match is the only one. Command 0 finds the separator
// row, while negative commands find nothing.
const ToolbarCommandRow* FindToolbarCommand(int command)
{
    const auto row =
        std::find_if(kToolbarCommands.begin(), kToolbarCommands.end(),
                     [command](const ToolbarCommandRow& r) { return r.command == command; });
    return row == kToolbarCommands.end() ? nullptr : &*row;
}

std::vector<ButtonEntry> DefaultButtonList()
{
    // Each command listed here needs a row in kToolbarCommands, since the loop below uses the
    // lookup's result without a null test.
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
    // The picture comes from the table, so 57601 becomes {57601, 0} and 32786 becomes {32786, 23}.
    for (const int command : kCommands)
        buttons.push_back({command, FindToolbarCommand(command)->image});
    return buttons;
}

void CToolbarState::Load(const CProfile& profile)
{
    // Going through SetButtonSize keeps m_size at 0 or 1; a stored 7 becomes 0.
    SetButtonSize(profile.GetInt(kToolbar, QStringLiteral("Size"), 0));
    const int stored = profile.GetInt(kToolbar, QStringLiteral("Buttons"), kNoStoredList);
    std::vector<ButtonEntry> buttons;
    if (stored == kNoStoredList) {
        buttons = DefaultButtonList();
    } else {
        // Only the upper end is limited. A negative count skips the loop and gives an empty list,
        // not the default one.
        const int count = std::min(stored, kMaxStoredButtons);
        // A missing StyleID counts as 0 and so marks an old profile; Save writes 1.
        const bool oldNumbers = profile.GetInt(kToolbar, QStringLiteral("StyleID"), 0) == 0;
        for (int i = 0; i < count; ++i) {
            int command = profile.GetInt(kToolbar, QStringLiteral("Command%1").arg(i), 0);
            if (oldNumbers) {
                // Old number 50 becomes command 32809 here, and old number 0 becomes command 0,
                // the separator.
                const ToolbarCommandRow* row = RowOfOldNumber(command);
                // Skipping leaves no gap in the list, and i still advances, so the entries that
                // follow keep their own Symbol value.
                if (row == nullptr)
                    continue;
                command = row->command;
            }
            // The picture is the stored one, not the table's, so a button may carry a picture
            // other than its default.
            buttons.push_back(
                {command, profile.GetInt(kToolbar, QStringLiteral("Symbol%1").arg(i), 0)});
        }
    }
    // This sets the filled flag even for an empty list, so that an emptied toolbar is saved as
    // such.
    SetButtons(std::move(buttons));
}

void CToolbarState::Save(CProfile& profile) const
{
    // A state that never received a list would otherwise replace the stored buttons with a count
    // of 0.
    if (!m_filled)
        return;
    profile.WriteInt(kToolbar, QStringLiteral("Size"), m_size);
    profile.WriteInt(kToolbar, QStringLiteral("Buttons"), int(m_buttons.size()));
    // Must go with the commands below: without it the next Load would take them for old numbers
    // and drop those that match none.
    profile.WriteInt(kToolbar, QStringLiteral("StyleID"), 1);
    // Entries are numbered from 0 without gaps, as Load expects. Load stops at the count, so
    // leftovers of a longer list are not read.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        profile.WriteInt(kToolbar, QStringLiteral("Command%1").arg(i), m_buttons[i].command);
        profile.WriteInt(kToolbar, QStringLiteral("Symbol%1").arg(i), m_buttons[i].image);
    }
}
