// The Network page of the Options sheet: it shows and returns the settings, makes the access
// token the page asks for, and refuses what cannot work with a message naming the fault.
#include "remote/ui/NetworkPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

template <typename T> T* Field(CNetworkPage& page, int id)
{
    return page.findChild<T*>(QStringLiteral("c%1").arg(id));
}

// Validates the page, answering the message box it may show; the box's text.
QString Refusal(CNetworkPage& page, bool* valid)
{
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    *valid = page.Validate();
    return text;
}

RemoteSettings Configured()
{
    RemoteSettings s;
    s.mqtt.enabled = true;
    s.mqtt.host = QStringLiteral("broker.lan");
    s.mqtt.port = 8883;
    s.mqtt.tls = true;
    s.mqtt.caFile = QStringLiteral("/etc/ssl/ca.pem");
    s.mqtt.user = QStringLiteral("logger");
    s.mqtt.prefix = QStringLiteral("greenhouse/north");
    s.mqtt.discovery = true;
    s.http.enabled = true;
    s.http.address = QStringLiteral("0.0.0.0");
    s.http.port = 8090;
    s.http.token = QStringLiteral("feedbeef");
    return s;
}

TEST(NetworkPage, ShowsAndReturnsTheSettings)
{
    CNetworkPage page(Configured(), QStringLiteral("sylmo/host/13_0"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Network"));
    EXPECT_TRUE(page.Values() == Configured());
    // Away from the loopback address the shown address carries the token.
    EXPECT_TRUE(Field<QLabel>(page, 1525)
                    ->text()
                    .contains(QStringLiteral("http://0.0.0.0:8090/?token=feedbeef")));
    Field<QLineEdit>(page, 1521)->setText(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(Field<QLabel>(page, 1525)->text().contains(QStringLiteral("token")));
    EXPECT_EQ(Field<QLineEdit>(page, 1509)->placeholderText(), QStringLiteral("sylmo/host/13_0"));
}

TEST(NetworkPage, MakesATokenAndANewOneOnRequest)
{
    CNetworkPage page{RemoteSettings(), QString()};
    const QString first = page.Values().http.token;
    EXPECT_EQ(first.size(), 64);
    Field<QPushButton>(page, 1524)->click();
    EXPECT_EQ(page.Values().http.token.size(), 64);
    EXPECT_NE(page.Values().http.token, first);
    // Switched off, nothing is asked of either part.
    bool valid = false;
    EXPECT_TRUE(Refusal(page, &valid).isEmpty());
    EXPECT_TRUE(valid);
}

TEST(NetworkPage, RefusesWhatCannotWork)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("password"));
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret\n");
    file.close();
    ::chmod(QFile::encodeName(shared).constData(), 0644);

    const struct
    {
        const char* name;
        std::function<void(CNetworkPage&)> change;
        const char* message;
    } cases[] = {
        {"no host", [](CNetworkPage& p) { Field<QLineEdit>(p, 1501)->clear(); }, "host name"},
        {"certificate without key",
         [](CNetworkPage& p) { Field<QLineEdit>(p, 1505)->setText(QStringLiteral("/c.pem")); },
         "key file"},
        {"wildcard prefix",
         [](CNetworkPage& p) { Field<QLineEdit>(p, 1509)->setText(QStringLiteral("a/#")); },
         "wildcards"},
        {"password file others can read",
         [&](CNetworkPage& p) { Field<QLineEdit>(p, 1508)->setText(shared); }, "chmod 600"},
        {"no address", [](CNetworkPage& p) { Field<QLineEdit>(p, 1521)->setText("web"); },
         "not an address"},
    };
    for (const auto& c : cases) {
        CNetworkPage page(Configured(), QString());
        c.change(page);
        bool valid = true;
        const QString message = Refusal(page, &valid);
        EXPECT_FALSE(valid) << c.name;
        EXPECT_TRUE(message.contains(QLatin1String(c.message)))
            << c.name << ": " << message.toStdString();
    }
    CNetworkPage page(Configured(), QString());
    bool valid = false;
    Refusal(page, &valid);
    EXPECT_TRUE(valid);
}

} // namespace
