// The program's daylight-saving table and rule; see DaylightSaving.h.
#include "shell/DaylightSaving.h"

#include <QDate>
#include <QDateTime>
#include <ctime>

namespace {

// Calendar fields of a program time, read as universal time (that is how program time is
// split everywhere).
std::tm Fields(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&t, &fields);
    return fields;
}

const CDaylightSaving* g_rule = nullptr;

} // namespace

void CDaylightSaving::BuildFromZone(const QTimeZone& zone)
{
    m_rows.fill(YearRow{});
    if (!zone.isValid() || !zone.hasDaylightTime())
        return;
    // The daylight bias is the zone's summer shift (negative: the clock moves forward);
    // taken from the latest summer transition the table sees.
    m_bias = -3600;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        const QDateTime from(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
        const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), QTimeZone::utc());
        YearRow row;
        bool haveStart = false, haveEnd = false;
        for (const QTimeZone::OffsetData& transition : zone.transitions(from.addSecs(-1), to)) {
            if (transition.atUtc < from || transition.atUtc >= to)
                continue;
            // Write the instant as calendar fields of program time: universal time plus the
            // standard offset in force at that instant.
            const int offset = transition.standardTimeOffset;
            const std::tm at = Fields(transition.atUtc.toSecsSinceEpoch() + offset);
            if (transition.daylightTimeOffset != 0 && !haveStart) {
                m_bias = -transition.daylightTimeOffset;
                row.startMonth = at.tm_mon + 1;
                row.startDay = at.tm_mday;
                row.startHour = at.tm_hour;
                haveStart = true;
            } else if (transition.daylightTimeOffset == 0 && haveStart) {
                row.endMonth = at.tm_mon + 1;
                row.endDay = at.tm_mday;
                row.endHour = at.tm_hour;
                haveEnd = true;
            }
        }
        if (haveStart && haveEnd)
            m_rows[static_cast<std::size_t>(year - kFirstYear)] = row;
    }
}

void CDaylightSaving::BuildFromRule(RecurringDate start, RecurringDate end)
{
    // Day-of-week arithmetic on dates only (QDate has no time of day), so no clock switch can
    // move the date.
    auto dayOf = [](int year, const RecurringDate& rule) {
        const QDate first(year, rule.month, 1);
        int day = 1 + (rule.weekday - first.dayOfWeek() + 7) % 7 + 7 * (rule.week - 1);
        while (day > first.daysInMonth())
            day -= 7;
        return day;
    };
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        YearRow& row = m_rows[static_cast<std::size_t>(year - kFirstYear)];
        row.startMonth = start.month;
        row.startDay = dayOf(year, start);
        row.startHour = start.hour;
        row.endMonth = end.month;
        row.endDay = dayOf(year, end);
        row.endHour = end.hour;
    }
}

bool CDaylightSaving::IsDaylightSaving(std::int32_t programTime) const
{
    if (!m_show)
        return false;
    const std::tm t = Fields(programTime);
    const int year = t.tm_year + 1900;
    if (year < kFirstYear || year > kLastYear)
        return false;
    const YearRow& row = Row(year);
    const int month = t.tm_mon + 1;
    if (month == row.startMonth) {
        if (t.tm_mday != row.startDay)
            return t.tm_mday > row.startDay;
        return t.tm_hour >= row.startHour;
    }
    if (month == row.endMonth) {
        if (t.tm_mday != row.endDay)
            return t.tm_mday < row.endDay;
        return t.tm_hour < row.endHour;
    }
    return row.startMonth < month && month < row.endMonth;
}

const CDaylightSaving& DaylightSavingRule()
{
    static const CDaylightSaving none;
    return g_rule ? *g_rule : none;
}

void SetDaylightSavingRule(const CDaylightSaving* rule)
{
    g_rule = rule;
}
