// The recording view's arrangement decisions; see ViewArrangement.h.
#include "graph/ViewArrangement.h"

#include "channels/ChanConf.h"

#include <algorithm>

// --- channels of a configuration ---

bool CConfigViewChannels::IsChannelOn(int ch) const
{
    return m_config.IsChannelOn(ch);
}
QString CConfigViewChannels::GetChannelName(int ch) const
{
    return m_config.GetChannelName(ch);
}
QString CConfigViewChannels::GetUnitSymbol(int ch) const
{
    return m_config.GetUnitSymbol(ch);
}
Quantity CConfigViewChannels::GetQuantity(int ch) const
{
    return m_config.GetQuantity(ch);
}
UnitId CConfigViewChannels::GetUnit(int ch) const
{
    return m_config.GetUnit(ch);
}
bool CConfigViewChannels::GetLogScale(int ch) const
{
    return m_config.GetLogScale(ch);
}
double CConfigViewChannels::GetDisplayMax(int ch) const
{
    return m_config.GetDisplayMax(ch);
}
double CConfigViewChannels::GetDisplayMin(int ch) const
{
    return m_config.GetDisplayMin(ch);
}
double CConfigViewChannels::GetDisplayResolution(int ch) const
{
    return m_config.GetDisplayResolution(ch);
}

// --- geometry ---

ViewGeometry LayOutView(QSize client, int systemScrollBarWidth, int systemScrollBarHeight,
                        int panelCount)
{
    ViewGeometry g;
    const int cw = client.width();
    const int ch = client.height();
    const int sw = systemScrollBarWidth + 2;
    const int sh = systemScrollBarHeight + 2;
    g.panelCount = panelCount >= 1 && panelCount <= MaxPanels ? panelCount : 1;
    // A client too small for the bars and the time scale gets empty panels, never negative
    // sizes.
    g.panelHeight = std::max(0, (ch - sh - TimeScaleHeight) / g.panelCount);
    const int windowWidth = std::max(0, cw - 2 * sw);
    for (int i = 0; i < g.panelCount; ++i) {
        const int y = (g.panelCount - i - 1) * g.panelHeight;
        const int height = i == 0 ? std::max(0, ch - y - sh) : g.panelHeight;
        PanelGeometry& p = g.panels[std::size_t(i)];
        p.leftScrollBar = QRect(0, y, sw, height);
        p.rightScrollBar = QRect(cw - sw, y, sw, height);
        p.window = QRect(sw, y, windowWidth, height);
    }
    g.timeScrollBar = QRect(sw, ch - sh, windowWidth, sh);
    g.printPlot = QRect(QPoint(0, 0), QPoint(cw - 2 * sw - 1, ch - sh - 1));
    return g;
}

// --- ranges ---

AxisRange ConfiguredRange(const IViewChannels& channels, std::span<const std::int32_t> list)
{
    if (list.empty())
        return {};
    AxisRange r{DBL_MAX, -DBL_MAX, DBL_MAX};
    for (const std::int32_t ch : list) {
        r.max = std::max(r.max, channels.GetDisplayMax(ch));
        r.min = std::min(r.min, channels.GetDisplayMin(ch));
        r.resolution = std::min(r.resolution, channels.GetDisplayResolution(ch));
    }
    return r;
}

ValueSpan AutoRange(const AxisRange& configured, std::span<const DataExtremes> data)
{
    double low = DBL_MAX;
    double high = -DBL_MAX;
    for (const DataExtremes& d : data) {
        low = std::min(low, d.min);
        high = std::max(high, d.max);
    }
    const double step = configured.resolution;
    if (high < low) {
        low = high;
        high = high + step;
    }
    low = std::max(low, configured.min);
    high = std::min(high, configured.max);
    if (high < low || data.empty()) {
        // No data, or data wholly outside the configured range: one step from the low end.
        if (high - low < step)
            high = low + step;
        return {low, high};
    }
    if (high - low < step) {
        // A flat curve (or one flatter than a step) lies in the middle of its axis, one step
        // either side, and not on the plot's bottom edge inside the frame; moved into the
        // configured range where it stands at its edge.
        const double middle = (low + high) / 2;
        low = middle - step;
        high = middle + step;
        const double up = configured.min - low;
        if (up > 0) {
            low += up;
            high += up;
        }
        const double down = high - configured.max;
        if (down > 0) {
            low -= down;
            high -= down;
        }
        low = std::max(low, configured.min);
        if (high - low < step)
            high = low + step;
    }
    return {low, high};
}

// --- the arrangement ---

namespace {

bool ValidPanel(const ViewLayout& layout, int panel)
{
    return panel >= 0 && panel < layout.panelCount;
}

std::span<const std::int32_t> AxisList(const ViewLayout& layout, int panel, int side)
{
    return {layout.channel[panel][side], std::size_t(layout.channelCount[panel][side])};
}

// A copy of both channel lists of a panel, to be changed and assigned again.
struct PanelLists
{
    int counts[2];
    std::int32_t lists[2][MaxAxisChannels];
};

PanelLists ListsOf(const ViewLayout& layout, int panel)
{
    PanelLists l;
    for (int s = 0; s < 2; ++s) {
        l.counts[s] = layout.channelCount[panel][s];
        std::copy_n(layout.channel[panel][s], MaxAxisChannels, l.lists[s]);
    }
    return l;
}

bool Holds(std::span<const std::int32_t> list, int ch)
{
    return std::find(list.begin(), list.end(), ch) != list.end();
}

} // namespace

bool SameUnit(const IViewChannels& channels, int a, int b)
{
    const Quantity quantity = channels.GetQuantity(a);
    if (quantity != channels.GetQuantity(b))
        return false;
    if (quantity == Quantity::UserDefined)
        return channels.GetUnitSymbol(a) == channels.GetUnitSymbol(b);
    return channels.GetUnit(a) == channels.GetUnit(b);
}

int CViewArrangement::UsedSides(int panel) const
{
    return (m_layout.channelCount[panel][LeftSide] > 0 ? 1 : 0) +
           (m_layout.channelCount[panel][RightSide] > 0 ? 1 : 0);
}

AxisUpdate CViewArrangement::AssignAxis(int panel, int side, int count, const std::int32_t* list,
                                        bool reset)
{
    // The incoming list may be the layout's own: clean a copy. The limit-line flags stored at
    // the incoming positions belong to the incoming channels and travel with them.
    auto& upper = m_layout.showUpperLimitLine[panel][side];
    auto& lower = m_layout.showLowerLimitLine[panel][side];
    AxisUpdate u;
    std::array<std::int32_t, MaxAxisChannels> upperKept{};
    std::array<std::int32_t, MaxAxisChannels> lowerKept{};
    count = list ? std::clamp(count, 0, MaxAxisChannels) : 0;
    QString unit;
    for (int i = 0; i < count; ++i) {
        const std::int32_t ch = list[i];
        if (!m_channels.IsChannelOn(ch))
            continue;
        if (u.count == 0)
            unit = m_channels.GetUnitSymbol(ch);
        else if (m_channels.GetUnitSymbol(ch) != unit)
            continue;
        upperKept[std::size_t(u.count)] = upper[i];
        lowerKept[std::size_t(u.count)] = lower[i];
        u.channels[std::size_t(u.count++)] = ch;
    }
    const std::span<const std::int32_t> cleaned(u.channels.data(), std::size_t(u.count));

    const auto before = AxisList(m_layout, panel, side);
    const auto wasThere = [&](std::int32_t ch) { return Holds(before, ch); };
    if (u.count == 0)
        u.change = AxisListChange::Empty;
    else if (u.count == int(before.size()) && std::all_of(cleaned.begin(), cleaned.end(), wasThere))
        u.change = AxisListChange::Unchanged;
    else if (std::none_of(cleaned.begin(), cleaned.end(), wasThere))
        u.change = AxisListChange::New;
    else
        u.change = AxisListChange::Changed;

    m_layout.channelCount[panel][side] = u.count;
    for (int i = 0; i < MaxAxisChannels; ++i) {
        const bool used = i < u.count;
        m_layout.channel[panel][side][i] = used ? u.channels[std::size_t(i)] : -1;
        upper[i] = used ? upperKept[std::size_t(i)] : 0;
        lower[i] = used ? lowerKept[std::size_t(i)] : 0;
    }

    if (u.change == AxisListChange::New || u.change == AxisListChange::Changed) {
        u.setRange = true;
        u.range = ConfiguredRange(m_channels, cleaned);
        if (u.change == AxisListChange::New && reset) {
            std::fill(std::begin(upper), std::end(upper), 0);
            std::fill(std::begin(lower), std::end(lower), 0);
            m_layout.logarithmic[panel][side] = m_channels.GetLogScale(u.channels[0]) ? 1 : 0;
            u.setLogarithmic = true;
            u.logarithmic = m_layout.logarithmic[panel][side] != 0;
        }
        u.zoomAuto = true;
    }
    u.refreshScrollBar = u.change != AxisListChange::Unchanged;
    return u;
}

ViewStep CViewArrangement::SetPanelAxes(int panel, int leftCount, int rightCount,
                                        const std::int32_t* leftList, const std::int32_t* rightList,
                                        bool reset)
{
    ViewStep step;
    step.kind = ViewStep::Kind::AssignAxes;
    step.panel = panel;
    if (!ValidPanel(m_layout, panel))
        return step;
    step.axes[LeftSide] = AssignAxis(panel, LeftSide, leftCount, leftList, reset);
    step.axes[RightSide] = AssignAxis(panel, RightSide, rightCount, rightList, reset);
    return step;
}

ViewChanges CViewArrangement::ToggleDataBarChannel(const CChannelConfig& global, int slot,
                                                   bool fileDocument)
{
    if (slot < 0 || slot >= std::min(global.GetDataBarCount(), DataBarCapacity))
        return {};
    int ch = global.GetDataBarChannel(slot);
    if (fileDocument) {
        const QString name = global.GetChannelName(ch);
        ch = -1;
        for (int c = 0; c < ChannelCount && ch < 0; ++c) {
            if (m_channels.IsChannelOn(c) && m_channels.GetChannelName(c) == name)
                ch = c;
        }
        if (ch < 0) {
            ViewChanges changes;
            changes.beep = true;
            return changes;
        }
    }
    return ToggleChannel(ch);
}

bool CViewArrangement::RemoveFromSide(int ch, int side, ViewChanges& changes)
{
    bool removed = false;
    for (int p = m_layout.panelCount - 1; p >= 0; --p) {
        if (!Holds(AxisList(m_layout, p, side), ch))
            continue;
        removed = true;
        // The shortened list goes through SetPanelAxes, which compares it with the stored one;
        // the limit-line flags move up with the channels behind the removed one.
        auto [counts, lists] = ListsOf(m_layout, p);
        auto& upper = m_layout.showUpperLimitLine[p][side];
        auto& lower = m_layout.showLowerLimitLine[p][side];
        int kept = 0;
        for (int i = 0; i < counts[side]; ++i) {
            if (lists[side][i] == ch)
                continue;
            lists[side][kept] = lists[side][i];
            upper[kept] = upper[i];
            lower[kept] = lower[i];
            ++kept;
        }
        counts[side] = kept;
        changes.steps.push_back(SetPanelAxes(p, counts[LeftSide], counts[RightSide],
                                             lists[LeftSide], lists[RightSide], true));
    }
    return removed;
}

void CViewArrangement::AddChannel(int ch, ViewChanges& changes)
{
    int panel = -1;
    int side = -1;
    for (int p = 0; p < m_layout.panelCount && panel < 0; ++p) {
        int counts[2];
        bool sameUnit[2];
        bool candidate = false;
        for (int s = 0; s < 2; ++s) {
            counts[s] = m_layout.channelCount[p][s];
            sameUnit[s] = counts[s] > 0 && SameUnit(m_channels, m_layout.channel[p][s][0], ch);
            candidate = candidate || counts[s] == 0 || sameUnit[s];
        }
        if (!candidate)
            continue;
        panel = p;
        if (sameUnit[LeftSide] && counts[LeftSide] < MaxAxisChannels)
            side = LeftSide;
        else if (sameUnit[RightSide] && counts[RightSide] < MaxAxisChannels)
            side = RightSide;
        else if (counts[LeftSide] == 0)
            side = LeftSide;
        else if (counts[RightSide] == 0)
            side = RightSide;
    }
    if (side < 0) {
        if (m_layout.panelCount >= MaxPanels) {
            changes.beep = true;
            return;
        }
        panel = m_layout.panelCount++;
        m_layout.ClearPanel(panel);
        side = LeftSide;
        ViewStep added;
        added.kind = ViewStep::Kind::AddPanel;
        added.panel = panel;
        changes.steps.push_back(added);
    }
    auto [counts, lists] = ListsOf(m_layout, panel);
    const int at = counts[side]++;
    lists[side][at] = ch;
    m_layout.showUpperLimitLine[panel][side][at] = 0;
    m_layout.showLowerLimitLine[panel][side][at] = 0;
    changes.steps.push_back(SetPanelAxes(panel, counts[LeftSide], counts[RightSide],
                                         lists[LeftSide], lists[RightSide], true));
}

ViewChanges CViewArrangement::ToggleChannel(int ch)
{
    ViewChanges changes;
    if (!m_channels.IsChannelOn(ch))
        return changes;
    const int panelsBefore = m_layout.panelCount;
    if (RemoveFromSide(ch, LeftSide, changes) || RemoveFromSide(ch, RightSide, changes)) {
        const ViewChanges compacting = CompactPanels();
        changes.steps.insert(changes.steps.end(), compacting.steps.begin(), compacting.steps.end());
        changes.compacted = true;
    } else {
        AddChannel(ch, changes);
    }
    changes.zoomAllAuto = m_layout.panelCount != panelsBefore;
    return changes;
}

void CViewArrangement::RemoveEmptyPanels(ViewChanges& changes)
{
    for (int p = m_layout.panelCount - 1; p >= 0 && m_layout.panelCount > 1; --p) {
        if (UsedSides(p) != 0)
            continue;
        m_layout.RemovePanel(p);
        ViewStep removed;
        removed.kind = ViewStep::Kind::RemovePanel;
        removed.panel = p;
        changes.steps.push_back(removed);
    }
}

void CViewArrangement::MergeSingleAxisPanels(ViewChanges& changes)
{
    for (;;) {
        int lower = -1;
        int upper = -1;
        for (int p = 0; p < m_layout.panelCount && upper < 0; ++p) {
            if (UsedSides(p) != 1)
                continue;
            (lower < 0 ? lower : upper) = p;
        }
        if (upper < 0)
            return;
        ViewStep moved;
        moved.kind = ViewStep::Kind::MoveAxis;
        moved.panel = upper;
        moved.fromSide = m_layout.channelCount[upper][LeftSide] > 0 ? LeftSide : RightSide;
        moved.toPanel = lower;
        moved.toSide = m_layout.channelCount[lower][LeftSide] > 0 ? RightSide : LeftSide;
        moved.range = ConfiguredRange(m_channels, AxisList(m_layout, upper, moved.fromSide));
        moved.logarithmic = m_layout.logarithmic[upper][moved.fromSide] != 0;
        m_layout.MoveAxis(upper, moved.fromSide, lower, moved.toSide);
        changes.steps.push_back(moved);
        m_layout.RemovePanel(upper);
        ViewStep removed;
        removed.kind = ViewStep::Kind::RemovePanel;
        removed.panel = upper;
        changes.steps.push_back(removed);
    }
}

ViewChanges CViewArrangement::CompactPanels()
{
    ViewChanges changes;
    const int panelsBefore = m_layout.panelCount;
    RemoveEmptyPanels(changes);
    MergeSingleAxisPanels(changes);
    m_layout.activePanel = 0;
    changes.compacted = true;
    changes.zoomAllAuto = m_layout.panelCount != panelsBefore;
    return changes;
}

bool CViewArrangement::DropUndefined()
{
    bool dropped = false;
    for (int p = 0; p < m_layout.panelCount; ++p) {
        for (int s = 0; s < 2; ++s) {
            for (int i = m_layout.channelCount[p][s] - 1; i >= 0; --i) {
                if (m_channels.IsChannelOn(m_layout.channel[p][s][i]))
                    continue;
                m_layout.RemoveFromAxis(p, s, i);
                dropped = true;
            }
        }
    }
    return dropped;
}

bool CViewArrangement::ClampPlacement(FramePlacement& placement, QSize mdiClient)
{
    if (placement.left == NoPlacement)
        return false;
    const auto clamp = [](std::int32_t& first, std::int32_t& last, int extent) {
        if (last > extent || last < 0)
            last = extent * 3 / 4;
        if (first < 0 || first > last)
            first = 0;
    };
    clamp(placement.left, placement.right, mdiClient.width());
    clamp(placement.top, placement.bottom, mdiClient.height());
    return true;
}

ViewChanges CViewArrangement::Restore(QSize mdiClient, bool& applyPlacement)
{
    ViewChanges changes;
    if (DropUndefined()) {
        // The windows of the panels do not exist yet: nothing to tell them.
        ViewChanges removed;
        RemoveEmptyPanels(removed);
    }
    applyPlacement = ClampPlacement(m_layout.placement, mdiClient);
    for (int p = 0; p < m_layout.panelCount; ++p) {
        // Each axis is assigned from an empty list, so its channels count as new; the flags
        // and the saved range stay as stored.
        auto [counts, lists] = ListsOf(m_layout, p);
        m_layout.channelCount[p][LeftSide] = 0;
        m_layout.channelCount[p][RightSide] = 0;
        ViewStep step = SetPanelAxes(p, counts[LeftSide], counts[RightSide], lists[LeftSide],
                                     lists[RightSide], false);
        for (int s = 0; s < 2; ++s) {
            AxisUpdate& u = step.axes[std::size_t(s)];
            if (u.count == 0)
                continue;
            u.setLogarithmic = true;
            u.logarithmic = m_layout.logarithmic[p][s] != 0;
            u.zoomToRange = true;
            u.zoom = {m_layout.savedLow[p][s], m_layout.savedHigh[p][s]};
        }
        changes.steps.push_back(step);
    }
    if (m_layout.activePanel >= m_layout.panelCount)
        m_layout.activePanel = 0;
    return changes;
}

ViewChanges CViewArrangement::ReassignAllPanels()
{
    ViewChanges changes;
    for (int p = 0; p < m_layout.panelCount; ++p) {
        ViewStep step =
            SetPanelAxes(p, m_layout.channelCount[p][LeftSide], m_layout.channelCount[p][RightSide],
                         m_layout.channel[p][LeftSide], m_layout.channel[p][RightSide], true);
        // Unchanged lists keep their axis range otherwise; the channels' graph ranges may be
        // what changed.
        for (AxisUpdate& u : step.axes) {
            if (u.count == 0)
                continue;
            u.setRange = true;
            u.range = ConfiguredRange(m_channels, {u.channels.data(), std::size_t(u.count)});
            u.zoomAuto = true;
        }
        changes.steps.push_back(step);
    }
    return changes;
}

ViewChanges CViewArrangement::DropRemovedChannels()
{
    ViewChanges changes;
    for (int p = 0; p < m_layout.panelCount; ++p) {
        changes.steps.push_back(
            SetPanelAxes(p, m_layout.channelCount[p][LeftSide], m_layout.channelCount[p][RightSide],
                         m_layout.channel[p][LeftSide], m_layout.channel[p][RightSide], true));
    }
    const ViewChanges compacting = CompactPanels();
    changes.steps.insert(changes.steps.end(), compacting.steps.begin(), compacting.steps.end());
    changes.compacted = true;
    changes.zoomAllAuto = compacting.zoomAllAuto;
    return changes;
}
