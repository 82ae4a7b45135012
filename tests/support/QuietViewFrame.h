// A frame for views shown without a main window: it keeps the status texts the view writes
// (panes 1 to 3) and ignores everything else.
#pragma once

#include "graph/ui/LoggerView.h"

namespace testing_support {

class QuietViewFrame : public IViewFrame
{
public:
    void ShowGraphStatus(int pane, const QString& text) override
    {
        if (pane >= 0 && pane < 4)
            status[pane] = text;
    }
    void ShowGraphPopup(int) override {}
    void ActivateView(QWidget*) override {}
    void SetPreviewMode(bool) override {}

    QString status[4];
};

} // namespace testing_support
