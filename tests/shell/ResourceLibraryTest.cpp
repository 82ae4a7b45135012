// Choosing and checking the resource library.
#include "shell/ResourceLibrary.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;

// Loads resource libraries from temporary directories and checks which file is chosen, which names
// were tried and why a load is refused. A test copies a built library under the name it needs, or
// writes junk there, then calls Load with a language id and reads the result, the list of tries
// and the file name. The helper here gives the path of the built library that serves as the good
// copy.
QString BuiltLibrary()
{
    return BinDir() + "/SylmoRes_0409.so";
}

TEST(ResourceLibrary, FallsBackThroughTheLanguageIdsInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(BuiltLibrary(), dir.filePath("SylmoRes_0409.so")));
    CResourceLibrary library;
    ASSERT_EQ(library.Load(dir.path(), 0x0C07), CResourceLibrary::Result::Loaded);
    // The asked id 0x0C07 comes first, then the same primary language (low ten bits, 0x007) with
    // sublanguage 1 and with none, then 0x0409.
    EXPECT_EQ(library.Tries(), QStringList({"SylmoRes_0C07.so", "SylmoRes_0407.so",
                                            "SylmoRes_0007.so", "SylmoRes_0409.so"}));
    EXPECT_EQ(library.FileName(), "SylmoRes_0409.so");
    EXPECT_EQ(library.Version()[0], 1);
    EXPECT_EQ(library.Version()[1], 1);
}

TEST(ResourceLibrary, FindsAnyLanguageByWildcardWhenNoIdMatches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(BuiltLibrary(), dir.filePath("SylmoRes_041D.so")));
    CResourceLibrary library;
    ASSERT_EQ(library.Load(dir.path(), 0x0C07), CResourceLibrary::Result::Loaded);
    EXPECT_EQ(library.FileName(), "SylmoRes_041D.so");
    // Five other names fail before the file found by wildcard is entered as the sixth.
    EXPECT_EQ(library.Tries().size(), 6);
}

TEST(ResourceLibrary, RefusesAnotherMinorVersionWhateverTheLowBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(
        QFile::copy(BinDir() + "/fixtures/ResourceVersion12.so", dir.filePath("SylmoRes_0409.so")));
    CResourceLibrary library;
    // A library that opens but has the wrong version is told apart from a missing one, and it does
    // not stay loaded.
    EXPECT_EQ(library.Load(dir.path(), 0x0409), CResourceLibrary::Result::WrongVersion);
    EXPECT_FALSE(library.IsLoaded());
}

TEST(ResourceLibrary, ReportsMissingWhenTheDirectoryHasNone)
{
    QTemporaryDir dir;
    // A file of another program or a broken file is no library.
    QFile junk(dir.filePath("SylmoRes_0409.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library");
    junk.close();
    CResourceLibrary library;
    EXPECT_EQ(library.Load(dir.path(), 0x0409), CResourceLibrary::Result::Missing);
    EXPECT_EQ(library.Tries().last(), "SylmoRes_0409.so"); // found again by the wildcard
    QFile::remove(dir.filePath("SylmoRes_0409.so"));
    // The same object may load again after a failure. With the junk gone the wildcard adds
    // nothing, so the list ends with the name for id 0.
    EXPECT_EQ(library.Load(dir.path(), 0x0409), CResourceLibrary::Result::Missing);
    EXPECT_EQ(library.Tries().last(), "SylmoRes_0000.so");
}

TEST(ResourceLibrary, FileNamesUseFourUpperCaseHexDigits)
{
    EXPECT_EQ(CResourceLibrary::LibraryFileName(0x041d), "SylmoRes_041D.so");
    EXPECT_EQ(CResourceLibrary::LibraryFileName(0x9), "SylmoRes_0009.so");
    // Bits above the low 16 are dropped: 0x10C07 becomes 0C07.
    EXPECT_EQ(CResourceLibrary::LibraryFileName(0x10C07), "SylmoRes_0C07.so");
}

} // namespace
