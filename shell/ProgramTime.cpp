// Program time, time texts and small shared helpers; see ProgramTime.h.
#include "shell/ProgramTime.h"

#include "ResourceIds.h"
#include "shell/DaylightSaving.h"
#include "shell/Messages.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <ctime>
#include <optional>

namespace {

// Converts between universal time, program time, calendar fields and display text. The current
// time comes from the installed clock or std::time, minus the standard bias. From then on a
// program time is broken into fields as if it were universal time, so no zone is applied a second
// time. The control-field functions and FormatTime put the daylight saving shift from
// DaylightSavingRule() on top of these plain conversions. The clock pointer and bias override are
// shared state that the next call for the current time picks up.
const IClock* g_clock = nullptr;
std::optional<int> g_biasOverride;

// Counts years from March, so that the leap day is the last day of its year. 1970-01-01 becomes y
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Days since 1970-01-01 of a proleptic Gregorian date, without any time zone.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are moved down by 399 first; this
    // keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Five months from March on have 153 days together, which gives the month lengths without a
    // table. 1 March yields 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

QString TwoDigits(std::int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void SetClock(const IClock* clock)
{
    g_clock = clock;
}

int StandardTimeBias()
{
    if (g_biasOverride)
        return *g_biasOverride;
    // Qt counts the offset positive to the east, the bias is positive to the west, hence the minus
    // sign. The value is read once, so a zone change while the program runs is not noticed; an
    // override still wins, as it is tested first.
    static const int bias =
        -QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
    return bias;
}

void SetStandardTimeBias(int seconds)
{
    g_biasOverride = seconds;
}

ProgramTime GetCurrentProgramTime()
{
    const std::int64_t now = g_clock ? g_clock->UniversalNow() : std::time(nullptr);
    return static_cast<ProgramTime>(now - StandardTimeBias());
}

ProgramTime MakeProgramTime(int year, int month, int day, int hour, int minute, int second)
{
    // Local calendar fields without daylight saving, minus the standard bias, equal the same
    // fields read as universal time.
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Only the month must be within 1 to 12; a larger time of day simply carries over, so hour 24
    // is 00:00 of the next day. The sum is formed in 64 bits and must fit ProgramTime.
    return static_cast<ProgramTime>(days * 86400 + hour * 3600 + minute * 60 + second);
}

CalendarRecord ToCalendarRecord(ProgramTime t)
{
    const std::time_t seconds = t;
    std::tm fields{};
    // gmtime_r, not localtime_r: the zone's bias is already contained in t and would otherwise
    // count twice.
    gmtime_r(&seconds, &fields);
    CalendarRecord record;
    record.year = fields.tm_year + 1900;
    record.month = fields.tm_mon + 1;
    record.dayOfWeek = fields.tm_wday;
    record.day = fields.tm_mday;
    record.hour = fields.tm_hour;
    record.minute = fields.tm_min;
    record.second = fields.tm_sec;
    record.milliseconds = 0;
    return record;
}

ProgramTime FromCalendarRecord(const CalendarRecord& record)
{
    // The 0 is also the valid time 1970-01-01 00:00, so the result alone does not tell a caller
    // that the year was refused.
    if (record.year < 1900)
        return 0;
    return MakeProgramTime(record.year, record.month, record.day, record.hour, record.minute,
                           record.second);
}

CalendarRecord ToControlFields(ProgramTime t)
{
    const CDaylightSaving& rule = DaylightSavingRule();
    // Subtracted in 64 bits before narrowing. With a bias of -3600, 12:00 standard time reaches
    // the control as 13:00.
    return ToCalendarRecord(rule.IsDaylightSaving(t) ? ProgramTime(std::int64_t(t) - rule.Bias())
                                                     : t);
}

ProgramTime FromControlFields(const CalendarRecord& fields)
{
    const CDaylightSaving& rule = DaylightSavingRule();
    const ProgramTime t = FromCalendarRecord(fields);
    return rule.IsDaylightSaving(t) ? ProgramTime(std::int64_t(t) + rule.Bias()) : t;
}

ProgramTime FromCalendarDay(const CalendarRecord& day)
{
    CalendarRecord noon = day;
    // Noon lies far enough from midnight that a shift of an hour stays on the same day: with a
    // bias of -3600, a summer day is stored as 11:00 standard time.
    noon.hour = 12;
    noon.minute = 0;
    noon.second = 0;
    return FromControlFields(noon);
}

ProgramTime CombineDayAndTime(const CalendarRecord& day, const CalendarRecord& time,
                              ProgramTime first, ProgramTime last)
{
    CalendarRecord combined = day;
    combined.hour = time.hour;
    combined.minute = time.minute;
    combined.second = time.second;
    // std::clamp requires its lower bound not to exceed the upper one; the max ensures this, and a
    // range with last before first gives first.
    return std::clamp(FromControlFields(combined), first, std::max(first, last));
}

QString FormatTime(ProgramTime t)
{
    const CDaylightSaving& rule = DaylightSavingRule();
    const bool summer = rule.IsDaylightSaving(t);
    const std::int64_t shown = summer ? std::int64_t(t) - rule.Bias() : std::int64_t(t);
    // The shift is already in the number, so reading it as UTC keeps Qt from adding the system
    // zone.
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(shown, QTimeZone::utc());
    const QLocale locale = QLocale::system();
    QString text = locale.toString(fields.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
                   locale.toString(fields.time(), LocaleTimeFormat(true));
    if (summer)
        text += rule.Marker();
    return text;
}

QString LocaleTimeFormat(bool withSeconds)
{
    // The regional long time format carries seconds; its zone name has no meaning for
    // program time, so it is dropped.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    // The separator before the seconds goes with them: "h:mm:ss AP" becomes "h:mm AP".
    if (!withSeconds)
        format.remove(QRegularExpression(QStringLiteral("[^A-Za-z']*s{1,2}")));
    return format.trimmed();
}

QString FormatDuration(std::int64_t s)
{
    // The largest unit that fits decides the text, and whatever is below its second unit is cut
    // off, not rounded: 93784 s is 1 day, 02 h.
    if (s >= 86400)
        return FormatString(IdsDaysHours, QString::number(s / 86400), TwoDigits(s % 86400 / 3600));
    if (s >= 3600)
        return FormatString(IdsHoursMinutes, TwoDigits(s / 3600), TwoDigits(s % 3600 / 60));
    if (s >= 60)
        return FormatString(IdsMinutesSeconds, TwoDigits(s / 60), TwoDigits(s % 60));
    if (s >= 1)
        return FormatString(IdsSeconds, TwoDigits(s));
    // Zero and negative durations end here as well.
    return LoadString(IdsUnderOneSecond);
}

std::int32_t RoundToInt(double value)
{
    // The cast cuts toward zero, so half is added away from zero first: 2.5 gives 3, -2.5 gives
    // -3. The value must lie in the 32-bit range.
    return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

void BoundedCopy(char* destination, const char* source, std::size_t size)
{
    // With no room even for the terminator, the destination is left untouched.
    if (size == 0)
        return;
    std::size_t i = 0;
    // The last place is kept for the terminator: size 4 and "abcdef" give "abc".
    for (; i + 1 < size && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

bool ExpandEscapes(QString& text)
{
    QString out;
    out.reserve(text.size());
    bool replaced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[i + 1];
        QChar replacement;
        switch (next.unicode()) {
        case u'\\':
            replacement = u'\\';
            break;
        case u'b':
            replacement = u' ';
            break;
        case u'c':
            replacement = u',';
            break;
        case u'n':
            replacement = u'\n';
            break;
        case u'r':
            replacement = u'\r';
            break;
        case u't':
            replacement = u'\t';
            break;
        case u'0':
            replacement = QChar(0);
            break;
        default:
            // Only the backslash is copied here; the character after it is handled by the next
            // pass of the loop.
            out += text[i];
            continue;
        }
        replaced = true;
        // Skipping the second character keeps it from starting a new sequence: two backslashes
        // followed by n become one backslash and an n, not a line break.
        ++i;
        if (replacement.isNull()) {
            // A zero character ends the text for every reader of a terminated string.
            text = out;
            return true;
        }
        out += replacement;
    }
    text = out;
    return replaced;
}

int FirstDayOfWeek()
{
    // Qt numbers Monday 1 to Sunday 7.
    return static_cast<int>(QLocale::system().firstDayOfWeek()) - 1;
}
