// The limit history of a recording; see LimitHistory.h.
#include "recording/LimitHistory.h"

#include <algorithm>

// Keeps limit records in parallel arrays, where index i means the same record in the time list and
// in each channel's pair list. Insert, Erase, Set and Clear therefore change all lists together.
// The searches need ascending times, but Insert and Set do not check the order, so callers supply
// a fitting position, such as the one from InsertPosition.
LimitRow CLimitHistory::Row(int i) const
{
    LimitRow row;
    for (int ch = 0; ch < ChannelCount; ++ch)
        row[static_cast<std::size_t>(ch)] = Pair(ch, i);
    return row;
}

int CLimitHistory::FindLimitIndex(ProgramTime t) const
{
    // With times 10, 20 and 30, t = 25 gives 2 and so index 1; t = 5 gives index 0, as does an
    // empty list, so callers check Count() first.
    const int after = InsertPosition(t);
    return after > 0 ? after - 1 : 0;
}

int CLimitHistory::InsertPosition(ProgramTime t) const
{
    // upper_bound passes equal times, so a new record goes behind those of the same time.
    return static_cast<int>(std::upper_bound(m_times.begin(), m_times.end(), t) - m_times.begin());
}

void CLimitHistory::Clear()
{
    m_times.clear();
    // clear() alone would keep the capacity.
    m_times.shrink_to_fit();
    for (auto& pairs : m_pairs) {
        pairs.clear();
        pairs.shrink_to_fit();
    }
}

void CLimitHistory::Insert(int position, ProgramTime time, const LimitRow& row)
{
    m_times.insert(m_times.begin() + position, time);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto& pairs = m_pairs[static_cast<std::size_t>(ch)];
        pairs.insert(pairs.begin() + position, row[static_cast<std::size_t>(ch)]);
    }
}

void CLimitHistory::Set(int i, ProgramTime time, const LimitRow& row)
{
    if (i >= Count()) {
        Append(time, row);
        return;
    }
    m_times[static_cast<std::size_t>(i)] = time;
    for (int ch = 0; ch < ChannelCount; ++ch)
        m_pairs[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)] =
            row[static_cast<std::size_t>(ch)];
}

void CLimitHistory::Erase(int first, int count)
{
    if (count <= 0)
        return;
    m_times.erase(m_times.begin() + first, m_times.begin() + first + count);
    m_times.shrink_to_fit();
    for (auto& pairs : m_pairs) {
        pairs.erase(pairs.begin() + first, pairs.begin() + first + count);
        pairs.shrink_to_fit();
    }
}

void CLimitHistory::Span(ProgramTime from, ProgramTime to, int& first, int& count) const
{
    int end = Count();
    // With times 10, 20, 30, 40 and the range 15 to 30, end stops at 3 and begin at 1, giving
    // first 1 and count 2. Without a match count is 0.
    while (end > 0 && Time(end - 1) > to)
        --end;
    int begin = end;
    while (begin > 0 && Time(begin - 1) >= from)
        --begin;
    first = begin;
    count = end - begin;
}
