// The desktop's colours as the colour settings see them: the roles are read from the
// application palette at the moment they are asked for, so defaults follow theme changes.
#pragma once

#include "graph/ColourSettings.h"

#include <QColor>

class CPaletteSystemColours : public ISystemColours
{
public:
    std::int32_t GetSystemColour(SystemColour role) const override;
};

// Makes the colour settings read system colours from the application palette (start-up,
// before the colours are loaded).
void UsePaletteSystemColours();

// A stored 0x00BBGGRR colour for drawing.
QColor ToQColor(std::int32_t colour);
// The program's colour setting of a colour object, for drawing.
QColor ColourOf(ColourObject object);
// The palette colour of a desktop role, for drawing.
QColor SystemQColor(SystemColour role);
