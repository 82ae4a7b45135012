// The import wizard's steps; see ImportPages.h.
#include "recording/ui/ImportPages.h"

#include "channels/ChanConf.h"
#include "channels/ui/ChannelAssignmentListBox.h"
#include "recording/Import.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>

CImportPage1::CImportPage1(const ImportSheetData& data)
{
    QWidget* form = LoadDialogLayout(5029, this);
    Control<QLabel>(form, 1275)->setText(FormatString(5950, data.path));
    Control<QLabel>(form, 1276)->setText(FormatString(5944, QString::number(data.channelCount)));
    Control<QLabel>(form, 1277)
        ->setText(FormatString(5948, FormatTime(data.start), FormatTime(data.end)));
    Control<QLabel>(form, 1278)->setText(FormatString(5949, FormatDuration(data.interval)));
    Control<QLabel>(form, 1279)
        ->setText(data.interval < data.smallestInterval
                      ? FormatString(5951, FormatDuration(CoarserInterval(data.interval,
                                                                          data.smallestInterval)))
                      : QString());
}

CImportPage2::CImportPage2()
{
    QWidget* form = LoadDialogLayout(5030, this);
    Control<QLabel>(form, 1280)->setText(FormatString(5952, LoadString(5955), LoadString(5954)));
    Control<QLabel>(form, 1281)->setText(FormatString(5953, LoadString(5652)));
}

CImportPage3::CImportPage3(ImportSheetData& data, const CChannelConfig& config,
                           const CChannelSymbols& symbols)
    : m_data(data), m_config(config), m_symbols(symbols)
{
    QWidget* form = LoadDialogLayout(5031, this);
    m_titles = Control<QHeaderView>(form, 1284);
    m_list = Control<CChannelAssignmentListBox>(form, 1285);
    auto* titles = new QStandardItemModel(0, 2, this);
    titles->setHorizontalHeaderLabels({LoadString(5955), LoadString(5954)});
    m_titles->setModel(titles);
    m_titles->setStretchLastSection(true);
    m_titles->setSectionResizeMode(QHeaderView::Fixed);
    m_titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A header's smallest size is a square fit for a corner; the strip is one line high.
    m_titles->setFixedHeight(m_titles->sizeHint().height());
    // The titles stand over the list's columns: the first one takes three eighths.
    connect(m_list->header(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section == 0)
                    m_titles->resizeSection(0, m_list->frameWidth() + size);
            });
}

void CImportPage3::initializePage()
{
    QList<int> channels;
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (m_config.IsChannelOn(ch))
            channels.append(ch);
    QStringList names;
    QList<int> assigned;
    for (const StoredChannel& c : m_data.channels) {
        names.append(c.name);
        assigned.append(m_data.assignment[c.index]);
    }
    m_list->SetAssignments(m_config, m_symbols, channels, names, assigned);
    m_list->setFocus();
}

bool CImportPage3::validatePage()
{
    for (std::size_t row = 0; row < m_data.channels.size(); ++row)
        m_data.assignment[m_data.channels[row].index] = m_list->Assignment(int(row));
    return true;
}

CImportPage4::CImportPage4()
{
    LoadDialogLayout(5032, this);
}
