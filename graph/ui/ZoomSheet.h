// The Zoom and Range sheet (title 6120): the visible time span on the time page (5044) and,
// for every panel, the visible value span of its left and right axis on a value page (5045).
// The pages edit copies; the view applies what changed after OK.
#pragma once

#include "graph/TimeAxis.h"
#include "graph/ValAxis.h"
#include "graph/ZoomSpans.h"
#include "shell/ProgramTime.h"

#include <QDateTime>
#include <QDialog>
#include <QWidget>
#include <array>
#include <vector>

class CAdvScrollBar;
class CChannelConfig;
class CLoggerView;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The time page: begin and end pickers limited to the recording, with quick values.
class CZoomXDialogPage : public QWidget
{
public:
    explicit CZoomXDialogPage(QWidget* parent = nullptr);

    void SetTimes(ProgramTime recordingStart, ProgramTime recordingEnd, ProgramTime begin,
                  ProgramTime end);
    void GetTimes(ProgramTime& begin, ProgramTime& end) const;
    // Refuses an end that is not after the begin, telling the user.
    bool Validate();

private:
    void Show(QDateTimeEdit* picker, ProgramTime t);
    void SetBegin(ProgramTime t);
    void SetEnd(ProgramTime t);

    QDateTimeEdit* m_begin = nullptr;
    QDateTimeEdit* m_end = nullptr;
    ProgramTime m_recordingStart = 0;
    ProgramTime m_recordingEnd = 0;
};

// One side of a value page: the axis's first channel (-1 when the axis has none), its unit,
// the axis's configured range as spin steps, and the span being edited.
struct ZoomAxisSpan
{
    int channel = -1;
    QString unit;
    SpinScale scale;
    ValueSpan span{0, 100};
};

// A value page: from and to of the left and right axis of one panel, each with a spin bar,
// and Auto.
class CZoomYDialogPage : public QWidget
{
public:
    CZoomYDialogPage(const CChannelConfig& config, CLoggerView& view, int panel,
                     QWidget* parent = nullptr);

    void SetAxes(const ZoomAxisSpan& left, const ZoomAxisSpan& right);
    void GetSpans(ValueSpan& left, ValueSpan& right) const;
    // Reads the edits; refuses a text that is no number or a from not below its to.
    bool Validate();

private:
    struct SideControls
    {
        QLineEdit* from;
        QLineEdit* to;
        CAdvScrollBar* fromSpin;
        CAdvScrollBar* toSpin;
        QLabel* fromUnit;
        QLabel* toUnit;
        QPushButton* autoButton;
    };

    void TakeTypedValue(int side, bool upper);
    void TakeSpunValue(int side, bool upper, int position);
    void TakeAutoRange(int side);
    void ShowSide(int side);
    // Reads a number from an edit; `value` stays as it was when the text is none.
    static bool ReadEdit(const QLineEdit* edit, double& value);

    const CChannelConfig& m_config;
    CLoggerView& m_view;
    int m_panel;
    std::array<SideControls, 2> m_controls{};
    std::array<ZoomAxisSpan, 2> m_sides{};
};

// The sheet: the time page first, then one value page per panel, bottom panel first.
class CZoomSheet : public QDialog
{
public:
    explicit CZoomSheet(CLoggerView& view, QWidget* parent = nullptr);

    void accept() override;
    // After OK: the view applies the time span once if it changed, then each changed side.
    void ApplyChanges();

private:
    CLoggerView& m_view;
    QTabWidget* m_tabs;
    CZoomXDialogPage* m_timePage;
    std::vector<CZoomYDialogPage*> m_valuePages;
    TimeSpan m_openedTime;
    std::vector<std::array<ZoomAxisSpan, 2>> m_openedAxes;
};

// Opens the sheet on the view; after OK the view shows the changed time span and value
// spans, and the result is true. Cancel changes nothing.
bool RunZoomSheet(CLoggerView& view, QWidget* parent);
