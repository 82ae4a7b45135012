// The recent-file list: order, size, repeated files, the settings keys and the menu texts.
#include "mainwnd/RecentFileList.h"
#include "shell/Profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives CRecentFileList directly and through a CProfile. Add puts a path in front, dropping an
// older entry for the same file and whatever falls beyond four. Load and Save carry the list to
// and from the keys File1 to File4, and MenuText builds the numbered text of one entry. The paths
// need not exist on disk.
TEST(RecentFileList, NewestFirstFourAtMostAndNoFileTwice)
{
    CRecentFileList list;
    for (const char* path : {"/d/a.fwa", "/d/b.fwa", "/d/c.fwa", "/d/d.fwa", "/d/e.fwa"})
        list.Add(path);
    // Five were added, so the oldest, a.fwa, has dropped out.
    EXPECT_EQ(list.Paths(), QStringList({"/d/e.fwa", "/d/d.fwa", "/d/c.fwa", "/d/b.fwa"}));
    // The same file by another spelling moves up instead of appearing twice.
    list.Add("/d/x/../c.fwa");
    EXPECT_EQ(list.Paths(), QStringList({"/d/c.fwa", "/d/e.fwa", "/d/d.fwa", "/d/b.fwa"}));
    list.Remove("/d/e.fwa");
    EXPECT_EQ(list.Paths(), QStringList({"/d/c.fwa", "/d/d.fwa", "/d/b.fwa"}));
}

TEST(RecentFileList, KeptInTheSettingsFileAndReadBackWithoutGaps)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Sylmo_0_0.INI");
    {
        CProfile profile(file);
        profile.WriteString("Recent File List", "File1", "/d/a.fwa");
        // An empty File2, a repeat in File3 and blanks around File4 give Load one fault of each
        // kind to tidy up.
        profile.WriteString("Recent File List", "File2", "");
        profile.WriteString("Recent File List", "File3", "/d/a.fwa");
        profile.WriteString("Recent File List", "File4", " /d/b.fwa ");
        CRecentFileList list;
        list.Load(profile);
        // A hand-edited list: the gap and the repeated entry are left out.
        EXPECT_EQ(list.Paths(), QStringList({"/d/a.fwa", "/d/b.fwa"}));
        list.Save(profile);
        ASSERT_TRUE(profile.Flush());
    }
    // Reads the saved file through a second profile. The two entries that were kept moved up to
    // File1 and File2, so Save also has to remove the old File3 and File4, or they would come back
    // on the next Load.
    const CProfile reread(file);
    EXPECT_EQ(reread.GetString("Recent File List", "File2"), "/d/b.fwa");
    EXPECT_FALSE(reread.HasKey("Recent File List", "File3"));
    EXPECT_FALSE(reread.HasKey("Recent File List", "File4"));
}

TEST(RecentFileList, MenuTextsNumberTheEntriesAndShortenLongPaths)
{
    CRecentFileList list;
    const QString longPath = "/" + QString(80, u'x') + "/end.fwa";
    list.Add(longPath);
    list.Add("/data/R&D.fwa");
    // The newest entry is number 1. The ampersand in the path is doubled because a single one
    // would mark a menu shortcut letter and vanish from the text.
    EXPECT_EQ(list.MenuText(0), "&1 /data/R&&D.fwa");
    const QString shortened = list.MenuText(1);
    EXPECT_TRUE(shortened.startsWith("&2 /xxx"));
    EXPECT_TRUE(shortened.contains("..."));
    EXPECT_TRUE(shortened.endsWith("/end.fwa"));
    // The full path has 1 + 80 + 8 = 89 characters. The limit is 60 for the path, plus 3 for the
    // "&2 " in front.
    EXPECT_LE(shortened.size(), 3 + 60);
}

} // namespace
