// The Recorded Data dialog; see RecordedDataDialog.h.
#include "recording/ui/RecordedDataDialog.h"

#include "ResourceIds.h"
#include "recording/LoggerDoc.h"
#include "recording/ui/ChooseTimeDialog.h"
#include "recording/ui/RecordedDataModel.h"
#include "shell/ui/DialogLayout.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace {

// Puts a document's recorded samples in a table whose model makes the rows on demand. The
// constructor wires up the controls. SetDocument then fills the model before it sizes the columns,
// merges the heading cells and selects the last row, since those steps read the model's new rows.
// The model keeps a pointer to the document, so the document has to stay alive while the dialog is
// in use.
constexpr int kColumnPadding = 20;
constexpr int kPageRows = 20;

// Values outside their limits are red, unless the window background is red itself.
QColor OutsideColour(const QPalette& palette)
{
    // Only an almost pure red counts as red here: (255, 0, 0) falls back to the normal text
    // colour, while (200, 40, 40) keeps the red text.
    const QColor background = palette.color(QPalette::Window);
    if (background.red() > 190 && background.green() < 10 && background.blue() < 10)
        return palette.color(QPalette::WindowText);
    return QColor(255, 0, 0);
}

} // namespace

// The model is made before the layout is loaded, so SetDocument and sizeHint can use it even when
// the form or its list is absent.
CRecordedDataDialog::CRecordedDataDialog(QWidget* parent)
    : QDialog(parent), m_model(new CRecordedDataModel(this))
{
    setSizeGripEnabled(true);
    QWidget* form = LoadDialogLayout(IddRecordedData, this);
    if (form == nullptr)
        return;
    m_list = Control<QTableView>(form, IdcRecordedDataList);
    m_goTo = Control<QPushButton>(form, IdcRecordedDataGoTo);
    if (m_list != nullptr) {
        m_list->setModel(m_model);
        // Rows of one height: the view never measures the rows of a long recording.
        m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
        m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (m_goTo != nullptr)
        connect(m_goTo, &QPushButton::clicked, this, &CRecordedDataDialog::GoTo);
    if (auto* close = Control<QPushButton>(form, IdcOk))
        connect(close, &QPushButton::clicked, this, &CRecordedDataDialog::accept);
}

void CRecordedDataDialog::SetDocument(CLoggerDoc& doc)
{
    // Setting the colour sends no change signal, so it comes before SetDocument, whose model reset
    // makes the view draw again.
    m_model->SetOutsideColour(OutsideColour(palette()));
    m_model->SetDocument(doc);
    if (m_goTo != nullptr)
        m_goTo->setEnabled(m_model->rowCount() > 0);
    if (m_list == nullptr)
        return;
    FitColumns(doc);
    // A heading row's file name reaches across the value columns, which it leaves empty.
    m_list->clearSpans();
    const CRecordedRows& rows = m_model->Rows();
    // Without switched-on channels there is only the time column and nothing to merge.
    if (m_model->columnCount() > 1)
        for (int file = 0; file < rows.FileCount(); ++file)
            m_list->setSpan(rows.GetFile(file).headingRow, 0, 1, m_model->columnCount());
    // An empty recording gives -1 here, which SelectRow ignores.
    SelectRow(rows.RowCount() - 1);
}

void CRecordedDataDialog::FitColumns(const CLoggerDoc& doc)
{
    const QFontMetrics metrics = m_list->fontMetrics();
    const CRecordedRows& rows = m_model->Rows();
    // The last row's time stands for the whole time column, so one text is measured instead of one
    // per row. Without rows the document's start time serves as the sample.
    const ProgramTime shown =
        rows.RowCount() > 0 ? rows.TimeOfRow(rows.RowCount() - 1) : doc.GetStartTime();
    m_list->setColumnWidth(0, metrics.horizontalAdvance(FormatTime(shown)) + kColumnPadding);
    // A channel column is as wide as its widest value, and never narrower than its title.
    const QFontMetrics titles = m_list->horizontalHeader()->fontMetrics();
    for (int column = 1; column < m_model->columnCount(); ++column) {
        QString sample;
        doc.GetChannelConfig().FormatWidthSample(m_model->ChannelOf(column), &sample);
        const QString title = m_model->headerData(column, Qt::Horizontal).toString();
        // A sample of 60 pixels under a title of 75 gives a column of 75 + 20 = 95.
        m_list->setColumnWidth(
            column, std::max(metrics.horizontalAdvance(sample), titles.horizontalAdvance(title)) +
                        kColumnPadding);
    }
}

// Adds to the normal hint what the table lacks. If the columns, scroll bar and frame need 700
// pixels and the list's own hint is 256, the dialog grows by 444; a list that already has room
// adds 0. The column widths come from FitColumns, so the result fits only after SetDocument.
QSize CRecordedDataDialog::sizeHint() const
{
    const QSize hint = QDialog::sizeHint();
    if (m_list == nullptr)
        return hint;
    const int frame = 2 * m_list->frameWidth();
    int width = frame + m_list->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += m_list->columnWidth(column);
    const int height = frame + m_list->horizontalHeader()->sizeHint().height() +
                       kPageRows * m_list->verticalHeader()->defaultSectionSize();
    const QSize list = m_list->sizeHint();
    return hint + QSize(std::max(0, width - list.width()), std::max(0, height - list.height()));
}

void CRecordedDataDialog::GoTo()
{
    const CRecordedRows& rows = m_model->Rows();
    const int last = rows.RowCount() - 1;
    if (last < 0 || m_list == nullptr)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // The time starts as that of the selected row, or of the last row when none is selected, and
    // is read again once the user has confirmed.
    ProgramTime time = rows.TimeOfRow(selected.isEmpty() ? last : selected.front().row());
    if (RunChooseTimeDialog(rows.GetFile(0).start, rows.TimeOfRow(last), time, this))
        SelectRow(rows.RowOfTime(time));
}

// Expects m_list to exist; both callers check it first.
void CRecordedDataDialog::SelectRow(int row)
{
    if (row < 0)
        return;
    m_list->selectRow(row);
    m_list->scrollTo(m_model->index(row, 0));
}

void RunRecordedDataDialog(CLoggerDoc& doc, QWidget* parent)
{
    CRecordedDataDialog dialog(parent);
    dialog.SetDocument(doc);
    dialog.exec();
}
