// Program times in date and time pickers; see PickerTime.h.
#include "recording/ui/PickerTime.h"

// Converts between program times and the date-times a picker edits by copying the calendar fields
// one by one. Labelling them as UTC keeps Qt from shifting or refusing an hour around a daylight
// saving change.
QDateTime ToPickerTime(ProgramTime t)
{
    const CalendarRecord f = ToControlFields(t);
    return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second), Qt::UTC);
}

CalendarRecord PickerFields(const QDateTime& shown)
{
    CalendarRecord f;
    f.year = shown.date().year();
    f.month = shown.date().month();
    f.day = shown.date().day();
    f.hour = shown.time().hour();
    f.minute = shown.time().minute();
    f.second = shown.time().second();
    return f;
}

ProgramTime FromPickerTime(const QDateTime& shown)
{
    return FromControlFields(PickerFields(shown));
}
