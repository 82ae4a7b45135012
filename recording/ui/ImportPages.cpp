// The import wizard's steps; see ImportPages.h.
#include "recording/ui/ImportPages.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelAssignmentListBox.h"
#include "recording/Import.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>

// Builds the pages of the import wizard from their dialog layouts. Steps 1, 2 and 4 get their
// texts once, on construction, and change nothing. Step 3 is the one that edits: it loads its list
// from the shared ImportSheetData on entry and writes the rows back on Next. Row n of that list
// stands for the n-th entry of `channels`, whose `index` selects the element of `assignment`.
CImportPage1::CImportPage1(const ImportSheetData& data)
{
    QWidget* form = LoadDialogLayout(IddImportFileContents, this);
    Control<QLabel>(form, IdcImportFileContents)
        ->setText(FormatString(IdsFileContainsFollowing, data.path));
    Control<QLabel>(form, IdcImportFileRecordedChannels)
        ->setText(FormatString(IdsRecordedChannels, QString::number(data.channelCount)));
    Control<QLabel>(form, IdcImportFileRecordedTime)
        ->setText(FormatString(IdsRecordedTime, FormatTime(data.start), FormatTime(data.end)));
    Control<QLabel>(form, IdcImportFileInterval)
        ->setText(FormatString(IdsIntervalLine, FormatDuration(data.interval)));
    // The notice needs a file strictly finer than the smallest interval: 1 against 2 shows it, 2
    // against 2 leaves the label empty.
    Control<QLabel>(form, IdcImportFileCoarserInterval)
        ->setText(data.interval < data.smallestInterval
                      ? FormatString(
                            IdsPointsWillRemoved,
                            FormatDuration(CoarserInterval(data.interval, data.smallestInterval)))
                      : QString());
}

CImportPage2::CImportPage2()
{
    QWidget* form = LoadDialogLayout(IddImportFileColumns, this);
    Control<QLabel>(form, IdcImportFileColumnListsAll)
        ->setText(FormatString(IdsColumnListsAll, LoadString(IdsChannelImportedFile),
                               LoadString(IdsAssigned)));
    Control<QLabel>(form, IdcImportFileIfYouSelect)
        ->setText(FormatString(IdsIfYouSelect, LoadString(IdsNone)));
}

CImportPage3::CImportPage3(ImportSheetData& data, const CChannelConfig& config,
                           const CChannelSymbols& symbols)
    : m_data(data), m_config(config), m_symbols(symbols)
{
    QWidget* form = LoadDialogLayout(IddImportFileAssignment, this);
    m_titles = Control<QHeaderView>(form, IdcImportFileTitles);
    m_list = Control<CChannelAssignmentListBox>(form, IdcImportFileList);
    // This header stands apart from the list, so it needs a model of its own to have sections: no
    // rows, just two columns for the titles.
    auto* titles = new QStandardItemModel(0, 2, this);
    titles->setHorizontalHeaderLabels(
        {LoadString(IdsChannelImportedFile), LoadString(IdsAssigned)});
    m_titles->setModel(titles);
    m_titles->setStretchLastSection(true);
    // Fixed stops the user from dragging the titles; resizeSection below still works.
    m_titles->setSectionResizeMode(QHeaderView::Fixed);
    m_titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A header's smallest size is a square fit for a corner; the strip is one line high.
    m_titles->setFixedHeight(m_titles->sizeHint().height());
    // The titles stand over the list's columns: the first one takes three eighths.
    connect(m_list->header(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // The list's columns begin inside its frame, so the first title is wider by that
                // frame: a frame of 1 and a column of 150 give 151. The second title stretches
                // over the rest.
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
    // Rows are packed while `assignment` is not: if the file's channels have the indices 0 and 3,
    // row 1 reads assignment[3].
    for (const StoredChannel& c : m_data.channels) {
        names.append(c.name);
        assigned.append(m_data.assignment[c.index]);
    }
    // Going forward into this step reloads the list from the data, so changes left behind by Back,
    // which skips validatePage, are dropped.
    m_list->SetAssignments(m_config, m_symbols, channels, names, assigned);
    m_list->setFocus();
}

bool CImportPage3::validatePage()
{
    // Writes only the elements of the listed channels; the others keep the values they came with.
    for (std::size_t row = 0; row < m_data.channels.size(); ++row)
        m_data.assignment[m_data.channels[row].index] = m_list->Assignment(int(row));
    return true;
}

CImportPage4::CImportPage4()
{
    LoadDialogLayout(IddImportFileFinish, this);
}
