// Settings files: Windows profile semantics and atomic writing.
#include "shell/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& content)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

struct IntCase
{
    const char* text;
    int expected;
};

class ProfileInt : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(ProfileInt, ParsesLikeTheWindowsCall)
{
    EXPECT_EQ(CProfile::ParseProfileInt(QString::fromLatin1(GetParam().text), 77),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"-7", -7}, IntCase{"+5", 5},
                                           IntCase{"  12", 12}, IntCase{"12abc", 12},
                                           IntCase{"3.9", 3}, IntCase{"-2147483648", INT_MIN},
                                           IntCase{"4294967295", -1}, IntCase{"", 77},
                                           IntCase{"abc", 77}, IntCase{"-", 77},
                                           IntCase{"- 5", 77}));

TEST(Profile, SectionsAndKeysAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = WriteFile(
        dir, "a.ini", "[Desktop]\nDataPath = /data/x \nShowDST=0\n[hardware]\nSerPort=3\n");
    const CProfile profile(path);
    EXPECT_EQ(profile.GetString("DESKTOP", "datapath"), "/data/x");
    EXPECT_EQ(profile.GetInt("Hardware", "SERPORT", 1), 3);
    EXPECT_EQ(profile.GetInt("Desktop", "ShowDST", 5), 0);
    EXPECT_EQ(profile.GetInt("Desktop", "Missing", 5), 5);
    EXPECT_EQ(profile.GetString("Nowhere", "Key", "fallback"), "fallback");
}

TEST(Profile, WritesSurviveAReloadAndKeepTheFirstSpelling)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/b.ini");
    {
        CProfile profile(path);
        profile.WriteInt("Record", "RecordingOn", 1);
        profile.WriteString("record", "CurExportFile", "/tmp/values.txt");
        profile.WriteString("Desktop", "Note", "line one\nline two");
        ASSERT_TRUE(profile.Flush());
    }
    const CProfile again(path);
    EXPECT_EQ(again.GetInt("RECORD", "recordingon", 0), 1);
    EXPECT_EQ(again.GetString("Record", "CurExportFile"), "/tmp/values.txt");
    EXPECT_EQ(again.GetString("Desktop", "Note"), "line one line two");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("[Record]\nRecordingOn=1\nCurExportFile="));
}

// Keys removed from the middle of a section: the others are still found (in any case) and the
// file keeps their order.
TEST(Profile, RemovingAKeyKeepsTheOthersFoundInOrder)
{
    QTemporaryDir dir;
    CProfile profile(dir.filePath("c.ini"));
    for (int i = 0; i < 6; ++i)
        profile.WriteInt("RecordFiles", QStringLiteral("FileName%1").arg(i), i);
    profile.RemoveKey("recordfiles", "FILENAME2");
    profile.RemoveKey("RecordFiles", "FileName0");
    profile.WriteInt("RecordFiles", "filename5", 50);
    profile.WriteInt("RecordFiles", "FileName2", 20);
    EXPECT_FALSE(profile.HasKey("RecordFiles", "FileName0"));
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"FileName1", 1},
                                                                             {"FILENAME2", 20},
                                                                             {"filename3", 3},
                                                                             {"FileName4", 4},
                                                                             {"FileName5", 50}})
        EXPECT_EQ(profile.GetInt("RecordFiles", key, -1), value) << key;
    EXPECT_EQ(profile.Keys("RecordFiles"),
              QStringList({"FileName1", "FileName3", "FileName4", "FileName5", "FileName2"}));
}

TEST(Profile, GarbageOrUnreadableFilesGiveTheDefaults)
{
    QTemporaryDir dir;
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 7919) % 256));
    const CProfile fromGarbage(WriteFile(dir, "garbage.ini", garbage));
    EXPECT_EQ(fromGarbage.GetInt("Desktop", "PlcmntFlags", -1), -1);
    EXPECT_EQ(fromGarbage.GetString("Desktop", "DataPath", "none"), "none");

    const CProfile fromDirectory(dir.path()); // a directory cannot be read as a file
    EXPECT_EQ(fromDirectory.GetInt("Desktop", "PlcmntFlags", -1), -1);

    const CProfile halfSection(WriteFile(dir, "half.ini", "[Desk\nKey=1\n=2\n[Ok]\nA=3\n"));
    EXPECT_EQ(halfSection.GetInt("Ok", "A", 0), 3);
    EXPECT_FALSE(halfSection.HasKey("Desk", "Key"));
}

// Two programs read the same settings file, then each writes its own keys: neither takes back
// what the other wrote in between (a refused second recorder once wiped the first one's file
// list this way), and a key one of them removed stays removed.
TEST(Profile, ProgramsSharingAFileKeepEachOthersKeys)
{
    QTemporaryDir dir;
    const QString path =
        WriteFile(dir, "shared.ini", "[Hardware]\nSerPort=1\nOld=1\n[RecordFiles]\nFileNum=1\n");
    CProfile recorder(path);
    CProfile other(path);
    recorder.WriteInt("RecordFiles", "FileNum", 2);
    recorder.WriteString("RecordFiles", "FileName1", "/data/b.fwa");
    ASSERT_TRUE(recorder.Flush());
    other.WriteInt("Hardware", "SerPort", 3);
    other.RemoveKey("Hardware", "Old");
    ASSERT_TRUE(other.Flush());
    // The flush also brings the other program's keys into the one that flushed.
    EXPECT_EQ(other.GetInt("RecordFiles", "FileNum", 0), 2);

    const CProfile onDisk(path);
    EXPECT_EQ(onDisk.GetInt("RecordFiles", "FileNum", 0), 2);
    EXPECT_EQ(onDisk.GetString("RecordFiles", "FileName1"), "/data/b.fwa");
    EXPECT_EQ(onDisk.GetInt("Hardware", "SerPort", 0), 3);
    EXPECT_FALSE(onDisk.HasKey("Hardware", "Old"));
}

TEST(Profile, AFailedFlushReportsWhyAndKeepsTheChanges)
{
    QTemporaryDir dir;
    // The settings file's place is taken by a folder: nothing can be written there, even as
    // root, and the folder must stay as it was.
    const QString path = dir.filePath("c.ini");
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    CProfile profile(path);
    profile.WriteInt("A", "B", 2);
    QString error;
    EXPECT_FALSE(profile.Flush(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(profile.IsDirty());
    EXPECT_EQ(profile.GetInt("A", "B", 0), 2);
    EXPECT_TRUE(QDir(path + "/inside").exists());
}

} // namespace
