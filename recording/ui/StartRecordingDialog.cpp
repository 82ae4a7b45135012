// The Start Recording dialog; see StartRecordingDialog.h.
#include "recording/ui/StartRecordingDialog.h"

#include "ResourceIds.h"
#include "recording/RecordingInterval.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>

// Asks for a recording interval and accepts a whole number of seconds within the device's range.
// Each change of the field's text goes through ShowDuration, which previews the rounded interval.
// OK runs accept, which checks the text, rounds it with the same function and stores it in
// m_interval, where GetInterval reads it. After Cancel that member still holds the value last set.
CStartRecordingDialog::CStartRecordingDialog(int smallestInterval, int largestInterval,
                                             QWidget* parent)
    : QDialog(parent), m_smallest(smallestInterval), m_largest(largestInterval),
      m_interval(smallestInterval)
{
    QWidget* form = LoadDialogLayout(IddStartRecording, this);
    if (form == nullptr)
        return;
    m_information = Control<QLabel>(form, IdcStartRecordingInformation);
    m_intervalField = Control<QComboBox>(form, IdcStartRecordingIntervalField);
    if (m_intervalField != nullptr) {
        for (const int seconds : PresetRecordingIntervals(m_smallest, m_largest))
            m_intervalField->addItem(QString::number(seconds));
        // Selecting a preset changes the edit text too, so one connection serves both.
        connect(m_intervalField, &QComboBox::editTextChanged, this,
                &CStartRecordingDialog::ShowDuration);
    }
    if (auto* ok = Control<QPushButton>(form, IdcOk))
        connect(ok, &QPushButton::clicked, this, &CStartRecordingDialog::accept);
    if (auto* cancel = Control<QPushButton>(form, IdcCancel))
        connect(cancel, &QPushButton::clicked, this, &CStartRecordingDialog::reject);
    m_limitsButton = Control<QPushButton>(form, IdcStartRecordingLimitsButton);
    if (m_limitsButton != nullptr)
        connect(m_limitsButton, &QPushButton::clicked, this,
                &CStartRecordingDialog::LimitsRequested);
    // Comes last because it writes to both the field and the information label.
    SetInterval(m_interval);
}

// The check waits until the dialog is shown because an owner can connect to the signal only after
// the constructor has returned.
void CStartRecordingDialog::showEvent(QShowEvent* event)
{
    // A button that would do nothing is not offered.
    if (m_limitsButton != nullptr)
        m_limitsButton->setEnabled(
            isSignalConnected(QMetaMethod::fromSignal(&CStartRecordingDialog::LimitsRequested)));
    QDialog::showEvent(event);
}

void CStartRecordingDialog::SetInterval(int seconds)
{
    m_interval = seconds;
    if (m_intervalField == nullptr)
        return;
    const QString text = QString::number(seconds);
    // An interval that is no preset is not found, and index -1 clears the selection; the edit text
    // set next shows the number all the same.
    m_intervalField->setCurrentIndex(m_intervalField->findText(text));
    m_intervalField->setEditText(text);
    // Called directly because Qt sends no editTextChanged when the text stays the same, as when
    // the first preset already shows this number.
    ShowDuration(text);
}

int CStartRecordingDialog::GetInterval() const
{
    return m_interval;
}

void CStartRecordingDialog::ShowDuration(const QString& text)
{
    if (m_information == nullptr)
        return;
    // A text that is no number counts as 0.
    const int seconds = text.trimmed().toInt();
    // With a smallest interval of 4, an entry of 10 shows the duration of 12 seconds. The range is
    // not checked while the user types, only in accept.
    m_information->setText(FormatDuration(RoundUpToInterval(seconds, m_smallest)));
}

void CStartRecordingDialog::accept()
{
    if (m_intervalField != nullptr) {
        bool isNumber = false;
        const int seconds = m_intervalField->currentText().trimmed().toInt(&isNumber);
        if (!isNumber) {
            RejectEntry(LoadString(IdsPleaseEnterInteger));
            return;
        }
        // The limits apply to the number as typed, before rounding: with a smallest interval of 4,
        // an entry of 3 is refused rather than raised to 4.
        if (seconds < m_smallest || seconds > m_largest) {
            RejectEntry(FormatString(IdsPleaseEnterIntegerBetween, QString::number(m_smallest),
                                     QString::number(m_largest)));
            return;
        }
        m_interval = int(RoundUpToInterval(seconds, m_smallest));
    }
    // Without an interval field the value from SetInterval or the constructor is kept.
    QDialog::accept();
}

// Called only from accept once the field is known to exist. The warning is modal, so the focus
// moves after it closes, and the selected text is replaced by the next typing.
void CStartRecordingDialog::RejectEntry(const QString& message)
{
    QMessageBox::warning(this, QApplication::applicationDisplayName(), message);
    m_intervalField->setFocus();
    m_intervalField->lineEdit()->selectAll();
}
