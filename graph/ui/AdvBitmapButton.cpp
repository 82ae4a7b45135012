// Drawing the bitmap button: black border (wider with the focus), raised or pressed bevel,
// then the bitmap of the button's state.
#include "graph/ui/AdvBitmapButton.h"

#include "graph/ui/PaletteSystemColours.h"
#include "shell/ui/DialogLayout.h"
#include "shell/ui/Draw3dFrame.h"

#include <QPainter>

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kAdvBitmapButtonRegistered = RegisterControlClass<CAdvBitmapButton>();

} // namespace

CAdvBitmapButton::CAdvBitmapButton(QWidget* parent) : QPushButton(parent) {}

CAdvBitmapButton* CAdvBitmapButton::Setup(int controlId, QWidget* parent,
                                          const BitmapButtonImages& images,
                                          const BitmapButtonFrame& frame)
{
    if (parent == nullptr)
        return nullptr;
    auto* button = Control<CAdvBitmapButton>(parent, controlId);
    return button != nullptr && button->Load(images, frame) ? button : nullptr;
}

bool CAdvBitmapButton::Load(const BitmapButtonImages& images, const BitmapButtonFrame& frame)
{
    // Only the normal bitmap is required. When it fails to load, the other bitmaps, the frame and
    // the size stay as they were.
    if (!m_normal.LoadFromResource(images.normal))
        return false;
    const auto optional = [](CAdvBitmap& bitmap, int id) {
        // Emptying the bitmap first keeps a repeated Load from leaving the picture of an earlier
        // set; Shown falls back to the normal bitmap for a state without one.
        bitmap = CAdvBitmap();
        if (id != 0)
            bitmap.LoadFromResource(id);
    };
    optional(m_selected, images.selected);
    optional(m_focused, images.focused);
    optional(m_disabled, images.disabled);
    m_frame = frame;
    // Both edges count: bevel 2 and border 1 add 6 pixels. focusBorderWidth is left out, so
    // gaining the focus does not change the button's size.
    const int edge = frame.framed ? 2 * (frame.bevelWidth + frame.borderWidth) : 0;
    m_size = m_normal.GetSize() + QSize(edge, edge);
    QRect area(QPoint(), m_size);
    // The centre must be read before setFixedSize, which can already change the geometry.
    area.moveCenter(geometry().center());
    setFixedSize(m_size);
    setGeometry(area);
    update();
    return true;
}

QSize CAdvBitmapButton::sizeHint() const
{
    // m_size stays invalid until a Load succeeds, so an unconfigured button keeps the size of a
    // plain one.
    return m_size.isValid() ? m_size : QPushButton::sizeHint();
}

const CAdvBitmap& CAdvBitmapButton::Shown() const
{
    // Being down outranks the focus, and the focus outranks being disabled. A focused button
    // without a focused bitmap shows the normal one.
    if (isDown() && m_selected.IsLoaded())
        return m_selected;
    if (hasFocus()) {
        if (m_focused.IsLoaded())
            return m_focused;
    } else if (!isEnabled() && m_disabled.IsLoaded()) {
        return m_disabled;
    }
    return m_normal;
}

void CAdvBitmapButton::paintEvent(QPaintEvent*)
{
    GuardControlEvent(__LINE__, [&] {
        QPainter painter(this);
        const int w = width();
        const int h = height();
        const int b = m_frame.bevelWidth;
        const int o = m_frame.borderWidth;
        const int f = hasFocus() ? m_frame.focusBorderWidth : o;
        QRect image = rect();
        bool facePainted = false;
        if (m_frame.framed) {
            // Both corners of this QRect are inclusive, hence the extra -1: width 30 with border 1
            // and bevel 2 gives columns 3 to 26, the 24 pixels of the bitmap.
            image = QRect(QPoint(o + b, o + b), QPoint(w - b - o - 1, h - b - o - 1));
            painter.setPen(Qt::black);
            for (int i = 0; i < f; ++i) {
                const QPoint corners[] = {
                    {i, i}, {w - i - 1, i}, {w - i - 1, h - i - 1}, {i, h - i - 1}};
                for (int k = 0; k < 4; ++k)
                    DrawLineExcludingEnd(painter, corners[k], corners[(k + 1) % 4]);
            }
            const QPen shadow(SystemQColor(SystemColour::ButtonShadow));
            if (!isDown()) {
                // A focus border wider than the plain border covers the outer bevel lines.
                const QPen highlight(SystemQColor(SystemColour::ButtonHighlight));
                // With border 1 and focus border 2 the loop starts at 1, leaving the outermost
                // bevel line to the black focus ring.
                for (int j = f - o; j < b; ++j) {
                    painter.setPen(highlight);
                    DrawLineExcludingEnd(painter, {o + j, h - o - j - 1}, {o + j, o + j});
                    DrawLineExcludingEnd(painter, {o + j, o + j}, {w - o - j, o + j});
                    painter.setPen(shadow);
                    // Starting one pixel further right leaves the bottom left corner to the
                    // highlight; the top right corner is highlight too, so no bevel pixel is drawn
                    // twice.
                    DrawLineExcludingEnd(painter, {o + j + 1, h - o - j - 1},
                                         {w - o - j - 1, h - o - j - 1});
                    DrawLineExcludingEnd(painter, {w - o - j - 1, h - o - j - 1},
                                         {w - o - j - 1, o + j});
                }
            } else if (b > 0) {
                const QColor face = m_frame.faceColour == -1
                                        ? SystemQColor(SystemColour::ButtonFace)
                                        : ToQColor(m_frame.faceColour);
                // The fill covers everything inside the plain border, including the extra rings of
                // a wider focus border, so it must come before the shadow lines and the bitmap.
                painter.fillRect(QRect(QPoint(o, o), QPoint(w - o - 1, h - o - 1)), face);
                painter.setPen(shadow);
                // At most one shadow line is drawn, along the left and top: none for bevel 1, one
                // for any wider bevel.
                for (int j = 0; j < std::min(b - 1, 1); ++j) {
                    DrawLineExcludingEnd(painter, {o + j, h - o - j - 1}, {o + j, o + j});
                    DrawLineExcludingEnd(painter, {o + j, o + j}, {w - o - j - 1, o + j});
                }
                // The shift uses up the bevel room at the right and bottom, so the picture still
                // ends inside the border. facePainted then keeps the general fill below from
                // covering a custom face colour.
                image.translate(b, b);
                facePainted = true;
            }
        }
        // The pictures have transparent parts; they lie on the button face.
        if (!facePainted)
            painter.fillRect(image, SystemQColor(SystemColour::ButtonFace));
        // Without a loaded bitmap the button's text appears instead; the ascent is added because
        // drawText takes the baseline at a point.
        if (m_normal.IsLoaded())
            Shown().DrawAt(painter, image.topLeft(), {}, image.size());
        else
            painter.drawText(image.topLeft() + QPoint(0, fontMetrics().ascent()), text());
    });
}
