// The Recorded Data dialog: the samples of a document as a table, one row per sample under a
// heading row per data file, values outside their limits in red, and a jump to a chosen time.
#pragma once

#include <QDialog>

class CLoggerDoc;
class CRecordedDataModel;
class QPushButton;
class QTableView;

class CRecordedDataDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CRecordedDataDialog(QWidget* parent = nullptr);

    // Shows the document's files as they are now, with the last row selected.
    void SetDocument(CLoggerDoc& doc);
    // Wide enough for all columns and high enough for a page of rows.
    QSize sizeHint() const override;

private:
    void FitColumns(const CLoggerDoc& doc);
    void GoTo();
    void SelectRow(int row);

    CRecordedDataModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_goTo = nullptr;
};

void RunRecordedDataDialog(CLoggerDoc& doc, QWidget* parent);
