// Bitmaps of the program's controls: a picture loaded from a file or from the resource
// library, drawn anchored at a point (channel symbols out of a strip, splash and About
// pictures, arrow buttons), and the guard that keeps an exception inside a control's event
// handler.
#pragma once

#include "shell/ExceptionTools.h"

#include <QPixmap>
#include <QString>

class QPainter;

class CAdvBitmap
{
public:
    // A bitmap file at its own size (any format the desktop reads; SVG drawings are rendered
    // at their own size). False for a missing or unreadable file; the bitmap is empty then.
    bool LoadFromFile(const QString& path);
    // Picture `id` of the resource library (":/bitmaps/<id>.svg") at its own size.
    bool LoadFromResource(int id);

    bool IsLoaded() const { return !m_pixmap.isNull(); }
    QSize GetSize() const { return m_pixmap.size(); }
    // The part of the bitmap at `source` with `size` (one picture out of a strip).
    QPixmap Part(QPoint source, QSize size) const { return m_pixmap.copy(QRect(source, size)); }

    // Copies the part of the bitmap that starts at `source` and has `size` (a component of 0:
    // the bitmap's whole width or height) so that its top-left corner lies at `point`.
    void DrawAt(QPainter& painter, QPoint point, QPoint source = {}, QSize size = {}) const;
    // The same with the part's centre at `point`.
    void DrawCentred(QPainter& painter, QPoint point, QPoint source = {}, QSize size = {}) const;

private:
    QSize PartSize(QSize size) const;

    QPixmap m_pixmap;
};

// Runs an event handler of one of the program's controls: an exception is written to the
// error log and goes no further, because no exception may leave an event handler.
template <typename Work> void GuardControlEvent(int line, Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), "BitmapAdvCtrl", line);
    } catch (...) {
        LogUnknownException(BuildTimeStamp(), "BitmapAdvCtrl", line);
    }
}
