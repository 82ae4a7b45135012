// Dialog layouts that name the program's own controls get those classes, not their bases.
#include "graph/ui/AdvBitmapButton.h"
#include "graph/ui/AdvCalibrationChart.h"
#include "shell/ui/AdvPictureButton.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Loads one layout into a plain dialog and fetches its controls by id as the program's own
// classes, checking that properties such as orientation, control id and caption arrived with them.
TEST(DialogLoader, CreatesTheOwnControlsWithTheirProperties)
{
    QDialog dialog;
    // Fills the dialog; the lookups below depend on it, so a failure ends the test here.
    ASSERT_NE(LoadDialogLayout(99001, &dialog), nullptr);
    auto* bar = Control<CAdvScrollBar>(&dialog, 1418);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->ControlId(), 1418);
    auto* button = Control<CAdvBitmapButton>(&dialog, 1251);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "<");
    EXPECT_NE(Control<CAdvPictureButton>(&dialog, 1375), nullptr);
    EXPECT_NE(Control<CAdvCalibrationChart>(&dialog, 1130), nullptr);
}

} // namespace
