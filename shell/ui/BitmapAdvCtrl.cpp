// Loading and drawing bitmaps.
#include "shell/ui/BitmapAdvCtrl.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QPixmap RenderSvg(const QString& path)
{
    QSvgRenderer renderer(path);
    const QSize size = renderer.defaultSize();
    // A null pixmap makes IsLoaded() false. A drawing without a usable default size counts as
    // unreadable, as there is no size to render it at.
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

bool CAdvBitmap::LoadFromFile(const QString& path)
{
    // The file name's ending alone picks the reader, in upper or lower case.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        m_pixmap = RenderSvg(path);
    else
        m_pixmap = QPixmap::fromImage(QImage(path));
    return IsLoaded();
}

bool CAdvBitmap::LoadFromResource(int id)
{
    return LoadFromFile(QStringLiteral(":/bitmaps/%1.svg").arg(id));
}

QSize CAdvBitmap::PartSize(QSize size) const
{
    // A default QSize holds -1 in both directions, so negative values mean the whole extent just
    // as 0 does. For a 64 x 16 strip, a size of 16 x 0 becomes 16 x 16.
    return {size.width() > 0 ? size.width() : m_pixmap.width(),
            size.height() > 0 ? size.height() : m_pixmap.height()};
}

void CAdvBitmap::DrawAt(QPainter& painter, QPoint point, QPoint source, QSize size) const
{
    if (IsLoaded())
        painter.drawPixmap(point, m_pixmap, QRect(source, PartSize(size)));
}

void CAdvBitmap::DrawCentred(QPainter& painter, QPoint point, QPoint source, QSize size) const
{
    // The size is resolved first because the offset needs the real extent: a 16 x 16 part centred
    // at (50, 50) starts at (42, 42).
    const QSize part = PartSize(size);
    DrawAt(painter, point - QPoint(part.width() / 2, part.height() / 2), source, part);
}
