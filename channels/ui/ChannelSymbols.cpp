// The channel pictures; see ChannelSymbols.h.
#include "channels/ui/ChannelSymbols.h"

#include "channels/ChanConf.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// A built-in strip drawn at the picture size; its width follows the drawing's proportions.
QPixmap RenderBuiltInStrip(int bitmapId, int size)
{
    QSvgRenderer renderer(QStringLiteral(":/bitmaps/%1.svg").arg(bitmapId));
    if (!renderer.isValid())
        return {};
    const QSizeF box = renderer.viewBoxF().size();
    // A view box of 240 x 24 drawn at size 40 gives a strip 400 wide, which is ten pictures.
    const int width = box.height() > 0 ? qRound(box.width() * size / box.height()) : 0;
    QPixmap strip(width, size);
    // A new pixmap has undefined content, so it is cleared before the drawing goes on top.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    renderer.render(&painter, QRectF(0, 0, width, size));
    return strip;
}

} // namespace

void CChannelSymbols::Load(const CChannelConfig& config)
{
    for (int large = 0; large < 2; ++large) {
        const int size = large ? kLarge : kSmall;
        const QString& file = config.ResolvedSymbolFile(large != 0);
        QPixmap strip;
        if (!file.isEmpty() && QFile::exists(file))
            strip.load(file);
        // A file that is absent, unreadable or lower than one picture is replaced by the built-in
        // strip. A higher one is accepted, and Symbol cuts from its top rows.
        if (strip.isNull() || strip.height() < size)
            strip = RenderBuiltInStrip(large ? 114 : 116, size);
        m_strips[large] = strip;
    }
}

QPixmap CChannelSymbols::Symbol(int index, bool large) const
{
    const QPixmap& strip = m_strips[large ? 1 : 0];
    const int size = large ? kLarge : kSmall;
    // The whole picture must fit: a small strip 240 wide has pictures 0..9, since index 10 would
    // need 264. A strip that failed to load has width 0 and so yields no picture.
    if (index < 0 || (index + 1) * size > strip.width())
        return {};
    return strip.copy(index * size, 0, size, size);
}
