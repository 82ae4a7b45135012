// Program time: signed 32-bit seconds since 1970-01-01 00:00 in the computer's local
// standard time, never shifted by daylight saving. Every stored or compared time stamp uses
// it; daylight saving is applied only when a time is shown or entered. The clock behind
// GetCurrentProgramTime() can be replaced so that tests run hours of recording in no time.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

using ProgramTime = std::int32_t;

// The source of the current universal time, in seconds since 1970.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::int64_t UniversalNow() const = 0;
};
// Installs a clock (nullptr: the system clock again).
void SetClock(const IClock* clock);

// The standard-time bias of the computer's zone, in seconds west of universal time
// (daylight saving not included): -3600 for a zone one hour east of Greenwich.
int StandardTimeBias();
// For tests and for a zone given by the user: replaces the bias read from the system zone.
void SetStandardTimeBias(int seconds);

ProgramTime GetCurrentProgramTime();
// Whether `start` + `offset` (seconds, computed without overflow) is a program time.
constexpr bool FitsTimeScale(ProgramTime start, std::int64_t offset)
{
    const std::int64_t t = std::int64_t(start) + offset;
    return t >= INT32_MIN && t <= INT32_MAX;
}
ProgramTime MakeProgramTime(int year, int month, int day, int hour, int minute, int second);

// Calendar fields of a program time (its universal reading = local standard time).
struct CalendarRecord
{
    int year = 1970;
    int month = 1;
    int dayOfWeek = 4; // 0 = Sunday
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};
CalendarRecord ToCalendarRecord(ProgramTime t);
// As MakeProgramTime; a year before 1900 gives 0.
ProgramTime FromCalendarRecord(const CalendarRecord& record);

// Exchange with date and time controls (calendars, time pickers), which show the time a
// clock on the wall shows: a time inside the daylight-saving period is handed to a control
// moved by the daylight-saving bias, and moved back when it is read from one.
CalendarRecord ToControlFields(ProgramTime t);
ProgramTime FromControlFields(const CalendarRecord& fields);
// A day picked in a calendar alone stands for 12:00:00 of that day.
ProgramTime FromCalendarDay(const CalendarRecord& day);
// A calendar's day combined with a time picker's time of day, kept within [first, last].
ProgramTime CombineDayAndTime(const CalendarRecord& day, const CalendarRecord& time,
                              ProgramTime first, ProgramTime last);

// The time text: user's short date, ", ", the user's time, and the daylight-saving marker when
// the rule puts t into summer time (then the shown time is moved by the bias).
QString FormatTime(ProgramTime t);
// The user's time-of-day format for program times (no zone name: program time has none), with
// or without the seconds.
QString LocaleTimeFormat(bool withSeconds);
// "3 days, 02 h", "01 h 00 min", "01 min 30 s", "5 s", "< 1 s".
QString FormatDuration(std::int64_t seconds);

// Rounds half away from zero.
std::int32_t RoundToInt(double value);

// Copies at most size - 1 characters and always terminates the destination.
void BoundedCopy(char* destination, const char* source, std::size_t size);

// Replaces \\, \b, \c, \n, \r, \t and \0 sequences; other backslashes stay. A \0 ends the text.
// Returns true when any sequence was replaced.
bool ExpandEscapes(QString& text);

// The first day of the week of the user's regional settings: 0 = Monday .. 6 = Sunday.
int FirstDayOfWeek();
