// The limit history of a recording: a time-ordered list of limit records, each holding a
// lower and an upper limit for every one of the 100 channels. Kept as parallel arrays (one time
// list, one pair list per channel) so that drawing can copy just the channels it shows.
#pragma once

#include "channels/ChannelRecord.h"
#include "shell/ProgramTime.h"

#include <array>
#include <vector>

struct LimitPair
{
    double lower;
    double upper;
};

using LimitRow = std::array<LimitPair, ChannelCount>;

class CLimitHistory
{
public:
    int Count() const { return static_cast<int>(m_times.size()); }
    ProgramTime Time(int i) const { return m_times[static_cast<std::size_t>(i)]; }
    const LimitPair& Pair(int channel, int i) const
    {
        return m_pairs[static_cast<std::size_t>(channel)][static_cast<std::size_t>(i)];
    }
    LimitRow Row(int i) const;

    // Index of the last record with time <= t; 0 when there is none.
    int FindLimitIndex(ProgramTime t) const;
    // Index after all records with time <= t: where a record of time t is inserted.
    int InsertPosition(ProgramTime t) const;

    void Clear();
    void Insert(int position, ProgramTime time, const LimitRow& row);
    void Append(ProgramTime time, const LimitRow& row) { Insert(Count(), time, row); }
    // Replaces record i, or appends when i == Count().
    void Set(int i, ProgramTime time, const LimitRow& row);
    // Removes `count` records from `first` on; the storage shrinks to the exact size.
    void Erase(int first, int count);
    // The records whose time lies in [from, to], as a first index and a count, found by
    // scanning from the end of the list.
    void Span(ProgramTime from, ProgramTime to, int& first, int& count) const;

private:
    std::vector<ProgramTime> m_times;
    std::array<std::vector<LimitPair>, ChannelCount> m_pairs;
};
