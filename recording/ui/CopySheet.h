// The copy wizard (Edit > Copy...): four steps that choose the period of the recording to copy
// and the columns of each channel. The wizard only chooses; the copy itself is made by the
// command after Finish.
#pragma once

#include "recording/ui/CopyPages.h"

#include <QWizard>

class CCopySheet : public QWizard
{
public:
    // Steps are the page ids 1..4.
    enum Step
    {
        StepStart = 1,
        StepEnd,
        StepColumns,
        StepSize,
    };

    // The period lies within the document's recording and starts where the last copy ended,
    // if that is inside it; the value entries of the channels in `initiallyChecked` start
    // checked.
    CCopySheet(const CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount],
               QWidget* parent);

    // The choice; complete after Finish.
    const CopyChoice& Choice() const { return m_choice; }

private:
    CopyChoice m_choice;
};
