// The main window: a multiple-document frame with the status bar. The live display, menus,
// toolbar and commands are built on this frame.
#pragma once

#include <QMainWindow>

class QMdiArea;
class QLabel;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* DocumentArea() const { return m_documents; }
    // The status bar's text when nothing else is shown: the vendor's idle message, or
    // 57345 "Ready. Press F1 for help.".
    QString IdleMessage() const;

    // Brings the window to the front (asked by a second instance).
    void BringToFront();

private:
    QMdiArea* m_documents;
    QLabel* m_messagePane;
};
