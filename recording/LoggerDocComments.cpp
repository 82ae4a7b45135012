// The recording document's comments, kept sorted by time, and the files they belong to.
#include "recording/LoggerDoc.h"

#include <algorithm>
#include <cstring>

// Answers lookups by time with binary searches over m_comments, which AddComment keeps sorted by
// inserting at the place FindComment reports. An edit then passes through MarkFileAt, which flags
// the data file covering that time, and ends with a hint to the views. The order looks at the time
// alone, so a key record with only its time set is enough to search with.
bool CLoggerDoc::EarlierComment(const CommentRecord& a, const CommentRecord& b)
{
    return a.time < b.time;
}

// On a miss `position` is still set, to the place where a comment of time t belongs; AddComment
// relies on this.
bool CLoggerDoc::FindComment(ProgramTime t, int& position) const
{
    CommentRecord key{};
    key.time = t;
    const auto at = std::lower_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    position = int(at - m_comments.begin());
    return at != m_comments.end() && at->time == t;
}

bool CLoggerDoc::GetComment(ProgramTime t, CommentRecord& record) const
{
    int position;
    if (FindComment(t, position)) {
        record = m_comments[std::size_t(position)];
        return true;
    }
    std::memset(&record, 0, sizeof record);
    record.time = -1;
    return false;
}

bool CLoggerDoc::GetCommentAt(int i, CommentRecord& record) const
{
    if (i < 0 || i >= GetCommentCount())
        return false;
    record = m_comments[std::size_t(i)];
    return true;
}

ProgramTime CLoggerDoc::GetPrevCommentTime(ProgramTime t) const
{
    int position;
    FindComment(t, position);
    return position > 0 ? m_comments[std::size_t(position - 1)].time : -1;
}

ProgramTime CLoggerDoc::GetNextCommentTime(ProgramTime t) const
{
    CommentRecord key{};
    key.time = t;
    const auto after = std::upper_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    return after != m_comments.end() ? after->time : -1;
}

// Both ends count: with comments at 10, 20 and 30, the range 10 to 20 gives 2 and first = 0.
int CLoggerDoc::CountComments(ProgramTime from, ProgramTime to, int& first) const
{
    CommentRecord key{};
    key.time = from;
    const auto begin = std::lower_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    key.time = to;
    const auto end = std::upper_bound(begin, m_comments.end(), key, EarlierComment);
    first = int(begin - m_comments.begin());
    return int(end - begin);
}

// The newest file started by t decides alone: start 1000, interval 10 and 5 samples cover 1000 to
// 1049, and 1050 gives -1.
int CLoggerDoc::FindFileAt(ProgramTime t) const
{
    for (int i = GetFileCount() - 1; i >= 0; --i) {
        const RecordFileEntry& e = m_files[std::size_t(i)];
        if (e.start <= t)
            return (t - e.start) / e.interval < e.sampleCount ? i : -1;
    }
    return -1;
}

void CLoggerDoc::MarkFileAt(ProgramTime t)
{
    const int i = FindFileAt(t);
    if (i >= 0)
        m_files[std::size_t(i)].modified = true;
    if (!m_recording)
        m_modified = true;
}

// A comment with a time already present goes in before the existing one and is the one FindComment
// then returns.
void CLoggerDoc::AddComment(const CommentRecord& record)
{
    int position;
    FindComment(record.time, position);
    m_comments.insert(m_comments.begin() + position, record);
    MarkFileAt(record.time);
    Hint(HintCommentAdded);
}

void CLoggerDoc::ChangeComment(const CommentRecord& record)
{
    int position;
    if (!FindComment(record.time, position))
        return;
    m_comments[std::size_t(position)] = record;
    MarkFileAt(record.time);
    Hint(HintCommentChanged);
}

void CLoggerDoc::DeleteComment(ProgramTime t)
{
    int position;
    if (!FindComment(t, position))
        return;
    m_comments.erase(m_comments.begin() + position);
    m_comments.shrink_to_fit();
    MarkFileAt(t);
    Hint(HintCommentDeleted);
}
