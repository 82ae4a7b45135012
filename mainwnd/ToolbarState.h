// The toolbar's button list and size as the profile keeps them (section Toolbar), the fixed
// table of commands a button can carry, and the default list of a new installation.
#pragma once

#include <array>
#include <vector>

class CProfile;

// One toolbar entry: a command below 1 is a separator (0 is the one the program writes).
struct ButtonEntry
{
    int command = 0;
    int image = 0;

    bool IsSeparator() const { return command < 1; }
    bool operator==(const ButtonEntry&) const = default;
};

// A row of the command table: the command, its label (text id of its menu path), the picture
// in the image strips and the number that old profiles store for it (-1: none).
struct ToolbarCommandRow
{
    int command;
    unsigned label;
    int image;
    int oldNumber;
};

constexpr int kEmptySpaceCommand = 32824; // handled nowhere, so always shown disabled
constexpr int kToolbarCommandRows = 61;
extern const std::array<ToolbarCommandRow, kToolbarCommandRows> kToolbarCommands;

// The row of `command`, or nullptr when the table has none.
const ToolbarCommandRow* FindToolbarCommand(int command);

// The 27 buttons of a new installation.
std::vector<ButtonEntry> DefaultButtonList();

class CToolbarState
{
public:
    // 0: small buttons (strip 5303), 1: large buttons (strip 118).
    int GetButtonSize() const { return m_size; }
    // Any size other than 0 or 1 is taken as 0.
    void SetButtonSize(int size) { m_size = size == 1 ? 1 : 0; }
    const std::vector<ButtonEntry>& GetButtons() const { return m_buttons; }
    void SetButtons(std::vector<ButtonEntry> buttons)
    {
        m_buttons = std::move(buttons);
        m_filled = true;
    }
    // Set once a list was put on the bar; an unfilled state is not saved.
    bool IsFilled() const { return m_filled; }

    // Reads size and list; without a stored list the default list. Old profiles number their
    // commands by table row; their out-of-range entries are dropped.
    void Load(const CProfile& profile);
    void Save(CProfile& profile) const;

private:
    int m_size = 0;
    std::vector<ButtonEntry> m_buttons;
    bool m_filled = false;
};
