// "What's This?" help: after the command, the next click on a toolbar button or a menu item
// opens the user manual at the section of that command instead of carrying it out; a click
// anywhere else opens the manual at its start. Menus still open while the mode lasts, so that
// their items can be pointed at; Escape ends the mode without help.
#pragma once

#include <QObject>

class CContextHelpMode : public QObject
{
    Q_OBJECT
public:
    void Begin();
    bool IsActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End();

    bool m_active = false;
};
