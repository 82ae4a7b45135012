// The Zoom and Range sheet; see ZoomSheet.h.
#include "graph/ui/ZoomSheet.h"

#include "ResourceIds.h"
#include "recording/ui/ChooseTimeDialog.h"

#include "channels/ChanConf.h"
#include "channels/ValueFormat.h"
#include "graph/ui/AxisWnd.h"
#include "graph/ui/LoggerView.h"
#include "recording/LoggerDoc.h"
#include "recording/ui/PickerTime.h"
#include "shell/Messages.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The message box is modal, so the field gets the focus only after the user has dismissed it.
// Callers return false right afterwards, which keeps the sheet open.
void Refuse(QWidget* parent, QWidget* field, unsigned message)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), LoadString(message));
    field->setFocus();
}

} // namespace

// --- time page ---

CZoomXDialogPage::CZoomXDialogPage(QWidget* parent) : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddTimeAxis, this);
    setWindowTitle(form->windowTitle());
    m_begin = Control<QDateTimeEdit>(form, IdcTimeAxisBegin);
    m_end = Control<QDateTimeEdit>(form, IdcTimeAxisEnd);
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat) +
                           QStringLiteral("  ") + LocaleTimeFormat(true);
    for (QDateTimeEdit* picker : {m_begin, m_end}) {
        // UTC has no daylight saving changes, so no time of day is missing or repeated while the
        // user edits a picker.
        picker->setTimeSpec(Qt::UTC);
        picker->setDisplayFormat(format);
    }
    // "..." picks a begin or an end with the time and date chooser, within the recording.
    const auto choose = [this](QDateTimeEdit* picker) {
        // The chooser starts from the time the picker shows, and only a confirmed choice is
        // written back. The recording limits are read at the click, not here, so SetTimes may
        // supply them after construction.
        ProgramTime t = FromPickerTime(picker->dateTime());
        if (RunChooseTimeDialog(m_recordingStart, m_recordingEnd, t, this))
            Show(picker, t);
    };
    connect(Control<QPushButton>(form, IdcTimeAxisChooseBegin), &QPushButton::clicked, this,
            [this, choose] { choose(m_begin); });
    connect(Control<QPushButton>(form, IdcTimeAxisChooseEnd), &QPushButton::clicked, this,
            [this, choose] { choose(m_end); });

    // The begin buttons count from the current time, the end buttons from the begin now in the
    // picker. Start of month followed by end of month therefore selects one calendar month, and
    // with a begin on the 10th at 14:00 the end of day is that of the 10th, whatever today is.
    const auto now = [] { return ToControlFields(GetCurrentProgramTime()); };
    const auto begin = [this] { return FromPickerTime(m_begin->dateTime()); };
    connect(Control<QPushButton>(form, IdcTimeAxisBeginToday), &QPushButton::clicked, this,
            [this, now] { SetBegin(StartOfDay(now())); });
    connect(Control<QPushButton>(form, IdcTimeAxisBeginStartOfWeek), &QPushButton::clicked, this,
            [this, now] { SetBegin(StartOfWeek(now(), FirstDayOfWeek())); });
    connect(Control<QPushButton>(form, IdcTimeAxisBeginStartOfMonth), &QPushButton::clicked, this,
            [this, now] { SetBegin(StartOfMonth(now())); });
    connect(Control<QPushButton>(form, IdcTimeAxisEndOfDay), &QPushButton::clicked, this,
            [this, begin] { SetEnd(EndOfDay(begin())); });
    connect(Control<QPushButton>(form, IdcTimeAxisEndOfWeek), &QPushButton::clicked, this,
            [this, begin] { SetEnd(EndOfWeek(begin(), FirstDayOfWeek())); });
    connect(Control<QPushButton>(form, IdcTimeAxisEndOfMonth), &QPushButton::clicked, this,
            [this, begin] { SetEnd(EndOfMonth(begin())); });
}

// Keeps the recording limits for the choosers and for the clamping in SetBegin and SetEnd, then
// fills the pickers. Needs to run before the page is used, as both limits start out as 0.
void CZoomXDialogPage::SetTimes(ProgramTime recordingStart, ProgramTime recordingEnd,
                                ProgramTime begin, ProgramTime end)
{
    m_recordingStart = recordingStart;
    m_recordingEnd = recordingEnd;
    // The ranges come before the values: a QDateTimeEdit clips a value to its current range, so
    // times set first could be cut to the old limits.
    for (QDateTimeEdit* picker : {m_begin, m_end})
        picker->setDateTimeRange(ToPickerTime(recordingStart), ToPickerTime(recordingEnd));
    Show(m_begin, begin);
    Show(m_end, end);
}

// Hands back the picker times without checking their order; call it after Validate has accepted
// them.
void CZoomXDialogPage::GetTimes(ProgramTime& begin, ProgramTime& end) const
{
    begin = FromPickerTime(m_begin->dateTime());
    end = FromPickerTime(m_end->dateTime());
}

// Equal times are refused too, since they would leave an empty span. The focus goes to the end
// picker, even if the begin is the one that was changed last.
bool CZoomXDialogPage::Validate()
{
    if (FromPickerTime(m_begin->dateTime()) < FromPickerTime(m_end->dateTime()))
        return true;
    Refuse(this, m_end, IdsBeginNotBeforeEnd);
    return false;
}

void CZoomXDialogPage::Show(QDateTimeEdit* picker, ProgramTime t)
{
    picker->setDateTime(ToPickerTime(t));
}

// A quick value may lie before the recording: if that began on the 3rd at noon, start of month
// asks for the 1st and gets the 3rd at noon. A value after the recording is clipped by the
// picker's own range; the begin then equals the recording's end and Validate refuses it.
void CZoomXDialogPage::SetBegin(ProgramTime t)
{
    Show(m_begin, std::max(t, m_recordingStart));
}

// The counterpart of SetBegin: end of month in the recording's last month gives the recording's
// end when that comes earlier.
void CZoomXDialogPage::SetEnd(ProgramTime t)
{
    Show(m_end, std::min(t, m_recordingEnd));
}

// --- value page ---

namespace {

// The control ids of one side, so that the constructor can build both sides in one loop.
struct SideIds
{
    int from, to, fromSpin, toSpin, fromUnit, toUnit, autoButton;
};
// Indexed by side, 0 for left and 1 for right, as are m_controls, m_sides and the side numbers
// passed to the view.
constexpr SideIds kSideIds[2] = {
    {IdcYAxisLeftFrom, IdcYAxisLeftTo, IdcYAxisLeftFromSpin, IdcYAxisLeftToSpin,
     IdcYAxisLeftFromUnit, IdcYAxisLeftToUnit, IdcYAxisLeftAuto},
    {IdcYAxisRightFrom, IdcYAxisRightTo, IdcYAxisRightFromSpin, IdcYAxisRightToSpin,
     IdcYAxisRightFromUnit, IdcYAxisRightToUnit, IdcYAxisRightAuto},
};

} // namespace

// The page keeps references to the configuration and the view, so both must outlive it. It holds
// default spans until SetAxes supplies the real ones.
CZoomYDialogPage::CZoomYDialogPage(const CChannelConfig& config, CLoggerView& view, int panel,
                                   QWidget* parent)
    : QWidget(parent), m_config(config), m_view(view), m_panel(panel)
{
    QWidget* form = LoadDialogLayout(IddYAxis, this);
    // Panels count from 0 in the code and from 1 in the title.
    setWindowTitle(FormatString(IdsYAxisOfPanel, QString::number(panel + 1)));
    for (int side = 0; side < 2; ++side) {
        const SideIds& ids = kSideIds[side];
        SideControls& c = m_controls[std::size_t(side)];
        // Filled by position, so the order must match the members of SideControls. Several
        // neighbours have the same type, and swapping from and to, for example, would still
        // compile.
        c = {Control<QLineEdit>(form, ids.from),         Control<QLineEdit>(form, ids.to),
             Control<CAdvScrollBar>(form, ids.fromSpin), Control<CAdvScrollBar>(form, ids.toSpin),
             Control<QLabel>(form, ids.fromUnit),        Control<QLabel>(form, ids.toUnit),
             Control<QPushButton>(form, ids.autoButton)};
        for (const bool upper : {false, true}) {
            CAdvScrollBar* spin = upper ? c.toSpin : c.fromSpin;
            // The upper arrow raises the value.
            spin->SetMode(true, true);
            // editingFinished comes with Enter or when the edit loses the focus, not at each key,
            // so a half-typed number is not taken. Side and upper are captured by value because
            // the loop variables are gone when the signal arrives.
            connect(upper ? c.to : c.from, &QLineEdit::editingFinished, this,
                    [this, side, upper] { TakeTypedValue(side, upper); });
            connect(
                spin, &CAdvScrollBar::ScrollChanged, this,
                [this, side, upper](int, int position) { TakeSpunValue(side, upper, position); });
        }
        connect(c.autoButton, &QPushButton::clicked, this, [this, side] { TakeAutoRange(side); });
    }
}

// Takes copies of both axes and brings the controls in line with them. A side without a channel
// (-1) has its edits, spin bars and Auto button disabled, and Validate skips it.
void CZoomYDialogPage::SetAxes(const ZoomAxisSpan& left, const ZoomAxisSpan& right)
{
    m_sides = {left, right};
    for (int side = 0; side < 2; ++side) {
        const SideControls& c = m_controls[std::size_t(side)];
        const ZoomAxisSpan& s = m_sides[std::size_t(side)];
        const bool enabled = s.channel >= 0;
        for (QWidget* control : {static_cast<QWidget*>(c.from), static_cast<QWidget*>(c.to),
                                 static_cast<QWidget*>(c.fromSpin), static_cast<QWidget*>(c.toSpin),
                                 static_cast<QWidget*>(c.autoButton)})
            control->setEnabled(enabled);
        c.fromUnit->setText(s.unit);
        c.toUnit->setText(s.unit);
        // A spin position is a step number of the side's scale, from 0 to StepCount. The range is
        // set before ShowSide moves the bars to positions within it.
        for (CAdvScrollBar* spin : {c.fromSpin, c.toSpin}) {
            spin->SetPage(1);
            spin->SetRange(0, s.scale.StepCount());
        }
        ShowSide(side);
    }
}

// Returns the stored spans, not the texts in the edits. Validate must have succeeded first, as it
// is what brings the final texts into the spans.
void CZoomYDialogPage::GetSpans(ValueSpan& left, ValueSpan& right) const
{
    left = m_sides[0].span;
    right = m_sides[1].span;
}

// Reads the edits again instead of relying on TakeTypedValue, which leaves a span unchanged when
// its text is no number. Sides are handled in turn, so the left span may already be stored when
// the right one is refused.
bool CZoomYDialogPage::Validate()
{
    for (int side = 0; side < 2; ++side) {
        const SideControls& c = m_controls[std::size_t(side)];
        ZoomAxisSpan& s = m_sides[std::size_t(side)];
        if (s.channel < 0)
            continue;
        // Both numbers are collected here first, so a bad pair leaves the stored span untouched.
        ValueSpan typed;
        if (!ReadEdit(c.from, typed.low)) {
            Refuse(this, c.from, IdsPleaseEnterNumber);
            return false;
        }
        if (!ReadEdit(c.to, typed.high)) {
            Refuse(this, c.to, IdsPleaseEnterNumber);
            return false;
        }
        // Equal limits, such as 5 and 5, are refused as well: the span would have no height.
        if (typed.low >= typed.high) {
            Refuse(this, c.from, IdsLowerNotBelowUpper);
            return false;
        }
        s.span = typed;
    }
    return true;
}

bool CZoomYDialogPage::ReadEdit(const QLineEdit* edit, double& value)
{
    bool ok = false;
    const double parsed = ParseValue(edit->text(), &ok);
    if (ok)
        value = parsed;
    return ok;
}

// Only the spin bar follows a typed number; the text stays as typed. The order of from and to is
// not checked here, so the user may pass through a reversed pair while changing both, until OK.
void CZoomYDialogPage::TakeTypedValue(int side, bool upper)
{
    const SideControls& c = m_controls[std::size_t(side)];
    ZoomAxisSpan& s = m_sides[std::size_t(side)];
    // A reference into the stored span, so a successful ReadEdit updates the span directly.
    double& value = upper ? s.span.high : s.span.low;
    // A text that is no number stays for the user to mend; OK refuses it.
    if (ReadEdit(upper ? c.to : c.from, value))
        (upper ? c.toSpin : c.fromSpin)->SetPos(s.scale.Position(value));
}

void CZoomYDialogPage::TakeSpunValue(int side, bool upper, int position)
{
    const SideControls& c = m_controls[std::size_t(side)];
    ZoomAxisSpan& s = m_sides[std::size_t(side)];
    // Both edits are read first because ShowSide rewrites both texts from the span, and a number
    // typed but not yet taken would be lost. A text that is no number is replaced by the last
    // stored value.
    ReadEdit(c.from, s.span.low);
    ReadEdit(c.to, s.span.high);
    double& value = upper ? s.span.high : s.span.low;
    // Assigned after the reads, or the old text would overwrite the step: with 20 in the edit and
    // a step to 21, the span takes 20 first and then 21.
    value = s.scale.Value(position);
    ShowSide(side);
}

// Replaces both limits, including anything typed, with the range the view gives for this side. The
// view itself is not zoomed until the sheet is accepted.
void CZoomYDialogPage::TakeAutoRange(int side)
{
    m_sides[std::size_t(side)].span = m_view.GetAutoRange(m_panel, side);
    ShowSide(side);
}

// Writes the stored span to the texts and spin bars, never the other way round. QLineEdit::setText
// does not emit editingFinished, so this does not lead back into TakeTypedValue.
void CZoomYDialogPage::ShowSide(int side)
{
    const SideControls& c = m_controls[std::size_t(side)];
    const ZoomAxisSpan& s = m_sides[std::size_t(side)];
    QString from, to;
    m_config.FormatValue(s.channel, s.span.low, &from);
    m_config.FormatValue(s.channel, s.span.high, &to);
    c.from->setText(from);
    c.to->setText(to);
    c.fromSpin->SetPos(s.scale.Position(s.span.low));
    c.toSpin->SetPos(s.scale.Position(s.span.high));
}

// --- sheet ---

CZoomSheet::CZoomSheet(CLoggerView& view, QWidget* parent)
    : QDialog(parent), m_view(view), m_tabs(new QTabWidget(this)),
      m_timePage(new CZoomXDialogPage(m_tabs))
{
    setObjectName(QStringLiteral("ZoomSheet"));
    setWindowTitle(LoadString(IdsZoomAndRange));
    m_tabs->setObjectName(QStringLiteral("ZoomPages"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK arrives at the overridden accept, which can keep the sheet open; Cancel closes it without
    // any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &CZoomSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZoomSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    const CLoggerDoc& document = view.Document();
    // Kept as the reference against which ApplyChanges decides whether the time span changed.
    m_openedTime = view.GetTimeAxis().GetVisibleRange();
    m_timePage->SetTimes(document.GetStartTime(), document.GetEndTime(), m_openedTime.first,
                         m_openedTime.last);
    m_tabs->addTab(m_timePage, m_timePage->windowTitle());

    const CChannelConfig& config = document.GetChannelConfig();
    // Pages are added in panel order, so one index serves m_valuePages, m_openedAxes and the
    // view's panel numbers. ApplyChanges depends on this.
    for (int panel = 0; panel < view.GetPanelCount(); ++panel) {
        std::array<ZoomAxisSpan, 2> axes;
        for (int side = 0; side < 2; ++side) {
            // The axis's first channel supplies the unit and the number format for the whole side.
            // Without one the entry keeps its default channel -1.
            const int ch = view.GetChannel(panel, side, 0);
            if (ch < 0)
                continue;
            const CValAxis& axis = view.GetPanelWindow(panel)->GetValueAxis(side);
            // The spin bars cover the axis's whole range at its resolution, while the span being
            // edited starts as the part now visible.
            axes[std::size_t(side)] = {
                ch,
                config.GetUnitSymbol(ch),
                {axis.GetRangeMin(), axis.GetRangeMax(), axis.GetResolution()},
                axis.GetVisibleRange()};
        }
        auto* page = new CZoomYDialogPage(config, view, panel, m_tabs);
        page->SetAxes(axes[0], axes[1]);
        m_tabs->addTab(page, page->windowTitle());
        m_valuePages.push_back(page);
        // The page works on its own copy, so these values remain as they were when the sheet
        // opened.
        m_openedAxes.push_back(axes);
    }
}

// Checks the time page, then the value pages in tab order, and stops at the first refusal so that
// the user gets one message at a time. Validate also stores the typed values, so it has to run on
// each value page before ApplyChanges.
void CZoomSheet::accept()
{
    // A page that refuses its input is shown with the field at fault; the sheet stays open.
    if (!m_timePage->Validate()) {
        m_tabs->setCurrentWidget(m_timePage);
        return;
    }
    for (CZoomYDialogPage* page : m_valuePages)
        if (!page->Validate()) {
            m_tabs->setCurrentWidget(page);
            return;
        }
    QDialog::accept();
}

void CZoomSheet::ApplyChanges()
{
    TimeSpan time;
    m_timePage->GetTimes(time.first, time.last);
    // A change of either end applies the whole span.
    if (time.first != m_openedTime.first || time.last != m_openedTime.last)
        m_view.ZoomTimeToRange(time.first, time.last);
    for (std::size_t panel = 0; panel < m_valuePages.size(); ++panel) {
        std::array<ValueSpan, 2> spans;
        m_valuePages[panel]->GetSpans(spans[0], spans[1]);
        for (int side = 0; side < 2; ++side) {
            const ZoomAxisSpan& opened = m_openedAxes[panel][std::size_t(side)];
            const ValueSpan& span = spans[std::size_t(side)];
            // A side without a channel has no axis span to apply, and an unchanged side is left
            // alone.
            if (opened.channel >= 0 &&
                (span.low != opened.span.low || span.high != opened.span.high))
                m_view.ZoomValueToRange(int(panel), side, span.low, span.high);
        }
    }
}

// The result is true after OK even if nothing was changed. The changes are applied once the modal
// loop has ended, while the sheet and its pages still exist.
bool RunZoomSheet(CLoggerView& view, QWidget* parent)
{
    CZoomSheet sheet(view, parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    sheet.ApplyChanges();
    return true;
}
