// Scroll commands of the inverted scroll bar.
#include "shell/ui/AdvScrollBar.h"

#include "shell/ui/DialogLayout.h"

#include <algorithm>

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kAdvScrollBarRegistered = RegisterControlClass<CAdvScrollBar>();

} // namespace

CAdvScrollBar::CAdvScrollBar(QWidget* parent) : CAdvScrollBar(Qt::Vertical, parent) {}

CAdvScrollBar::CAdvScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    ApplyRange();
    // Every mouse, key and wheel command passes through actionTriggered; with tracking off
    // the drag itself only moves the thumb, which sliderMoved reports.
    connect(this, &QAbstractSlider::actionTriggered, this, &CAdvScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderMoved, this, &CAdvScrollBar::OnThumbDragged);
}

void CAdvScrollBar::SetMode(bool trackThumb, bool inverted)
{
    const int logical = GetPos();
    m_trackThumb = trackThumb;
    m_inverted = inverted;
    setTracking(trackThumb);
    SetPos(logical);
}

void CAdvScrollBar::SetRange(int nMin, int nMax)
{
    m_range.nMin = nMin;
    m_range.nMax = std::max(nMin, nMax);
    ApplyRange();
}

void CAdvScrollBar::SetPage(int page)
{
    m_range.page = page;
    ApplyRange();
}

void CAdvScrollBar::ApplyRange()
{
    setRange(m_range.nMin, m_range.MaxPos());
    setPageStep(std::max(m_range.page, 1));
    setSingleStep(1);
}

int CAdvScrollBar::GetPos() const
{
    return m_range.ToLogical(value(), m_inverted);
}

void CAdvScrollBar::SetPos(int logical)
{
    setValue(m_range.ToBar(logical, m_inverted));
}

ScrollState CAdvScrollBar::GetScrollState() const
{
    return {m_range.nMin, m_range.nMax, GetPos(), 1, m_range.page};
}

void CAdvScrollBar::SetScrollState(const ScrollState& state)
{
    m_range = {state.minimum, std::max(state.minimum, state.maximum), state.page};
    ApplyRange();
    SetPos(state.position);
}

int CAdvScrollBar::ControlId() const
{
    const QString name = objectName();
    return name.startsWith(QLatin1Char('c')) ? name.mid(1).toInt() : 0;
}

void CAdvScrollBar::OnAction(int action)
{
    ScrollCode code;
    switch (action) {
    case SliderSingleStepSub:
        code = ScrollCode::LineUp;
        break;
    case SliderSingleStepAdd:
        code = ScrollCode::LineDown;
        break;
    case SliderPageStepSub:
        code = ScrollCode::PageUp;
        break;
    case SliderPageStepAdd:
        code = ScrollCode::PageDown;
        break;
    case SliderToMinimum:
        code = ScrollCode::Top;
        break;
    case SliderToMaximum:
        code = ScrollCode::Bottom;
        break;
    case SliderMove:
        code = isSliderDown() ? ScrollCode::ThumbTrack : ScrollCode::ThumbPosition;
        break;
    default:
        return;
    }
    // The slider has already moved to where it would go by itself; the bar's own rules decide
    // from the position before the command.
    Finish(m_range.Target(code, value(), sliderPosition(), m_trackThumb));
}

void CAdvScrollBar::OnThumbDragged()
{
    // Tracking off: the thumb follows the mouse, the position waits for the release.
    if (!m_trackThumb)
        Q_EMIT ScrollChanged(ControlId(), GetPos());
}

void CAdvScrollBar::Finish(int barPosition)
{
    setValue(barPosition);
    Q_EMIT ScrollChanged(ControlId(), GetPos());
}
