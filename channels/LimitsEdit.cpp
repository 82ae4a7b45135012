// Working values of the Limits and Relais dialog; see LimitsEdit.h.
#include "channels/LimitsEdit.h"

#include "channels/ChanConf.h"

namespace {

// The configuration's value of a field, and writing it.
double ReadField(const CChannelConfig& config, int ch, LimitField field)
{
    // Must name the same quantity for each field as WriteField does, because an untouched value
    // read here is written back there. The 0.0 after the switch is reached only by a number that
    // is no enumerator.
    switch (field) {
    case LimitField::UpperLimit:
        return config.GetUpperLimit(ch);
    case LimitField::UpperRelayOn:
        return config.GetUpperRelayOn(ch);
    case LimitField::UpperRelayOff:
        return config.GetUpperRelayOff(ch);
    case LimitField::LowerLimit:
        return config.GetLowerLimit(ch);
    case LimitField::LowerRelayOn:
        return config.GetLowerRelayOn(ch);
    case LimitField::LowerRelayOff:
        return config.GetLowerRelayOff(ch);
    }
    return 0.0;
}

void WriteField(CChannelConfig& config, int ch, LimitField field, double value)
{
    switch (field) {
    case LimitField::UpperLimit:
        config.SetUpperLimit(ch, value);
        break;
    case LimitField::UpperRelayOn:
        config.SetUpperRelayOn(ch, value);
        break;
    case LimitField::UpperRelayOff:
        config.SetUpperRelayOff(ch, value);
        break;
    case LimitField::LowerLimit:
        config.SetLowerLimit(ch, value);
        break;
    case LimitField::LowerRelayOn:
        config.SetLowerRelayOn(ch, value);
        break;
    case LimitField::LowerRelayOff:
        config.SetLowerRelayOff(ch, value);
        break;
    }
}

} // namespace

CLimitsEdit::CLimitsEdit(const CChannelConfig& config)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // The relay is read before the channel is tested, so m_relays also covers channels that
        // are off and have no row. IsRelayTakenByOther depends on that.
        m_relays[ch] = config.GetRelay(ch);
        if (!config.IsChannelOn(ch))
            continue;
        // The empty braces zero the arrays, so each field starts as not edited.
        Row row{ch, {}, {}, {}};
        for (int f = 0; f < LimitFieldCount; ++f) {
            row.base[f] = ReadField(config, ch, LimitField(f));
            row.display[f] = config.ToDisplayUnit(ch, row.base[f]);
        }
        m_rows.push_back(row);
    }
}

// Shared range check of the row methods: a bad row gives nullptr, which the callers turn into -1,
// 0.0, 0 or no action.
const CLimitsEdit::Row* CLimitsEdit::Find(int row) const
{
    return row >= 0 && row < RowCount() ? &m_rows[row] : nullptr;
}

int CLimitsEdit::Channel(int row) const
{
    const Row* r = Find(row);
    return r ? r->channel : -1;
}

double CLimitsEdit::Value(int row, LimitField field) const
{
    const Row* r = Find(row);
    return r ? r->display[int(field)] : 0.0;
}

// Sets the edited mark even when the new value equals the old one, and leaves base alone. From
// then on ApplyTo converts the display value instead of writing base.
void CLimitsEdit::SetValue(int row, LimitField field, double displayValue)
{
    if (Find(row) == nullptr)
        return;
    m_rows[row].display[int(field)] = displayValue;
    m_rows[row].edited[int(field)] = true;
}

int CLimitsEdit::Relay(int row) const
{
    const Row* r = Find(row);
    return r ? m_relays[r->channel] : 0;
}

// Stores the number without looking for a clash; the caller has to ask IsRelayTakenByOther first.
void CLimitsEdit::SetRelay(int row, int relay)
{
    if (const Row* r = Find(row))
        m_relays[r->channel] = relay;
}

bool CLimitsEdit::IsRelayTakenByOther(int row, int relay) const
{
    // An invalid row gives -1 here, which excludes no channel from the search.
    const int own = Channel(row);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (ch != own && m_relays[ch] == relay)
            return true;
    }
    return false;
}

// The display values were made with the constructor's configuration but are converted back with
// this one, so both must use the same display unit for a channel. Channels without a row keep
// their limits and relay.
void CLimitsEdit::ApplyTo(CChannelConfig& config) const
{
    for (const Row& row : m_rows) {
        for (int f = 0; f < LimitFieldCount; ++f) {
            const double value =
                row.edited[f] ? config.FromDisplayUnit(row.channel, row.display[f]) : row.base[f];
            WriteField(config, row.channel, LimitField(f), value);
        }
        config.SetRelay(row.channel, m_relays[row.channel]);
    }
}
