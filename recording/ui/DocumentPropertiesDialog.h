// The Document Properties dialog: what the last data file and the whole recording hold. For a
// recording it leads to the Recorded Files dialog and removes the files picked there.
#pragma once

#include <QDialog>

class CLoggerDoc;
class QGroupBox;
class QLabel;
class QPushButton;

class CDocumentPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDocumentPropertiesDialog(QWidget* parent = nullptr);

    // deviceKeepsData: the device keeps data in its own memory and a recording runs; only then
    // the standalone time is shown.
    void SetDocument(CLoggerDoc& doc, bool deviceKeepsData);

private:
    void ShowTexts();
    void ChooseFilesToRemove();

    CLoggerDoc* m_doc = nullptr;
    bool m_deviceKeepsData = false;
    QGroupBox* m_lastFileGroup = nullptr;
    QGroupBox* m_recordingGroup = nullptr;
    QPushButton* m_filesButton = nullptr;
};

// Opens the dialog for `doc` (see SetDocument); returns when it is closed.
void RunDocumentPropertiesDialog(CLoggerDoc& doc, bool deviceKeepsData, QWidget* parent);
