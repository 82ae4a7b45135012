// The resource library's string table and its one export, checked on the built module.
#include "shell/Messages.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TextCase
{
    const char* what;
    unsigned id;
    const char16_t* text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.id << " (" << c.what << ")";
}

class LibraryText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(LibraryText, IsExactlyTheProgramsText)
{
    EXPECT_EQ(LoadString(GetParam().id), QString::fromUtf16(GetParam().text));
}

// Texts whose exact form matters to their users: placeholders, leading or trailing blanks, line
// breaks inside the text, non-ASCII unit symbols and quote characters.
const TextCase kTexts[] = {
    {"document strings start with a line break", 5305,
     u"\nLogger\nLogger\nData File (*.fwa)\n.fwa\nLogger.Document\nLogger Document"},
    {"application name", 5303, u"Tessaro"},
    {"application title", 57344, u"Ostervan Datalogger"},
    {"idle message", 57345, u"Ready. Press F1 for help."},
    {"start-up failure", 5857, u"Program cannot be started."},
    {"placeholder and line break", 5835,
     u"Communication with the measuring device is interrupted (error no. %1).\nThere can be "
     u"transmitted no more data."},
    {"leading blank", 5600, u" Build time: %1"},
    {"two placeholders", 9601,
     u"The normal path of execution was interrupted in file %1, line %2."},
    {"cause line", 9600, u"Cause: %1"},
    {"days", 6008, u"%1 days, %2 h"},
    {"hours", 6009, u"%1 h %2 min"},
    {"minutes", 6010, u"%1 min %2 s"},
    {"under a second", 6011, u"< 1 s"},
    {"seconds", 6012, u"%1 s"},
    {"daylight-saving marker is blank and star", 5836, u" *"},
    {"floating-point unit symbol is one blank", 6044, u" "},
    {"inches of mercury start with a quote", 6026, u"\"Hg"},
    {"inches are a lone quote", 6028, u"\""},
    {"degree sign", 6018, u"°C"},
    {"micro sign and superscript", 6033, u"µg/m³"},
    {"export line ends with a line feed", 5646, u"2.0    ; autoexport file version stamp\n"},
    {"export line with four blanks", 5643, u"%1    ; time in format dd-mm-yyyy hh:mm:ss\n"},
    {"double blank inside", 5926, u"Wrong  Smaller than-Operator"},
    {"indented second line", 5928,
     u"Error in formula:\n   %1\nPlease correct the formula or delete the entry."},
    {"indented copy column", 5811, u"   %1, upper limit"},
    {"blank before the full stop", 5940, u"The maximum number of panels is %1 ."},
    {"device name", 5971, u"Hygro-Thermometer TH-2"},
    {"menu path", 5757, u"Graph/Zoom & Range"},
    {"framework prompt and tooltip", 57601, u"Open an existing document\nOpen"},
    {"integer validation", 61712, u"Please enter an integer."},
    {"help failure", 61703, u"Failed to launch help."},
};

// "leading blank" names its row LeadingBlank.
std::string RowName(const testing::TestParamInfo<TextCase>& info)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, LibraryText, ::testing::ValuesIn(kTexts), RowName);

TEST(MessageText, FormatsWithItsPlaceholders)
{
    EXPECT_EQ(FormatString(5835, QStringLiteral("5")),
              QStringLiteral("Communication with the measuring device is interrupted (error no. "
                             "5).\nThere can be transmitted no more data."));
    EXPECT_EQ(FormatString(5605, QStringList{QStringLiteral("Hygro-Thermometer TH-2"),
                                             QStringLiteral("2"), QStringLiteral("4")}),
              QStringLiteral("Hygro-Thermometer TH-2 No 2 on COM4"));
}

TEST(MessageText, UnknownIdIsEmpty)
{
    EXPECT_TRUE(LoadString(5599).isEmpty());
    EXPECT_TRUE(LoadString(0).isEmpty());
}

struct TableLine
{
    int lineNumber;
    unsigned id;
    QString escapedText;
};

// Reads the table file of the source tree line by line; every line must hold a decimal id, a
// tab, optionally the name code uses and a tab, and a text; the file must end with a line feed.
std::vector<TableLine> ReadSourceTable()
{
    QFile file(testing_support::SourceDir() + QStringLiteral("/resources/strings.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.endsWith(u'\n'));
    EXPECT_FALSE(content.contains(u'\r'));
    std::vector<TableLine> lines;
    int number = 0;
    for (const QString& line : content.split(u'\n', Qt::SkipEmptyParts)) {
        ++number;
        const QStringList fields = line.split(u'\t');
        bool ok = fields.size() == 2 || (fields.size() == 3 && !fields[1].isEmpty());
        const unsigned id = ok ? fields[0].toUInt(&ok, 10) : 0;
        EXPECT_TRUE(ok && !fields.last().isEmpty())
            << "line " << number << ": " << line.toStdString();
        if (ok)
            lines.push_back({number, id, fields.last()});
    }
    return lines;
}

TEST(StringTableFile, IdsAreUniqueAndSorted)
{
    const std::vector<TableLine> lines = ReadSourceTable();
    ASSERT_GT(lines.size(), 500u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].id, lines[i].id) << "line " << lines[i].lineNumber;
}

TEST(StringTableFile, EveryLineReachesTheBuiltLibrary)
{
    for (const TableLine& line : ReadSourceTable()) {
        const QString text = LoadString(line.id);
        EXPECT_FALSE(text.isEmpty()) << line.id;
        // A backslash that is not one of the table's escapes is almost always a typing slip.
        static const QRegularExpression strayBackslash(QStringLiteral(R"(\\(?![ntr\\]))"));
        EXPECT_FALSE(line.escapedText.contains(strayBackslash)) << line.id;
        EXPECT_EQ(text.count(u'\n'), line.escapedText.count(QStringLiteral("\\n"))) << line.id;
    }
}

// Command prompts are split at their last line break into the status-bar prompt and the tooltip
// (the toolbar page shows the prompt part), so each needs exactly one break with text on both
// sides.
TEST(StringTableFile, CommandPromptsHoldPromptAndTooltip)
{
    int commands = 0;
    for (const TableLine& line : ReadSourceTable()) {
        const bool programCommand = line.id >= 32768 && line.id < 40000;
        const bool frameworkCommand = line.id >= 57600 && line.id < 61440;
        if (!programCommand && !frameworkCommand)
            continue;
        ++commands;
        const QStringList parts = LoadString(line.id).split(u'\n');
        ASSERT_EQ(parts.size(), 2) << line.id;
        EXPECT_FALSE(parts[0].trimmed().isEmpty()) << line.id;
        EXPECT_FALSE(parts[1].trimmed().isEmpty()) << line.id;
    }
    EXPECT_GT(commands, 40);
}

QString LibraryPath()
{
    return testing_support::BinDir() + QStringLiteral("/SylmoRes_0409.so");
}

// The program checks the library through this one export; anything else the module exports
// could clash with the program's own symbols.
TEST(ResourceModule, ExportsOnlyGetDLLVersion)
{
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        GTEST_SKIP() << "nm is not installed";
    QProcess process;
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), LibraryPath()});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList symbols;
    for (const QString& line :
         QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        symbols << fields.last();
    }
    EXPECT_EQ(symbols, QStringList{QStringLiteral("GetDLLVersion")});
}

TEST(ResourceModule, ReportsVersionOneOne)
{
    void* handle = dlopen(LibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using VersionFunction = std::uint32_t (*)();
    auto version = reinterpret_cast<VersionFunction>(dlsym(handle, "GetDLLVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x01010000u);
    dlclose(handle);
}

// The application and document icons are drawings in the library; the window and the file
// dialogs read them from there, so they must be present and well-formed.
class LibraryIcon : public ::testing::TestWithParam<const char*>
{
};

TEST_P(LibraryIcon, IsAWellFormedSquareDrawing)
{
    QFile file(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    QXmlStreamReader xml(&file);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Icons, LibraryIcon,
                         ::testing::Values(":/icons/5303.svg", ":/icons/5305.svg"));

} // namespace
