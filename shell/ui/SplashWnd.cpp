// The splash window; see SplashWnd.h.
#include "shell/ui/SplashWnd.h"

#include "ResourceIds.h"
#include "shell/ui/AdvPictureButton.h"
#include "shell/ui/DialogLayout.h"
#include "shell/ui/Draw3dFrame.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// Width of the window's frame around the picture, and the one pixel of air inside it.
constexpr int kFrameWidth = 1;
constexpr int kInnerMargin = 1;

// Not owned by a static object: the window must never outlive the application object.
QPointer<CSplashWnd> g_splash;

} // namespace

CSplashWnd::CSplashWnd(const QString& file)
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setModal(false);
    LoadDialogLayout(IddSplash, this);
    m_picture = Control<CAdvPictureButton>(this, IdcProgramPicture);
    if (m_picture == nullptr)
        return; // a library without the layout shows an empty frame
    if (file.isEmpty() || !m_picture->LoadFromFile(file))
        m_picture->LoadFromResource(113);
    const QSize picture = m_picture->Picture().GetSize();
    const int border = kFrameWidth + kInnerMargin;
    m_picture->setGeometry(QRect(QPoint(border, border), picture));
    setFixedSize(picture + QSize(2 * border, 2 * border));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    qApp->installEventFilter(this);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw3dFrame(painter, rect(), kFrameWidth, QPen(palette().light().color()),
                QPen(palette().dark().color()));
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal()) {
            hide();
            deleteLater();
        }
    }
    return false;
}

void ShowSplash(const QString& file)
{
    CloseSplash();
    g_splash = new CSplashWnd(file);
    g_splash->show();
}

void CloseSplash()
{
    delete g_splash.data();
}

CSplashWnd* SplashWindow()
{
    return g_splash.data();
}
