// The decisions of the recording view that need no window: where its panels and scroll bars
// lie, which channels go on which value axis when the user adds or removes one, when panels
// are added, removed or merged, how a saved arrangement is restored, and the ranges of the
// value axes. Each operation changes the view's ViewLayout and returns, as plain data, what
// the windows have to do about it, so the window code only applies the result.
#pragma once

#include "channels/ChannelRecord.h"
#include "graph/ValAxis.h"
#include "graph/ViewLayout.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <span>
#include <vector>

class CChannelConfig;

// What the view needs to know about the channels of its document.
class IViewChannels
{
public:
    virtual ~IViewChannels() = default;
    // A channel number outside 0..99 is never defined.
    virtual bool IsChannelOn(int ch) const = 0;
    virtual QString GetChannelName(int ch) const = 0;
    // For the user-defined quantity the user's own unit text.
    virtual QString GetUnitSymbol(int ch) const = 0;
    virtual Quantity GetQuantity(int ch) const = 0;
    virtual UnitId GetUnit(int ch) const = 0;
    // The channel's "Logarithmic scale" setting.
    virtual bool GetLogScale(int ch) const = 0;
    // The graph range in the display unit.
    virtual double GetDisplayMax(int ch) const = 0;
    virtual double GetDisplayMin(int ch) const = 0;
    virtual double GetDisplayResolution(int ch) const = 0;
};

// Whether two channels can share a value axis: the same quantity and unit, or for the
// user-defined quantity the same unit text.
bool SameUnit(const IViewChannels& channels, int a, int b);

// The channels of a channel configuration (the global one, or a file document's own).
class CConfigViewChannels final : public IViewChannels
{
public:
    explicit CConfigViewChannels(const CChannelConfig& config) : m_config(config) {}
    bool IsChannelOn(int ch) const override;
    QString GetChannelName(int ch) const override;
    QString GetUnitSymbol(int ch) const override;
    Quantity GetQuantity(int ch) const override;
    UnitId GetUnit(int ch) const override;
    bool GetLogScale(int ch) const override;
    double GetDisplayMax(int ch) const override;
    double GetDisplayMin(int ch) const override;
    double GetDisplayResolution(int ch) const override;

private:
    const CChannelConfig& m_config;
};

// --- geometry ---

struct PanelGeometry
{
    QRect window;
    QRect leftScrollBar;
    QRect rightScrollBar;
};

struct ViewGeometry
{
    int panelCount = 1;
    int panelHeight = 0; // of the panels above the bottom one
    std::array<PanelGeometry, MaxPanels> panels{};
    QRect timeScrollBar;
    QRect printPlot;
};

// Height of the time scale below the bottom panel's plot.
inline constexpr int TimeScaleHeight = 42;

// The view laid out in a client area: the system's scroll bar width and height are widened by
// 2 pixels for the bars' frames; a panel count outside 1..10 counts as 1. Panel 0 is the bottom
// panel and also holds the time scale and the rounding remainder.
ViewGeometry LayOutView(QSize client, int systemScrollBarWidth, int systemScrollBarHeight,
                        int panelCount);

// --- value axis ranges ---

struct AxisRange
{
    double min = 0;
    double max = 100;
    double resolution = 1;
};

// The range of an axis from its channels: the largest graph maximum, the smallest graph minimum
// and the smallest resolution; 0..100 by 1 for an axis without channels.
AxisRange ConfiguredRange(const IViewChannels& channels, std::span<const std::int32_t> list);

// The smallest and largest value of one channel over the visible time range.
struct DataExtremes
{
    double min;
    double max;
};

// The Auto zoom of an axis: the span of its channels' data, kept inside the configured range
// and at least one resolution wide. Data flatter than one resolution lies in the middle, one
// resolution either side (moved into the configured range at its edges), not on the lower edge
// where a flat curve would hide in the frame. Channels without data in the visible time are left
// out of `data`.
ValueSpan AutoRange(const AxisRange& configured, std::span<const DataExtremes> data);

// --- what the windows do ---

// How a newly assigned channel list of an axis compares with the one before.
enum class AxisListChange
{
    Empty,     // no channels left
    Unchanged, // the same channels
    New,       // none of the channels was there before
    Changed,
};

// What the view does to one value axis after its list was assigned, in this order:
// SetRange, SetLogarithmic, Auto zoom (over `channels`), ZoomToRange; then it refreshes the
// axis's scroll bar when asked, clears the status panes and repaints the panel.
struct AxisUpdate
{
    AxisListChange change = AxisListChange::Unchanged;
    int count = 0;
    std::array<std::int32_t, MaxAxisChannels> channels{}; // the stored list
    bool setRange = false;
    AxisRange range;
    bool setLogarithmic = false;
    bool logarithmic = false;
    bool zoomAuto = false;
    bool zoomToRange = false;
    ValueSpan zoom{0, 0};
    bool refreshScrollBar = false;
};

// One step for the windows. Panel numbers are those in force when the step is applied: the
// steps are applied in order.
struct ViewStep
{
    enum class Kind
    {
        // Apply axes[LeftSide] and axes[RightSide] to panel `panel`.
        AssignAxes,
        // Create and show the window and the two scroll bars of the new top panel `panel`,
        // and lay the view out.
        AddPanel,
        // The value axis (panel, fromSide) moved to (toPanel, toSide): the target axis gets
        // SetRange(range), SetLogarithmic(logarithmic) and ZoomToRange to the visible range the
        // source axis had. A RemovePanel of the source panel follows.
        MoveAxis,
        // Destroy the window of panel `panel`; the windows above move down one place.
        RemovePanel,
    };
    Kind kind = Kind::AssignAxes;
    int panel = 0;
    std::array<AxisUpdate, 2> axes{};
    int fromSide = 0;
    int toPanel = 0;
    int toSide = 0;
    AxisRange range;
    bool logarithmic = false;
};

struct ViewChanges
{
    std::vector<ViewStep> steps;
    // The user asked for something the view cannot do: exclamation beep.
    bool beep = false;
    // After the steps: panels were compacted, so renumber the panel windows, hide the scroll
    // bars of panels beyond the count, make panel 0 active (the layout says 0 already) and lay
    // the view out.
    bool compacted = false;
    // After the steps: the panel count changed, so zoom every axis with channels to Auto.
    bool zoomAllAuto = false;
};

// --- the arrangement ---

class CViewArrangement
{
public:
    CViewArrangement(ViewLayout& layout, const IViewChannels& channels)
        : m_layout(layout), m_channels(channels)
    {
    }

    // Assigns the channel lists of both axes of a panel. Each list is cleaned (counts clipped
    // to 0..10, channels that are not defined or whose unit symbol differs from the first
    // defined one removed; their limit-line flags leave with them), compared with the list
    // before and stored. A list that is new and reset gets the default flags: limit lines off
    // and the scale type from the first channel's "Logarithmic scale". An invalid panel gives
    // an AssignAxes step that changes nothing.
    ViewStep SetPanelAxes(int panel, int leftCount, int rightCount, const std::int32_t* leftList,
                          const std::int32_t* rightList, bool reset);

    // The data bar's channel tile `slot` of the global configuration was clicked: the channel
    // is removed from the graph when shown, else added. A file document looks the channel up
    // by name among its own channels. An invalid slot changes nothing.
    ViewChanges ToggleDataBarChannel(const CChannelConfig& global, int slot, bool fileDocument);
    // The same for a channel of this view's document.
    ViewChanges ToggleChannel(int ch);

    // Removes panels without channels (one panel always stays), then merges the two lowest
    // panels that use one axis each, as long as there are such.
    ViewChanges CompactPanels();

    // The initial update: drops channels that are no longer defined (and panels left without
    // channels), clamps the saved frame placement into the MDI client and assigns every
    // panel's axes as new, zoomed to their saved ranges. Returns whether the placement is to
    // be applied (it was saved) through `applyPlacement`.
    ViewChanges Restore(QSize mdiClient, bool& applyPlacement);

    // The channel configuration changed: every panel is assigned its current lists again with
    // reset, and every axis zoomed to Auto.
    ViewChanges ReassignAllPanels();
    // Channels were removed from the configuration: they leave every list, all panels are
    // assigned again and the panels compacted.
    ViewChanges DropRemovedChannels();

    // The saved normal rectangle of the frame brought inside the MDI client: a right (bottom)
    // edge beyond the client or negative becomes 3/4 of the client's width (height), a left
    // (top) edge that is negative or beyond the right (bottom) edge becomes 0. False when no
    // rectangle was saved.
    static bool ClampPlacement(FramePlacement& placement, QSize mdiClient);

private:
    AxisUpdate AssignAxis(int panel, int side, int count, const std::int32_t* list, bool reset);
    bool DropUndefined();
    void RemoveEmptyPanels(ViewChanges& changes);
    void MergeSingleAxisPanels(ViewChanges& changes);
    bool RemoveFromSide(int ch, int side, ViewChanges& changes);
    void AddChannel(int ch, ViewChanges& changes);
    int UsedSides(int panel) const;

    ViewLayout& m_layout;
    const IViewChannels& m_channels;
};
