// The copy wizard; see CopySheet.h.
#include "recording/ui/CopySheet.h"

// Builds the choice first and then the four pages, which all edit that one member by reference,
// and keeps the window title in step with the page shown.
CCopySheet::CCopySheet(const CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount],
                       QWidget* parent)
    : QWizard(parent), m_choice(MakeCopyChoice(doc, initiallyChecked))
{

    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setPage(StepStart, new CCopyPage1(m_choice));
    setPage(StepEnd, new CCopyPage2(m_choice));
    setPage(StepColumns, new CCopyPage3(m_choice));
    setPage(StepSize, new CCopyPage4(m_choice));
    setStartId(StepStart);
    // Each step's layout carries its title ("Copy - Step 2").
    const auto showTitle = [this](int step) {
        if (QWizardPage* shown = page(step))
            setWindowTitle(shown->windowTitle());
    };
    connect(this, &QWizard::currentIdChanged, this, showTitle);
    // Building the wizard starts no step, so the first title is set directly.
    showTitle(StepStart);
}
