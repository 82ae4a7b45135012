// The Units page of the Options sheet (dialog 5043): the display unit of each switched-on
// channel, chosen among the units of its quantity. The sheet applies the choices with
// ApplyUnits after OK.
#pragma once

#include "channels/ChannelRecord.h"

#include <QWidget>
#include <vector>

class CChannelConfig;
class QListWidget;

struct UnitChoice
{
    int channel;
    UnitId unit;
    bool operator==(const UnitChoice&) const = default;
};

struct UnitsPageValues
{
    std::vector<UnitChoice> units; // one per switched-on channel, in channel order
};

class CUnitsDialogPage : public QWidget
{
public:
    explicit CUnitsDialogPage(const CChannelConfig& config, QWidget* parent = nullptr);

    const UnitsPageValues& Values() const { return m_values; }

private:
    void ShowUnits(int row);
    void ChooseUnit(int row);

    QListWidget* m_channels = nullptr;
    QListWidget* m_units = nullptr;
    std::vector<Quantity> m_quantities; // per entry of m_values
    UnitsPageValues m_values;
    bool m_filling = false;
};

// Sets every chosen unit that differs from the channel's own; true when any did, so the
// caller marks the configuration modified and redraws.
bool ApplyUnits(CChannelConfig& config, const UnitsPageValues& values);
