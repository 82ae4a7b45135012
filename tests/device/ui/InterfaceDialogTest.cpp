// The Interface dialog on the offscreen platform: which ports it offers and preselects, what
// OK does to the proxy's ports and its connection, and a typed device path.
#include "../DeviceTestSupport.h"
#include "ModalDriver.h"

#include "device/MeasuringDeviceProxy.h"
#include "device/ui/InterfaceDialog.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::Choose;
using device_ui_testing::WhenModal;

// The first entry of the relay list; it stands for relay port 0.
const QString NoRelayCard = QStringLiteral("No relais card connected");

// The list text of a numbered port: "COM5" gives "COM5 (/dev/ttyS4)".
QString ComEntry(const QString& name)
{
    // Drops the three letters "COM" and reads the rest. Ports count from 1 and device files from
    // 0, so "COM32" becomes ttyS31. The name must end in a number, as toInt gives 0 for other
    // text.
    const int port = name.mid(3).toInt();
    return QStringLiteral("%1 (/dev/ttyS%2)").arg(name).arg(port - 1);
}

// Counts connection attempts and answers a port problem with a fixed choice.
class CConnectionCounter : public IDeviceConnectionUi
{
public:
    // Public so that a test can let Open pass with one answer and meet the later reconnection with
    // another.
    ConnectChoice answer = ConnectChoice::Continue;
    int attempts = 0;
    QStringList problems;

    void SetStatusText(const QString& text) override
    {
        // An attempt is recognised by its status text alone; other status texts are not counted.
        if (text == LoadString(5745))
            ++attempts;
    }
    void CloseSplash() override {}
    void ShowNotice(const QString&) override {}
    void ShowInterfaceDialog(CMeasuringDeviceProxy&) override {}
    ConnectChoice AskAboutPortProblem(const QString& message, const QString&) override
    {
        problems << message;
        return answer;
    }
    void RequestExit() override {}
};

// A settings file and a folder of device files of the test's own.
class InterfaceDialogTest : public testing::Test
{
protected:
    // The dialog looks for devices in the "dev" folder made here, so the adapters and parallel
    // ports it finds do not depend on the machine running the tests.
    void SetUp() override
    {
        SelectSettingsFile(m_dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        QDir(m_dir.path()).mkdir(QStringLiteral("dev"));
    }
    void TearDown() override { SelectSettingsFile(QString()); }

    QString Devices() const { return m_dir.filePath(QStringLiteral("dev")); }
    QString Device(const QString& name) const { return Devices() + QLatin1Char('/') + name; }
    // Creates empty plain files, each closed at the end of its turn. They are enough for being
    // found by name but cannot act as terminals. A failed assertion leaves this helper only, not
    // the test that called it.
    void AddDevices(const QStringList& names)
    {
        for (const QString& name : names) {
            QFile file(Device(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Stable names below serial/by-id, linked as the system links them ("../../ttyUSB0").
    void AddStableNames(const QStringList& names, const QStringList& targets)
    {
        QDir(Devices()).mkpath(QStringLiteral("serial/by-id"));
        // Names and targets are paired by position, so targets must be at least as long as names.
        // The link text is resolved from serial/by-id, where "../../" leads back to the device
        // folder.
        for (qsizetype i = 0; i < names.size(); ++i)
            ASSERT_TRUE(QFile::link(QStringLiteral("../../") + targets[i], StableName(names[i])));
    }
    QString StableName(const QString& name) const
    {
        return Device(QStringLiteral("serial/by-id/") + name);
    }
    // Runs the dialog: `act` sees it while it is open.
    bool Run(CMeasuringDeviceProxy& proxy, bool reconnect, std::function<void(QWidget*)> act)
    {
        CInterfaceDialog dialog(proxy, reconnect, Devices(), nullptr);
        // Registered before Run, which blocks while the dialog is open.
        WhenModal(act);
        return dialog.Run();
    }

    QTemporaryDir m_dir;
};

QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The 32 numbered ports are listed whether or not a device file exists, so ttyS5 adds nothing. The
// two adapters follow in name order and not in the order of creation, which makes 34 entries. On
// the relay side lp0 gives LPT1 and parport1 gives LPT2, so both kinds of file name are
// recognised.
TEST_F(InterfaceDialogTest, OffersNumberedPortsAdaptersAndTheParallelPortsFound)
{
    AddDevices({"ttyUSB0", "ttyACM1", "ttyS5", "parport1", "lp0"});
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    QStringList serial, relay;
    Run(proxy, false, [&](QWidget* dialog) {
        serial = Entries(Control<QComboBox>(dialog, 1210));
        relay = Entries(Control<QComboBox>(dialog, 1211));
        dialog->close();
    });
    // An assertion rather than an expectation, as the checks below index into the list.
    ASSERT_EQ(serial.size(), 34);
    EXPECT_EQ(serial.first(), "COM1 (/dev/ttyS0)");
    EXPECT_EQ(serial[31], "COM32 (/dev/ttyS31)");
    EXPECT_EQ(serial.mid(32), (QStringList{Device("ttyACM1"), Device("ttyUSB0")}));
    EXPECT_EQ(relay, (QStringList{NoRelayCard, "LPT1", "LPT2"}));
}

// An adapter with a stable name is offered by it (and found again in another socket); one
// without is offered by its device file.
TEST_F(InterfaceDialogTest, OffersAdaptersByTheirStableNames)
{
    AddDevices({"ttyUSB0", "ttyUSB1", "ttyACM0"});
    AddStableNames({"usb-FTDI_FT232R_A1B2C3-if00-port0", "usb-Maker_Logger_42-if00"},
                   {"ttyUSB1", "ttyACM0"});
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    QStringList serial;
    Run(proxy, false, [&](QWidget* dialog) {
        serial = Entries(Control<QComboBox>(dialog, 1210));
        dialog->close();
    });
    // Three adapters give three entries: the two with links appear under the link path only, and
    // not a second time under their device file. ttyUSB0 has no link and comes last.
    EXPECT_EQ(serial.mid(32),
              (QStringList{StableName("usb-FTDI_FT232R_A1B2C3-if00-port0"),
                           StableName("usb-Maker_Logger_42-if00"), Device("ttyUSB0")}));
}

// The ports a proxy holds, the device files present, and what both lists must show when the dialog
// opens.
struct PreselectionCase
{
    const char* name;
    int serialPort;
    const char* serialDevice; // in the test's device folder; "" for none
    int relayPort;
    QStringList devices;
    const char* serialShown; // a device name stands for its path
    const char* relayShown;
};

// A port outside 1 to 32 falls back to COM2, as 0 and 33 show. A device path takes precedence over
// the port number, 3 in those cases, even when its file is gone. A relay port is shown only if it
// was found: with parport0 and parport1 the list ends at LPT2, so port 3 shows no card. Port 4 is
// not shown even when parport3 exists.
const PreselectionCase PreselectionCases[] = {
    {"CurrentComPort", 7, "", 0, {}, "COM7", "No relais card connected"},
    {"LastComPort", 32, "", 0, {}, "COM32", "No relais card connected"},
    {"PortZeroShowsCom2", 0, "", 0, {}, "COM2", "No relais card connected"},
    {"PortBeyondTheListShowsCom2", 33, "", 0, {}, "COM2", "No relais card connected"},
    {"PresentAdapter",
     3,
     "ttyUSB1",
     0,
     {"ttyUSB0", "ttyUSB1"},
     "ttyUSB1",
     "No relais card connected"},
    {"UnpluggedAdapterStaysChosen", 3, "ttyACM4", 0, {}, "ttyACM4", "No relais card connected"},
    {"RelayPortFound", 1, "", 2, {"parport0", "parport1", "parport2"}, "COM1", "LPT2"},
    {"RelayPortBeyondThoseFound",
     1,
     "",
     3,
     {"parport0", "parport1"},
     "COM1",
     "No relais card connected"},
    {"Lpt4NotPreselected",
     1,
     "",
     4,
     {"parport0", "parport1", "parport2", "parport3"},
     "COM1",
     "No relais card connected"},
};

// WithParamInterface only adds the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class InterfacePreselection : public InterfaceDialogTest,
                              public testing::WithParamInterface<PreselectionCase>
{
};

TEST_P(InterfacePreselection, ShowsTheProxysPorts)
{
    const PreselectionCase& test = GetParam();
    AddDevices(test.devices);
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    // With false the port is set without connecting, so the proxy need not be opened and no user
    // interface object is needed.
    proxy.SetSerialPort(test.serialPort, false);
    // Tests the first character, so "" leaves the proxy without a device path.
    if (*test.serialDevice)
        proxy.SetSerialDevice(Device(test.serialDevice));
    proxy.SetRelayPort(test.relayPort);
    QString serial, relay;
    Run(proxy, false, [&](QWidget* dialog) {
        serial = Control<QComboBox>(dialog, 1210)->currentText();
        relay = Control<QComboBox>(dialog, 1211)->currentText();
        dialog->close();
    });
    const QString serialShown = QString::fromLatin1(test.serialShown);
    // Numbered ports are compared with their full list text, adapters with their path in the
    // test's folder.
    EXPECT_EQ(serial, serialShown.startsWith("COM") ? ComEntry(serialShown) : Device(serialShown));
    EXPECT_EQ(relay, test.relayShown);
}

INSTANTIATE_TEST_SUITE_P(InterfaceDialog, InterfacePreselection,
                         testing::ValuesIn(PreselectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the dialog twice on one proxy. The first OK stores relay port 4; the second dialog starts
// on the entry for no card, and its OK writes that back as 0.
TEST_F(InterfaceDialogTest, Lpt4IsAcceptedButNotPreselectedNextTime)
{
    AddDevices({"parport0", "parport1", "parport2", "parport3"});
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    Run(proxy, false, [](QWidget* dialog) {
        Choose(Control<QComboBox>(dialog, 1211), "LPT4");
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    EXPECT_EQ(proxy.GetRelayPort(), 4);

    QString shown;
    Run(proxy, false, [&](QWidget* dialog) {
        shown = Control<QComboBox>(dialog, 1211)->currentText();
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    EXPECT_EQ(shown, NoRelayCard);
    EXPECT_EQ(proxy.GetRelayPort(), 0); // OK without a change takes what was shown
}

// One choice in the serial list and the button that ends the dialog, with the result, the
// connection attempts and the proxy's state expected afterwards.
struct ApplyCase
{
    const char* name;
    const char* chosen; // a serial list entry; a device name stands for its path
    int button;         // 1 OK, 2 Cancel
    bool reconnect;
    ConnectChoice answer; // to the port problem of the reconnection
    bool result;
    int attempts; // connection attempts after the dialog
    int port;
    const char* device;
};

// The proxy starts on port 32, so choosing COM32 is no change and connects nothing. Exit as the
// answer makes the result false, yet the new port 5 stays set. The same answer has no effect
// without reconnecting, since no problem is reported then. Choosing an adapter keeps the number 32
// and sets the path beside it. Cancel returns true, because the program goes on.
const ApplyCase ApplyCases[] = {
    {"SameComPortDoesNotReconnect", "COM32", 1, true, ConnectChoice::Continue, true, 0, 32, ""},
    {"OtherComPortReconnects", "COM5", 1, true, ConnectChoice::Continue, true, 1, 5, ""},
    {"ExitDuringTheReconnectionEndsTheProgram", "COM5", 1, true, ConnectChoice::Exit, false, 1, 5,
     ""},
    {"WithoutReconnectOnlyTheSettingChanges", "COM5", 1, false, ConnectChoice::Exit, true, 0, 5,
     ""},
    {"AdapterReconnectsOnItsPath", "ttyUSB0", 1, true, ConnectChoice::Continue, true, 1, 32,
     "ttyUSB0"},
    {"CancelChangesNothing", "COM5", 2, true, ConnectChoice::Exit, true, 0, 32, ""},
};

class InterfaceApply : public InterfaceDialogTest, public testing::WithParamInterface<ApplyCase>
{
};

TEST_P(InterfaceApply, SetsThePortAndReconnectsOnlyOnAChange)
{
    const ApplyCase& test = GetParam();
    AddDevices({"ttyUSB0"}); // a plain file: opens, but is no terminal
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 32);
    CConnectionCounter ui;
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    proxy.Open(ui);
    // Open has already made its own attempts, so the count restarts here and covers the dialog
    // only.
    ui.attempts = 0;
    // Set after Open so that a port problem there is still answered with Continue; only the
    // reconnection meets the answer of the case.
    ui.answer = test.answer;
    const QString chosen = QString::fromLatin1(test.chosen);
    const bool result = Run(proxy, test.reconnect, [&](QWidget* dialog) {
        Choose(Control<QComboBox>(dialog, 1210),
               chosen.startsWith("COM") ? ComEntry(chosen) : Device(chosen));
        QTest::mouseClick(Control<QPushButton>(dialog, test.button), Qt::LeftButton);
    });
    EXPECT_EQ(result, test.result);
    EXPECT_EQ(ui.attempts, test.attempts);
    EXPECT_EQ(proxy.GetSerialPort(), test.port);
    EXPECT_EQ(proxy.GetSerialDevice(), *test.device ? Device(test.device) : QString());
    // The plain file cannot serve as a serial line, so the reconnection must report a problem that
    // names its path. This is checked only where an attempt was expected.
    if (*test.device && test.attempts > 0) {
        EXPECT_TRUE(ui.problems.last().contains(Device(test.device)));
    }
}

INSTANTIATE_TEST_SUITE_P(InterfaceDialog, InterfaceApply, testing::ValuesIn(ApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Types `text` into the serial entry, as a user replaces what it shows.
void TypeIntoSerialEntry(QWidget* dialog, const QString& text)
{
    // lineEdit() is null for a list that cannot be edited, so this helper relies on the serial
    // list accepting typed text.
    QLineEdit* entry = Control<QComboBox>(dialog, 1210)->lineEdit();
    // With everything selected, the first key replaces the shown entry; otherwise the path would
    // be added to the old text.
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// OK on a missing path has to show a warning and keep the dialog open. Cancel then ends it, and
// the proxy must still have port 3, no device path and no new connection attempt.
TEST_F(InterfaceDialogTest, TypedPathThatDoesNotExistIsRefusedAndChangesNothing)
{
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 3);
    CConnectionCounter ui;
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    proxy.Open(ui);
    ui.attempts = 0;
    QString message;
    bool stayedOpen = false;
    const QString missing = Device(QStringLiteral("ttyV9"));
    EXPECT_TRUE(Run(proxy, true, [&](QWidget* dialog) {
        TypeIntoSerialEntry(dialog, missing);
        // Registered before the click on OK, since the warning opens within that click and holds
        // it until it is accepted.
        WhenModal([&](QWidget* box) {
            // The callback gets whichever modal window is open. If that is the dialog itself, the
            // cast gives null and the message stays empty, so the test fails on the comparison
            // instead of waiting for a box.
            if (auto* warning = qobject_cast<QMessageBox*>(box)) {
                message = warning->text();
                warning->accept();
            }
        });
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        QApplication::processEvents(); // no message box: the check above sees the dialog
        stayedOpen = dialog->isVisible();
        // Run returns only after this, and its true result is that of a cancelled dialog.
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(message, QStringLiteral("The serial device %1 does not exist.").arg(missing));
    EXPECT_EQ(ui.attempts, 0);
    EXPECT_EQ(proxy.GetSerialPort(), 3);
    EXPECT_EQ(proxy.GetSerialDevice(), QString());
}

// A virtual port (a socat link, a network bridge) is typed as its path: the proxy reads from
// it at once, keeps it in the settings, and reads from it again at the next start.
TEST_F(InterfaceDialogTest, TypedPseudoTerminalIsKeptAndUsedAtTheNextStart)
{
    // Declared ahead of both proxies, so the emulator keeps running until each of them is gone.
    device_testing::CEmulatorProcess emulator(
        {"--device", "0", "--values", "-3.5,71.2", "--period", "150", "--unpaced"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 3);
    // Starts from NoValue, so the wait can succeed only with values that were really read. Both
    // are compared exactly, so the proxy must deliver the same doubles as the literals. Up to four
    // seconds are allowed for the first frames to arrive.
    const auto readsTheEmulator = [](CMeasuringDeviceProxy& proxy) {
        proxy.FillParameterBlock(60);
        double values[2] = {NoValue, NoValue};
        return device_testing::WaitUntil(
            [&] {
                return proxy.ReadCurrentInputs(values, 2) && values[0] == -3.5 && values[1] == 71.2;
            },
            4000);
    };
    {
        // This block stands for the first run of the program. Its proxy is destroyed at the end,
        // so the second one opens the same path alone and learns it only from the settings.
        CConnectionCounter ui;
        CMeasuringDeviceProxy proxy(0, m_dir.path());
        proxy.Open(ui);
        EXPECT_TRUE(Run(proxy, true, [&](QWidget* dialog) {
            // The folder is made first because saving an image does not create it. The picture is
            // taken before typing and so shows the dialog as it opens.
            QDir().mkpath(testing_support::BinDir() + "/../screenshots");
            EXPECT_TRUE(dialog->grab().save(testing_support::BinDir() +
                                            "/../screenshots/interface-dialog.png"));
            TypeIntoSerialEntry(dialog, emulator.Path());
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        }));
        // The path is checked before the values, which tells a choice that was not taken over from
        // a line that gives no data.
        EXPECT_EQ(proxy.GetSerialDevice(), emulator.Path());
        EXPECT_TRUE(readsTheEmulator(proxy));
        proxy.SaveHardwareSettings();
    }
    EXPECT_EQ(Settings().GetString(QStringLiteral("Hardware"), QStringLiteral("SerDevice")),
              emulator.Path());
    CConnectionCounter ui;
    CMeasuringDeviceProxy proxy(0, m_dir.path());
    proxy.Open(ui);
    // No problem may be reported although port 3 is still in the settings: the kept path has to be
    // used from the first attempt.
    EXPECT_TRUE(ui.problems.isEmpty()) << ui.problems.join('\n').toStdString();
    EXPECT_TRUE(readsTheEmulator(proxy));
}

} // namespace
