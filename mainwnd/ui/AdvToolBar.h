// The main window's toolbar: the button list of the profile (or the default list) with the
// pictures of the small or large image strip. Every button sends its command to the main
// window, which enables the buttons by the same rules as the menu items.
#pragma once

#include "mainwnd/ToolbarState.h"
#include "shell/ui/BitmapAdvCtrl.h"

#include <QToolBar>

class CAdvToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CAdvToolBar(QWidget* parent = nullptr);

    // Reads size and buttons from the settings and puts them on the bar; false when the
    // image strip cannot be loaded.
    bool LoadToolbarState();
    void SaveToolbarState();

    const std::vector<ButtonEntry>& GetButtons() const { return m_state.GetButtons(); }
    void ApplyButtons(std::vector<ButtonEntry> buttons);
    int GetButtonSize() const { return m_state.GetButtonSize(); }
    // Loads the strip of `size` (0 small, 1 large; anything else small); false when it
    // cannot be loaded.
    bool SetButtonSize(int size);

    // Enables and checks every button of `command`.
    void SetCommandState(int command, bool enabled, bool checked);
    // The bar's buttons in order (separators included), for tests and the frame.
    QList<QAction*> ButtonActions() const { return actions(); }

Q_SIGNALS:
    void CommandTriggered(int command);

private:
    void PutOnBar();
    QIcon ImageOf(int image) const;

    CToolbarState m_state;
    CAdvBitmap m_strip;
    QSize m_imageSize;
};
