// The Sound page on the offscreen platform, driven through its control ids: the files of each
// switched-on channel, edits kept per channel, a cleared sound given back empty, Browse, and
// the refusal of files that are missing or no sound.
#include "mainwnd/ui/SoundPage.h"

#include "device/ui/ModalDriver.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using page_testing::AnswerNextMessageBox;
using page_testing::Retype;

QListWidget* Channels(QWidget* page)
{
    return Control<QListWidget>(page, 1425);
}
QLineEdit* Upper(QWidget* page)
{
    return Control<QLineEdit>(page, 1427);
}
QLineEdit* Lower(QWidget* page)
{
    return Control<QLineEdit>(page, 1426);
}

class SoundPageTest : public testing::Test
{
public:
    SoundPageTest()
        : config(page_testing::ConfigWithChannels({{0, "Temperature"}, {3, "Wind"}})),
          alarm(Write("alarm.wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16))),
          chime(Write("chime.wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16))),
          notes(Write("notes.txt", "Check the sensor every Monday.")),
          missing(dir.filePath("gone.wav"))
    {
        sounds.upper[0] = alarm;
        sounds.lower[3] = missing; // stored long ago, the file is gone since
        sounds.upper[50] = chime;  // a channel that is off keeps its sound
    }

    QString Write(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
    std::unique_ptr<CChannelConfig> config;
    QString alarm, chime, notes, missing;
    SoundPageValues sounds;
};

TEST_F(SoundPageTest, ShowsTheFilesOfTheSelectedChannel)
{
    CSoundPage page(*config, sounds);
    EXPECT_EQ(page.windowTitle(), "Sound");
    ASSERT_EQ(Channels(&page)->count(), 2);
    EXPECT_EQ(Channels(&page)->item(0)->text(), "Temperature");
    EXPECT_EQ(Channels(&page)->item(1)->text(), "Wind");
    EXPECT_EQ(Channels(&page)->currentRow(), 0);
    EXPECT_EQ(Upper(&page)->text(), alarm);
    EXPECT_EQ(Lower(&page)->text(), "");
    Channels(&page)->setCurrentRow(1);
    EXPECT_EQ(Upper(&page)->text(), "");
    EXPECT_EQ(Lower(&page)->text(), missing);
}

struct EditCase
{
    const char* name;
    // Acts on the page with the fixture's files; before OK.
    std::function<void(QWidget*, const SoundPageTest&)> act;
    const char* upper0; // given back for channels 0 and 3: "alarm", "chime", "" or "missing"
    const char* lower0;
    const char* upper3;
    const char* lower3;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundPageEdit : public SoundPageTest, public testing::WithParamInterface<EditCase>
{
protected:
    QString File(const char* which) const
    {
        const std::string w = which;
        return w == "alarm" ? alarm : w == "chime" ? chime : w == "missing" ? missing : QString();
    }
};

TEST_P(SoundPageEdit, GivesBackAllPairs)
{
    const EditCase& c = GetParam();
    CSoundPage page(*config, sounds);
    page.show();
    c.act(&page, *this);
    EXPECT_TRUE(page.Validate());
    const SoundPageValues& values = page.Values();
    EXPECT_EQ(values.upper[0], File(c.upper0));
    EXPECT_EQ(values.lower[0], File(c.lower0));
    EXPECT_EQ(values.upper[3], File(c.upper3));
    EXPECT_EQ(values.lower[3], File(c.lower3));
    EXPECT_EQ(values.upper[50], chime);
    for (const int ch : {1, 2, 4, 99})
        EXPECT_TRUE(values.upper[ch].isEmpty() && values.lower[ch].isEmpty()) << ch;
}

INSTANTIATE_TEST_SUITE_P(
    SoundPage, SoundPageEdit,
    testing::Values(EditCase{"UntouchedFilesComeBackAsTheyWere",
                             [](QWidget*, const SoundPageTest&) {}, "alarm", "", "", "missing"},
                    EditCase{"AClearedSoundComesBackEmpty",
                             [](QWidget* p, const SoundPageTest&) { Retype(Upper(p), ""); }, "", "",
                             "", "missing"},
                    EditCase{"BlanksAloneAreNoSound",
                             [](QWidget* p, const SoundPageTest&) { Retype(Upper(p), "   "); }, "",
                             "", "", "missing"},
                    EditCase{"EditsStayWithTheirChannelWhenAnotherIsSelected",
                             [](QWidget* p, const SoundPageTest& t) {
                                 Retype(Lower(p), t.chime);
                                 Channels(p)->setCurrentRow(1);
                                 Retype(Upper(p), t.alarm);
                                 Retype(Lower(p), "");
                                 Channels(p)->setCurrentRow(0);
                                 EXPECT_EQ(Lower(p)->text(), t.chime);
                             },
                             "alarm", "chime", "alarm", ""},
                    EditCase{"BrowsePutsTheChosenFileIntoTheField",
                             [](QWidget* p, const SoundPageTest& t) {
                                 QString title, filter;
                                 device_ui_testing::WhenModal([&](QWidget* modal) {
                                     auto* dialog = qobject_cast<QFileDialog*>(modal);
                                     ASSERT_NE(dialog, nullptr);
                                     title = dialog->windowTitle();
                                     filter = dialog->nameFilters().join(";;");
                                     dialog->selectFile(t.chime);
                                     static_cast<QDialog*>(dialog)
                                         ->accept(); // through QDialog: checks the file
                                 });
                                 QTest::mouseClick(Control<QAbstractButton>(p, 1428),
                                                   Qt::LeftButton);
                                 EXPECT_EQ(title, LoadString(6171));
                                 EXPECT_EQ(filter, LoadString(6169));
                             },
                             "alarm", "chime", "", "missing"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(SoundPageTest, AFileThatIsNoSoundOrMissingIsRefusedOnOk)
{
    const struct
    {
        QString typed;
        QString message;
    } cases[] = {
        {notes, FormatString(9740, notes)},
        {missing, FormatString(9741, missing)},
    };
    for (const auto& c : cases) {
        CSoundPage page(*config, sounds);
        page.show();
        Channels(&page)->setCurrentRow(1);
        Retype(Upper(&page), c.typed);
        Channels(&page)->setCurrentRow(0);
        QString message;
        AnswerNextMessageBox(message);
        EXPECT_FALSE(page.Validate());
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Channels(&page)->currentRow(), 1) << "the page shows the channel at fault";
        EXPECT_EQ(page.focusWidget(), Upper(&page));
    }
    EXPECT_TRUE(FormatString(9740, notes).startsWith(notes + "\nis not a sound file."));
}

TEST_F(SoundPageTest, PlayingAFileThatIsNoSoundTellsTheUser)
{
    CSoundPage page(*config, sounds);
    page.show();
    Retype(Upper(&page), notes);
    QString message;
    AnswerNextMessageBox(message);
    QTest::mouseClick(Control<QToolButton>(&page, 1431), Qt::LeftButton);
    EXPECT_EQ(message, FormatString(9740, notes));

    // A real sound plays without a word (and without an audio output, not at all).
    message.clear();
    Retype(Upper(&page), alarm);
    QTest::mouseClick(Control<QToolButton>(&page, 1431), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(message, "");
    EXPECT_FALSE(Control<QToolButton>(&page, 1429)->icon().isNull());
}

TEST_F(SoundPageTest, WithoutSwitchedOnChannelsNothingCanBeEdited)
{
    const auto none = page_testing::ConfigWithChannels({});
    CSoundPage page(*none, sounds);
    for (const int id : {1427, 1431, 1430, 1426, 1429, 1428})
        EXPECT_FALSE(Control<QWidget>(&page, id)->isEnabled()) << id;
    EXPECT_EQ(page.Values().upper[0], alarm);
}

TEST_F(SoundPageTest, Screenshot)
{
    CSoundPage page(*config, sounds);
    page_testing::SavePageScreenshot(page, 5050);
}

} // namespace
