// The Update Interval page; see UpdateIntervalPage.h.
#include "mainwnd/ui/UpdateIntervalPage.h"

#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

// Keeps a slider and a text field on the same number of seconds. Moving the slider rewrites the
// field through ShowSeconds, and finishing an edit in the field moves the slider through
// TakeTypedSeconds. Validate and Values read the field again with ParseField, so a number still
// being typed is not lost.
CUpdateIntervalPage::CUpdateIntervalPage(int seconds, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddUpdateInterval, this);
    m_slider = Control<QSlider>(form, IdcUpdateIntervalSlider);
    m_field = Control<QLineEdit>(form, IdcUpdateIntervalField);
    // The range must be set before the value, which would otherwise be clamped to the slider's
    // default range.
    m_slider->setRange(minimum, maximum);
    m_slider->setPageStep(5);
    m_slider->setValue(seconds);
    // Reads the value back from the slider to show the clamped number; the signal is not connected
    // yet.
    ShowSeconds(m_slider->value());
    connect(m_slider, &QSlider::valueChanged, this, &CUpdateIntervalPage::ShowSeconds);
    connect(m_field, &QLineEdit::editingFinished, this, &CUpdateIntervalPage::TakeTypedSeconds);
}

bool CUpdateIntervalPage::Validate()
{
    int seconds = 0;
    // Only the form is tested: a number outside the range passes, and Values clamps it.
    if (ParseField(&seconds))
        return true;
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         FormatString(IdsPleaseEnterIntegerBetween,
                                      QString::number(m_slider->minimum()),
                                      QString::number(m_slider->maximum())));
    m_field->setFocus();
    m_field->selectAll();
    return false;
}

UpdateIntervalPageValues CUpdateIntervalPage::Values() const
{
    // A number typed but not yet confirmed counts as well; the slider clamps it.
    int seconds = 0;
    if (!ParseField(&seconds))
        seconds = m_slider->value();
    return {std::clamp(seconds, m_slider->minimum(), m_slider->maximum())};
}

void CUpdateIntervalPage::ShowSeconds(int seconds)
{
    m_field->setText(FormatString(IdsUpdateSeconds, QString::number(seconds)));
}

void CUpdateIntervalPage::TakeTypedSeconds()
{
    int seconds = 0;
    if (!ParseField(&seconds))
        return; // left as typed, so Validate can point at it
    m_slider->setValue(seconds);
    // The slider clamps; show what it took even when its value did not change.
    ShowSeconds(m_slider->value());
}

bool CUpdateIntervalPage::ParseField(int* seconds) const
{
    QString text = m_field->text().trimmed();
    const QString shown = LoadString(IdsUpdateSeconds);
    const qsizetype placeholder = shown.indexOf(QStringLiteral("%1"));
    const QString before = shown.left(placeholder).trimmed();
    const QString after = shown.mid(placeholder + 2).trimmed();
    // The words around the number are optional. If the text were "%1 seconds", both "15" and "15
    // seconds" would give 15.
    if (!before.isEmpty() && text.startsWith(before, Qt::CaseInsensitive))
        text = text.mid(before.size()).trimmed();
    if (!after.isEmpty() && text.endsWith(after, Qt::CaseInsensitive))
        text = text.chopped(after.size()).trimmed();
    bool ok = false;
    *seconds = text.toInt(&ok);
    // On failure toInt has stored 0, so callers must go by the result and not by the number.
    return ok;
}
