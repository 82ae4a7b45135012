// The Exit Program dialog, shown when the program is closed during a recording: Yes ends the
// recording and the program, No keeps both running. Left alone it counts down from 30 timer
// ticks (driven by the owner's one-second timer) and then ends as if Yes was pressed.
#pragma once

#include <QDialog>

class QLabel;

class CExitProgramDialog : public QDialog
{
    Q_OBJECT

public:
    // The countdown starts at 30 and the text shows 29 at once.
    explicit CExitProgramDialog(const QString& applicationTitle, QWidget* parent = nullptr);

    // One timer tick: lowers the countdown and updates the text; at 0 the dialog ends as Yes.
    // Returns true while the dialog is still open.
    bool CountDown();

private:
    void ShowCountdown();

    int m_countdown = 30;
    QLabel* m_text = nullptr;
};
