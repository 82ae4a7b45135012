// The About box (dialog 5000): program version and build time, the resource library in use,
// the instrument this instance serves, and the reseller's company lines and picture when the
// vendor customisation names a company; otherwise the program's own texts and picture.
#pragma once

#include <QDialog>

class CLoggerApp;

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    CAboutDlg(const CLoggerApp& app, QWidget* parent = nullptr);
};

// Shows the About box of the running program modally over `parent`.
void ShowAboutBox(QWidget* parent);
