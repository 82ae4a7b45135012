// A recording drawn as a picture; see RecordingPicture.h.
#include "graph/ui/RecordingPicture.h"

#include "graph/ui/LoggerView.h"

#include <QPainter>

namespace {

// A picture has no status bar, context menus or other windows.
class PictureFrame : public IViewFrame
{
public:
    void ShowGraphStatus(int, const QString&) override {}
    void ShowGraphPopup(int) override {}
    void ActivateView(QWidget*) override {}
    void SetPreviewMode(bool) override {}
};

} // namespace

void DrawRecordingPicture(CLoggerDoc& document, ProgramTime from, ProgramTime to,
                          const std::vector<int>& channels, QPaintDevice& device, QSize size)
{
    // Declared before the view that works with it, so it is destroyed after the view.
    PictureFrame frame;
    CLoggerView view(document, frame);
    // Set before show(), so Qt goes through its normal show handling while no window appears on
    // screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
    FramePlacement placement;
    view.InitialUpdate(0, size, placement);
    view.ZoomTimeToRange(from, to);
    for (const int ch : channels)
        view.ToggleChannel(ch);
    QPainter painter(&device);
    // The white goes down first because it covers the whole picture; filled after Render it would
    // wipe out the plot.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    view.Render(painter, QRect(QPoint(0, 0), size), false);
}
