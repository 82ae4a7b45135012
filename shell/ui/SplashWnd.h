// The splash window shown while the program starts: the vendor's picture or the built-in one
// in a thin raised frame, without caption, on top of every other window, centred on the
// screen. One per process; it stays until CloseSplash(), or until the program asks the user
// something: it gives way to any modal window, which it would otherwise cover.
#pragma once

#include <QDialog>
#include <QString>

class CAdvPictureButton;

class CSplashWnd : public QDialog
{
    Q_OBJECT

public:
    // `file`: a picture file to show; empty, missing or unreadable gives bitmap 113.
    explicit CSplashWnd(const QString& file);

    CAdvPictureButton* Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAdvPictureButton* m_picture = nullptr;
};

// Creates and shows the splash window (replacing one that is open).
void ShowSplash(const QString& file);
// Closes the splash window if there is one.
void CloseSplash();
// The open splash window, or nullptr.
CSplashWnd* SplashWindow();
