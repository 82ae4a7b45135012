// A month calendar and a time picker that choose one program time together, both limited to a
// time range: picking a day keeps the picker's time of day, and the chosen time never leaves
// the range. The Choose Time and Date dialog and the copy wizard's period steps use it.
#pragma once

#include "shell/ProgramTime.h"

#include <QObject>

class QCalendarWidget;
class QDateTimeEdit;

class CDayTimeChooser : public QObject
{
public:
    // Works the two controls of a dialog layout (either may be missing from a damaged one).
    CDayTimeChooser(QCalendarWidget* calendar, QDateTimeEdit* picker, QObject* parent);

    // The range the time may take and the time shown (moved into the range).
    void SetTimeRange(ProgramTime min, ProgramTime max, ProgramTime shown);
    // The chosen time: the calendar's day with the picker's time of day, within the range.
    ProgramTime GetTime() const;

private:
    void Show(ProgramTime t);
    void TakeDay();

    ProgramTime m_min = 0;
    ProgramTime m_max = 0;
    QCalendarWidget* m_calendar;
    QDateTimeEdit* m_picker;
};
