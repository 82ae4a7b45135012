// The Choose Time and Date dialog; see ChooseTimeDialog.h.
#include "recording/ui/ChooseTimeDialog.h"

#include "recording/ui/PickerTime.h"
#include "shell/ui/DialogLayout.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QPushButton>
#include <algorithm>

CChooseTimeDialog::CChooseTimeDialog(QWidget* parent) : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(5023, this);
    if (form == nullptr)
        return;
    m_calendar = Control<QCalendarWidget>(form, 1232);
    m_picker = Control<QDateTimeEdit>(form, 1233);
    if (m_picker != nullptr) {
        m_picker->setTimeSpec(Qt::UTC);
        m_picker->setDisplayFormat(LocaleTimeFormat(true));
    }
    if (m_calendar != nullptr)
        connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CChooseTimeDialog::TakeDay);
    if (auto* ok = Control<QPushButton>(form, 1))
        connect(ok, &QPushButton::clicked, this, &CChooseTimeDialog::accept);
    if (auto* cancel = Control<QPushButton>(form, 2))
        connect(cancel, &QPushButton::clicked, this, &CChooseTimeDialog::reject);
}

void CChooseTimeDialog::SetTimeRange(ProgramTime min, ProgramTime max, ProgramTime initial)
{
    m_min = min;
    m_max = std::max(min, max);
    if (m_calendar != nullptr)
        m_calendar->setDateRange(ToPickerTime(m_min).date(), ToPickerTime(m_max).date());
    Show(std::clamp(initial, m_min, m_max));
}

ProgramTime CChooseTimeDialog::GetTime() const
{
    if (m_calendar == nullptr || m_picker == nullptr)
        return m_min;
    const CalendarRecord day = PickerFields(m_calendar->selectedDate().startOfDay(Qt::UTC));
    return CombineDayAndTime(day, PickerFields(m_picker->dateTime()), m_min, m_max);
}

void CChooseTimeDialog::Show(ProgramTime t)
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

void CChooseTimeDialog::TakeDay()
{
    // A picked day keeps the picker's time of day; the picker then shows that day, so that
    // its own limits are those of the day.
    Show(GetTime());
}

bool RunChooseTimeDialog(ProgramTime min, ProgramTime max, ProgramTime& time, QWidget* parent)
{
    CChooseTimeDialog dialog(parent);
    dialog.SetTimeRange(min, max, time);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    time = dialog.GetTime();
    return true;
}
