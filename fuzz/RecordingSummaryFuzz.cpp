// The recording's summary (Summaries/Recording.whole), read as a recording reads it before a
// zoomed-out drawing: every entry looked up for a data file that exists, so that an entry that
// survives the reader is also handed out.
#include "FuzzSupport.h"

#include "recording/RecordingSummary.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace {

const QString kDataFile = QStringLiteral("Sylmo20100101aa.fwa");

// An entry of `columns` columns over 3600 rows, as the document makes one.
WholeFileExtremes Entry(int columns, bool values)
{
    WholeFileExtremes whole;
    whole.size = 87'000;
    whole.modified = 1'262'304'000'000'000'000;
    whole.made = whole.modified + 3'600'000'000'000;
    whole.rows = 3600;
    whole.columns = columns;
    constexpr float none = std::numeric_limits<float>::infinity();
    for (int c = 0; c < columns; ++c) {
        const float column[3] = {values ? 10.0f + float(c) : none, values ? 30.0f : -none,
                                 values ? 20.0f : 0.0f};
        whole.values.insert(whole.values.end(), column, column + 3);
    }
    return whole;
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    QHash<QString, WholeFileExtremes> entries;
    entries.insert(kDataFile, Entry(6, true));
    entries.insert(QStringLiteral("Sylmo20100101ab.fwa"), Entry(2, false));
    return {{"two-files.whole", CRecordingSummary::Serialise(
                                    {kDataFile, QStringLiteral("Sylmo20100101ab.fwa")}, entries)},
            {"empty.whole", CRecordingSummary::Serialise({}, entries)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = [] {
        QDir().mkpath(fuzzing::Scratch() + QStringLiteral("/Summaries"));
        QFile file(fuzzing::Scratch() + QStringLiteral("/") + kDataFile);
        return file.open(QIODevice::WriteOnly);
    }();
    (void)prepared;
    fuzzing::WriteInput(QStringLiteral("Summaries/Recording.whole"), data, size);
    CRecordingSummary summary;
    summary.Load(fuzzing::Scratch());
    QHash<QString, WholeFileExtremes> entries;
    if (CRecordingSummary::Parse(fuzzing::Bytes(data, size), entries)) {
        for (auto at = entries.cbegin(); at != entries.cend(); ++at)
            if (const WholeFileExtremes* whole = summary.Find(
                    fuzzing::Scratch() + QStringLiteral("/") + at.key(), at->rows, at->columns))
                fuzzing::Keep(double(whole->values.front()));
    }
    return 0;
}
