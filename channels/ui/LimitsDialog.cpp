// The Limits and Relais dialog; see LimitsDialog.h.
#include "channels/ui/LimitsDialog.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ValueFormat.h"
#include "shell/Messages.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The edit box and spin bar of each field, in LimitField order.
struct FieldControls
{
    int edit;
    int bar;
};
// The array index ties controls to values: the constructor stores the widgets under it, and
// LimitField(f) reads and writes the limit with it. A row out of order would show and edit a
// different limit.
constexpr FieldControls kFieldControls[LimitFieldCount] = {
    {IdcLimitsUpperValue, IdcLimitsUpperSpin},
    {IdcLimitsUpperOnValue, IdcLimitsUpperOnSpin},
    {IdcLimitsUpperOffValue, IdcLimitsUpperOffSpin},
    {IdcLimitsLowerValue, IdcLimitsLowerSpin},
    {IdcLimitsLowerOnValue, IdcLimitsLowerOnSpin},
    {IdcLimitsLowerOffValue, IdcLimitsLowerOffSpin},
};
constexpr int kUnitLabels[2] = {IdcLimitsUpperUnit, IdcLimitsLowerUnit};
// "No Relais", then relays 1..8 under the ids that follow it; the button id in the group is the
// relay number.
constexpr int kRelayButtons = RelayCount + 1;

} // namespace

CLimitsDialog::CLimitsDialog(QWidget* parent) : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(IddLimits, this);
    m_channels = Control<QListWidget>(form, IdcLimitsAndChannels);
    for (int f = 0; f < LimitFieldCount; ++f) {
        m_edits[f] = Control<QLineEdit>(form, kFieldControls[f].edit);
        m_bars[f] = Control<CAdvScrollBar>(form, kFieldControls[f].bar);
        // The upper arrow raises the value, as beside a number it should.
        m_bars[f]->SetMode(true, true);
        // textEdited fires for the user's typing but not for setText, so filling a field in
        // ShowValue does not come back as an edit.
        connect(m_edits[f], &QLineEdit::textEdited, this, [this, f] { TakeTypedValue(f); });
        connect(m_bars[f], &CAdvScrollBar::ScrollChanged, this, &CLimitsDialog::TakeScrolledValue);
    }
    for (int i = 0; i < 2; ++i)
        m_units[i] = Control<QLabel>(form, kUnitLabels[i]);
    m_relays = new QButtonGroup(this);
    // This relies on consecutive resource ids: relay 3 must be IdcLimitsNoRelay + 3.
    for (int relay = 0; relay < kRelayButtons; ++relay)
        m_relays->addButton(Control<QRadioButton>(form, IdcLimitsNoRelay + relay), relay);
    // idClicked reports clicks, not setChecked, so showing a channel's relay writes nothing back.
    connect(m_relays, &QButtonGroup::idClicked, this,
            [this](int relay) { m_edit->SetRelay(m_row, relay); });
    connect(m_channels, &QListWidget::currentRowChanged, this, &CLimitsDialog::SelectChannel);
    // accept is virtual, so the click reaches the override below and its check of the fields.
    connect(Control<QPushButton>(form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this, &QDialog::reject);
    // Nothing to edit until a configuration is given.
    EnableFields(false);
}

void CLimitsDialog::EnableFields(bool enable)
{
    for (int f = 0; f < LimitFieldCount; ++f) {
        m_edits[f]->setEnabled(enable);
        m_bars[f]->setEnabled(enable);
    }
    for (QAbstractButton* button : m_relays->buttons())
        button->setEnabled(enable);
}

void CLimitsDialog::SetConfiguration(const CChannelConfig& config)
{
    // Only the address is kept, for names, formats and units, so the configuration must outlive
    // its use here. Edits collect in m_edit until ApplyTo.
    m_config = &config;
    m_edit.emplace(config);
    m_row = -1;
    // Without the blocker, choosing row 0 would run SelectChannel, which could refuse the switch
    // because of text left from an earlier configuration. ShowChannel is called directly instead.
    const QSignalBlocker blocker(m_channels);
    m_channels->clear();
    for (int row = 0; row < m_edit->RowCount(); ++row)
        m_channels->addItem(config.GetChannelName(m_edit->Channel(row)));
    m_channels->setCurrentRow(0);
    ShowChannel(0);
}

void CLimitsDialog::ApplyTo(CChannelConfig& config) const
{
    if (m_edit)
        m_edit->ApplyTo(config);
}

// The list has already moved when this runs, while the fields still belong to m_row. Refusing
// therefore means moving the selection back.
void CLimitsDialog::SelectChannel(int row)
{
    // The shown channel's values are kept as they are typed; one that holds no number keeps
    // its channel selected until it is mended.
    const int unreadable = FindUnreadableField();
    if (unreadable >= 0) {
        {
            // Unblocked, moving back would enter SelectChannel again and show the message twice.
            const QSignalBlocker blocker(m_channels);
            m_channels->setCurrentRow(m_row);
        }
        RefuseField(unreadable);
        return;
    }
    ShowChannel(row);
}

void CLimitsDialog::ShowChannel(int row)
{
    const int ch = m_edit->Channel(row);
    const bool shown = ch >= 0;
    // ShowValue takes its row from m_row, so this must be set before the fields are filled.
    m_row = row;
    if (shown)
        m_steps = ValueSteps::For(m_config->GetDisplayMin(ch), m_config->GetDisplayMax(ch),
                                  m_config->GetDisplayResolution(ch));
    EnableFields(shown);
    for (int f = 0; f < LimitFieldCount; ++f) {
        // Positions count from zero: 101 steps give the range 0 to 100.
        m_bars[f]->SetRange(0, m_steps.count - 1);
        m_bars[f]->SetPage(1);
        ShowValue(f);
    }
    const QString unit = shown ? m_config->GetUnitSymbol(ch) : QString();
    for (QLabel* label : m_units)
        label->setText(unit);
    const int own = m_edit->Relay(row);
    // Runs after EnableFields, which has just enabled all the buttons. It starts at 1 because "No
    // Relais" may be chosen by several channels.
    for (int relay = 1; relay < kRelayButtons; ++relay) {
        if (m_edit->IsRelayTakenByOther(row, relay))
            m_relays->button(relay)->setEnabled(false);
    }
    // A relay number outside 1..8 (which validation clears) checks no button.
    m_relays->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so the previous channel's
    // choice would remain if no button matched. With own = 0, "No Relais" is checked; with own =
    // 9, nothing is.
    for (int relay = 0; relay < kRelayButtons; ++relay)
        m_relays->button(relay)->setChecked(shown && relay == own);
    m_relays->setExclusive(true);
}

void CLimitsDialog::ShowValue(int field)
{
    const int ch = m_edit->Channel(m_row);
    const double value = m_edit->Value(m_row, LimitField(field));
    QString text;
    if (ch >= 0)
        m_config->FormatValue(ch, value, &text);
    // setText also clears the field's modified flag, which FindUnreadableField relies on to tell
    // typing from shown text.
    m_edits[field]->setText(text);
    m_bars[field]->SetPos(m_steps.PositionOf(value));
}

// Text that is no number yet leaves the last readable value stored. The text is not reformatted,
// which would disturb the typing; only the bar follows.
void CLimitsDialog::TakeTypedValue(int field)
{
    bool isNumber = false;
    const double value = ParseValue(m_edits[field]->text(), &isNumber);
    if (!isNumber)
        return;
    m_edit->SetValue(m_row, LimitField(field), value);
    m_bars[field]->SetPos(m_steps.PositionOf(value));
}

void CLimitsDialog::TakeScrolledValue(int controlId, int position)
{
    for (int f = 0; f < LimitFieldCount; ++f) {
        if (kFieldControls[f].bar != controlId)
            continue;
        // The value is stored first because ShowValue reads it back from m_edit. Rewriting the
        // text also replaces unreadable typing, so scrolling mends a refused field.
        m_edit->SetValue(m_row, LimitField(f), m_steps.ValueAt(position));
        ShowValue(f);
    }
}

// Returns the first offending field, or -1 if there is none. ParseValue is called just for its
// flag, and its result is dropped.
int CLimitsDialog::FindUnreadableField() const
{
    for (int f = 0; f < LimitFieldCount; ++f) {
        bool isNumber = false;
        // Only the user's typing counts: a shown "n.a." of a channel without limits is kept.
        if (m_edits[f]->isModified() && (ParseValue(m_edits[f]->text(), &isNumber), !isNumber))
            return f;
    }
    return -1;
}

void CLimitsDialog::RefuseField(int field)
{
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         LoadString(IdsPleaseEnterNumber));
    m_edits[field]->setFocus();
    m_edits[field]->selectAll();
}

// Readable values are already in m_edit by now, so nothing is collected here; an unreadable field
// keeps the dialog open.
void CLimitsDialog::accept()
{
    const int unreadable = FindUnreadableField();
    if (unreadable >= 0) {
        RefuseField(unreadable);
        return;
    }
    QDialog::accept();
}

bool RunLimitsDialog(CChannelConfig& config, QWidget* parent)
{
    // The dialog reads `config` while it runs, but changes reach it only through ApplyTo after OK,
    // so cancelling leaves it as it was.
    CLimitsDialog dialog(parent);
    dialog.SetConfiguration(config);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyTo(config);
    return true;
}
