// Pieces the Colors and Graph Lines pages share: the colour chooser that works on a page's own
// copy of the custom colours, and the sunken frame around their previews.
#pragma once

#include "graph/ColourPageValues.h"

class QPainter;
class QRect;
class QWidget;

// Opens the colour chooser with no preset colour and the page's custom colours. On OK the
// custom colours the user kept in the chooser are copied back, `chosen` gets the colour and
// the result is true; Cancel changes nothing.
bool ChooseColour(CustomColours& customColours, std::int32_t& chosen, QWidget* parent);

// The sunken two-pixel frame of a preview control: button shadow along the top and left,
// button highlight along the bottom and right.
void DrawPreviewFrame(QPainter& painter, const QRect& rect);
