// The copy wizard; see CopySheet.h.
#include "recording/ui/CopySheet.h"

#include <algorithm>
#include <iterator>

CCopySheet::CCopySheet(const CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount],
                       QWidget* parent)
    : QWizard(parent)
{
    m_choice.interval = doc.GetMinInterval();
    m_choice.start = doc.GetStartTime();
    m_choice.end = doc.GetEndTime();
    m_choice.config = &doc.GetChannelConfig();
    // Copying a long recording piece by piece: each copy starts where the last one ended.
    const ProgramTime next = doc.GetNextCopyStart();
    m_choice.from = next > m_choice.start && next < m_choice.end ? next : m_choice.start;
    m_choice.to = m_choice.end;
    std::copy(std::begin(initiallyChecked), std::end(initiallyChecked), m_choice.columns.value);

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
    showTitle(StepStart);
}
