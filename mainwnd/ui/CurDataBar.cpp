// The current data bar; see CurDataBar.h.
#include "mainwnd/ui/CurDataBar.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "graph/ColourSettings.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/Messages.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>

// Every value drawn in a tile, for watching the program from a terminal:
// QT_LOGGING_RULES="sylmo.databar.debug=true".
Q_LOGGING_CATEGORY(lcDataBar, "sylmo.databar", QtWarningMsg)

namespace {

// Control ids of the symbol buttons that only show (those with a command come first).
constexpr int FirstShowingButtonId = 1433;

// Paints one tile per shown channel and keeps a symbol button over each. ApplyLayout, run on each
// resize and by RefreshBar, stores the geometry and fonts in the tiles widget and places the
// buttons; painting relies on that result. UpdateTile stores a value in base units and requests a
// repaint of its area, and PaintValue converts it and asks the configuration for limit and relay
// state. Button ids come in two ranges: slots 0 to 29 give 1017 to 1046, and slot 30 starts at
// 1433.
int ButtonId(int slot)
{
    return slot < CCurDataBar::kCommandButtons
               ? CCurDataBar::FirstCommandButtonId + slot
               : FirstShowingButtonId + (slot - CCurDataBar::kCommandButtons);
}

// The colour of a value in its limit state.
ColourObject ValueColour(LimitState state)
{
    switch (state) {
    case LimitState::Above:
        return ColourObject::DataBarValueAbove;
    case LimitState::Below:
        return ColourObject::DataBarValueBelow;
    case LimitState::Inside:
        break;
    }
    return ColourObject::DataBarValueInside;
}

// BarRect excludes its right and bottom edge, while QRect's corner points are included, hence the
// - 1: left 10 and right 50 cover pixels 10 to 49, a width of 40. The shift moves a rectangle of
// tile 0 down to another tile.
QRect ToQRect(const BarRect& r, int shift)
{
    return QRect(QPoint(r.left, r.top + shift), QPoint(r.right - 1, r.bottom - 1 + shift));
}

// The largest swiss-family font whose rendering of `sample` fits into `box` less 4 pixels.
QFont FitFont(const QString& sample, const QRect& box)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Tries sizes downwards, so the first that fits is the largest. A box 24 high starts at 20
    // pixels; if nothing fits, the last size tried, 2, remains.
    for (int height = std::max(box.height() - 4, 1); height > 1; --height) {
        font.setPixelSize(height);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(sample) <= box.width() - 4 &&
            metrics.height() <= box.height() - 4)
            break;
    }
    return font;
}

} // namespace

CChannelButton::CChannelButton(QWidget* parent) : QAbstractButton(parent)
{
    // Clicking a symbol leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

// A null pixmap empties the button, since paintEvent then draws nothing; ApplyLayout passes one
// with channel -1 for unused slots.
void CChannelButton::SetChannel(int channel, const QPixmap& symbol)
{
    m_channel = channel;
    m_symbol = symbol;
    update();
}

void CChannelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_symbol.isNull()) {
        // Scales the symbol to the button without distortion and centres it: a 32 x 32 symbol on a
        // 40 x 20 button is drawn 20 x 20 at x = 10.
        const QSize size = m_symbol.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        // While pressed, the picture moves by one pixel right and down, the only sign of the
        // press, as no button frame is drawn.
        painter.drawPixmap(target.translated(isDown() ? QPoint(1, 1) : QPoint()), m_symbol);
    }
}

// The bar's client area: paints the tiles.
class CCurDataBarTiles : public QWidget
{
public:
    explicit CCurDataBarTiles(CCurDataBar& bar) : QWidget(&bar), m_bar(bar)
    {
        // The array starts as zeros, which would show as real readings of 0 before the first value
        // arrives.
        m_shown.fill(NoValue);
    }

    CurDataBarLayout layout;
    QFont nameFont, valueFont;
    std::array<double, CCurDataBar::kButtons> m_shown{};

    // Needs a valid layout and a slot below the number of shown channels; paintEvent checks both
    // before calling.
    void PaintValue(QPainter& painter, int slot)
    {
        const CChannelConfig& config = m_bar.m_config;
        const int channel = config.GetDataBarChannel(slot);
        // The layout describes tile 0 only. With a tile height of 60, slot 3 is drawn 180 pixels
        // lower.
        const int shift = slot * layout.tileHeight;
        const QRect box = ToQRect(layout.value, shift);
        const ColourSettings& colours = GetColourSettings();
        painter.fillRect(box, palette().button());
        if (layout.valueFramed) {
            QStyleOptionFrame frame;
            frame.rect = box;
            frame.state = QStyle::State_Sunken;
            frame.lineWidth = 1;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        }
        const double value = m_shown[std::size_t(slot)];
        // m_shown keeps base units, so a change of unit needs only a repaint. Both the text and
        // the limit check below take the converted value.
        const double display = config.ToDisplayUnit(channel, value);
        QString text;
        config.FormatValueWithUnit(channel, display, &text);
        const int relay = config.GetRelay(channel);
        // Relay numbers count from 1; a channel whose number lies outside the range gets no lamp.
        if (relay >= 1 && relay <= RelayCount) {
            // The lamp is 10 pixels square and stays 3 pixels clear of the edges: a box ending at
            // (99, 49) gives a lamp from (87, 37) to (96, 46).
            const QRect lamp(box.right() - 12, box.bottom() - 12, 10, 10);
            const bool on = config.GetRelayState(relay) != 0;
            painter.fillRect(lamp, ToQColor(colours.GetColour(on ? ColourObject::DataBarRelayOn
                                                                 : ColourObject::DataBarRelayOff)));
            // Dark lines at the top and left and light ones at the bottom and right make the lamp
            // look sunken.
            painter.setPen(palette().dark().color());
            painter.drawLine(lamp.topLeft(), lamp.topRight());
            painter.drawLine(lamp.topLeft(), lamp.bottomLeft());
            painter.setPen(palette().light().color());
            painter.drawLine(lamp.bottomLeft(), lamp.bottomRight());
            painter.drawLine(lamp.topRight(), lamp.bottomRight());
        }
        painter.setPen(
            ToQColor(colours.GetColour(ValueColour(config.GetLimitState(channel, display)))));
        painter.setFont(valueFont);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
        qCDebug(lcDataBar, "tile %d: %s", slot, qUtf8Printable(text));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        // Without a valid layout the rectangles mean nothing, so only the background is drawn.
        if (!layout.valid)
            return;
        const CChannelConfig& config = m_bar.m_config;
        // The configured count may exceed the slots of m_shown, so it is capped as in ApplyLayout.
        const int count = std::min(config.GetDataBarCount(), CCurDataBar::kButtons);
        for (int slot = 0; slot < count; ++slot) {
            if (layout.nameShown) {
                painter.setPen(
                    ToQColor(GetColourSettings().GetColour(ColourObject::DataBarChannelName)));
                painter.setFont(nameFont);
                painter.drawText(ToQRect(layout.name, slot * layout.tileHeight),
                                 Qt::AlignCenter | Qt::TextSingleLine,
                                 config.GetChannelName(config.GetDataBarChannel(slot)));
            }
            PaintValue(painter, slot);
        }
    }
    void resizeEvent(QResizeEvent*) override { m_bar.ApplyLayout(); }

private:
    CCurDataBar& m_bar;
};

CCurDataBar::CCurDataBar(CChannelConfig& config, const CChannelSymbols& symbols, QWidget* parent)
    : QDockWidget(LoadString(IdsCurrentDataBar), parent), m_config(config), m_symbols(symbols),
      m_tiles(new CCurDataBarTiles(*this))
{
    setObjectName(QStringLiteral("c5020"));
    setWidget(m_tiles);
    for (int slot = 0; slot < kButtons; ++slot) {
        // All buttons are created once and hidden; ApplyLayout only shows, moves and refills them.
        // The tiles widget, as their parent, deletes them.
        auto* button = new CChannelButton(m_tiles);
        button->setObjectName(QStringLiteral("c%1").arg(ButtonId(slot)));
        button->hide();
        if (slot < kCommandButtons) {
            button->setStatusTip(LoadString(IdsAssignChannelToAxisHint));
            // The slot is captured by value, and the signal carries the id: a click on slot 4
            // sends 1021. Later slots than the command buttons are not connected.
            connect(button, &QAbstractButton::clicked, this,
                    [this, slot] { Q_EMIT ChannelCommand(ButtonId(slot)); });
        }
        m_buttons[std::size_t(slot)] = button;
    }
    setFixedWidth(CurDataBarWidth(m_config.GetDataBarMode()));
}

const CurDataBarLayout& CCurDataBar::Layout() const
{
    return m_tiles->layout;
}

double CCurDataBar::ShownValue(int slot) const
{
    return slot >= 0 && slot < kButtons ? m_tiles->m_shown[std::size_t(slot)] : NoValue;
}

void CCurDataBar::ApplyLayout()
{
    const int count = std::min(m_config.GetDataBarCount(), kButtons);
    CurDataBarLayout& layout = m_tiles->layout;
    layout = ComputeCurDataBarLayout(m_tiles->width(), m_tiles->height(), count);
    for (int slot = 0; slot < kButtons; ++slot) {
        CChannelButton* button = m_buttons[std::size_t(slot)];
        // Resetting the channel to -1 keeps Channel() from reporting one that is no longer shown.
        if (!layout.valid || slot >= count) {
            button->hide();
            button->setGeometry(0, 0, 0, 0);
            button->SetChannel(-1, {});
            continue;
        }
        const int channel = m_config.GetDataBarChannel(slot);
        button->setGeometry(ToQRect(layout.symbol, slot * layout.tileHeight));
        button->SetChannel(channel,
                           m_symbols.Symbol(m_config.GetSymbolIndex(channel), layout.largeSymbols));
        button->setToolTip(slot < kCommandButtons ? m_config.GetChannelName(channel) : QString());
        button->show();
    }
    // Fonts can be fitted only to real rectangles. The old ones may stay, as nothing is drawn
    // until the layout is valid.
    if (!layout.valid)
        return;
    // The bar's own font serves only to find the widest texts. The tile fonts are then fitted to
    // those, so all tiles share one size and it does not jump as values change.
    const QFontMetrics probe(font());
    auto width = [&probe](const QString& text) { return probe.horizontalAdvance(text); };
    m_tiles->nameFont = FitFont(m_config.WidestChannelName(width), ToQRect(layout.name, 0));
    m_tiles->valueFont = FitFont(m_config.WidestValueText(width), ToQRect(layout.value, 0));
}

void CCurDataBar::RefreshBar()
{
    setFixedWidth(CurDataBarWidth(m_config.GetDataBarMode()));
    // Called directly because an unchanged width brings no resize event, yet the channels or their
    // names may differ.
    ApplyLayout();
    m_tiles->update();
}

void CCurDataBar::UpdateTile(int slot, double value)
{
    if (slot < 0 || slot >= kButtons)
        return;
    // Stored even while the layout is invalid, so the value appears as soon as the tile can be
    // drawn.
    m_tiles->m_shown[std::size_t(slot)] = value;
    const CurDataBarLayout& layout = m_tiles->layout;
    if (layout.valid)
        m_tiles->update(ToQRect(layout.value, slot * layout.tileHeight));
}
