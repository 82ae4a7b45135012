// The device described by a file: which sections describe inputs, scaling, comments between
// section signs, the start-up frames that are skipped, and where the description may live.
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test writes INI files into a temporary program directory or its settings folder and then
// builds a CDeviceDescription on that directory, so the files must be complete before the
// description is made. Frames go to DecodeFrame as plain strings; no device takes part. The
// parameterised suites derive from this fixture and run one body over a table of cases. Both XDG
// variables point below the temporary directory, so the user's own settings cannot leak in and
// comment logs land where the test can read them.
class DescribedDeviceTest : public testing::Test
{
protected:
    // Writes a file of the program directory, or of the user's settings folder.
    void Write(const QString& name, const QByteArray& content, bool inSettings = false)
    {
        const QString folder = inSettings ? m_dir.filePath("config/Sylmo") : m_dir.path();
        QDir().mkpath(folder);
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes and flushes as it goes out of scope, so the content is on disk before a
        // description reads it.
        file.write(content);
    }
    // A description whose start-up frames have been skipped already.
    std::unique_ptr<CDeviceDescription> Ready()
    {
        auto description = std::make_unique<CDeviceDescription>(m_dir.path());
        description->SkipStartupFrames();
        return description;
    }

    // Declared before the two environment guards because their initialisers use its path; they are
    // also destroyed before it.
    QTemporaryDir m_dir;
    testing_support::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.filePath("config")};
    testing_support::ScopedEnv m_data{"XDG_DATA_HOME", m_dir.filePath("data")};
};

TEST_F(DescribedDeviceTest, SectionsWithANameAreTheInputsInFieldOrder)
{
    Write("QuellTest.ini", "[Channel1]\nname=A\n[Channel2]\nname=B\n[Channel3]\nunit=speed\n"
                           "[Channel4]\nname=D\ngain=0.5\noffset_pre=10\noffset_post=-1\n");
    auto description = Ready();
    ASSERT_TRUE(description->IsAvailable());
    ASSERT_EQ(description->GetChannelCount(), 3);
    double values[3] = {NoValue, NoValue, NoValue};
    // Fields are matched by section number: 99 belongs to Channel3, which has no name and is
    // passed over, 30 goes to Channel4 as the third value, and 77 has no section.
    EXPECT_TRUE(description->DecodeFrame("1.5\t2\t99\t30\t77", values, 3));
    EXPECT_DOUBLE_EQ(values[0], 1.5);
    EXPECT_DOUBLE_EQ(values[1], 2);
    EXPECT_DOUBLE_EQ(values[2], 19); // (30 + 10) * 0.5 - 1
}

struct CommentCase
{
    const char* name;
    std::string frame;
    double first;
    double second;
    const char* logged; // comments log content
};

// Literals are split where a digit follows the sign, because the hex escape would swallow it. In
// EmptyCommentEndsTheSearch the first two signs enclose nothing, so the text from the third sign
// on stays in the first field, which reads as 0, and its comment is not logged. A frame left with
// no text gives NoValue instead of 0.
const CommentCase CommentCases[] = {
    {"CommentBeforeTheFields",
     "\xA7start\xA7"
     "21.5\t40",
     21.5, 40, "start"},
    {"TextBeforeACommentGoesWithIt", "21.5\xA7start\xA7", NoValue, NoValue, "start"},
    {"AnEmptyFrameGivesNoValues", "", NoValue, NoValue, ""},
    {"TwoComments",
     "\xA7one\xA7\xA7two\xA7"
     "1\t2",
     1, 2, "one|two"},
    {"EmptyCommentEndsTheSearch",
     "\xA7\xA7\xA7late\xA7"
     "3\t4",
     0, 4, ""},
    {"UnclosedSignDropsTheTextBeforeIt",
     "junk\xA7"
     "5\t6",
     5, 6, ""},
    {"NoNumberGivesZero", "abc\t7", 0, 7, ""},
};

class CommentTest : public DescribedDeviceTest, public testing::WithParamInterface<CommentCase>
{
};

TEST_P(CommentTest, TakesCommentsOutBeforeTheFields)
{
    Write("QuellTest.ini", "[Save]\nBasename=Lab1\nSaveComments=YES\n"
                           "[Channel1]\nname=T\n[Channel2]\nname=H\n");
    auto description = Ready();
    double values[2] = {NoValue, NoValue};
    description->DecodeFrame(GetParam().frame, values, 2);
    EXPECT_EQ(values[0], GetParam().first);
    EXPECT_EQ(values[1], GetParam().second);

    QStringList comments;
    // Listing a folder that does not exist gives an empty list, so a case that logs nothing ends
    // with no comments and matches the empty text.
    const QStringList years =
        QDir(m_dir.filePath("data/Sylmo/Logs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The program directory may be read-only: the logs go to the user's data folder.
    EXPECT_FALSE(QDir(m_dir.filePath("Logs")).exists());
    if (!years.isEmpty()) {
        QDir year(m_dir.filePath("data/Sylmo/Logs/" + years[0]));
        QDir month(year.filePath(year.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0)));
        QFile log(month.filePath(month.entryList(QDir::Files).value(0)));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        // A log line is some text, a tab, the comment and CR LF. Splitting at LF leaves the CR,
        // which chopped(1) removes, so a tab, start and CR become start. The empty piece after the
        // last LF is skipped.
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                comments << QString::fromLatin1(line.mid(line.indexOf('\t') + 1).chopped(1));
    }
    EXPECT_EQ(comments.join('|'), QString::fromLatin1(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(DescribedDevice, CommentTest, testing::ValuesIn(CommentCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberCase
{
    const char* name;
    const char* text;
    double value;
};

// Texts that are no finite number read as 0, in frame fields and in description values alike.
const NumberCase NumberCases[] = {
    {"Nan", "nan", 0},         {"NanUpperCase", "NaN", 0},  {"Inf", "inf", 0},
    {"MinusInf", "-inf", 0},   {"Infinity", "infinity", 0}, {"Overflow", "1e999", 0},
    {"Decimal", "12.5", 12.5}, {"Letters", "abc", 0},       {"Empty", "", 0},
};

class NumberTextTest : public DescribedDeviceTest, public testing::WithParamInterface<NumberCase>
{
};

TEST_P(NumberTextTest, ReadsOnlyFiniteNumbers)
{
    const NumberCase& c = GetParam();
    Write("QuellTest.ini", QByteArray("[Channel1]\nname=Field\n[Channel2]\nname=Offset\n"
                                      "offset_post=") +
                               c.text + "\n");
    auto description = Ready();
    ASSERT_EQ(description->GetChannelCount(), 2);
    EXPECT_EQ(description->GetChannelDescription(2)->offsetPost, c.value);
    double values[2] = {NoValue, NoValue};
    // For 12.5 the values are 12.5 and 1 + 12.5 = 13.5; for nan, field and offset both read as 0,
    // which gives 0 and 1. An empty first field still counts as a field and gives 0, unlike a
    // wholly empty frame.
    EXPECT_TRUE(description->DecodeFrame(std::string(c.text) + "\t1", values, 2));
    EXPECT_EQ(values[0], c.value);
    EXPECT_EQ(values[1], 1 + c.value);
}

INSTANTIATE_TEST_SUITE_P(DescribedDevice, NumberTextTest, testing::ValuesIn(NumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DescribedDeviceTest, ScalingBeyondTheRangeOfADoubleGivesNoValue)
{
    // 1e300 * 1e300 would be 1e600, far above the largest double of about 1.8e308, so the product
    // is infinite. The frame still counts as decoded; only the value is withheld.
    Write("QuellTest.ini", "[Channel1]\nname=Huge\ngain=1e300\n");
    auto description = Ready();
    double value = NoValue;
    EXPECT_TRUE(description->DecodeFrame("1e300", &value, 1));
    EXPECT_EQ(value, NoValue);
}

TEST_F(DescribedDeviceTest, FirstThreeFramesAfterStartUpGiveNoValues)
{
    Write("QuellTest.ini", "[Channel1]\nname=T\n");
    // Built directly, since Ready() would already have used up the start-up frames this test
    // counts.
    CDeviceDescription description(m_dir.path());
    double value = NoValue;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(description.DecodeFrame("21.5", &value, 1)) << frame;
        EXPECT_EQ(value, NoValue);
    }
    EXPECT_TRUE(description.DecodeFrame("21.5", &value, 1));
    EXPECT_EQ(value, 21.5);
}

TEST_F(DescribedDeviceTest, SelectorNamesAFileOfTheProgramDirectoryOnly)
{
    // Only the file name of this path counts: the folders are dropped and Lab.ini is taken from
    // the program directory.
    Write("QuellmarkUP.ini", "[config]\nDevice=../../elsewhere/Lab.ini\n");
    // A lone semicolon must arrive as the terminator and not be taken for the start of an INI
    // comment. Units match in any mix of case.
    Write("Lab.ini", "[Device]\nsync_sequence=;\ntimeout=7\nuseHX=yes\n"
                     "[Channel1]\nname=Air\nunit=Temperature\n[Channel2]\nname=Wet\nunit=HUMIDITY\n"
                     "[Channel3]\nname=Baro\nunit=pressure\nR=300\n");
    CDeviceDescription description(m_dir.path());
    ASSERT_TRUE(description.IsAvailable());
    EXPECT_EQ(description.FileName(), QStringLiteral("Lab.ini"));
    EXPECT_EQ(description.GetTerminator(), QByteArray(";"));
    EXPECT_EQ(description.GetTimeout(), 7);
    EXPECT_TRUE(description.IsExtended());
    EXPECT_EQ(description.DefaultChannelName(1), QStringLiteral("Temperature"));
    EXPECT_EQ(description.DefaultChannelName(2), QStringLiteral("Humidity"));
    EXPECT_EQ(description.DefaultChannelName(3), QStringLiteral("Pressure"));
    // R=300 is brought down to 255, and G, which the file leaves out, reads as -1.
    EXPECT_EQ(description.GetChannelDescription(3)->red, 255);
    EXPECT_EQ(description.GetChannelDescription(3)->green, -1);
}

TEST_F(DescribedDeviceTest, ATerminatorOfFiftyCharactersIsKeptWhole)
{
    const QByteArray terminator(MaxTerminatorLength, '#');
    Write("QuellTest.ini", "[Device]\nsync_sequence=" + terminator + "xyz\n[Channel1]\nname=T\n");
    // Loading makes the description available to GetDeviceModel, so this checks the terminator as
    // the device model hands it out, without the three extra characters.
    LoadDeviceDescription(m_dir.path());
    EXPECT_EQ(GetDeviceModel(DescribedDeviceType).Terminator(),
              std::string_view(terminator.constData(), terminator.size()));
}

// An installed program directory is read-only: the user adapts the device with files in the
// settings folder, which win over the program directory's.
struct PlaceCase
{
    const char* name;
    bool selectorInSettings;
    bool labInSettings;
    bool labInProgram;
    int expectedTimeout; // 0: unavailable
};

// The timeout tells which copy was read: 5 is written to the program directory's Lab.ini and 9 to
// the one in the settings folder.
const PlaceCase PlaceCases[] = {
    {"AllInTheProgramDirectory", false, false, true, 5},
    {"SettingsCopyWins", false, true, true, 9},
    {"SelectorInSettingsNamesProgramFile", true, false, true, 5},
    {"SelectorInSettingsNamesSettingsFile", true, true, false, 9},
    {"SelectorInProgramButNoFileAnywhere", false, false, false, 0},
};

class PlaceTest : public DescribedDeviceTest, public testing::WithParamInterface<PlaceCase>
{
};

TEST_P(PlaceTest, SettingsFolderWinsOverProgramDirectory)
{
    const PlaceCase& c = GetParam();
    Write("QuellmarkUP.ini", "[config]\nDevice=Lab.ini\n", c.selectorInSettings);
    if (c.labInProgram)
        Write("Lab.ini", "[Device]\ntimeout=5\n[Channel1]\nname=T\n");
    if (c.labInSettings)
        Write("Lab.ini", "[Device]\ntimeout=9\n[Channel1]\nname=T\n", true);
    CDeviceDescription description(m_dir.path());
    EXPECT_EQ(description.IsAvailable(), c.expectedTimeout != 0);
    if (c.expectedTimeout != 0) {
        EXPECT_EQ(description.GetTimeout(), c.expectedTimeout);
    }
}

INSTANTIATE_TEST_SUITE_P(DescribedDevice, PlaceTest, testing::ValuesIn(PlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DescribedDeviceTest, MissingDescriptionIsUnavailable)
{
    Write("QuellmarkUP.ini", "[config]\nDevice=Missing.ini\n");
    CDeviceDescription description(m_dir.path());
    EXPECT_FALSE(description.IsAvailable());
    EXPECT_EQ(description.GetChannelCount(), 0);
}

TEST_F(DescribedDeviceTest, ExtendedModeNeedsTemperatureAndHumidity)
{
    // useHX is on, but there is no humidity channel, so the setting alone does not switch extended
    // mode on.
    Write("QuellTest.ini", "[Device]\nuseHX=Yes\n[Channel1]\nname=Air\nunit=temperature\n"
                           "[Channel2]\nname=Count\n");
    CDeviceDescription description(m_dir.path());
    EXPECT_FALSE(description.IsExtended());
    // Without a unit the default name is built from the channel number; the name entry, Count, is
    // not used.
    EXPECT_EQ(description.DefaultChannelName(2), QStringLiteral("Channel 2"));
}

} // namespace
