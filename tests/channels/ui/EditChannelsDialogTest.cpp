// The Edit Channels dialog on the offscreen platform, driven through its control ids: the
// dependency checks of OK, formulas taken over by Check, Default and Cancel, and fields that
// cannot be taken over.
#include "channels/ui/EditChannelsDialog.h"
#include "channels/ChanConf.h"
#include "channels/Formula.h"
#include "channels/ui/ChannelControls.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int DewPointChannel = 20;

// The hygro-thermometer's defaults with its humidity functions off and a dew point channel of
// temperature (0) and humidity (1) in channel 20.
CChannelConfig HygrometerWithDewPoint()
{
    ChannelConfigContext context;
    context.deviceType = 0;
    CChannelConfig config(context);
    config.ResetToDefaults();
    for (int ch = 2; ch < ChannelCount; ++ch)
        config.SetChannelOn(ch, false);
    config.SetChannelName(DewPointChannel, QStringLiteral("Dew point"));
    config.SetChannelType(DewPointChannel, ChannelType::PredefinedFunction);
    const int arguments[2] = {0, 1};
    config.SetFunction(DewPointChannel, PredefinedFunctionId::DewPoint, arguments);
    config.SetChannelOn(DewPointChannel, true);
    return config;
}

bool SameRecords(const CChannelConfig& a, const CChannelConfig& b)
{
    return std::memcmp(a.Records().data(), b.Records().data(),
                       sizeof(ChannelRecord) * ChannelCount) == 0;
}

// Runs `act` and answers every message box it shows with OK; returns their texts.
QStringList AnswerMessages(const std::function<void()>& act)
{
    QStringList texts;
    std::function<void()> watch = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->accept();
        }
    };
    QTimer::singleShot(0, watch);
    act();
    // A box that did not come leaves the armed answer to run here, with nothing to do.
    QCoreApplication::processEvents();
    return texts;
}

class EditChannelsDialogTest : public testing::Test
{
protected:
    void Open(const CChannelConfig& config)
    {
        m_dialog = std::make_unique<CEditChannelsDialog>(config, nullptr);
        m_dialog->show();
    }
    template <typename T> T* Get(int id) { return Control<T>(m_dialog.get(), id); }
    void Click(int id) { QTest::mouseClick(Get<QPushButton>(id), Qt::LeftButton); }
    QTreeWidget* List() { return Get<QTreeWidget>(1087); }
    // A click into column `column` of the channel's row in the list.
    void ClickRow(int ch, int column)
    {
        QTreeWidget* list = List();
        list->scrollToItem(list->topLevelItem(ch));
        const QRect cell = list->visualRect(list->model()->index(ch, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void Type(int id, const QString& text)
    {
        Get<QLineEdit>(id)->clear();
        QTest::keyClicks(Get<QLineEdit>(id), text);
    }

    std::unique_ptr<CEditChannelsDialog> m_dialog;
};

TEST_F(EditChannelsDialogTest, OkRefusesAFunctionWhoseTemperatureChannelWasSwitchedOff)
{
    const CChannelConfig config = HygrometerWithDewPoint();
    Open(config);
    EXPECT_EQ(Get<QLabel>(1092)->text(), FormatString(5658, "3", "2"));
    ClickRow(0, 1);
    EXPECT_EQ(Get<QLabel>(1092)->text(), FormatString(5658, "2", "1"));
    EXPECT_FALSE(m_dialog->GetConfiguration().IsChannelOn(0));

    const QStringList messages = AnswerMessages([&] { Click(1); });
    EXPECT_EQ(messages, QStringList{FormatString(6212, "20 (Dew point)", "0 (Temperature)")});
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    // Switched on again, the same configuration passes.
    ClickRow(0, 1);
    EXPECT_TRUE(AnswerMessages([&] { Click(1); }).isEmpty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

// Space on a row switches its channel as a click on the "On" box does: the box,
// the configuration and the status line follow, and OK hands the change back. Before, Space
// toggled the box (after a click into the On column made it the current cell) and nothing else.
TEST_F(EditChannelsDialogTest, SpaceOnARowSwitchesTheChannelLikeAClick)
{
    CChannelConfig config = HygrometerWithDewPoint();
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* list = Control<QTreeWidget>(dialog, 1087);
        auto* status = Control<QLabel>(dialog, 1092);
        const auto on = [&] { return list->topLevelItem(30)->checkState(1) == Qt::Checked; };
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(30));
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(on());
        EXPECT_EQ(status->text(), FormatString(5658, "4", "2"));

        // A click on the box itself takes it back off, once.
        const QRect cell = list->visualRect(list->model()->index(30, 1));
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = cell;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_FALSE(on());
        EXPECT_EQ(status->text(), FormatString(5658, "3", "2"));
        // The clicked box is the current cell now; Space there switches the channel too.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(on());
        EXPECT_EQ(status->text(), FormatString(5658, "4", "2"));
        // A click into the column beside the box switches it as well.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 2, cell.center().y()));
        EXPECT_FALSE(on());
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(on());
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(RunEditChannelsDialog(config, nullptr));
    EXPECT_TRUE(config.IsChannelOn(30));
}

// Storing a channel discards the old formula and compiles any text that is
// not empty, whatever the type: a formula typed and then left by choosing another type is
// checked and kept in the working copy, and shown again.
TEST_F(EditChannelsDialogTest, AFormulaIsStoredWhateverTheType)
{
    Open(HygrometerWithDewPoint());
    ClickRow(30, 2);
    Get<QRadioButton>(1103)->click();
    Type(1071, "input(0)*2");
    Get<QRadioButton>(1102)->click();
    EXPECT_TRUE(AnswerMessages([&] { Click(1070); }).isEmpty());
    const CChannelConfig& edited = m_dialog->GetConfiguration();
    EXPECT_EQ(edited.GetChannelType(30), ChannelType::ImmediateValue);
    ASSERT_NE(edited.GetFormula(30), nullptr);
    EXPECT_EQ(edited.GetFormula(30)->GetText(true), "INPUT(0)*2");
    EXPECT_EQ(Get<QLineEdit>(1071)->text(), "INPUT(0)*2");

    // A text that does not compile is refused, as for a formula channel.
    Get<QRadioButton>(1103)->click();
    Type(1071, "1+foo(2)");
    Get<QRadioButton>(1102)->click();
    EXPECT_EQ(
        AnswerMessages([&] { Click(1070); }),
        QStringList{FormatString(5928, FormulaTree::ErrorText(FormulaError::UnknownIdentifier))});
    ASSERT_NE(edited.GetFormula(30), nullptr);
    EXPECT_EQ(edited.GetFormula(30)->GetText(true), "INPUT(0)*2");

    // An empty text leaves a channel of another type without a formula.
    Get<QRadioButton>(1103)->click();
    Type(1071, "");
    Get<QRadioButton>(1102)->click();
    EXPECT_TRUE(AnswerMessages([&] { Click(1070); }).isEmpty());
    EXPECT_EQ(edited.GetFormula(30), nullptr);
}

TEST_F(EditChannelsDialogTest, OkRefusesTwoFunctionsThatUseEachOther)
{
    CChannelConfig config = HygrometerWithDewPoint();
    config.SetChannelName(21, QStringLiteral("Frost point"));
    config.SetChannelType(21, ChannelType::PredefinedFunction);
    const int frost[2] = {DewPointChannel, 1};
    config.SetFunction(21, PredefinedFunctionId::DewPoint, frost);
    config.SetChannelOn(21, true);
    const int dew[2] = {21, 1};
    config.SetFunction(DewPointChannel, PredefinedFunctionId::DewPoint, dew);
    Open(config);

    const QStringList messages = AnswerMessages([&] { Click(1); });
    EXPECT_EQ(messages, QStringList{FormatString(6213, "20 (Dew point)", "21 (Frost point)")});
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(EditChannelsDialogTest, CheckShowsALowerCaseFormulaNormalised)
{
    Open(HygrometerWithDewPoint());
    ClickRow(30, 2);
    Get<QRadioButton>(1103)->click();
    EXPECT_TRUE(Get<QLineEdit>(1071)->isVisibleTo(m_dialog.get()));
    EXPECT_FALSE(Get<QWidget>(1075)->isVisibleTo(m_dialog.get()));
    Type(1071, "input(0)*2+ input(1)");

    EXPECT_TRUE(AnswerMessages([&] { Click(1070); }).isEmpty());
    EXPECT_EQ(Get<QLineEdit>(1071)->text(), "INPUT(0)*2+INPUT(1)");
    const CChannelConfig& edited = m_dialog->GetConfiguration();
    EXPECT_EQ(edited.GetChannelType(30), ChannelType::Formula);
    ASSERT_NE(edited.GetFormula(30), nullptr);
    EXPECT_EQ(edited.GetFormula(30)->GetText(true), "INPUT(0)*2+INPUT(1)");
}

TEST_F(EditChannelsDialogTest, ABadFormulaIsReportedWithTheCaretAtTheError)
{
    Open(HygrometerWithDewPoint());
    ClickRow(30, 2);
    Get<QRadioButton>(1103)->click();
    Type(1071, "1+foo(2)");

    const QStringList messages = AnswerMessages([&] { Click(1); });
    EXPECT_EQ(messages, QStringList{FormatString(
                            5928, FormulaTree::ErrorText(FormulaError::UnknownIdentifier))});
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(Get<QLineEdit>(1071)->cursorPosition(), 2);
    EXPECT_EQ(m_dialog->GetConfiguration().GetChannelType(30), ChannelType::ImmediateValue);

    // Nor can another channel be chosen while the formula is wrong.
    EXPECT_EQ(AnswerMessages([&] { ClickRow(31, 2); }).size(), 1);
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(30));
}

TEST_F(EditChannelsDialogTest, DefaultThenCancelLeavesTheConfigurationUnchanged)
{
    CChannelConfig config = HygrometerWithDewPoint();
    config.SetSmallSymbolFile(QStringLiteral("/nowhere/small.bmp"));
    const CChannelConfig before = config;
    bool result = true;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QTest::mouseClick(Control<QPushButton>(dialog, 1061), Qt::LeftButton);
        // Default really reset the working copy: the dew point channel is a plain channel.
        EXPECT_EQ(Control<QTreeWidget>(dialog, 1087)->topLevelItem(DewPointChannel)->text(2),
                  FormatString(5669, "20"));
        EXPECT_TRUE(Control<QLineEdit>(dialog, 1099)->text().isEmpty());
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    result = RunEditChannelsDialog(config, nullptr);
    EXPECT_FALSE(result);
    EXPECT_TRUE(SameRecords(config, before));
    EXPECT_EQ(config.GetSmallSymbolFile(), before.GetSmallSymbolFile());
}

TEST_F(EditChannelsDialogTest, OkHandsTheEditedChannelBack)
{
    CChannelConfig config = HygrometerWithDewPoint();
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* name = Control<QLineEdit>(dialog, 1055);
        name->clear();
        QTest::keyClicks(name, "Outside");
        Control<QRadioButton>(dialog, 1104)->click();
        QTest::keyClick(Control<QPushButton>(dialog, 1), Qt::Key_Space);
    });
    ASSERT_TRUE(RunEditChannelsDialog(config, nullptr));
    EXPECT_EQ(config.GetChannelName(0), "Outside");
    EXPECT_EQ(config.GetChannelType(0), ChannelType::LinearInterpolation);
}

struct FieldCase
{
    const char* name;
    int typeButton;
    int field;
    const char* text;
    unsigned messageId;
};

class RefusedField : public EditChannelsDialogTest, public testing::WithParamInterface<FieldCase>
{
};

TEST_P(RefusedField, GetsAMessageAndChangesNothing)
{
    const FieldCase& c = GetParam();
    const CChannelConfig config = HygrometerWithDewPoint();
    Open(config);
    ClickRow(30, 2);
    Get<QRadioButton>(c.typeButton)->click();
    Type(c.field, c.text);

    const QStringList messages = AnswerMessages([&] { Click(1070); });
    EXPECT_EQ(messages, QStringList{LoadString(c.messageId)});
    EXPECT_EQ(m_dialog->focusWidget(), Get<QLineEdit>(c.field));
    EXPECT_TRUE(SameRecords(m_dialog->GetConfiguration(), config));
}

INSTANTIATE_TEST_SUITE_P(
    EditChannelsDialog, RefusedField,
    testing::Values(FieldCase{"LetterInTheInputMinimum", 1104, 1076, "12a", 61712},
                    FieldCase{"FractionInTheInputMaximum", 1104, 1082, "10.5", 61712},
                    FieldCase{"InputMinimumAboveItsMaximum", 1104, 1076, "70000", 9711},
                    FieldCase{"LetterInTheInterpretation", 1104, 1078, "x1", 9710},
                    FieldCase{"LetterInTheFormulaMaximum", 1103, 1065, "abc", 9710},
                    FieldCase{"FormulaMinimumAboveItsMaximum", 1103, 1067, "100000", 9711},
                    FieldCase{"ZeroResolution", 1103, 1063, "0", 9712}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(EditChannelsDialogTest, FunctionChoiceShowsItsArgumentsAndQuantity)
{
    Open(HygrometerWithDewPoint());
    ClickRow(DewPointChannel, 2);
    EXPECT_TRUE(Get<QWidget>(1107)->isVisibleTo(m_dialog.get()));
    // The layout's argument lists are the program's channel lists, not plain drop lists.
    ASSERT_STREQ(Get<QWidget>(1109)->metaObject()->className(), "CChannelComboBox");
    EXPECT_EQ(Get<CChannelComboBox>(1109)->CurrentChannel(), 0);
    EXPECT_EQ(Get<CChannelComboBox>(1111)->CurrentChannel(), 1);
    EXPECT_EQ(Get<CChannelComboBox>(1109)->currentText(), "Temperature");
    EXPECT_EQ(Get<QLabel>(1110)->text(), LoadString(6210));

    Get<QComboBox>(1107)->setCurrentIndex(int(PredefinedFunctionId::AmbientPressure));
    EXPECT_FALSE(Get<QWidget>(1111)->isVisibleTo(m_dialog.get()));
    EXPECT_EQ(Get<QComboBox>(1060)->currentIndex(), int(Quantity::Pressure));

    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    ClickRow(DewPointChannel, 2);
    Get<QComboBox>(1107)->setCurrentIndex(int(PredefinedFunctionId::DewPoint));
    EXPECT_TRUE(
        m_dialog->grab().save(testing_support::BinDir() + "/../screenshots/dialog-5014.png"));
}

} // namespace
