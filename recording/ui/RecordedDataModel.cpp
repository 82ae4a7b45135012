// The table of the Recorded Data dialog; see RecordedDataModel.h.
#include "recording/ui/RecordedDataModel.h"

#include "ResourceIds.h"
#include "channels/LimitState.h"
#include "shell/Messages.h"

#include <QBrush>

// Supplies the table's cells without storing them: m_rows maps a row to a file and sample,
// m_channels maps a value column to a channel, and values are fetched when a cell is asked for.
// SetDocument takes rows and channels as a snapshot, so it has to run again after the document
// gains files or switches channels. Names and units are read from the document on each call. The
// one PointData buffer is allocated here and reused by PointOf.
CRecordedDataModel::CRecordedDataModel(QObject* parent)
    : QAbstractTableModel(parent), m_point(std::make_unique<PointData>())
{
}

CRecordedDataModel::~CRecordedDataModel() = default;

void CRecordedDataModel::SetDocument(CLoggerDoc& doc)
{
    beginResetModel();
    m_doc = &doc;
    m_rows = CRecordedRows(doc);
    m_channels.clear();
    const CChannelConfig& config = doc.GetChannelConfig();
    // With channels 0, 3 and 5 switched on, column 1 shows channel 0, column 2 channel 3 and
    // column 3 channel 5.
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (config.IsChannelOn(ch))
            m_channels.push_back(ch);
    // The kept point belongs to the previous document. Without this, the same row number in the
    // new one would show the old values.
    m_pointRow = -1;
    endResetModel();
}

int CRecordedDataModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks with a valid parent for the children of a cell, and a table has none.
    return parent.isValid() ? 0 : m_rows.RowCount();
}

int CRecordedDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_channels.size());
}

QVariant CRecordedDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
        return {};
    const int row = index.row();
    const int column = index.column();
    if (column == 0) {
        if (role != Qt::DisplayRole)
            return {};
        const CRecordedRows::Place place = m_rows.Locate(row);
        // A negative sample marks a heading row, which shows its file's name in place of a time.
        if (place.sample < 0)
            return FormatString(IdsFile, m_rows.GetFile(place.file).name);
        return FormatTime(m_rows.TimeOfRow(row));
    }
    const PointData* point = PointOf(row);
    if (point == nullptr)
        return {};
    const int channel = ChannelOf(column);
    if (role == Qt::DisplayRole)
        return ValueText(channel, *point);
    if (IsOutside(channel, *point))
        return QBrush(m_outside);
    return {};
}

QVariant CRecordedDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return LoadString(IdsTime);
    // Value columns exist only once SetDocument has filled m_channels, so m_doc is set by the time
    // one is asked for.
    const CChannelConfig& config = m_doc->GetChannelConfig();
    const int channel = ChannelOf(section);
    return FormatString(IdsNameAndSymbol, config.GetChannelName(channel),
                        config.GetUnitSymbol(channel));
}

const PointData* CRecordedDataModel::PointOf(int row) const
{
    if (row != m_pointRow) {
        // The row is noted before the look-up, so a failed look-up is remembered too and is not
        // repeated for each cell of the row.
        m_pointRow = row;
        // GetPointData reports false for a time outside the recording; its valid flag is 0
        // for a time that no file covers.
        m_pointValid = m_rows.Locate(row).sample >= 0 &&
                       m_doc->GetPointData(m_rows.TimeOfRow(row), *m_point) && m_point->valid;
    }
    return m_pointValid ? m_point.get() : nullptr;
}

QString CRecordedDataModel::ValueText(int channel, const PointData& point) const
{
    const CChannelConfig& config = m_doc->GetChannelConfig();
    QString text;
    // Only the text uses the display unit; IsOutside compares the unconverted value with the
    // limits.
    config.FormatValue(channel, config.ToDisplayUnit(channel, point.value[channel]), &text);
    return text;
}

// An upper limit of 0.1 shows the effect: the sample as a float is about 0.1000000015, above the
// double 0.1, but equal to the limit once that is a float too.
bool CRecordedDataModel::IsOutside(int channel, const PointData& point) const
{
    // The samples are stored as floats; compared with the limits as doubles, a value typed
    // exactly as its limit would count as outside.
    return GetLimitState(point.value[channel], float(point.lower[channel]),
                         float(point.upper[channel])) != LimitState::Inside;
}
