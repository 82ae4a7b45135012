// The program's own daylight-saving rule. Program time never shifts; only shown or entered
// times are moved by the daylight-saving bias when this rule says a time falls into summer
// time. The table holds, for every year 1970..2030, the start and end of daylight saving as
// calendar fields of program time (local standard time).
#pragma once

#include <QString>
#include <QTimeZone>
#include <array>
#include <cstdint>

class CDaylightSaving
{
public:
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2030;

    struct YearRow
    {
        int startMonth = 13; // 13 and 0: no daylight saving in this year
        int startDay = 0;
        int startHour = 0;
        int endMonth = 0;
        int endDay = 0;
        int endHour = 0;
    };

    // Fills the table from the zone's transitions; years without them keep the empty row.
    void BuildFromZone(const QTimeZone& zone);
    // Fills the table from a recurring rule: the `week`-th `weekday` (1 = Monday .. 7 =
    // Sunday) of the month, week 5 or more meaning the last one.
    struct RecurringDate
    {
        int month;
        int week;
        int weekday;
        int hour;
    };
    void BuildFromRule(RecurringDate start, RecurringDate end);

    bool IsDaylightSaving(std::int32_t programTime) const;

    bool ShowDaylightSaving() const { return m_show; }
    void SetShowDaylightSaving(bool show) { m_show = show; }
    // The daylight bias in seconds: negative when the clock moves forward in summer.
    int Bias() const { return m_bias; }
    void SetBias(int seconds) { m_bias = seconds; }
    const QString& Marker() const { return m_marker; }
    void SetMarker(const QString& marker) { m_marker = marker; }

    const YearRow& Row(int year) const
    {
        return m_rows[static_cast<std::size_t>(year - kFirstYear)];
    }

private:
    std::array<YearRow, kLastYear - kFirstYear + 1> m_rows{};
    bool m_show = false;
    int m_bias = 0;
    QString m_marker;
};

// The rule in force for this run: the application object's, or an empty rule (never daylight
// saving) when no application object exists.
const CDaylightSaving& DaylightSavingRule();
void SetDaylightSavingRule(const CDaylightSaving* rule);
