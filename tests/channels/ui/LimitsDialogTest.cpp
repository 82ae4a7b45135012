// The Limits and Relais dialog on the offscreen platform, driven through its control ids: what
// it shows per channel, which relays it offers, what OK writes (and what Validate then makes
// of it), what it refuses, and its keys.
#include "channels/ui/LimitsDialog.h"

#include "channels/LimitsConfiguration.h"
#include "device/ui/ModalDriver.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Messages.h"
#include "shell/ui/AdvScrollBar.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::WhenModal;
using namespace limits_testing;

// Control ids.
constexpr int kChannelList = 1286;
// Each limit has an edit field and a spin bar next to it. The tests reach both by id, so the
// numbers must match the dialog's object names, which are "c" plus the id.
constexpr int kUpperLimit = 1293, kUpperLimitBar = 1291;
// Each limit has two relay thresholds, one where the relay switches on and one where it switches
// off. They belong to the same channel and are typed in the same displayed unit as the limit.
constexpr int kUpperOn = 1290, kUpperOff = 1288;
constexpr int kLowerLimit = 1300, kLowerLimitBar = 1298;
constexpr int kLowerOn = 1295, kLowerOff = 1297;
constexpr int kNoRelay = 1304; // relay k is kNoRelay + k

QListWidget* Channels(QWidget* d)
{
    return Control<QListWidget>(d, kChannelList);
}
QRadioButton* RelayButton(QWidget* d, int relay)
{
    return Control<QRadioButton>(d, kNoRelay + relay);
}
// Looking the control up as QAbstractButton lets one helper serve the push buttons and the relay
// radio buttons. Ids 1 and 2 are OK and Cancel.
void Click(QWidget* d, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(d, id), Qt::LeftButton);
}
// Replaces the whole content of a field through key events, as a user would. An empty text leaves
// the field empty, which the refusal cases use. The value is in the unit the selected channel
// displays, so Select has to come first when another channel is meant.
void Type(QWidget* d, int id, const char* text)
{
    auto* field = Control<QLineEdit>(d, id);
    field->setFocus();
    // Select all and delete first; otherwise the new digits would be inserted into the value
    // already shown.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
// Walks the list with Home and Down instead of setting the row, so the dialog sees the same
// channel change as from a user, including the check of the fields being left. The list must not
// be empty, as the current item is read without a check.
void Select(QWidget* d, const char* channelName)
{
    QListWidget* list = Channels(d);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    // The second condition ends the walk at the last row, so an unknown name leaves the last
    // channel selected instead of looping forever.
    while (list->currentItem()->text() != QLatin1String(channelName) &&
           list->currentRow() + 1 < list->count())
        QTest::keyClick(list, Qt::Key_Down);
}

// Relays 1..8 offered (enabled) and the checked button's relay (0 = "No Relais", -1 none).
struct RelayButtons
{
    // One digit per relay, in rising order; this stays unambiguous because the relay numbers have
    // a single digit.
    QString enabled; // e.g. "1245678"
    int checked;
    bool operator==(const RelayButtons&) const = default;
};
// GoogleTest picks this up by its name and prints readable relays when a comparison fails.
void PrintTo(const RelayButtons& r, std::ostream* os)
{
    *os << "enabled " << r.enabled.toStdString() << ", checked " << r.checked;
}
// Reads the state of the relay buttons for the channel selected at that moment. Call it again
// after each Select, since the enabled set depends on the channel.
RelayButtons RelaysIn(QWidget* d)
{
    // Checked starts at -1 so that a group with no button checked differs from "No Relais", which
    // is 0.
    RelayButtons shown{{}, -1};
    for (int relay = 0; relay <= RelayCount; ++relay) {
        // Button 0 stands for no relay, so it is left out of the enabled digits and only counts
        // for the checked one.
        if (relay > 0 && RelayButton(d, relay)->isEnabled())
            shown.enabled += QString::number(relay);
        if (RelayButton(d, relay)->isChecked())
            shown.checked = relay;
    }
    return shown;
}

// Each test gets its own configuration, filled anew by the constructor, so what one test writes
// through OK can't reach the next.
class LimitsDialogFixture : public testing::Test
{
protected:
    LimitsDialogFixture() { MakeLimitsConfiguration(config); }

    // Compares the raw bytes of all channel records, so a change in a channel or field the dialog
    // doesn't show is noticed too. The argument must be a copy taken before the dialog runs.
    bool RecordsUnchanged(const CChannelConfig& before) const
    {
        return std::memcmp(before.Records().data(), config.Records().data(),
                           sizeof(ChannelRecord) * ChannelCount) == 0;
    }

    CChannelConfig config;
};

TEST_F(LimitsDialogFixture, ShowsEachChannelThatIsOnWithItsValuesUnitAndRelays)
{
    struct Shown
    {
        QString upper, upperOn, upperOff, lower, lowerOn, lowerOff, unit;
        RelayButtons relays;
    };
    // Filled while the dialog is open and checked after it has closed.
    std::vector<QString> names;
    int selectedAtOpening = -1;
    std::vector<Shown> shown;
    // The steps are registered before the dialog is started, because RunLimitsDialog returns only
    // when the dialog closes. They must therefore end by closing it, or the test would hang.
    WhenModal([&](QWidget* d) {
        for (int i = 0; i < Channels(d)->count(); ++i)
            names.push_back(Channels(d)->item(i)->text());
        selectedAtOpening = Channels(d)->currentRow();
        for (const char* name : {"Inside", "Outside", "Humidity"}) {
            Select(d, name);
            const auto text = [d](int id) { return Control<QLineEdit>(d, id)->text(); };
            shown.push_back({text(kUpperLimit), text(kUpperOn), text(kUpperOff), text(kLowerLimit),
                             text(kLowerOn), text(kLowerOff), Control<QLabel>(d, 1292)->text(),
                             RelaysIn(d)});
            // The unit stands beside both the upper and the lower limit, in two labels that have
            // to agree.
            EXPECT_EQ(Control<QLabel>(d, 1299)->text(), shown.back().unit);
        }
        // Cancel, hence the false result expected from RunLimitsDialog.
        Click(d, 2);
    });
    EXPECT_FALSE(RunLimitsDialog(config, nullptr));
    // The spare channel is switched off and so is missing from the list, although its relay stays
    // reserved.
    EXPECT_EQ(names, (std::vector<QString>{"Inside", "Outside", "Humidity"}));
    EXPECT_EQ(selectedAtOpening, 0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].upper, "30.0");
    EXPECT_EQ(shown[0].lowerOff, "10.0");
    EXPECT_EQ(shown[0].unit, QString::fromUtf8("°C"));
    // Relay 3 is the humidity's, relay 5 the switched-off spare channel's.
    EXPECT_EQ(shown[0].relays, (RelayButtons{"124678", 0}));
    EXPECT_EQ(shown[1].upper, "77.0") << "25 °C shown in °F";
    // The lower relay threshold of 0 °C appears as 0 * 1.8 + 32 = 32.0 °F.
    EXPECT_EQ(shown[1].lowerOn, "32.0");
    EXPECT_EQ(shown[1].unit, QString::fromUtf8("°F"));
    // The stored limit is 22.37 and is shown with one decimal. The case
    // UntouchedLimitKeepsItsDigits checks that OK doesn't write this rounded text back.
    EXPECT_EQ(shown[2].upper, "22.4");
    EXPECT_EQ(shown[2].unit, "%");
    // A channel's own relay stays enabled for it: humidity is offered 3, and only the spare
    // channel's 5 is missing.
    EXPECT_EQ(shown[2].relays, (RelayButtons{"1234678", 3}));
}

// Relay choices must count at once for the other channels, before OK stores anything. The steps
// take one relay and free another, then look at the result from a different channel each time.
TEST_F(LimitsDialogFixture, ARelayGivenToOneChannelIsDisabledForTheOthersWhileTheDialogIsOpen)
{
    std::vector<RelayButtons> seen;
    WhenModal([&](QWidget* d) {
        Click(d, kNoRelay + 1); // Inside takes relay 1
        Select(d, "Outside");
        // Relay 1 is now held by Inside, 3 by Humidity and 5 by Spare, which leaves 2, 4, 6, 7 and
        // 8.
        seen.push_back(RelaysIn(d));
        Select(d, "Humidity");
        Click(d, kNoRelay); // gives relay 3 up
        // Back on Inside, relay 1 has to be checked still, which shows that the choice survived
        // two channel changes.
        Select(d, "Inside");
        seen.push_back(RelaysIn(d));
        Click(d, 1);
    });
    ASSERT_TRUE(RunLimitsDialog(config, nullptr));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (RelayButtons{"24678", 0}));
    EXPECT_EQ(seen[1], (RelayButtons{"1234678", 1})) << "relay 3 is free again";
    EXPECT_EQ(config.GetRelay(Inside), 1);
    EXPECT_EQ(config.GetRelay(Outside), 0);
    EXPECT_EQ(config.GetRelay(Humidity), 0);
    // OK must not touch the relay of a channel that isn't listed.
    EXPECT_EQ(config.GetRelay(Spare), 5);
}

// An edit made in the dialog, and where its value ends up after OK and the caller's Validate.
struct EditCase
{
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the suite.
    const char* name;
    // Runs inside the open dialog; the test itself presses OK afterwards.
    std::function<void(QWidget*)> act;
    int channel;
    // The getter that reads the edited value back, called for the channel above. It makes one test
    // body serve limits and thresholds alike.
    double (CChannelConfig::*get)(int) const;
    double stored; // base unit
};
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class LimitsDialogEdit : public LimitsDialogFixture, public testing::WithParamInterface<EditCase>
{
};

// Runs one edit, presses OK, validates the configuration and reads a single value back. The
// opening channel is Inside, so an edit that doesn't select a channel applies to that one.
TEST_P(LimitsDialogEdit, IsStoredInTheBaseUnitAfterOk)
{
    const EditCase& c = GetParam();
    WhenModal([&](QWidget* d) {
        c.act(d);
        Click(d, 1);
    });
    ASSERT_TRUE(RunLimitsDialog(config, nullptr));
    // Thresholds may be typed on the wrong side of their limit. The expected values are those
    // after Validate, which the caller of the dialog is to run.
    config.Validate();
    // The tolerance covers the rounding of the conversion from °F to °C.
    EXPECT_NEAR((config.*c.get)(c.channel), c.stored, 1e-9);
}

// The threshold cases follow one rule. At the upper limit the relay switches on at or above the
// limit, at the lower limit it switches off at or above it, and a value on the wrong side ends on
// the limit. With an upper limit of 30, switching on at 20 becomes 30, while switching off at 28
// is kept because it lies on the allowed side.
INSTANTIATE_TEST_SUITE_P(
    LimitsDialog, LimitsDialogEdit,
    testing::Values(EditCase{"UpperLimitTyped", [](QWidget* d) { Type(d, kUpperLimit, "35.5"); },
                             Inside, &CChannelConfig::GetUpperLimit, 35.5},
                    EditCase{"RelayOnBelowTheUpperLimitEndsOnTheLimit",
                             [](QWidget* d) { Type(d, kUpperOn, "20"); }, Inside,
                             &CChannelConfig::GetUpperRelayOn, 30},
                    EditCase{"RelayOffBelowTheLowerLimitEndsOnTheLimit",
                             [](QWidget* d) { Type(d, kLowerOff, "5"); }, Inside,
                             &CChannelConfig::GetLowerRelayOff, 10},
                    EditCase{"RelayOffBelowTheUpperLimitIsKept",
                             [](QWidget* d) { Type(d, kUpperOff, "28"); }, Inside,
                             &CChannelConfig::GetUpperRelayOff, 28},
                    EditCase{"FahrenheitTypedIsStoredInCelsius",
                             [](QWidget* d) {
                                 // The channel has to be selected first, or 212 would be taken as
                                 // a Celsius value for Inside. For Outside it is (212 - 32) / 1.8
                                 // = 100 °C.
                                 Select(d, "Outside");
                                 Type(d, kUpperLimit, "212");
                             },
                             Outside, &CChannelConfig::GetUpperLimit, 100},
                    EditCase{"FahrenheitThresholdBelowItsLimitEndsOnTheLimit",
                             [](QWidget* d) {
                                 // The limit is typed before its threshold, so the threshold is
                                 // judged against 10 °C and not against the limit the channel
                                 // started with.
                                 Select(d, "Outside");
                                 Type(d, kLowerLimit, "50"); // 10 °C
                                 Type(d, kLowerOn, "68");    // 20 °C, above the lower limit
                             },
                             Outside, &CChannelConfig::GetLowerRelayOn, 10},
                    EditCase{"EditOfTheFirstChannelSurvivesSelectingAnother",
                             [](QWidget* d) {
                                 // Both channels are edited through the same fields. The first
                                 // value must be kept when the list moves on, and the 15 typed for
                                 // Humidity must not replace it.
                                 Type(d, kLowerLimit, "-5");
                                 Select(d, "Humidity");
                                 Type(d, kLowerLimit, "15");
                             },
                             Inside, &CChannelConfig::GetLowerLimit, -5},
                    EditCase{"UpperArrowRaisesByOneResolution",
                             [](QWidget* d) {
                                 // On a vertical bar the upper arrow is the subtracting step, yet
                                 // the limit has to rise: 30.0 plus one step of 0.1 gives 30.1.
                                 Control<CAdvScrollBar>(d, kUpperLimitBar)
                                     ->triggerAction(QAbstractSlider::SliderSingleStepSub);
                             },
                             Inside, &CChannelConfig::GetUpperLimit, 30.1},
                    EditCase{"ArrowsOfAFahrenheitChannelStepInFahrenheit",
                             [](QWidget* d) {
                                 Select(d, "Outside");
                                 // The lower arrow is the adding step of the bar and lowers the
                                 // limit.
                                 Control<CAdvScrollBar>(d, kLowerLimitBar)
                                     ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                             },
                             // Steps of 0.18 °F (0.1 °C) from -40.14 °F, the range's lowest whole
                             // step: 32 °F sits nearest to 32.04 °F, one step down is 31.86 °F.
                             Outside, &CChannelConfig::GetLowerLimit, (31.86 - 32) / 1.8},
                    EditCase{"ScrollingPastTheRangeSnapsToItsEnd",
                             [](QWidget* d) {
                                 // Starts just below the end of the range, so three steps of 0.1
                                 // would lead to 80.25 if nothing stopped them. The value has to
                                 // end on 80 exactly.
                                 Type(d, kUpperLimit, "79.95");
                                 auto* bar = Control<CAdvScrollBar>(d, kUpperLimitBar);
                                 for (int i = 0; i < 3; ++i)
                                     bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                             },
                             Inside, &CChannelConfig::GetUpperLimit, 80},
                    EditCase{"UntouchedLimitKeepsItsDigits",
                             [](QWidget* d) { Type(d, kUpperLimit, "31"); }, Humidity,
                             &CChannelConfig::GetUpperLimit, 22.37},
                    // The ordering of the two limits is not the dialog's to check.
                    EditCase{"LowerLimitAboveTheUpperIsAccepted",
                             [](QWidget* d) { Type(d, kLowerLimit, "50"); }, Inside,
                             &CChannelConfig::GetLowerLimit, 50}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// A field that holds no number is refused with a message; nothing changes.
struct RefusalCase
{
    const char* name;
    // Control id of the field that receives the bad entry, and of the one expected to hold the
    // focus after the message.
    int field;
    const char* entry;
    bool byChangingChannel; // else by OK
};
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LimitsDialogRefusal : public LimitsDialogFixture,
                            public testing::WithParamInterface<RefusalCase>
{
};

// Makes a bad entry, tries to leave it by OK or by changing the channel, answers the message and
// records the dialog's state before cancelling. One body covers both ways because the expected
// outcome is the same.
TEST_P(LimitsDialogRefusal, SaysSoAndStaysOnTheField)
{
    const RefusalCase& c = GetParam();
    // A copy taken before the dialog runs, to compare the records with at the end.
    const CChannelConfig before(config);
    QStringList messages;
    bool open = false;
    int selected = -1;
    QString focused;
    WhenModal([&](QWidget* d) {
        Type(d, kUpperOn, "33"); // a good edit, lost with the Cancel below
        Type(d, c.field, c.entry);
        // The message box blocks inside the key press or click below, so its handler has to be
        // registered before that.
        WhenModal([&](QWidget* box) {
            messages << qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Down asks for the next channel, which must be refused while a field of the current one
        // is not a number.
        if (c.byChangingChannel)
            QTest::keyClick(Channels(d), Qt::Key_Down);
        else
            Click(d, 1);
        // Everything is read here, while the dialog should still be open; after the Cancel below
        // it would say nothing.
        open = d->isVisible();
        selected = Channels(d)->currentRow();
        // An empty name stands for no focus, so a lost focus fails the comparison instead of
        // crashing the test.
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        Click(d, 2);
    });
    EXPECT_FALSE(RunLimitsDialog(config, nullptr));
    // Comparing with a list of one entry also checks that the message came exactly once.
    EXPECT_EQ(messages, QStringList{LoadString(9710)});
    EXPECT_EQ(messages.value(0), "Please enter a number.");
    EXPECT_TRUE(open);
    // The refused change of channel must leave the list on the first row too, so that the list and
    // the fields still show the same channel.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(focused, QStringLiteral("c%1").arg(c.field));
    EXPECT_TRUE(RecordsUnchanged(before));
}

INSTANTIATE_TEST_SUITE_P(
    LimitsDialog, LimitsDialogRefusal,
    testing::Values(RefusalCase{"LettersInTheUpperLimitOnOk", kUpperLimit, "abc", false},
                    RefusalCase{"EmptyLowerLimitOnOk", kLowerLimit, "", false},
                    RefusalCase{"SignAloneOnChangingChannel", kLowerOff, "-", true},
                    RefusalCase{"LettersOnChangingChannel", kUpperOff, "x1", true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Edits two channels and a relay before Escape. Selecting Outside accepts the edits of Inside
// within the dialog, but they must not have reached the configuration.
TEST_F(LimitsDialogFixture, EscapeDiscardsEveryEdit)
{
    const CChannelConfig before(config);
    WhenModal([&](QWidget* d) {
        Type(d, kUpperLimit, "45");
        Click(d, kNoRelay + 2);
        Select(d, "Outside");
        Type(d, kLowerLimit, "0");
        // The key goes to the edit field, not to the dialog, since that is where the focus is
        // after typing; the field has to let it through.
        QTest::keyClick(Control<QLineEdit>(d, kLowerLimit), Qt::Key_Escape);
    });
    EXPECT_FALSE(RunLimitsDialog(config, nullptr));
    EXPECT_TRUE(RecordsUnchanged(before));
}

// Return is pressed in the field itself, so the value just typed has to be taken over without the
// field losing the focus first.
TEST_F(LimitsDialogFixture, ReturnInAFieldIsOk)
{
    WhenModal([&](QWidget* d) {
        Type(d, kLowerLimit, "12.5");
        QTest::keyClick(Control<QLineEdit>(d, kLowerLimit), Qt::Key_Return);
    });
    EXPECT_TRUE(RunLimitsDialog(config, nullptr));
    EXPECT_DOUBLE_EQ(config.GetLowerLimit(Inside), 12.5);
}

// The Start Recording dialog offers "Limits ..." once its request is answered with this dialog,
// which then opens on top of it.
TEST_F(LimitsDialogFixture, OpensFromTheStartRecordingDialog)
{
    CStartRecordingDialog start(1, 86400);
    // Connected before exec, because the request is raised by a click made while the dialog is
    // running. The second argument list entry after the signal ties the lambda to the dialog's
    // lifetime.
    QObject::connect(&start, &CStartRecordingDialog::LimitsRequested, &start,
                     [&] { RunLimitsDialog(config, &start); });
    bool offered = false;
    QWidget* limitsParent = nullptr;
    WhenModal([&](QWidget* d) {
        offered = Control<QPushButton>(d, 1353)->isEnabled();
        // Registered before the click on the button: that click returns only after the Limits
        // dialog has closed, and only then do the outer steps go on.
        WhenModal([&](QWidget* limits) {
            limitsParent = limits->parentWidget();
            Type(limits, kUpperLimit, "40");
            Click(limits, 1);
        });
        Click(d, 1353);
        // Cancel closes only the recording dialog. The limit was stored by the inner OK and stays
        // at 40.
        Click(d, 2);
    });
    start.exec();
    EXPECT_TRUE(offered);
    EXPECT_EQ(limitsParent, &start);
    EXPECT_DOUBLE_EQ(config.GetUpperLimit(Inside), 40);
}

// Shows the dialog without running it modally, so the keys can be sent directly and no modal
// driver is needed.
TEST_F(LimitsDialogFixture, TabRunsThroughTheListTheSixFieldsTheRelaysAndTheButtons)
{
    CLimitsDialog dialog;
    dialog.SetConfiguration(config);
    dialog.show();
    // Without an exposed window there may be no focus widget, and the loop below reads it without
    // a check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Channels(&dialog)->setFocus();
    QStringList order;
    // Ten stops: the list, six fields, one for the whole relay group and the two buttons.
    for (int i = 0; i < 10; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The relay buttons count as one stop, entered at the checked button. Inside has no relay at
    // opening, so this is c1304; with another relay checked the name would differ.
    EXPECT_EQ(order, (QStringList{"c1286", "c1293", "c1290", "c1288", "c1300", "c1295", "c1297",
                                  "c1304", "c1", "c2"}));
}

TEST_F(LimitsDialogFixture, LayoutUsesTheSpinBarsAndShowsEveryControl)
{
    CLimitsDialog dialog;
    dialog.SetConfiguration(config);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Limits and Relais");
    // The default button is what makes Return in a field act as OK.
    EXPECT_TRUE(Control<QPushButton>(&dialog, 1)->isDefault());
    for (const int id : {1291, 1289, 1287, 1298, 1294, 1296}) {
        auto* bar = Control<CAdvScrollBar>(&dialog, id);
        // Stops the test here, since the next line uses the pointer.
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_EQ(bar->orientation(), Qt::Vertical) << id;
    }
    // Finds the controls by the naming scheme of the layout, so a control added later is checked
    // without changing this test.
    for (QWidget* control : dialog.findChildren<QWidget*>(QRegularExpression("^c\\d+$"))) {
        EXPECT_TRUE(control->isVisible()) << qPrintable(control->objectName());
        // Positions are mapped to the dialog first because a control may sit inside another
        // widget. The whole rectangle must fit, so a control cut off at the edge fails as well.
        EXPECT_TRUE(
            dialog.rect().contains(QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size())))
            << qPrintable(control->objectName());
    }
    // Saving an image doesn't create missing folders.
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(dialog.grab().save(testing_support::BinDir() + "/../screenshots/dialog-5034.png"));
}

} // namespace
