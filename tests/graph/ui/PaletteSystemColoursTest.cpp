// Colour objects that follow the desktop take the application palette of the moment.
#include "graph/ui/PaletteSystemColours.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// The source is installed before the palette changes, so colours remembered at installation would
// fail here; objects 0, 6 and 7 must show the new ButtonText, Button and Base.
TEST(PaletteSystemColours, DefaultsFollowTheApplicationPalette)
{
    const QPalette original = QApplication::palette();
    UsePaletteSystemColours();
    QPalette palette = original;
    palette.setColor(QPalette::ButtonText, QColor(10, 20, 30));
    palette.setColor(QPalette::Button, QColor(200, 201, 202));
    palette.setColor(QPalette::Base, QColor(250, 251, 252));
    QApplication::setPalette(palette);
    EXPECT_EQ(ColourSettings::GetDefaultColour(0), RgbColour(10, 20, 30));
    EXPECT_EQ(ColourSettings::GetDefaultColour(6), RgbColour(200, 201, 202));
    EXPECT_EQ(ColourSettings::GetDefaultColour(7), RgbColour(250, 251, 252));
    EXPECT_EQ(ColourSettings::GetDefaultColour(2), RgbColour(255, 0, 0)); // fixed
    // The palette belongs to the whole application, so later tests would otherwise inherit these
    // colours.
    QApplication::setPalette(original);
    SetSystemColours(nullptr);
}

TEST(PaletteSystemColours, StoredColoursHaveRedInTheLowByte)
{
    EXPECT_EQ(ToQColor(RgbColour(1, 2, 3)), QColor(1, 2, 3));
    // The value 0xff sits in bits 16 to 23, which is blue here, though QRgb keeps red there.
    EXPECT_EQ(ToQColor(0x00ff0000), QColor(Qt::blue));
    EXPECT_EQ(ToQColor(255), QColor(Qt::red));
}

} // namespace
