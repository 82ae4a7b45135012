// What the clipboard copy of one document keeps between and during its runs: where the next
// copy starts (after the last row the previous one took) and the cancel that Escape in the
// document's view sets while a copy runs.
#pragma once

#include "shell/ProgramTime.h"

class CCopyState
{
public:
    bool IsCancelled() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }
    // 0: the next copy starts at the recording's start.
    ProgramTime GetNextStart() const { return m_nextStart; }
    void SetNextStart(ProgramTime t) { m_nextStart = t; }

private:
    bool m_cancel = false;
    ProgramTime m_nextStart = 0;
};
