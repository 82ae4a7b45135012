// The problem dialog (5026): a message, the error log behind "Details >>>", "Copy" and
// "Close". Every guarded command that fails ends here.
#pragma once

#include "shell/ExceptionTools.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class CProblemDialog : public QDialog
{
    Q_OBJECT
public:
    CProblemDialog(const QString& message, const QString& log, QWidget* parent = nullptr);

    // Shows the log field and enlarges the dialog.
    void ShowDetails();
    // Puts the message, a line break and the log on the clipboard.
    void CopyToClipboard();

private:
    QString m_message;
    QString m_log;
    QPlainTextEdit* m_logField = nullptr;
};

// Shows problems in the problem dialog, modal over the active window.
class CProblemDisplay : public IProblemDisplay
{
public:
    void ShowProblem(const QString& message, const QString& log) override;
};
