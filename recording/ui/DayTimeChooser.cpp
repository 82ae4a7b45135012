// A calendar and a time picker choosing one time; see DayTimeChooser.h.
#include "recording/ui/DayTimeChooser.h"

#include "recording/ui/PickerTime.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <algorithm>

CDayTimeChooser::CDayTimeChooser(QCalendarWidget* calendar, QDateTimeEdit* picker, QObject* parent)
    : QObject(parent), m_calendar(calendar), m_picker(picker)
{
    if (m_picker != nullptr) {
        m_picker->setTimeSpec(Qt::UTC);
        m_picker->setDisplayFormat(LocaleTimeFormat(true));
    }
    if (m_calendar != nullptr)
        connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CDayTimeChooser::TakeDay);
}

void CDayTimeChooser::SetTimeRange(ProgramTime min, ProgramTime max, ProgramTime shown)
{
    m_min = min;
    m_max = std::max(min, max);
    if (m_calendar != nullptr)
        m_calendar->setDateRange(ToPickerTime(m_min).date(), ToPickerTime(m_max).date());
    Show(std::clamp(shown, m_min, m_max));
}

ProgramTime CDayTimeChooser::GetTime() const
{
    if (m_calendar == nullptr || m_picker == nullptr)
        return m_min;
    const CalendarRecord day = PickerFields(m_calendar->selectedDate().startOfDay(Qt::UTC));
    return CombineDayAndTime(day, PickerFields(m_picker->dateTime()), m_min, m_max);
}

void CDayTimeChooser::Show(ProgramTime t)
{
    const QDateTime shown = ToPickerTime(t);
    if (m_calendar != nullptr)
        m_calendar->setSelectedDate(shown.date());
    if (m_picker == nullptr)
        return;
    // A picker that shows only the time of day is limited to one day: the shown day's part of
    // the range.
    const QDate day = shown.date();
    m_picker->setDateTimeRange(
        std::max(ToPickerTime(m_min), day.startOfDay(Qt::UTC)),
        std::min(ToPickerTime(m_max), QDateTime(day, QTime(23, 59, 59), Qt::UTC)));
    m_picker->setDateTime(shown);
}

void CDayTimeChooser::TakeDay()
{
    // A picked day keeps the picker's time of day; the picker then shows that day, so that
    // its own limits are those of the day.
    Show(GetTime());
}
