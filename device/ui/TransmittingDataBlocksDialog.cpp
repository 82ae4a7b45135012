// The Transmitting Data Blocks progress dialog; see DeviceDialogs.h.
#include "ResourceIds.h"
#include "device/ui/DeviceDialogs.h"
#include "shell/ui/DialogLayout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Shows progress for a caller that runs its own loop and steps the position itself. SetRange
// resets the position, StepIt advances it, and both redraw through ShowPosition. Cancel and Escape
// end in reject, which only sets a flag that TestCancel reads and clears, so the caller must call
// TestCancel regularly for clicks to be delivered. Showing and hiding the dialog disable and
// enable the owner.
CTransmittingDataBlocksDialog::CTransmittingDataBlocksDialog(QWidget* owner)
    : QDialog(owner), m_owner(owner)
{
    QWidget* form = LoadDialogLayout(IddTransmittingData, this);
    m_percent = Control<QLabel>(form, IdcTransmittingDataPercent);
    m_bar = Control<QProgressBar>(form, IdcTransmittingDataBar);
    connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this,
            &CTransmittingDataBlocksDialog::reject);
    SetRange(m_lower, m_upper);
}

CTransmittingDataBlocksDialog::~CTransmittingDataBlocksDialog()
{
    // Hidden here, while hideEvent is still this class's, so the owner is enabled again.
    hide();
}

// Restarts the position but keeps the step. The bounds must differ, since ShowPosition divides by
// their distance.
void CTransmittingDataBlocksDialog::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_position = lower;
    m_bar->setRange(lower, upper);
    ShowPosition();
}

void CTransmittingDataBlocksDialog::SetStep(int step)
{
    m_step = step;
}

void CTransmittingDataBlocksDialog::StepIt()
{
    m_position += m_step;
    ShowPosition();
}

void CTransmittingDataBlocksDialog::ShowPosition()
{
    m_bar->setValue(m_position);
    // Integer division rounds down: position 3 in 0..8 gives 300 / 8 = 37. Exactly 100 is kept,
    // while a position past the end wraps, so 110 in 0..100 shows 10%.
    int percent = (m_position - m_lower) * 100 / (m_upper - m_lower);
    if (percent != 100)
        percent %= 100;
    const QString text = QStringLiteral("%1%").arg(percent);
    if (m_percent->text() != text)
        m_percent->setText(text);
}

bool CTransmittingDataBlocksDialog::TestCancel()
{
    QCoreApplication::processEvents();
    const bool cancelled = m_cancelled;
    // Cleared on reading, so one press is reported once.
    m_cancelled = false;
    return cancelled;
}

void CTransmittingDataBlocksDialog::reject()
{
    m_cancelled = true;
}

void CTransmittingDataBlocksDialog::showEvent(QShowEvent* event)
{
    // Disabling the owner disables its child windows too; this one stays usable.
    if (m_owner)
        m_owner->setEnabled(false);
    setEnabled(true);
    QDialog::showEvent(event);
}

void CTransmittingDataBlocksDialog::hideEvent(QHideEvent* event)
{
    if (m_owner)
        m_owner->setEnabled(true);
    QDialog::hideEvent(event);
}
