// The pages' colour chooser and preview frame; see ColourChooser.h.
#include "graph/ui/ColourChooser.h"

#include "graph/ui/PaletteSystemColours.h"
#include "shell/ui/Draw3dFrame.h"

#include <QColorDialog>
#include <QPainter>

bool ChooseColour(CustomColours& customColours, std::int32_t& chosen, QWidget* parent)
{
    // The chooser's custom colours are shared by every chooser of the program, so each page
    // loads its own copy before it opens one and takes the copy back afterwards.
    for (int i = 0; i < CustomColourCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColours[std::size_t(i)]));
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < CustomColourCount; ++i) {
        const QColor colour = QColorDialog::customColor(i);
        customColours[std::size_t(i)] = RgbColour(colour.red(), colour.green(), colour.blue());
    }
    const QColor colour = dialog.selectedColor();
    chosen = RgbColour(colour.red(), colour.green(), colour.blue());
    return true;
}

void DrawPreviewFrame(QPainter& painter, const QRect& rect)
{
    Draw3dFrame(painter, rect, 2, QPen(SystemQColor(SystemColour::ButtonShadow)),
                QPen(SystemQColor(SystemColour::ButtonHighlight)));
}
