// The pages of the copy wizard; see CopyPages.h.
#include "recording/ui/CopyPages.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "recording/ui/DayTimeChooser.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <functional>

// Each page works on the one CopyChoice it holds by reference, so a later step sees what the
// earlier ones stored. The time pages load their end of the period into the chooser on entry and
// store it again on Next and on Back. The column page fills its list once, when it is built, and
// stores the checks on Next. The last page computes the size on entry, after the columns are
// stored, and stores the comment column on Finish.
CCopyTimePage::CCopyTimePage(int dialogId, int calendarId, int pickerId,
                             ProgramTime CopyChoice::*end, CopyChoice& choice)
    : m_choice(choice), m_end(end)
{
    LoadDialogLayout(dialogId, this);
    m_chooser = new CDayTimeChooser(Control<QCalendarWidget>(this, calendarId),
                                    Control<QDateTimeEdit>(this, pickerId), this);
}

void CCopyTimePage::initializePage()
{
    m_chooser->SetTimeRange(m_choice.start, m_choice.end, m_choice.*m_end);
}

bool CCopyTimePage::validatePage()
{
    m_choice.*m_end = m_chooser->GetTime();
    return true;
}

void CCopyTimePage::cleanupPage()
{
    // Back skips validatePage, and the next visit reloads the chooser from the choice, so the time
    // has to be stored here or it would be lost.
    m_choice.*m_end = m_chooser->GetTime();
}

CCopyPage1::CCopyPage1(CopyChoice& choice)
    : CCopyTimePage(IddCopyBegin, IdcCopyStepBeginDay, IdcCopyStepBeginTime, &CopyChoice::from,
                    choice)
{
}

CCopyPage2::CCopyPage2(CopyChoice& choice)
    : CCopyTimePage(IddCopyEnd, IdcCopyStepEndDay, IdcCopyStepEndTime, &CopyChoice::to, choice)
{
}

CCopyPage3::CCopyPage3(CopyChoice& choice) : m_choice(choice)
{
    LoadDialogLayout(IddCopyColumns, this);
    m_list = Control<QListWidget>(this, IdcCopyStepList);
    const struct
    {
        int id;
        std::function<void()> act;
    } buttons[] = {
        {IdcCopyStepSelectAll, [this] { SetChecks(true, true, Qt::Checked); }},
        {IdcCopyStepDeleteAll, [this] { SetChecks(true, true, Qt::Unchecked); }},
        {IdcCopyStepAllLimits, [this] { CheckLimitsOfCheckedValues(); }},
        {IdcCopyStepNoLimits, [this] { SetChecks(false, true, Qt::Unchecked); }},
    };
    for (const auto& button : buttons)
        connect(Control<QPushButton>(this, button.id), &QPushButton::clicked, this, button.act);
    Fill();
}

// Adds three rows for each switched-on channel in the order of Entry: value, upper limit, lower
// limit. The other methods rely on this and take row % 3 as the kind of entry.
void CCopyPage3::Fill()
{
    const CChannelConfig& config = *m_choice.config;
    CChannelSymbols symbols;
    symbols.Load(config);
    m_list->setIconSize(QSize(CChannelSymbols::kSmall, CChannelSymbols::kSmall));
    // The limit entries get an empty picture, so that their names line up with the value's.
    QPixmap blank(m_list->iconSize());
    blank.fill(Qt::transparent);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!config.IsChannelOn(ch))
            continue;
        const QString name = config.GetChannelName(ch);
        const struct
        {
            unsigned text;
            QPixmap picture;
            bool checked;
        } entries[] = {
            {IdsCopyValueColumn, symbols.Symbol(config.GetSymbolIndex(ch), false),
             m_choice.columns.value[ch]},
            {IdsCopyUpperLimitColumn, blank, m_choice.columns.upper[ch]},
            {IdsCopyLowerLimitColumn, blank, m_choice.columns.lower[ch]},
        };
        for (const auto& entry : entries) {
            auto* item =
                new QListWidgetItem(QIcon(entry.picture), FormatString(entry.text, name), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
            // Switched-off channels have no rows, so the row alone does not give the channel: with
            // channels 0 and 2 on, rows 3 to 5 belong to channel 2.
            item->setData(Qt::UserRole, ch);
        }
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void CCopyPage3::SetChecks(bool values, bool limits, Qt::CheckState state)
{
    for (int row = 0; row < m_list->count(); ++row)
        if (row % 3 == Value ? values : limits)
            m_list->item(row)->setCheckState(state);
}

void CCopyPage3::CheckLimitsOfCheckedValues()
{
    // With six rows the loop visits 0 and 3; an empty list ends it at once, as 0 + 2 < 0 fails.
    // Limits of unchecked values are left as they are.
    for (int row = 0; row + LowerLimit < m_list->count(); row += 3)
        if (m_list->item(row)->checkState() == Qt::Checked) {
            m_list->item(row + UpperLimit)->setCheckState(Qt::Checked);
            m_list->item(row + LowerLimit)->setCheckState(Qt::Checked);
        }
}

bool CCopyPage3::validatePage()
{
    // Only the listed (switched-on) channels can be chosen.
    CopyColumns& columns = m_choice.columns;
    // Starts from fresh columns, so that choices from an earlier pass do not linger; `comments`
    // belongs to step 4 and is carried over.
    columns = CopyColumns{.comments = columns.comments};
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        const int ch = item->data(Qt::UserRole).toInt();
        // Ordered like Entry: row 4 gives 4 % 3 = 1, the upper limit of that row's channel.
        bool* chosen[] = {columns.value, columns.upper, columns.lower};
        chosen[row % 3][ch] = item->checkState() == Qt::Checked;
    }
    return true;
}

CCopyPage4::CCopyPage4(CopyChoice& choice) : m_choice(choice)
{
    LoadDialogLayout(IddCopyFinish, this);
    m_comments = Control<QCheckBox>(this, IdcCopyStepComments);
    m_size = Control<QLabel>(this, IdcCopyStepSize);
    m_warning = Control<QLabel>(this, IdcCopyStepWarning);
}

void CCopyPage4::initializePage()
{
    const std::int64_t points = CopyPointCount(m_choice);
    m_size->setText(FormatString(IdsCopySelectionSize, QString::number(points),
                                 QString::number(CopyColumnCount(m_choice))));
    // Set both ways, because a return with a shorter period must hide the warning again; a count
    // equal to ManyCopyPoints already shows it.
    m_warning->setVisible(points >= ManyCopyPoints);
}

bool CCopyPage4::validatePage()
{
    m_choice.columns.comments = m_comments->isChecked();
    return true;
}
