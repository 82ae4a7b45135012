// The picture button.
#include "graph/ui/AdvPictureButton.h"

#include <QPainter>

// Shows a loaded picture unscaled at the top left over a light grey ground; loading repaints but
// does not resize, so SizeToPicture has to follow a load.
CAdvPictureButton::CAdvPictureButton(QWidget* parent) : QPushButton(parent) {}

bool CAdvPictureButton::LoadFromFile(const QString& path)
{
    const bool loaded = m_picture.LoadFromFile(path);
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
    // Keeps the button centred where it stood, so the old geometry is read before it is replaced.
    area.moveCenter(geometry().center());
    setGeometry(area);
}

void CAdvPictureButton::paintEvent(QPaintEvent*)
{
    GuardControlEvent(__LINE__, [&] {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::lightGray);
        m_picture.DrawAt(painter, {0, 0});
    });
}
