// System colour roles from the application palette.
#include "graph/ui/PaletteSystemColours.h"

#include <QApplication>
#include <QPalette>

// Maps desktop roles to palette entries and unpacks stored colour numbers into QColor;
// SystemQColor holds the role mapping, and GetSystemColour serves it in packed form to the colour
// settings once UsePaletteSystemColours has registered the provider.
std::int32_t CPaletteSystemColours::GetSystemColour(SystemColour role) const
{
    const QColor colour = SystemQColor(role);
    return RgbColour(colour.red(), colour.green(), colour.blue());
}

void UsePaletteSystemColours()
{
    // Static, since the settings receive its address and it must outlive this call.
    static const CPaletteSystemColours palette;
    SetSystemColours(&palette);
}

QColor ToQColor(std::int32_t colour)
{
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255; the top byte is ignored.
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

QColor ColourOf(ColourObject object)
{
    return ToQColor(GetColourSettings().GetColour(object));
}

QColor SystemQColor(SystemColour role)
{
    const QPalette palette = QApplication::palette();
    switch (role) {
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::Window:
        return palette.color(QPalette::Base);
    case SystemColour::AppWorkspace:
        // The background of the area behind child windows (QMdiArea's default).
        return palette.color(QPalette::Dark);
    case SystemColour::ButtonShadow:
        return palette.color(QPalette::Dark);
    case SystemColour::ButtonHighlight:
        return palette.color(QPalette::Light);
    }
    // A role without a case above falls back to the button face colour.
    return palette.color(QPalette::Button);
}
