// The Comment dialog on the offscreen platform, driven through its control ids: how it is
// filled, what Delete does and undoes, what OK hands back, and its keys.
#include "graph/ui/CommentDialog.h"

#include "channels/Windows1252.h"
#include "device/ui/ModalDriver.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using device_ui_testing::WhenModal;

// Runs the Comment dialog on comment records and checks what it shows, what it hands back and
// whether a delete mark is set. The table of cases shares one test body: a handler queued with
// WhenModal photographs the fields, acts, photographs them again and presses OK while
// RunCommentDialog blocks. The remaining tests cover leaving by Cancel, Escape and Enter, and
// inspect a dialog that is built directly and not run. Controls are reached by id, with 1 for OK
// and 2 for Cancel.
CommentRecord Comment(int time, const char* text, int icon)
{
    CommentRecord c{};
    ToWindows1252(QString::fromUtf8(text), c.text);
    c.time = time;
    c.icon = static_cast<std::int16_t>(icon);
    // A value other than zero, so the test can see that the dialog hands the position back
    // unchanged.
    c.position = 40;
    return c;
}

// With time -1, no text and icon 0, the dialog opens with the first icon checked and Delete off.
// The comments with a time of their own open with Delete on.
const CommentRecord NewComment = Comment(-1, "", 0);
const CommentRecord DoorOpened = Comment(5000, "Door opened", 3);

QLineEdit* Text(QWidget* d)
{
    return Control<QLineEdit>(d, 1154);
}
QPushButton* Delete(QWidget* d)
{
    return Control<QPushButton>(d, 1144);
}
// Looks the control up as QAbstractButton, so the same helper serves push buttons and radio
// buttons.
void Click(QWidget* d, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(d, id), Qt::LeftButton);
}

// What the dialog shows.
struct Shown
{
    QString text;
    int checkedIcon; // control id of the checked radio button
    bool deleteEnabled;
    // Lets a single EXPECT_EQ compare all three parts of the dialog's state.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown;
// without it a failure would print raw bytes.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << '"' << s.text.toStdString() << "\" icon " << s.checkedIcon
        << (s.deleteEnabled ? " Delete on" : " Delete off");
}

Shown ShownIn(QWidget* d)
{
    int checked = 0;
    // Listed in the order of the icon numbers they stand for: 1153 is icon 0 (none), 1149 is 1,
    // 1150 is 2, 1151 is 3 and 1152 is 4. If no button is checked the result stays 0, which is no
    // control id here.
    for (const int id : {1153, 1149, 1150, 1151, 1152}) {
        if (Control<QRadioButton>(d, id)->isChecked())
            checked = id;
    }
    return {Text(d)->text(), checked, Delete(d)->isEnabled()};
}

// One run of the dialog. `text`, `icon` and `deleteMarked` are what the caller gets back after OK,
// while `before` and `after` are read from the open dialog.
struct DialogCase
{
    const char* name;
    CommentRecord comment;
    std::function<void(QWidget*)> act; // before OK
    Shown before;                      // right after opening
    Shown after;                       // after `act`
    const char* text;                  // handed back
    int icon;
    bool deleteMarked;
};

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommentDialogRun : public testing::TestWithParam<DialogCase>
{
};

TEST_P(CommentDialogRun, HandsBackTextIconAndDeleteMark)
{
    const DialogCase& c = GetParam();
    Shown before{}, after{};
    bool openAfterAct = false;
    // Capturing by reference works because the handler runs inside RunCommentDialog below, while
    // these locals still exist.
    WhenModal([&](QWidget* dialog) {
        before = ShownIn(dialog);
        c.act(dialog);
        after = ShownIn(dialog);
        // Read before OK is pressed, so it shows that the action alone did not close the dialog.
        openAfterAct = dialog->isVisible();
        Click(dialog, 1);
    });
    CommentRecord comment = c.comment;
    // Starts as the opposite of the expected value, so a dialog that never wrote the mark would
    // fail.
    bool deleteMarked = !c.deleteMarked;
    EXPECT_TRUE(RunCommentDialog(comment, deleteMarked, nullptr));
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(openAfterAct);
    EXPECT_EQ(FromWindows1252(comment.text), QString::fromUtf8(c.text));
    EXPECT_EQ(comment.icon, c.icon);
    EXPECT_EQ(deleteMarked, c.deleteMarked);
    // The dialog edits text and icon only; time and position must come back as they went in.
    EXPECT_EQ(comment.time, c.comment.time);
    EXPECT_EQ(comment.position, c.comment.position);
}

// Each case name becomes part of a test name, so it must be unique and made of letters and digits.
// Two cases go past the normal range: icon 9 has no button, so it shows as none and comes back as
// 0, and of 90 typed characters the field keeps 83.
INSTANTIATE_TEST_SUITE_P(
    CommentDialog, CommentDialogRun,
    testing::Values(
        DialogCase{"NewCommentStartsEmptyWithTheFirstIcon",
                   NewComment,
                   [](QWidget*) {},
                   {"", 1149, false},
                   {"", 1149, false},
                   "",
                   1,
                   false},
        DialogCase{"ANewCommentNeverOffersDelete",
                   NewComment,
                   [](QWidget* d) {
                       QTest::keyClicks(Text(d), "Filter changed");
                       Click(d, 1152);
                   },
                   {"", 1149, false},
                   {"Filter changed", 1152, false},
                   "Filter changed",
                   4,
                   false},
        DialogCase{"AnExistingCommentShowsItsTextAndIcon",
                   DoorOpened,
                   [](QWidget*) {},
                   {"Door opened", 1151, true},
                   {"Door opened", 1151, true},
                   "Door opened",
                   3,
                   false},
        DialogCase{"DeleteClearsTheFieldsAndDisablesItself",
                   DoorOpened,
                   [](QWidget* d) { Click(d, 1144); },
                   {"Door opened", 1151, true},
                   {"", 1153, false},
                   "",
                   0,
                   true},
        DialogCase{"TypingAfterDeleteTakesTheMarkBack",
                   DoorOpened,
                   [](QWidget* d) {
                       // Delete empties the field first, so the typed text stands alone instead of
                       // following "Door opened". The icon stays at none, hence icon 0 in the
                       // result.
                       Click(d, 1144);
                       QTest::keyClicks(Text(d), "Door closed");
                   },
                   {"Door opened", 1151, true},
                   {"Door closed", 1153, true},
                   "Door closed",
                   0,
                   false},
        DialogCase{"AnIconAfterDeleteTakesTheMarkBack",
                   DoorOpened,
                   [](QWidget* d) {
                       // Choosing an icon is enough to withdraw the mark: the comment is kept with
                       // icon 2 even though its text stays empty.
                       Click(d, 1144);
                       Click(d, 1150);
                   },
                   {"Door opened", 1151, true},
                   {"", 1150, true},
                   "",
                   2,
                   false},
        DialogCase{"AnUnknownIconShowsAsNone",
                   Comment(60, "Odd", 9),
                   [](QWidget*) {},
                   {"Odd", 1153, true},
                   {"Odd", 1153, true},
                   "Odd",
                   0,
                   false},
        DialogCase{"TheTextHoldsAtMost83Characters",
                   NewComment,
                   [](QWidget* d) { QTest::keyClicks(Text(d), QString(90, QLatin1Char('x'))); },
                   {"", 1149, false},
                   {QString(83, QLatin1Char('x')), 1149, false},
                   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                   "xxxx",
                   1,
                   false}),
    [](const testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

TEST(CommentDialog, EscapeAndCancelLeaveTheCommentAsItWas)
{
    for (const bool escape : {true, false}) {
        bool stayedOpen = false;
        WhenModal([escape, &stayedOpen](QWidget* dialog) {
            // Edits the text and marks the comment deleted, so that leaving the dialog has
            // something to discard.
            QTest::keyClicks(Text(dialog), " again");
            Click(dialog, 1144);
            // Escape where the user presses it: in the focused text field.
            if (escape)
                QTest::keyClick(Text(dialog), Qt::Key_Escape);
            else
                Click(dialog, 2);
            stayedOpen = dialog->isVisible();
            // A dialog that ignored the key or button is closed here; otherwise RunCommentDialog
            // would not return and the test would hang instead of failing.
            if (stayedOpen)
                qobject_cast<QDialog*>(dialog)->reject();
        });
        // A fresh copy for each round, so the Cancel round does not depend on what the Escape
        // round left.
        CommentRecord comment = DoorOpened;
        bool deleteMarked = false;
        EXPECT_FALSE(RunCommentDialog(comment, deleteMarked, nullptr)) << escape;
        EXPECT_FALSE(stayedOpen) << escape;
        EXPECT_EQ(FromWindows1252(comment.text), "Door opened");
        EXPECT_EQ(comment.icon, 3);
        EXPECT_FALSE(deleteMarked);
    }
}

TEST(CommentDialog, EnterInTheTextIsOk)
{
    WhenModal([](QWidget* dialog) {
        QTest::keyClicks(Text(dialog), "Window open");
        QTest::keyClick(Text(dialog), Qt::Key_Return);
    });
    CommentRecord comment = NewComment;
    // Starts as true so that the dialog has to clear it; the icon becomes 1 because the first one
    // is preselected for a new comment.
    bool deleteMarked = true;
    EXPECT_TRUE(RunCommentDialog(comment, deleteMarked, nullptr));
    EXPECT_EQ(FromWindows1252(comment.text), "Window open");
    EXPECT_EQ(comment.icon, 1);
    EXPECT_FALSE(deleteMarked);
}

TEST(CommentDialog, EachIconChoiceShowsItsPicture)
{
    CCommentDialog dialog(DoorOpened, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Comment");
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 1153)->icon().isNull());
    // Pairs of radio button and picture number. The last two are crossed: 1151 shows 5403 and 1152
    // shows 5402.
    const std::pair<int, int> pictures[] = {{1149, 5400}, {1150, 5401}, {1151, 5403}, {1152, 5402}};
    for (const auto& [control, picture] : pictures) {
        CAdvBitmap expected;
        ASSERT_TRUE(expected.LoadFromFile(QStringLiteral(":/icons/%1.svg").arg(picture)));
        const QIcon icon = Control<QRadioButton>(&dialog, control)->icon();
        // Asks for the icon at the picture's own size, so no scaling blurs the pixel by pixel
        // comparison.
        EXPECT_EQ(icon.pixmap(expected.GetSize()).toImage(),
                  expected.Part({}, expected.GetSize()).toImage())
            << control;
    }
}

TEST(CommentDialog, Screenshot)
{
    CCommentDialog dialog(DoorOpened, nullptr);
    dialog.show();
    dialog.adjustSize();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->objectName());
        // A button's position is relative to its parent, which may be a nested widget, so it is
        // mapped to the dialog before checking that the whole button lies inside.
        EXPECT_TRUE(
            dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())))
            << qPrintable(button->objectName());
    }
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(dialog.grab().save(testing_support::BinDir() + "/../screenshots/dialog-5035.png"));
}

} // namespace
