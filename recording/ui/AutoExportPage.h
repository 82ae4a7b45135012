// The Automatic Export page of the Options sheet (dialog 5001): the file the current values
// are written to and how often. The sheet hands the settings to the main frame after OK.
#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QLineEdit;

struct AutoExportSettings
{
    QString path; // as stored: trimmed, ".TXT" added without an extension; empty: no export
    int interval; // seconds: 5, 10 or 30; -1 off
};

class CAutoExportDialogPage : public QWidget
{
public:
    explicit CAutoExportDialogPage(QWidget* parent = nullptr);

    // Fills the page from the stored settings (an old interval shows as the next choice up).
    void SetSettings(const QString& path, int interval);
    // False, after telling the user why and showing the field, when the export is on and the
    // file's folder does not exist or may not be written.
    bool Validate();
    AutoExportSettings GetSettings() const;

private:
    void Browse();

    QButtonGroup* m_interval = nullptr;
    QLineEdit* m_path = nullptr;
};
