// Working values of the Limits and Relais dialog; see LimitsEdit.h.
#include "channels/LimitsEdit.h"

#include "channels/ChanConf.h"

namespace {

// The configuration's getter and setter of each field, in LimitField order.
struct FieldAccess
{
    double (CChannelConfig::*get)(int) const;
    void (CChannelConfig::*set)(int, double);
};
constexpr FieldAccess kFields[LimitFieldCount] = {
    {&CChannelConfig::GetUpperLimit, &CChannelConfig::SetUpperLimit},
    {&CChannelConfig::GetUpperRelayOn, &CChannelConfig::SetUpperRelayOn},
    {&CChannelConfig::GetUpperRelayOff, &CChannelConfig::SetUpperRelayOff},
    {&CChannelConfig::GetLowerLimit, &CChannelConfig::SetLowerLimit},
    {&CChannelConfig::GetLowerRelayOn, &CChannelConfig::SetLowerRelayOn},
    {&CChannelConfig::GetLowerRelayOff, &CChannelConfig::SetLowerRelayOff},
};

} // namespace

CLimitsEdit::CLimitsEdit(const CChannelConfig& config)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        m_relays[ch] = config.GetRelay(ch);
        if (!config.IsChannelOn(ch))
            continue;
        Row row{ch, {}, {}, {}};
        for (int f = 0; f < LimitFieldCount; ++f) {
            row.base[f] = (config.*kFields[f].get)(ch);
            row.display[f] = config.ToDisplayUnit(ch, row.base[f]);
        }
        m_rows.push_back(row);
    }
}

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

void CLimitsEdit::SetRelay(int row, int relay)
{
    if (const Row* r = Find(row))
        m_relays[r->channel] = relay;
}

bool CLimitsEdit::IsRelayTakenByOther(int row, int relay) const
{
    const int own = Channel(row);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (ch != own && m_relays[ch] == relay)
            return true;
    }
    return false;
}

void CLimitsEdit::ApplyTo(CChannelConfig& config) const
{
    for (const Row& row : m_rows) {
        for (int f = 0; f < LimitFieldCount; ++f) {
            const double value =
                row.edited[f] ? config.FromDisplayUnit(row.channel, row.display[f]) : row.base[f];
            (config.*kFields[f].set)(row.channel, value);
        }
        config.SetRelay(row.channel, m_relays[row.channel]);
    }
}
