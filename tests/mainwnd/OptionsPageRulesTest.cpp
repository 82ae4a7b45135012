// Rules of the Options pages that need no window: which buttons of the current data bar's
// channel choice may act, and which files the Sound page accepts as alarm sounds.
#include "mainwnd/DataBarChoice.h"
#include "mainwnd/SoundFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks two rules as plain function calls. DataBarButtonsFor turns a state of two counts and
// three flags into three button flags, and each named case holds one state with the flags expected
// for it. CheckSoundFile sorts paths into playable, not a sound, and missing, tried on small files
// written to a temporary folder that is deleted when the test ends.
struct ButtonCase
{
    const char* name;
    DataBarChoiceState state;
    DataBarButtons buttons;
};

class DataBarChoiceButtons : public testing::TestWithParam<ButtonCase>
{
};

TEST_P(DataBarChoiceButtons, FollowTheLists)
{
    EXPECT_EQ(DataBarButtonsFor(GetParam().state), GetParam().buttons);
}

// The third button flag depends on the counts alone here: it goes false at {5, 5} and at 45
// visible, and stays true when a selection is missing. The last state flag affects just the first
// button. The case names become part of the test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    DataBarChoice, DataBarChoiceButtons,
    testing::Values(
        ButtonCase{"NewChannelWithAVisibleSelectionAllowsEverything",
                   {5, 2, true, false, true},
                   {true, true, true}},
        ButtonCase{
            "WithoutAVisibleSelectionOnlyAppend", {5, 2, true, false, false}, {false, true, true}},
        ButtonCase{"AChannelAlreadyShownCannotBeAddedTwice",
                   {5, 2, true, true, true},
                   {false, false, true}},
        ButtonCase{"NothingOfferedSelected", {5, 2, false, false, true}, {false, false, true}},
        ButtonCase{"AllShownLeavesNothingToAdd", {5, 5, true, true, true}, {false, false, false}},
        ButtonCase{
            "FortyFiveVisibleIsTheLimit", {60, 45, true, false, true}, {false, false, false}},
        ButtonCase{
            "FortyFourVisibleStillTakesOne", {60, 44, true, false, true}, {true, true, true}}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST(SoundFile, OnlyWaveFilesArePlayable)
{
    QTemporaryDir dir;
    // The QFile is local, so it is closed and its bytes are flushed before the returned path is
    // checked.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The explicit length 16 is needed because the header holds zero bytes: without it the
    // QByteArray would end after "RIFF\x24", 5 bytes. A name ending in .wav is not enough, as the
    // text file shows, and a folder counts as missing.
    const std::pair<QString, SoundFileCheck> cases[] = {
        {write("alarm.wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16)),
         SoundFileCheck::Playable},
        {write("notes.wav", "Remember to check the sensor."), SoundFileCheck::NotSound},
        {write("short.wav", "RIFF"), SoundFileCheck::NotSound},
        {write("empty.wav", ""), SoundFileCheck::NotSound},
        {dir.filePath("gone.wav"), SoundFileCheck::Missing},
        {dir.path(), SoundFileCheck::Missing},
    };
    for (const auto& [path, check] : cases)
        EXPECT_EQ(CheckSoundFile(path), check) << path.toStdString();
}

} // namespace
