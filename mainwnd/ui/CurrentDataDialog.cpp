// The Current Data dialog; see CurrentDataDialog.h.
#include "mainwnd/ui/CurrentDataDialog.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Lists the channels that are switched on, with value and relay state. The constructor builds the
// rows from cached values and then sizes the columns; UpdateRow later finds a row by the channel
// number stored in it and has FillRow rewrite its changing cells. The column order must match the
// header labels, and RelayColumn must stay last because FitColumns loops up to it.
enum Column
{
    NameColumn,
    ValueColumn,
    RelayColumn
};

} // namespace

CCurrentDataDialog::CCurrentDataDialog(const CChannelConfig& config, const CChannelSymbols& symbols,
                                       QWidget* parent)
    : QDialog(parent), m_config(config)
{
    QWidget* form = LoadDialogLayout(IddCurrentData, this);
    if (form == nullptr)
        return;
    if (auto* ok = Control<QPushButton>(form, IdcOk))
        connect(ok, &QPushButton::clicked, this, &CCurrentDataDialog::accept);
    m_list = Control<QTreeWidget>(form, IdcCurrentDataList);
    // Everything below, FitColumns included, uses the list without a test of its own.
    if (m_list == nullptr)
        return;
    m_list->setIconSize({CChannelSymbols::kSmall, CChannelSymbols::kSmall});
    m_list->setHeaderLabels(
        {LoadString(IdsChannelColumn), LoadString(IdsValue), LoadString(IdsRelais)});
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!config.IsChannelOn(channel))
            continue;
        auto* row = new QTreeWidgetItem(m_list);
        // Row and channel numbers differ once a channel is off: with channels 0 and 2 on, channel
        // 2 is in row 1.
        row->setData(NameColumn, Qt::UserRole, channel);
        row->setIcon(NameColumn, symbols.Symbol(config.GetSymbolIndex(channel), false));
        row->setText(NameColumn, config.GetChannelName(channel));
        FillRow(row, channel, config.GetCachedValue(channel));
    }
    FitColumns();
}

void CCurrentDataDialog::UpdateRow(int channel, double value)
{
    if (m_list == nullptr)
        return;
    // A channel without a row, such as one that was off when the dialog was built, is passed over
    // silently.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->data(NameColumn, Qt::UserRole).toInt() == channel) {
            FillRow(row, channel, value);
            return;
        }
    }
}

void CCurrentDataDialog::FillRow(QTreeWidgetItem* row, int channel, double value) const
{
    QString text;
    // The value arrives in base units and must be converted before it is formatted.
    m_config.FormatValueWithUnit(channel, m_config.ToDisplayUnit(channel, value), &text);
    row->setText(ValueColumn, text);
    const int relay = m_config.GetRelay(channel);
    // Zero or a negative number means that the channel has no relay, shown as a dash.
    if (relay <= 0) {
        row->setText(RelayColumn, LoadString(IdsNoValueDash));
    } else {
        const unsigned state =
            m_config.GetChannelRelayState(channel) != 0 ? IdsRelayOn : IdsRelayOff;
        row->setText(RelayColumn, FormatString(state, QString::number(relay)));
    }
}

void CCurrentDataDialog::FitColumns()
{
    const QFontMetrics metrics(m_list->font());
    // Serves twice: the configuration uses it to pick the widest text, and the lines below to
    // measure that text.
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The name column also holds the symbol.
    m_list->setColumnWidth(NameColumn, width(m_config.WidestChannelName(width)) + 44);
    // Sized for the widest possible value rather than the present one, so updates need no new
    // fitting.
    m_list->setColumnWidth(ValueColumn, width(m_config.WidestValueText(width)) + 20);
    m_list->setColumnWidth(RelayColumn, width(FormatString(IdsRelayOff, QStringLiteral("1000"))));
    // Reserves room for the scroll bar even when it is hidden. With a frame of 1, a bar of 16 and
    // columns of 120, 90 and 60 the minimum is 2 + 16 + 270 = 288.
    int total = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
    for (int column = NameColumn; column <= RelayColumn; ++column)
        total += m_list->columnWidth(column);
    m_list->setMinimumWidth(total);
}
