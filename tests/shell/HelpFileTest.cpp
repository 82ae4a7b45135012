// Finding the user manual in the program directory by language, with the fallback list and
// the wildcard match, on real files.
#include "shell/HelpFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HelpFile, NamesFollowTheLanguageFallbackOrder)
{
    // The low ten bits of 0x0C07 are the primary language 0x07. After the exact id come that
    // language with its default sublanguage (0407) and alone (0007), then English, then German.
    // For a German id the last two names repeat the earlier ones, and the list keeps the
    // duplicates.
    EXPECT_EQ(
        HelpFileNames(0x0C07),
        (QStringList{"Sylmo_0C07.html", "Sylmo_0407.html", "Sylmo_0007.html", "Sylmo_0409.html",
                     "Sylmo_0009.html", "Sylmo_0407.html", "Sylmo_0007.html"}));
}

// A name in `present` that ends with a slash is made as a folder, the others as small files.
struct HelpFileCase
{
    const char* name;
    unsigned language;
    QStringList present;
    const char* expected; // nullptr: none found
};

class HelpFileChoice : public ::testing::TestWithParam<HelpFileCase>
{
};

TEST_P(HelpFileChoice, TakesTheFirstPresentFileOfTheList)
{
    const HelpFileCase& c = GetParam();
    QTemporaryDir dir;
    for (const QString& name : c.present) {
        if (name.endsWith('/')) {
            // The folder gets the exact name of a manual, so a search that only asks whether the
            // path exists would wrongly take it.
            QDir(dir.path()).mkpath(name);
            continue;
        }
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    const QString found = FindHelpFile(dir.path(), c.language);
    // When nothing is expected the result must be an empty string, not the path of the directory.
    EXPECT_EQ(found, c.expected ? dir.filePath(c.expected) : QString());
}

// The files are listed out of order on purpose, so that a pass depends on the order of the names
// looked for. In the wildcard row, none of the names for 0x040C is present; of those that match,
// 0413 sorts before 041D and 41D, and the .htm file does not count. In the folder row, the search
// passes over the folder 0409 and goes on to 0416.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFileChoice,
    ::testing::Values(
        HelpFileCase{
            "exact_language", 0x0C07, {"Sylmo_0409.html", "Sylmo_0C07.html"}, "Sylmo_0C07.html"},
        HelpFileCase{"primary_with_default_sublanguage",
                     0x0C07,
                     {"Sylmo_0409.html", "Sylmo_0007.html", "Sylmo_0407.html"},
                     "Sylmo_0407.html"},
        HelpFileCase{
            "primary_alone", 0x0C07, {"Sylmo_0409.html", "Sylmo_0007.html"}, "Sylmo_0007.html"},
        HelpFileCase{
            "english_us", 0x040C, {"Sylmo_0009.html", "Sylmo_0409.html"}, "Sylmo_0409.html"},
        HelpFileCase{
            "english_neutral", 0x040C, {"Sylmo_0009.html", "Sylmo_0407.html"}, "Sylmo_0009.html"},
        HelpFileCase{"german_before_wildcard",
                     0x040C,
                     {"Sylmo_0007.html", "Sylmo_0410.html"},
                     "Sylmo_0007.html"},
        HelpFileCase{"wildcard_first_by_name",
                     0x040C,
                     {"Sylmo_041D.html", "Sylmo_0413.html", "Sylmo_41D.html", "Sylmo_0413.htm"},
                     "Sylmo_0413.html"},
        HelpFileCase{"folder_is_not_a_manual",
                     0x0409,
                     {"Sylmo_0409.html/", "Sylmo_0416.html"},
                     "Sylmo_0416.html"},
        HelpFileCase{"none", 0x0409, {"Other_0409.html", "Sylmo_0409.pdf"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Help for a command opens the manual at the section named by the command id, and the manual
// must open in any browser without anything beside it (its pictures are data URIs).
TEST(HelpFile, TheManualHasASectionForEachCommandOfTheMainWindowAndNeedsNoOtherFile)
{
    QFile manual(testing_support::SourceDir() + "/help/Sylmo_0409.html");
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manual.readAll());
    // The loop uses EXPECT, so one run reports all command ids whose section is missing. The ids
    // must be written with double quotes in the manual, as the search is for plain text.
    for (int command :
         {32808, 32820, 32821, 32822, 32823, 32825, 32826, 57664, 57665, 57667, 57669})
        EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(command))) << command;
    // This also is a plain text search: one of these strings in the manual's prose would fail the
    // test as well.
    for (const char* external : {"<script", "<link", "url("})
        EXPECT_FALSE(text.contains(QLatin1String(external), Qt::CaseInsensitive)) << external;
    // Its pictures are inside it: every source is a data URI.
    EXPECT_EQ(text.count(QLatin1String("src="), Qt::CaseInsensitive),
              text.count(QLatin1String("src=\"data:image/png;base64,")));
    // The two counts above would also agree at zero, so at least one embedded picture is required
    // here.
    EXPECT_TRUE(text.contains(QLatin1String("src=\"data:image/png;base64,"))) << "no pictures";
}

} // namespace
