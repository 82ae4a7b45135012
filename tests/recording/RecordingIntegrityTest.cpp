// What a recording keeps through ordinary use: an older file saved with its own channels after
// the configuration changed, the index and the settings keys written as one pair (also when a
// save fails or the program ends between the two), and removed files that leave their
// neighbours' comments and limit records alone.
#include "FailingCalls.h"
#include "RecordingFixture.h"

#include "recording/CopyText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

using namespace fixtures;

namespace {

// Refuses to open one file for writing, as a full or read-only disk would.
class RefusedWrites : public CFileCalls
{
public:
    explicit RefusedWrites(const QString& path) : m_path(QFile::encodeName(path))
    {
        SetFileCalls(this);
    }
    ~RefusedWrites() override { SetFileCalls(nullptr); }
    int Open(const char* path, int flags, mode_t mode) override
    {
        if (m_path == path && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return CFileCalls::Open(path, flags, mode);
    }

private:
    QByteArray m_path;
};

struct HostLog : IDocumentHost
{
    void UpdateAllViews(int) override {}
    void SetStatusText(unsigned) override {}
    void ShowProblem(const QString& message) override { problems << message; }
    void ShowInformation(const QString& text) override { information << text; }
    QStringList problems;
    QStringList information;
};

CommentRecord Comment(ProgramTime t, const char* text)
{
    CommentRecord c;
    std::memset(&c, 0, sizeof c);
    std::strncpy(c.text, text, sizeof c.text - 1);
    c.time = t;
    return c;
}

// The channel names a data file stores, in column order.
QStringList StoredNames(const QString& path)
{
    CRecordFile file;
    file.OpenForReading(path);
    auto table = std::make_unique<ChannelTable>();
    QByteArray old;
    file.ReadChannelTable(*table, old);
    QStringList names;
    for (int c = 0; c < file.GetChannelCount(); ++c)
        names << QString::fromLatin1(table->records[c].name);
    return names;
}

class RecordingIntegrity : public RecordingFixture
{
protected:
    std::unique_ptr<CLoggerDoc> Open(bool recordingOn = false)
    {
        auto doc = std::make_unique<CLoggerDoc>(&host);
        if (!doc->OpenRecording(Data(), config, false, recordingOn))
            return nullptr;
        return doc;
    }
    // One file recorded for `samples` samples, then the recording stopped and an hour passed.
    void RecordFile(CLoggerDoc& doc, int samples, double base)
    {
        ASSERT_TRUE(doc.StartRecording());
        Append(doc, samples, base);
        doc.StopRecording();
        clock.Advance(3600);
    }
    int FileNum() const
    {
        return Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), -1);
    }

    HostLog host;
};

struct ChangeCase
{
    const char* name;
    // The configuration's channels after the first file: switched off, switched on.
    std::vector<int> off;
    std::vector<int> on;
};

class ChangedConfiguration : public RecordingIntegrity,
                             public ::testing::WithParamInterface<ChangeCase>
{
};

// A file recorded with Temperature and Humidity is saved again (a comment was added to it)
// after the configuration changed: it keeps its names, its limit columns and its comment, and
// the recording opens with both files.
TEST_P(ChangedConfiguration, AnOlderFileKeepsItsOwnChannelsWhenItsCommentsAreSaved)
{
    auto doc = Open();
    RecordFile(*doc, 5, 0);
    for (int ch : GetParam().off)
        config.SetChannelOn(ch, false);
    for (int ch : GetParam().on)
        SwitchOn(config, ch, 0, "Dew Point");
    config.SetUpperLimit(0, 55);
    config.SetLowerLimit(0, -5);
    RecordFile(*doc, 5, 100);
    const QString older = doc->GetFile(0).name;
    doc->AddComment(Comment(kDay + 60, "door opened"));
    ASSERT_TRUE(doc->GetFile(0).modified);
    doc->Close(false);

    EXPECT_EQ(StoredNames(older), (QStringList{"Temperature", "Humidity"}));
    CRecordFile file;
    file.OpenForReading(older);
    // The file's own limit record, the last of its records, holds the limits of its channels
    // when it was recorded.
    const QByteArray limits = file.ReadLimitRecords();
    const int own = file.GetLimitRecordCount() - 1;
    ASSERT_GE(own, 0);
    EXPECT_EQ(CRecordFile::LimitRecordUpper(limits, 2, own, 0), 30.0f);
    EXPECT_EQ(CRecordFile::LimitRecordLower(limits, 2, own, 0), 10.0f);
    EXPECT_EQ(CRecordFile::LimitRecordUpper(limits, 2, own, 1), 30.0f);
    const std::vector<CommentRecord> comments = file.ReadComments();
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_STREQ(comments[0].text, "door opened");
    EXPECT_EQ(file.MapSamples(-1)[2 * 4 + 1], -4.0f);

    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetFileCount(), 2);
    EXPECT_TRUE(host.information.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Recording, ChangedConfiguration,
                         ::testing::Values(ChangeCase{"SameNumberOfChannels", {2}, {5}},
                                           ChangeCase{"OneChannelFewer", {2}, {}},
                                           ChangeCase{"OneChannelMore", {}, {5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be written at close does not stop the others, and the index and the keys
// still name the same files: the recording opens again with every comment and continues.
TEST_F(RecordingIntegrity, AFailedSaveAtCloseLeavesARecordingThatOpensAndContinues)
{
    auto doc = Open();
    RecordFile(*doc, 5, 0);
    RecordFile(*doc, 5, 100);
    RecordFile(*doc, 5, 200);
    doc->RemoveFile(1);
    doc->AddComment(Comment(kDay + 60, "first"));
    doc->AddComment(Comment(doc->GetFile(1).start + 60, "last"));
    const QString unwritable = doc->GetFile(0).name;
    const QString writable = doc->GetFile(1).name;
    {
        RefusedWrites refused(unwritable);
        EXPECT_THROW(doc->Close(false), CException);
    }
    doc.reset();

    EXPECT_EQ(FileNum(), 2);
    CRecordFile saved;
    saved.OpenForReading(writable);
    ASSERT_EQ(saved.ReadComments().size(), 1u);

    auto again = Open();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetFileCount(), 2);
    EXPECT_EQ(again->GetFile(0).name, unwritable);
    EXPECT_EQ(again->GetFile(1).name, writable);
    EXPECT_EQ(again->GetCommentCount(), 2);
    EXPECT_TRUE(host.information.isEmpty());
    ASSERT_TRUE(again->StartRecording());
    Append(*again, 3, 300);
    again->StopRecording();
    EXPECT_EQ(again->GetFileCount(), 3);
}

// The program ends after the keys of a save reached the disk but before the new RecordData.bin
// was renamed into place: the next start reads the new one, which belongs to the keys.
TEST_F(RecordingIntegrity, AnIndexSaveCutShortAfterTheKeysIsCompletedAtTheNextStart)
{
    ProgramTime second = 0;
    {
        auto doc = Open();
        RecordFile(*doc, 5, 0);
        RecordFile(*doc, 5, 100);
        second = doc->GetFile(1).start;
        doc->Close(false);
    }
    auto doc = Open();
    doc->RemoveFile(0);
    {
        FailingCalls calls;
        calls.failRename = EIO;
        EXPECT_THROW(doc->Close(false), CException);
    }
    doc.reset();
    EXPECT_EQ(FileNum(), 1);

    auto again = Open();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetFileCount(), 1);
    EXPECT_EQ(again->GetFile(0).start, second);
    EXPECT_TRUE(host.information.isEmpty());
}

// An index whose file count disagrees with the keys (as an older version could leave it) does
// not lock the user out: the files both name are taken and the others are named to the user.
TEST_F(RecordingIntegrity, AnIndexThatDisagreesWithTheKeysOpensWithTheFilesBothName)
{
    QString second;
    {
        auto doc = Open();
        RecordFile(*doc, 5, 0);
        RecordFile(*doc, 5, 100);
        second = doc->GetFile(1).name;
        doc->Close(false);
    }
    // The keys of two files beside a RecordData.bin of one, as the fault left them.
    QByteArray bytes = ReadBytes(Path(QStringLiteral("RecordData.bin")));
    const int mapSize = 4 + 4 * ChannelCount;
    const int count = int(bytes.size()) - 2 * mapSize - 4;
    le::PutI32(bytes.data() + count, 1);
    bytes.chop(mapSize);
    WriteBytes(Path(QStringLiteral("RecordData.bin")), bytes);

    auto doc = Open();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetFileCount(), 1);
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc->GetSegments(kDay, doc->GetEndTime(), segments));
    EXPECT_EQ(segments.at(0).rows, 5);
    ASSERT_EQ(host.information.size(), 1);
    EXPECT_TRUE(host.information[0].contains(second)) << host.information[0].toStdString();
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 2, 300);
    doc->Close(true);
    EXPECT_EQ(FileNum(), 2);
}

// File names in the settings are taken by their last part only: names that climb out of
// the data directory or name another place make the recording read and write files inside
// its own directory, never elsewhere.
TEST_F(RecordingIntegrity, FileNamesOfTheIndexStayInsideTheDataDirectory)
{
    {
        auto doc = Open();
        RecordFile(*doc, 5, 0);
        RecordFile(*doc, 5, 100);
        doc->Close(false);
    }
    const QString hostile[] = {QStringLiteral("../../outside.fwa"),
                               QStringLiteral("/tmp/elsewhere/abs.fwa"),
                               QStringLiteral("..\\..\\windows.fwa")};
    Settings().WriteString(QStringLiteral("RecordFiles"), QStringLiteral("FileName0"), hostile[0]);
    Settings().WriteString(QStringLiteral("RecordFiles"), QStringLiteral("FileName1"), hostile[1]);
    auto doc = Open(true);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetFileCount(), 2);
    EXPECT_EQ(doc->GetFile(0).name, Data() + QStringLiteral("/outside.fwa"));
    EXPECT_EQ(doc->GetFile(1).name, Data() + QStringLiteral("/abs.fwa"));
    Settings().WriteString(QStringLiteral("RecordFiles"), QStringLiteral("FileName1"), hostile[2]);
    auto again = Open(true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetFile(1).name, Data() + QStringLiteral("/windows.fwa"));
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("/../../outside.fwa")));
}

// Files of a rolled-over recording share one sample time. Removing the first takes only its own
// records: the second keeps the limit record at its start and a comment at and after it, in the
// document and in its data file.
TEST_F(RecordingIntegrity, RemovingAFileLeavesTheNextFilesRecordsWithIt)
{
    config.SetRecordingInterval(1);
    auto doc = Open();
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 3000);
    config.SetUpperLimit(0, 40);
    Append(*doc, 601, 3000);
    ASSERT_EQ(doc->GetFileCount(), 2);
    const ProgramTime start = doc->GetFile(1).start;
    doc->AddComment(Comment(start, "rollover"));
    doc->AddComment(Comment(start + 1, "after"));
    doc->AddComment(Comment(start - 1, "before"));
    config.SetUpperLimit(0, 50);

    doc->RemoveFile(0);
    EXPECT_EQ(doc->GetUpperLimitAt(start + 1, 0), 40.0);
    EXPECT_EQ(doc->GetCommentCount(), 2);
    CommentRecord c;
    EXPECT_TRUE(doc->GetComment(start, c));
    EXPECT_TRUE(doc->GetComment(start + 1, c));
    const QString name = doc->GetFile(0).name;
    doc->StopRecording();
    doc->Close(false);

    CRecordFile file;
    file.OpenForReading(name);
    EXPECT_EQ(file.ReadComments().size(), 2u);
    const QByteArray limits = file.ReadLimitRecords();
    ASSERT_GE(file.GetLimitRecordCount(), 1);
    EXPECT_EQ(CRecordFile::LimitRecordIndex(limits, 2, 0), 0);
    EXPECT_EQ(CRecordFile::LimitRecordUpper(limits, 2, 0, 0), 40.0f);

    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetUpperLimitAt(start + 1, 0), 40.0);
    EXPECT_EQ(again->GetCommentCount(), 2);
}

struct RecordingDamage
{
    const char* name;
    // What happens to the middle file of three between two runs.
    void (*damage)(const QString& path);
};

class DamagedRecordingFile : public RecordingIntegrity,
                             public ::testing::WithParamInterface<RecordingDamage>
{
};

// A user deleted an old data file, or one was cut short: the recording still opens and is read
// around it, the file's time is a gap, and the file is named once.
TEST_P(DamagedRecordingFile, IsAGapInTheRecording)
{
    QString middle;
    {
        auto doc = Open();
        RecordFile(*doc, 5, 0);
        RecordFile(*doc, 5, 100);
        RecordFile(*doc, 5, 200);
        middle = doc->GetFile(1).name;
        doc->Close(false);
    }
    GetParam().damage(middle);
    auto doc = Open();
    ASSERT_TRUE(doc);
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc->GetSegments(doc->GetStartTime(), doc->GetEndTime(), segments));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].first[0], 0.0f);
    EXPECT_EQ(segments[1].first[0], 200.0f);
    PointData point;
    ASSERT_TRUE(doc->GetPointData(doc->GetFile(1).start, point));
    EXPECT_EQ(point.valid, 0);
    ASSERT_TRUE(doc->GetSegments(doc->GetStartTime(), doc->GetEndTime(), segments));
    const QStringList unreadable = doc->GetUnreadableFiles(doc->GetStartTime(), doc->GetEndTime());
    EXPECT_TRUE(doc->GetUnreadableFiles(doc->GetStartTime(), doc->GetFile(0).SpanEnd()).isEmpty());
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].startsWith(middle + QStringLiteral(": ")))
        << unreadable[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Recording, DamagedRecordingFile,
    ::testing::Values(RecordingDamage{"Deleted", [](const QString& path) { QFile::remove(path); }},
                      RecordingDamage{"CutShort",
                                      [](const QString& path) { QFile::resize(path, 800); }},
                      RecordingDamage{"OverwrittenWithText",
                                      [](const QString& path) { WriteBytes(path, "not data\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The clipboard copy across a rollover lists the shared sample time once.
TEST_F(RecordingIntegrity, ACopyAcrossARolloverHasEachTimeOnce)
{
    struct Progress : ICopyProgress
    {
        void ShowProgress(int) override {}
        void ProcessEvents() override {}
    } progress;
    config.SetRecordingInterval(1);
    auto doc = Open();
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 3602);
    const ProgramTime start = doc->GetFile(1).start;
    CopyColumns columns;
    columns.value[0] = true;
    QByteArray text;
    ASSERT_TRUE(BuildCopyText(*doc, start - 2, start + 1, columns, {}, progress, text));
    const QList<QByteArray> lines = text.split('\n');
    // Two header lines, the four times from start - 2 to start + 1, the empty end.
    ASSERT_EQ(lines.size(), 2 + 4 + 1) << text.toStdString();
    EXPECT_TRUE(lines[2].contains("597")) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].contains("599")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].contains("600")) << lines[5].toStdString();
}

} // namespace
