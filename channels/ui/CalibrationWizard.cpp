// The calibration wizard and its pages; see CalibrationWizard.h.
#include "channels/ui/CalibrationWizard.h"

#include "ResourceIds.h"
#include "channels/ui/CalibrationChart.h"
#include "shell/Messages.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QWizardPage>

namespace {

// Texts of the wizard's own messages.

// A page whose controls come from a dialog layout of the resource library.
class CCalPage : public QWizardPage
{
public:
    CCalPage(int dialogId, CCalibrationSession& session)
        : m_session(session), m_form(LoadDialogLayout(dialogId, this))
    {
    }

protected:
    template <typename T> T* Item(int id) const { return Control<T>(m_form, id); }
    void Warn(unsigned message)
    {
        QMessageBox::warning(this, QApplication::applicationDisplayName(), LoadString(message));
    }

    CCalibrationSession& m_session;
    QWidget* m_form;
};

// Step 1: the channel list; Next takes the chosen channel's working points.
class CCalPageChannel : public CCalPage
{
public:
    explicit CCalPageChannel(CCalibrationSession& session)
        : CCalPage(IddCalibrationChannel, session)
    {
        m_list = Item<QListWidget>(IdcCalibrationChannels);
        for (const int ch : session.Channels()) {
            auto* item = new QListWidgetItem(session.ChannelName(ch), m_list);
            item->setData(Qt::UserRole, ch);
        }
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        connect(m_list, &QListWidget::currentRowChanged, this, &QWizardPage::completeChanged);
    }

    bool isComplete() const override { return m_list->currentItem() != nullptr; }
    bool validatePage() override
    {
        return m_session.SelectChannel(m_list->currentItem()->data(Qt::UserRole).toInt());
    }

private:
    QListWidget* m_list;
};

// Steps 2, 5 and 8: explanations. Before the lower and upper point the device is read as the
// page is left, so the next page starts at the value the sensor delivers now; a value the user
// set on that page before (and came back from) stays as the user left it.
class CCalPagePrepare : public CCalPage
{
public:
    CCalPagePrepare(int dialogId, CCalibrationSession& session, double CalibrationPoints::*reading)
        : CCalPage(dialogId, session), m_reading(reading)
    {
    }

    bool validatePage() override
    {
        if (m_reading == nullptr || m_session.IsSetByUser(m_reading))
            return true;
        double value = 0;
        if (m_session.ReadMeasuredNow(&value))
            m_session.Points().*m_reading = value;
        else
            Warn(IdsDeviceDeliversNoValue);
        return true;
    }

private:
    double CalibrationPoints::*m_reading;
};

// Steps 3 and 11: the two points, stored (old) or being edited (new).
class CCalPageSummary : public CCalPage
{
public:
    CCalPageSummary(int dialogId, CCalibrationSession& session, bool edited, const int ids[4],
                    int nameId)
        : CCalPage(dialogId, session), m_edited(edited), m_nameId(nameId)
    {
        std::copy(ids, ids + 4, m_ids);
    }

    void initializePage() override
    {
        const CalibrationPoints p = m_edited ? m_session.Points() : m_session.StoredPoints();
        const double values[4] = {p.measuredLow, p.correctedLow, p.measuredHigh, p.correctedHigh};
        for (int i = 0; i < 4; ++i)
            Item<QLabel>(m_ids[i])->setText(m_session.FormatValueWithUnit(values[i]));
        if (m_nameId != 0)
            Item<QLabel>(m_nameId)->setText(m_session.ChannelName(m_session.Channel()));
    }

private:
    bool m_edited;
    int m_ids[4];
    int m_nameId;
};

// Steps 4 and 12: the correction line of the stored or the new points.
class CCalPageGraph : public CCalPage
{
public:
    CCalPageGraph(int dialogId, CCalibrationSession& session, bool edited)
        : CCalPage(dialogId, session), m_edited(edited),
          m_chartWidget(Item<QWidget>(IdcCalibrationChart)),
          m_chart(dynamic_cast<ICalibrationChart*>(m_chartWidget))
    {
        if (m_chart == nullptr)
            return; // a layout without the chart shows the page without it
        m_chart->SetConfiguration(&session.Configuration());
        m_chartWidget->installEventFilter(this);
    }

    void initializePage() override { Show(); }

protected:
    // The chart lays itself out for its size, which is final only once the page is shown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_chartWidget && event->type() == QEvent::Resize)
            Show();
        return CCalPage::eventFilter(watched, event);
    }

private:
    void Show()
    {
        if (m_chart == nullptr)
            return;
        const CalibrationPoints p = m_edited ? m_session.Points() : m_session.StoredPoints();
        m_chart->ShowCalibration(m_session.Channel(), p.measuredLow, p.correctedLow, p.measuredHigh,
                                 p.correctedHigh);
    }

    bool m_edited;
    QWidget* m_chartWidget;
    ICalibrationChart* m_chart;
};

// The controls of a value page: the edit, its spin bar, the unit and, on the pages of the
// corrected values, the measured value it corrects.
struct ValueControls
{
    int edit;
    int bar;
    int unit;
    int measured; // 0: none
};

// Steps 6, 7, 9 and 10: one point value, typed or moved with the spin bar in steps of the
// display resolution within the calibration range.
class CCalPageValue : public CCalPage
{
public:
    CCalPageValue(int dialogId, CCalibrationSession& session, ValueControls ids,
                  double CalibrationPoints::*value, double CalibrationPoints::*measured)
        : CCalPage(dialogId, session), m_value(value), m_measured(measured),
          m_edit(Item<QLineEdit>(ids.edit)), m_bar(Item<CAdvScrollBar>(ids.bar)),
          m_unit(Item<QLabel>(ids.unit)),
          m_measuredText(ids.measured != 0 ? Item<QLabel>(ids.measured) : nullptr)
    {
        m_bar->SetMode(true, true);
        m_bar->setFocusPolicy(Qt::NoFocus);
        connect(m_bar, &CAdvScrollBar::ScrollChanged, this, [this](int, int position) {
            m_changedByUser = true;
            ShowValue(m_session.Scale().ValueAt(position));
        });
        connect(m_edit, &QLineEdit::textEdited, this, [this] { m_changedByUser = true; });
    }

    void initializePage() override
    {
        const CalibrationValueScale scale = m_session.Scale();
        m_bar->SetRange(0, scale.positions);
        m_unit->setText(m_session.UnitSymbol());
        if (m_measuredText != nullptr)
            m_measuredText->setText(m_session.FormatValueWithUnit(m_session.Points().*m_measured));
        ShowValue(m_session.Points().*m_value);
        m_changedByUser = false;
        m_edit->setFocus();
        m_edit->selectAll();
    }

    bool validatePage() override
    {
        const CalibrationEntry entry = m_session.ParseEntry(m_edit->text());
        if (!entry.isNumber) {
            Warn(IdsPleaseEnterNumber);
            m_edit->setFocus();
            m_edit->selectAll();
            return false;
        }
        m_session.Points().*m_value = entry.value;
        if (m_changedByUser)
            m_session.MarkSetByUser(m_value);
        ShowValue(entry.value);
        return true;
    }

private:
    void ShowValue(double value)
    {
        m_edit->setText(m_session.FormatValue(value));
        m_bar->SetPos(m_session.Scale().PositionOf(value));
    }

    double CalibrationPoints::*m_value;
    double CalibrationPoints::*m_measured;
    QLineEdit* m_edit;
    CAdvScrollBar* m_bar;
    QLabel* m_unit;
    QLabel* m_measuredText;
    // The user typed into the field or moved the spin bar since the page was shown.
    bool m_changedByUser = false;
};

constexpr int OldPointIds[4] = {IdcCalibrationOldLowerDefault, IdcCalibrationOldLowerConverted,
                                IdcCalibrationOldUpperDefault, IdcCalibrationOldUpperConverted};
constexpr int NewPointIds[4] = {IdcCalibrationNewLowerDefault, IdcCalibrationNewLowerConverted,
                                IdcCalibrationNewUpperDefault, IdcCalibrationNewUpperConverted};

} // namespace

CCalibrationWizard::CCalibrationWizard(const CChannelConfig& config, QWidget* parent)
    : QWizard(parent), m_session(config)
{
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    using P = CalibrationPoints;
    CCalibrationSession& s = m_session;
    setPage(StepChannel, new CCalPageChannel(s));
    setPage(StepPrepareAll, new CCalPagePrepare(IddCalibrationPrepareAll, s, nullptr));
    setPage(StepSummaryOld, new CCalPageSummary(IddCalibrationOldPoints, s, false, OldPointIds, 0));
    setPage(StepGraphOld, new CCalPageGraph(IddCalibrationOldGraph, s, false));
    setPage(StepPrepareLower, new CCalPagePrepare(IddCalibrationPrepareLower, s, &P::measuredLow));
    setPage(StepChooseLower,
            new CCalPageValue(IddCalibrationLowerMeasured, s,
                              {IdcCalibrationLowerMeasuredValue, IdcCalibrationLowerMeasuredSpin,
                               IdcCalibrationLowerMeasuredUnit, 0},
                              &P::measuredLow, nullptr));
    setPage(StepSetLower,
            new CCalPageValue(IddCalibrationLowerCorrected, s,
                              {IdcCalibrationLowerCorrectedValue, IdcCalibrationLowerCorrectedSpin,
                               IdcCalibrationLowerCorrectedUnit, IdcCalibrationLowerDefault},
                              &P::correctedLow, &P::measuredLow));
    setPage(StepPrepareUpper, new CCalPagePrepare(IddCalibrationPrepareUpper, s, &P::measuredHigh));
    setPage(StepChooseUpper,
            new CCalPageValue(IddCalibrationUpperMeasured, s,
                              {IdcCalibrationUpperMeasuredValue, IdcCalibrationUpperMeasuredSpin,
                               IdcCalibrationUpperMeasuredUnit, 0},
                              &P::measuredHigh, nullptr));
    setPage(StepSetUpper,
            new CCalPageValue(IddCalibrationUpperCorrected, s,
                              {IdcCalibrationUpperCorrectedValue, IdcCalibrationUpperCorrectedSpin,
                               IdcCalibrationUpperCorrectedUnit, IdcCalibrationUpperDefault},
                              &P::correctedHigh, &P::measuredHigh));
    setPage(StepSummaryNew, new CCalPageSummary(IddCalibrationNewPoints, s, true, NewPointIds,
                                                IdcCalibrationNewChannel));
    setPage(StepGraphNew, new CCalPageGraph(IddCalibrationNewGraph, s, true));
    setStartId(StepChannel);
    connect(this, &QWizard::currentIdChanged, this, &CCalibrationWizard::ShowStep);
    ShowStep(StepChannel);
}

void CCalibrationWizard::ShowStep(int step)
{
    setWindowTitle(FormatString(IdsCalibrateChannelStep, QString::number(step)));
}

bool RunCalibrationWizard(CChannelConfig& config, QWidget* parent)
{
    CCalibrationWizard wizard(config, parent);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    wizard.Session().Apply(config);
    return true;
}
