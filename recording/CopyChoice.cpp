// What the copy wizard asks for and decides; see CopyChoice.h.
#include "recording/CopyChoice.h"

#include <algorithm>
#include <iterator>

// Prepares the copy wizard's starting choice from a document and works out how large the resulting
// table will be. The two counting functions use only the choice, so they can be called again after
// each edit.
CopyChoice MakeCopyChoice(const CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount])
{
    CopyChoice choice;
    choice.interval = doc.GetMinInterval();
    choice.start = doc.GetStartTime();
    choice.end = doc.GetEndTime();
    // Only a pointer to the document's configuration is kept, so the choice must not outlive it.
    choice.config = &doc.GetChannelConfig();
    // Copying a long recording piece by piece: each copy starts where the last one ended.
    const ProgramTime next = doc.CopyState().GetNextStart();
    choice.from = next > choice.start && next < choice.end ? next : choice.start;
    choice.to = choice.end;
    std::copy(std::begin(initiallyChecked), std::end(initiallyChecked), choice.columns.value);
    return choice;
}

void InitialCopyChannels(const CLoggerDoc& doc, bool (&checked)[ChannelCount])
{
    const CChannelConfig& config = doc.GetChannelConfig();
    std::fill(std::begin(checked), std::end(checked), !doc.IsRecordingDoc());
    if (doc.IsRecordingDoc())
        for (int slot = 0; slot < config.GetDataBarCount(); ++slot)
            checked[config.GetDataBarChannel(slot)] = true;
}

std::int64_t CopyPointCount(const CopyChoice& choice)
{
    const std::int64_t to = std::max(choice.to, choice.from);
    // Both ends count: 0 to 10 at interval 5 gives 3 rows. An interval below 1 counts as 1, which
    // avoids dividing by zero.
    return (to - choice.from) / std::max(choice.interval, 1) + 1;
}

int CopyColumnCount(const CopyChoice& choice)
{
    int columns = 0;
    for (int ch = 0; ch < ChannelCount; ++ch)
        columns += int(choice.columns.value[ch]) + int(choice.columns.upper[ch]) +
                   int(choice.columns.lower[ch]);
    return columns;
}
