// Remote monitoring in the running window on the simulator: the Network page of the Options
// sheet switches it on, the page's server answers with the window's live values and draws the
// symbols with the window's code on its main thread, and the status bar shows the broker.
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/OptionsSheet.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "shell/Logger.h"
#include "shell/Profile.h"
#include "shell/ui/LoggerUi.h"
#include "support/ProgramRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testing_support::SimulatorInstallation;

constexpr int kWait = 20000;

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Asks the page's server for `target` from another thread while this one serves the window's
// events (pictures are drawn on it); the answer's status line and body.
QByteArray Fetch(int port, const QByteArray& target)
{
    std::atomic<bool> done{false};
    QByteArray answer;
    std::thread client([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(kWait)) {
            socket.write("GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
            while (socket.waitForReadyRead(kWait)) {
                answer += socket.readAll();
                const qsizetype end = answer.indexOf("\r\n\r\n");
                const qsizetype length = answer.mid(answer.indexOf("Content-Length: ") + 16, 12)
                                             .split('\r')
                                             .value(0)
                                             .toLongLong();
                if (end >= 0 && answer.size() - end - 4 >= length)
                    break;
            }
        }
        done = true;
    });
    testing_support::WaitFor([&] { return done.load(); }, 2 * kWait);
    client.join();
    return answer;
}

class RemoteWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        frame = ui.MainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        ui.DestroyMainWindow();
        app.ExitInstance();
    }

    SimulatorInstallation installation;
    CLoggerUi ui;
    CLoggerApp app{installation.ProgramFile()};
    CMainFrame* frame = nullptr;
};

TEST_F(RemoteWindow, NetworkPageSwitchesOnThePageAndTheBrokerState)
{
    const int httpPort = FreePort();
    const int brokerPort = FreePort(); // nothing listens there
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<COptionsSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        ran = true;
        QWidget* page =
            sheet->findChild<QTabWidget*>("OptionsPages")->widget(COptionsSheet::NetworkPage);
        page->findChild<QCheckBox*>("c1500")->setChecked(true);
        page->findChild<QLineEdit*>("c1501")->setText("127.0.0.1");
        page->findChild<QSpinBox*>("c1502")->setValue(brokerPort);
        page->findChild<QCheckBox*>("c1520")->setChecked(true);
        page->findChild<QSpinBox*>("c1522")->setValue(httpPort);
        sheet->accept();
    });
    frame->OnCommand(CMainFrame::OptionsCommand);
    ASSERT_TRUE(ran);
    EXPECT_EQ(Settings().GetInt("Network", "HttpOn", 0), 1);
    EXPECT_EQ(Settings().GetInt("Network", "MqttPort", 0), brokerPort);

    // The simulator's values, as the window's live loop computed them.
    frame->OnTimerTick();
    const QByteArray current = Fetch(httpPort, "/api/current");
    ASSERT_TRUE(current.startsWith("HTTP/1.1 200")) << current.toStdString();
    const QJsonObject values =
        QJsonDocument::fromJson(current.mid(current.indexOf("\r\n\r\n") + 4)).object();
    EXPECT_TRUE(values.value("connected").toBool());
    ASSERT_FALSE(values.value("channels").toArray().isEmpty());
    EXPECT_TRUE(values.value("channels").toArray()[0].toObject().value("value").isDouble());
    // A symbol drawn by the window's code on its main thread.
    const QByteArray symbol = Fetch(httpPort, "/symbol.png?channel=0");
    EXPECT_TRUE(symbol.startsWith("HTTP/1.1 200")) << symbol.left(200).toStdString();
    EXPECT_TRUE(symbol.contains("\x89PNG"));

    // No broker answers: the status bar says so after the first attempt.
    auto* pane = frame->findChild<QLabel*>("RemotePane");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(testing_support::WaitFor(
        [&] {
            frame->OnTimerTick();
            return pane->text() == "MQTT: broker away";
        },
        kWait))
        << pane->text().toStdString();
    EXPECT_TRUE(pane->isVisible() || !frame->isVisible());
    EXPECT_TRUE(pane->toolTip().contains(QString::number(brokerPort)))
        << pane->toolTip().toStdString();
}

} // namespace
