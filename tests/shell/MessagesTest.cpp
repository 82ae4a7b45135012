// Numbered texts and message formatting.
#include "shell/Messages.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char* name;
    const char* text;
    QStringList args;
    const char* expected;
};

class MessageFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(MessageFormat, ReplacesPlaceholders)
{
    EXPECT_EQ(FormatMessageText(QString::fromUtf8(GetParam().text), GetParam().args).toStdString(),
              GetParam().expected);
}

// A placeholder without an argument becomes empty. %0 is left alone, and %% is no escape: in %%1
// the first % stays and %1 is replaced, giving %v. Inserted text is not searched again: with the
// arguments %2 and b, "%1 %2" becomes "%2 b", not "b b".
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFormat,
    ::testing::Values(FormatCase{"one", "error no. %1.", {"5"}, "error no. 5."},
                      FormatCase{"order", "%2 before %1", {"a", "b"}, "b before a"},
                      FormatCase{"three", "%1-%2-%3", {"x", "y", "z"}, "x-y-z"},
                      FormatCase{"missing", "[%1|%2]", {"only"}, "[only|]"},
                      FormatCase{
                          "not_placeholders", "100% of %0 and %%1", {"v"}, "100% of %0 and %v"},
                      FormatCase{"trailing_percent", "50%", {}, "50%"},
                      FormatCase{"argument_with_percent", "%1 %2", {"%2", "b"}, "%2 b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The build reads a name column between id and text where code uses a text; the program reads
// the text alone, from tables with and without that column.
TEST(StringTableParse, ReadsTheTextWithAndWithoutName)
{
    // The literals join into one table of four lines. With two columns the text is the second,
    // with three the third, even when the name between is empty. The characters \n in a text
    // become a line break, the \r before a line end is dropped, and a line whose id is no number
    // is skipped, which leaves three entries.
    const QHash<unsigned, QString> texts =
        ParseStringTable(u"5303\tTessaro\n"
                         u"5855\tIdsFileCannotOpen\tFile %1 cannot be opened.\\nProbably full.\r\n"
                         u"5856\t\tAn empty name\n"
                         u"name\tIdsNoId\tskipped\n");
    EXPECT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.value(5303), QStringLiteral("Tessaro"));
    EXPECT_EQ(texts.value(5855), QStringLiteral("File %1 cannot be opened.\nProbably full."));
    EXPECT_EQ(texts.value(5856), QStringLiteral("An empty name"));
}

TEST(Messages, TextsComeFromTheResourceLibrary)
{
    EXPECT_EQ(LoadString(5857).toStdString(), "Program cannot be started.");
    EXPECT_EQ(FormatString(6010, "01", "30").toStdString(), "01 min 30 s");
    // A number without a text gives an empty string, not an exception.
    EXPECT_TRUE(LoadString(1).isEmpty());
}

} // namespace
