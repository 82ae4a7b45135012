// The window of a recording view inside the main window's document area. It has no behaviour
// of its own but one: it closes only when its owner agrees (the recording keeps its last
// window; a changed file document asks about its changes first).
#pragma once

#include <QMdiSubWindow>
#include <functional>

class CLoggerView;

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // `mayClose` answers whether this window may close now (and tells the user why not).
    CChildFrame(CLoggerView* view, std::function<bool(CChildFrame*)> mayClose,
                QWidget* parent = nullptr);

    CLoggerView* View() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CLoggerView* m_view;
    std::function<bool(CChildFrame*)> m_mayClose;
};
