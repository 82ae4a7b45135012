// Date and time pickers show the wall-clock fields of a program time (daylight saving
// applied) in a zone without shifts of its own, and give them back as a program time.
#pragma once

#include "shell/ProgramTime.h"

#include <QDateTime>

QDateTime ToPickerTime(ProgramTime t);
// The fields a picker shows, as they are handed to FromControlFields.
CalendarRecord PickerFields(const QDateTime& shown);
ProgramTime FromPickerTime(const QDateTime& shown);
