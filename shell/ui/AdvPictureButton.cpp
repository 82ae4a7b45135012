// The picture button.
#include "shell/ui/AdvPictureButton.h"

#include "shell/ui/DialogLayout.h"

#include <QPainter>

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kAdvPictureButtonRegistered = RegisterControlClass<CAdvPictureButton>();

} // namespace

CAdvPictureButton::CAdvPictureButton(QWidget* parent) : QPushButton(parent) {}

bool CAdvPictureButton::LoadFromFile(const QString& path)
{
    const bool loaded = m_picture.LoadFromFile(path);
    // Repaint after a failed load too, since the bitmap is empty by then and the old picture must
    // disappear.
    update();
    return loaded;
}

bool CAdvPictureButton::LoadFromResource(int id)
{
    const bool loaded = m_picture.LoadFromResource(id);
    update();
    return loaded;
}

void CAdvPictureButton::SizeToPicture()
{
    QRect area(QPoint(), m_picture.GetSize());
    // geometry() is in the parent's coordinates, as setGeometry() expects. A 100 x 40 button at
    // (10, 10) has its centre at (59, 29), so a 60 x 20 picture moves it to (30, 20).
    area.moveCenter(geometry().center());
    setGeometry(area);
}

// The base class is not called, so no button frame, caption or pressed look is drawn.
void CAdvPictureButton::paintEvent(QPaintEvent*)
{
    GuardControlEvent(__LINE__, [&] {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::lightGray);
        m_picture.DrawAt(painter, {0, 0});
    });
}
