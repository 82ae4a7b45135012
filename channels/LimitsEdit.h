// The working values of the Limits and Relais dialog: for every channel that is on, its two
// limits and four relay thresholds in the display unit and its relay number. The dialog edits
// these; only on OK are they converted back to the base unit and written into the
// configuration. A value the user did not touch is written back exactly as it was read, so
// opening and confirming the dialog never rounds a limit through its display format or unit.
#pragma once

#include "channels/ChannelRecord.h"

#include <vector>

class CChannelConfig;

enum class LimitField
{
    UpperLimit,
    UpperRelayOn,
    UpperRelayOff,
    LowerLimit,
    LowerRelayOn,
    LowerRelayOff,
};
inline constexpr int LimitFieldCount = 6;

class CLimitsEdit
{
public:
    // Takes the values of the channels that are on, in index order.
    explicit CLimitsEdit(const CChannelConfig& config);

    // Rows are the shown channels.
    int RowCount() const { return int(m_rows.size()); }
    int Channel(int row) const;
    // In the channel's display unit.
    double Value(int row, LimitField field) const;
    void SetValue(int row, LimitField field, double displayValue);
    int Relay(int row) const;
    void SetRelay(int row, int relay);
    // Whether relay 1..8 belongs to a channel other than the row's, shown or not: a channel
    // that is off keeps its relay, and the lower channel would win it on validation.
    bool IsRelayTakenByOther(int row, int relay) const;

    // Writes the values of every shown channel into `config` (in the base unit).
    void ApplyTo(CChannelConfig& config) const;

private:
    struct Row
    {
        int channel;
        double base[LimitFieldCount];    // as read
        double display[LimitFieldCount]; // as shown and edited
        bool edited[LimitFieldCount];
    };

    const Row* Find(int row) const;

    std::vector<Row> m_rows;
    int m_relays[ChannelCount];
};
