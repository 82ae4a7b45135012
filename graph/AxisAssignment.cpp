// The editing behind the axis assignment and format dialog; see AxisAssignment.h.
#include "graph/AxisAssignment.h"

#include "graph/ViewArrangement.h"

#include <algorithm>

// The count is clamped, so a stored 0 becomes one panel, and later edits leave it alone because
// Result compares with it. The channels are held by reference and must outlive this object.
CAxisAssignment::CAxisAssignment(const ViewLayout& current, const IViewChannels& channels)
    : m_layout(current), m_channels(channels),
      m_panelCount(std::clamp(int(current.panelCount), 1, MaxPanels))
{
    // Rows and FirstFreePanel go through all MaxPanels panels, so channels left above the count
    // would show up as axes.
    for (int p = m_panelCount; p < MaxPanels; ++p)
        m_layout.ClearPanel(p);
}

// With two channels on panel 0 and one on panel 1, the rows after "(New)" are panel 1 position 0,
// panel 0 position 0, panel 0 position 1. Adding or deleting shifts row numbers, so the list is
// built afresh on each call.
std::vector<AxisRow> CAxisAssignment::Rows(int side) const
{
    std::vector<AxisRow> rows{AxisRow{}};
    for (int p = MaxPanels - 1; p >= 0; --p) {
        for (int i = 0; i < m_layout.channelCount[p][side]; ++i)
            rows.push_back({p, i, i == 0});
    }
    return rows;
}

AxisRow CAxisAssignment::At(int side, int row) const
{
    const std::vector<AxisRow> rows = Rows(side);
    return row > 0 && row < int(rows.size()) ? rows[std::size_t(row)] : AxisRow{};
}

int CAxisAssignment::RowOf(int side, int panel, int position) const
{
    const std::vector<AxisRow> rows = Rows(side);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const AxisRow& r) {
        return r.panel == panel && r.position == position;
    });
    return int(it - rows.begin());
}

int CAxisAssignment::FirstFreePanel(int side) const
{
    for (int p = 0; p < MaxPanels; ++p) {
        if (m_layout.channelCount[p][side] == 0)
            return p;
    }
    return -1;
}

// A row that does not exist is treated like "(New)", because At gives panel -1 for both.
AddCheck CAxisAssignment::CheckAdd(int side, int row, int ch) const
{
    if (!m_channels.IsChannelOn(ch))
        return AddCheck::NoChannel;
    const AxisRow target = At(side, row);
    if (target.panel < 0)
        return FirstFreePanel(side) < 0 ? AddCheck::NoFreePanel : AddCheck::Allowed;
    const std::int32_t* list = m_layout.channel[target.panel][side];
    const int count = m_layout.channelCount[target.panel][side];
    if (std::find(list, list + count, ch) != list + count)
        return AddCheck::OnAxis;
    if (!SameUnit(m_channels, list[target.position], ch))
        return AddCheck::OtherUnit;
    return count >= MaxAxisChannels ? AddCheck::AxisFull : AddCheck::Allowed;
}

int CAxisAssignment::Add(int side, int row, int ch)
{
    if (CheckAdd(side, row, ch) != AddCheck::Allowed)
        return -1;
    int panel = At(side, row).panel;
    if (panel < 0) {
        panel = FirstFreePanel(side);
        m_layout.ClearAxis(panel, side);
        // The first channel decides the scale type; channels added later leave it alone.
        m_layout.logarithmic[panel][side] = m_channels.GetLogScale(ch) ? 1 : 0;
    }
    // The old count is the new channel's slot: with two channels it goes to position 2 and the
    // count becomes 3. CheckAdd has ensured that there is room.
    const int position = m_layout.channelCount[panel][side]++;
    m_layout.channel[panel][side][position] = ch;
    m_layout.showUpperLimitLine[panel][side][position] = 0;
    m_layout.showLowerLimitLine[panel][side][position] = 0;
    return RowOf(side, panel, position);
}

void CAxisAssignment::DeleteChannel(int side, int row)
{
    const AxisRow target = At(side, row);
    if (target.panel < 0)
        return;
    m_layout.RemoveFromAxis(target.panel, side, target.position);
    if (m_layout.channelCount[target.panel][side] == 0)
        m_layout.ClearAxis(target.panel, side);
}

void CAxisAssignment::DeleteAxis(int side, int row)
{
    const AxisRow target = At(side, row);
    if (target.panel < 0)
        return;
    m_layout.ClearAxis(target.panel, side);
    // Works from the bottom up, so that an axis has moved down before the one above takes its
    // place: after panel 0, first 1 to 0, then 2 to 1.
    for (int p = target.panel; p + 1 < MaxPanels; ++p)
        m_layout.MoveAxis(p + 1, side, p, side);
}

void CAxisAssignment::DeleteAll(int side)
{
    for (int p = 0; p < MaxPanels; ++p)
        m_layout.ClearAxis(p, side);
}

void CAxisAssignment::SetAllLimits(bool on)
{
    // Unused positions are written too, but Add resets both flags, so a channel added afterwards
    // starts without limit lines.
    for (auto* flags : {&m_layout.showUpperLimitLine, &m_layout.showLowerLimitLine}) {
        for (auto& panel : *flags)
            for (auto& side : panel)
                std::fill(std::begin(side), std::end(side), on ? 1 : 0);
    }
}

namespace {

// A stored flag counts as on whatever its non-zero value.
void Toggle(std::int32_t& flag)
{
    flag = flag != 0 ? 0 : 1;
}

} // namespace

void CAxisAssignment::ToggleLogarithmic(int side, int row)
{
    const AxisRow target = At(side, row);
    if (target.panel >= 0 && target.first)
        Toggle(m_layout.logarithmic[target.panel][side]);
}

void CAxisAssignment::ToggleUpperLimit(int side, int row)
{
    const AxisRow target = At(side, row);
    if (target.panel >= 0)
        Toggle(m_layout.showUpperLimitLine[target.panel][side][target.position]);
}

void CAxisAssignment::ToggleLowerLimit(int side, int row)
{
    const AxisRow target = At(side, row);
    if (target.panel >= 0)
        Toggle(m_layout.showLowerLimitLine[target.panel][side][target.position]);
}

ViewLayout CAxisAssignment::Result() const
{
    ViewLayout result = m_layout;
    result.panelCount = FormattedPanelCount(m_layout);
    // Compares counts only: deleting an axis and adding another in its place keeps the active
    // panel.
    if (result.panelCount != m_panelCount)
        result.activePanel = 0;
    return result;
}

int FormattedPanelCount(const ViewLayout& layout)
{
    // Left counts of 1, 0, 2 without right axes give 1, as counting stops at the empty panel 1.
    // The bound is tested first to keep the index inside the arrays.
    int count = 0;
    while (count < MaxPanels &&
           (layout.channelCount[count][LeftSide] > 0 || layout.channelCount[count][RightSide] > 0))
        ++count;
    return std::max(count, 1);
}
