// The table of the Recorded Data dialog: a time column and one column per switched-on channel,
// with a heading row per data file. Rows are produced when they are drawn; only the point data
// of the last row asked for is kept, so that all cells of a row cost one look-up.
#pragma once

#include "recording/LoggerDoc.h"
#include "recording/RecordedRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <memory>
#include <vector>

class CRecordedDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CRecordedDataModel(QObject* parent = nullptr);
    ~CRecordedDataModel() override;

    // Takes the document's files and switched-on channels as they are now.
    void SetDocument(CLoggerDoc& doc);
    // The text colour of a value outside its limits.
    void SetOutsideColour(const QColor& colour) { m_outside = colour; }

    const CRecordedRows& Rows() const { return m_rows; }
    // The channel of a value column (1 .. columnCount() - 1).
    int ChannelOf(int column) const { return m_channels[std::size_t(column - 1)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The point data of a sample row, or nullptr for a heading row or when the document has
    // no valid values at its time.
    const PointData* PointOf(int row) const;
    QString ValueText(int channel, const PointData& point) const;
    bool IsOutside(int channel, const PointData& point) const;

    CLoggerDoc* m_doc = nullptr;
    std::vector<int> m_channels;
    CRecordedRows m_rows;
    QColor m_outside = Qt::red;
    mutable std::unique_ptr<PointData> m_point;
    mutable int m_pointRow = -1;
    mutable bool m_pointValid = false;
};
