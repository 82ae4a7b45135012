// A scroll bar that can run inverted (on a vertical bar the upper arrow then raises the value,
// as a spin bar beside a number should) and reports every scroll command to its owner with
// the logical position, also when the position did not change. The view's time bar and the
// spin bars of the zoom, limits and calibration dialogs are built on it.
#pragma once

#include "shell/ScrollRange.h"

#include <QScrollBar>

class CAdvScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CAdvScrollBar(QWidget* parent = nullptr);
    CAdvScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // trackThumb: dragging the thumb moves the position continuously (otherwise only on
    // release); inverted: the logical position runs against the bar's own position.
    void SetMode(bool trackThumb, bool inverted);

    // The range in the desktop's terms: nMax is the last position covered by the last page,
    // so the largest position is nMax - page + 1.
    void SetRange(int nMin, int nMax);
    int GetRangeMin() const { return m_range.nMin; }
    int GetRangeMax() const { return m_range.nMax; }
    int GetPage() const { return m_range.page; }
    void SetPage(int page);
    int GetPos() const;
    void SetPos(int logical);

    // Dialog exchange: range, logical position and page (valid set to 1), and back in the
    // order page, range, position.
    ScrollState GetScrollState() const;
    void SetScrollState(const ScrollState& state);

    // The bar's control id (from its object name "c<id>"), 0 when it has none.
    int ControlId() const;

Q_SIGNALS:
    // After each scroll command: the bar's control id and its logical position.
    void ScrollChanged(int controlId, int position);

private:
    void ApplyRange();
    void OnAction(int action);
    void OnThumbDragged();
    void Finish(int barPosition);

    ScrollRange m_range{0, 0, 1};
    bool m_trackThumb = true;
    bool m_inverted = false;
};
