// The Choose Time and Date dialog: a month calendar and a time picker, both limited to a time
// range. Picking a day keeps the picker's time of day; the chosen time never leaves the range.
#pragma once

#include "shell/ProgramTime.h"

#include <QDialog>

class CDayTimeChooser;

class CChooseTimeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CChooseTimeDialog(QWidget* parent = nullptr);

    // The range the time may take and the time shown first (moved into the range).
    void SetTimeRange(ProgramTime min, ProgramTime max, ProgramTime initial);
    // The chosen time: the calendar's day with the picker's time of day, within the range.
    ProgramTime GetTime() const;

private:
    CDayTimeChooser* m_chooser;
};

// Opens the dialog over `parent`; on OK stores the chosen time in `time` and returns true.
bool RunChooseTimeDialog(ProgramTime min, ProgramTime max, ProgramTime& time, QWidget* parent);
