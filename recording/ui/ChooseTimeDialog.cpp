// The Choose Time and Date dialog; see ChooseTimeDialog.h.
#include "recording/ui/ChooseTimeDialog.h"

#include "ResourceIds.h"
#include "recording/ui/DayTimeChooser.h"
#include "shell/ui/DialogLayout.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QPushButton>

// Asks for one time within a range in a modal dialog. The calendar and the time field come from
// the loaded layout and are handed to one CDayTimeChooser, to which the dialog forwards the range
// and the reading of the time. RunChooseTimeDialog keeps the order: range first, then exec, then
// GetTime.
CChooseTimeDialog::CChooseTimeDialog(QWidget* parent) : QDialog(parent)
{
    LoadDialogLayout(IddChooseTime, this);
    m_chooser = new CDayTimeChooser(Control<QCalendarWidget>(this, IdcChooseTimeChooser),
                                    Control<QDateTimeEdit>(this, IdcChooseTimeDateTimeEdit), this);
    if (auto* ok = Control<QPushButton>(this, IdcOk))
        connect(ok, &QPushButton::clicked, this, &CChooseTimeDialog::accept);
    if (auto* cancel = Control<QPushButton>(this, IdcCancel))
        connect(cancel, &QPushButton::clicked, this, &CChooseTimeDialog::reject);
}

void CChooseTimeDialog::SetTimeRange(ProgramTime min, ProgramTime max, ProgramTime initial)
{
    m_chooser->SetTimeRange(min, max, initial);
}

ProgramTime CChooseTimeDialog::GetTime() const
{
    return m_chooser->GetTime();
}

bool RunChooseTimeDialog(ProgramTime min, ProgramTime max, ProgramTime& time, QWidget* parent)
{
    CChooseTimeDialog dialog(parent);
    dialog.SetTimeRange(min, max, time);
    // `time` is both the first value shown and the result, so cancelling leaves the caller's value
    // as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    time = dialog.GetTime();
    return true;
}
