// The Units page; see UnitsPage.h.
#include "channels/ui/UnitsPage.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/Units.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QListWidget>

// Pairs a list of switched-on channels with a list of the units each one can be shown in, and
// keeps the picks in m_values. Channel rows, m_values.units and m_quantities are filled in step,
// so one row number indexes all three; it is not the channel number once a channel is off.
// Selecting a channel refills the unit list, and selecting a unit stores it under the current
// channel. The page only reads its configuration; ApplyUnits does the writing.
CUnitsDialogPage::CUnitsDialogPage(const CChannelConfig& config, QWidget* parent) : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddUnits, this);
    m_channels = Control<QListWidget>(form, IdcUnitsChannels);
    m_units = Control<QListWidget>(form, IdcUnitsUnits);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!config.IsChannelOn(ch))
            continue;
        m_values.units.push_back({ch, config.GetUnit(ch)});
        m_quantities.push_back(config.GetQuantity(ch));
        m_channels->addItem(config.GetChannelName(ch));
    }
    // Connected before row 0 is selected, so that this first selection already fills the unit
    // list.
    connect(m_channels, &QListWidget::currentRowChanged, this, &CUnitsDialogPage::ShowUnits);
    connect(m_units, &QListWidget::currentRowChanged, this, &CUnitsDialogPage::ChooseUnit);
    m_channels->setCurrentRow(0);
}

void CUnitsDialogPage::ShowUnits(int row)
{
    // Clearing the list and setting its current item can emit currentRowChanged; without the flag
    // ChooseUnit would take that for a user's choice.
    m_filling = true;
    m_units->clear();
    if (row >= 0) {
        const Quantity quantity = m_quantities[std::size_t(row)];
        for (int k = 0; k < UnitCountOfQuantity(quantity); ++k) {
            const UnitInfo* unit = UnitOfQuantity(quantity, k);
            auto* item =
                new QListWidgetItem(FormatString(IdsUnitNameAndSymbol, GetUnitLongName(unit->id),
                                                 LoadString(unit->symbolId)),
                                    m_units);
            item->setData(Qt::UserRole, int(unit->id));
            if (unit->id == m_values.units[std::size_t(row)].unit)
                m_units->setCurrentItem(item);
        }
    }
    m_filling = false;
}

void CUnitsDialogPage::ChooseUnit(int row)
{
    const int entry = m_channels->currentRow();
    if (m_filling || entry < 0 || row < 0)
        return;
    // The row is only a position among the quantity's units, so the id comes from the item's data.
    m_values.units[std::size_t(entry)].unit =
        UnitId(m_units->item(row)->data(Qt::UserRole).toInt());
}

bool ApplyUnits(CChannelConfig& config, const UnitsPageValues& values)
{
    bool changed = false;
    for (const UnitChoice& choice : values.units) {
        if (config.GetUnit(choice.channel) == choice.unit)
            continue;
        config.SetUnit(choice.channel, choice.unit);
        changed = true;
    }
    return changed;
}
