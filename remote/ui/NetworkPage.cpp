// The Network page; see NetworkPage.h.
#include "remote/ui/NetworkPage.h"

#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Shows the broker and web page settings in a form loaded from the dialog resource, and reads them
// back as a new RemoteSettings. The constructor looks up the widgets by these numbers, fills them
// and only then connects their signals. From there each change of a switch runs EnableControls,
// which ends in ShowAddress so that the page address follows the form. Validate checks what Values
// reads, stops at the first problem and reports it through Refuse. The settings passed in are
// never changed; the caller has to fetch the result from Values.
enum Control
{
    MqttOn = 1500,
    Host = 1501,
    MqttPort = 1502,
    Tls = 1503,
    CaFile = 1504,
    CertFile = 1505,
    KeyFile = 1506,
    User = 1507,
    PasswordFile = 1508,
    Prefix = 1509,
    Discovery = 1510,
    BrowseCa = 1511,
    BrowseCert = 1512,
    BrowseKey = 1513,
    BrowsePassword = 1514,
    HttpOn = 1520,
    Address = 1521,
    HttpPort = 1522,
    Token = 1523,
    NewToken = 1524,
    PageAddress = 1525,
};

} // namespace

CNetworkPage::CNetworkPage(const RemoteSettings& s, const QString& defaultPrefix, QWidget* parent)
    : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddNetwork, this);
    setWindowTitle(form->windowTitle());
    m_mqttOn = Control<QCheckBox>(form, MqttOn);
    m_host = Control<QLineEdit>(form, Host);
    m_mqttPort = Control<QSpinBox>(form, MqttPort);
    m_tls = Control<QCheckBox>(form, Tls);
    m_caFile = Control<QLineEdit>(form, CaFile);
    m_certFile = Control<QLineEdit>(form, CertFile);
    m_keyFile = Control<QLineEdit>(form, KeyFile);
    m_user = Control<QLineEdit>(form, User);
    m_passwordFile = Control<QLineEdit>(form, PasswordFile);
    m_prefix = Control<QLineEdit>(form, Prefix);
    m_discovery = Control<QCheckBox>(form, Discovery);
    m_httpOn = Control<QCheckBox>(form, HttpOn);
    m_address = Control<QLineEdit>(form, Address);
    m_httpPort = Control<QSpinBox>(form, HttpPort);
    m_token = Control<QLineEdit>(form, Token);
    m_pageAddress = Control<QLabel>(form, PageAddress);

    // The fields are filled before any signal is connected, so stored values arrive unaltered.
    // With the port handler below already active, a stored port 1883 with encryption on would turn
    // into 8883 while loading.
    m_mqttOn->setChecked(s.mqtt.enabled);
    m_host->setText(s.mqtt.host);
    m_mqttPort->setValue(s.mqtt.port);
    m_tls->setChecked(s.mqtt.tls);
    m_caFile->setText(s.mqtt.caFile);
    m_certFile->setText(s.mqtt.certFile);
    m_keyFile->setText(s.mqtt.keyFile);
    m_user->setText(s.mqtt.user);
    m_passwordFile->setText(s.mqtt.passwordFile);
    m_prefix->setText(s.mqtt.prefix);
    m_prefix->setPlaceholderText(defaultPrefix);
    m_discovery->setChecked(s.mqtt.discovery);
    m_httpOn->setChecked(s.http.enabled);
    m_address->setText(s.http.address);
    m_httpPort->setValue(s.http.port);
    // The first token is made when the page is first shown, and kept on OK.
    m_token->setText(s.http.token.isEmpty() ? MakeAccessToken() : s.http.token);

    const std::pair<int, QLineEdit*> browsers[] = {{BrowseCa, m_caFile},
                                                   {BrowseCert, m_certFile},
                                                   {BrowseKey, m_keyFile},
                                                   {BrowsePassword, m_passwordFile}};
    // The init capture copies the pointer, so the handler stays valid after this local array is
    // gone.
    for (const auto& [id, field] : browsers)
        connect(Control<QPushButton>(form, id), &QPushButton::clicked, this,
                [this, field = field] { Browse(field); });
    // The address shown may contain the token, so it is rebuilt as soon as the token changes.
    connect(Control<QPushButton>(form, NewToken), &QPushButton::clicked, this, [this] {
        m_token->setText(MakeAccessToken());
        ShowAddress();
    });
    // The usual port follows the encryption until the user sets another.
    connect(m_tls, &QCheckBox::toggled, this, [this](bool tls) {
        // `tls` is the new state, so the port is compared with the usual one of the old state.
        // Switching on turns 1883 into 8883 and switching off turns it back, while 1884 stays in
        // both cases.
        if (m_mqttPort->value() == (tls ? 1883 : 8883))
            m_mqttPort->setValue(tls ? 8883 : 1883);
    });
    for (QCheckBox* box : {m_mqttOn, m_tls, m_httpOn})
        connect(box, &QCheckBox::toggled, this, &CNetworkPage::EnableControls);
    connect(m_address, &QLineEdit::textChanged, this, &CNetworkPage::ShowAddress);
    connect(m_httpPort, &QSpinBox::valueChanged, this, &CNetworkPage::ShowAddress);
    // No handler ran while the fields were filled, so the first enabled state and address are set
    // here.
    EnableControls();
}

// Disabling a field leaves its text in place, so switching a part off and on again loses nothing.
void CNetworkPage::EnableControls()
{
    const bool mqtt = m_mqttOn->isChecked();
    // The list type is spelled out because the widgets are of different classes, from which no
    // common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{m_host, m_mqttPort, m_tls, m_user,
                                                      m_passwordFile, m_prefix, m_discovery})
        w->setEnabled(mqtt);
    // The certificate files count only for an encrypted connection, so they need both switches.
    for (QLineEdit* w : {m_caFile, m_certFile, m_keyFile})
        w->setEnabled(mqtt && m_tls->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{m_address, m_httpPort, m_token})
        w->setEnabled(m_httpOn->isChecked());
    ShowAddress();
}

void CNetworkPage::ShowAddress()
{
    if (!m_httpOn->isChecked()) {
        m_pageAddress->clear();
        return;
    }
    const QString address = m_address->text().trimmed();
    const QString host = address.contains(u':') ? u'[' + address + u']' : address;
    const QString page = QStringLiteral("http://%1:%2/").arg(host).arg(m_httpPort->value());
    m_pageAddress->setText(
        IsLoopbackAddress(address)
            ? FormatString(IdsPageAt, page)
            : FormatString(IdsPageAtWithToken, page + QStringLiteral("?token=") + m_token->text()));
}

void CNetworkPage::Browse(QLineEdit* field)
{
    const QString path =
        QFileDialog::getOpenFileName(this, LoadString(IdsChooseFile), field->text());
    // A cancelled dialog returns an empty path, and the field then keeps its text.
    if (!path.isEmpty())
        field->setText(path);
}

// Always returns false, so Validate can report and leave in one statement. The message box blocks
// until it is closed, and the focus moves to the field after that.
bool CNetworkPage::Refuse(QWidget* field, const QString& message)
{
    QMessageBox::warning(this, QApplication::applicationDisplayName(), message);
    field->setFocus();
    return false;
}

// A part that is switched off is not checked, so it may stay half filled in.
bool CNetworkPage::Validate()
{
    const RemoteSettings s = Values();
    if (s.mqtt.enabled) {
        if (s.mqtt.host.isEmpty())
            return Refuse(m_host, LoadString(IdsNoMqttHost));
        // The two sides differ when exactly one file is given; both or neither will do. The focus
        // goes to the empty one.
        if (s.mqtt.tls && s.mqtt.certFile.isEmpty() != s.mqtt.keyFile.isEmpty())
            return Refuse(s.mqtt.certFile.isEmpty() ? m_certFile : m_keyFile,
                          LoadString(IdsCertificateAndKey));
        // `+` and `#` are MQTT's subscription wildcards and are not allowed in a topic that is
        // published to.
        if (s.mqtt.prefix.contains(u'+') || s.mqtt.prefix.contains(u'#'))
            return Refuse(m_prefix, LoadString(IdsWildcardInPrefix));
        // The file is read only to see that it can be; the password itself is dropped. No file
        // named means nothing to test.
        QByteArray password;
        QString problem;
        if (!s.mqtt.passwordFile.isEmpty() &&
            !ReadPasswordFile(s.mqtt.passwordFile, password, problem))
            return Refuse(m_passwordFile, problem);
    }
    // Only the success of the parse matters here, and the parsed settings are discarded.
    HttpSettings http;
    QString problem;
    if (s.http.enabled &&
        !ParseHttpListen(s.http.address + u':' + QString::number(s.http.port), http, problem))
        return Refuse(m_address, FormatString(IdsBadHttpListen, s.http.address));
    return true;
}

// Switched-off parts are returned with their texts too. Trimming makes a host of blanks count as
// empty, so Validate refuses it.
RemoteSettings CNetworkPage::Values() const
{
    RemoteSettings s;
    s.mqtt.enabled = m_mqttOn->isChecked();
    s.mqtt.host = m_host->text().trimmed();
    s.mqtt.port = m_mqttPort->value();
    s.mqtt.tls = m_tls->isChecked();
    s.mqtt.caFile = m_caFile->text().trimmed();
    s.mqtt.certFile = m_certFile->text().trimmed();
    s.mqtt.keyFile = m_keyFile->text().trimmed();
    s.mqtt.user = m_user->text().trimmed();
    s.mqtt.passwordFile = m_passwordFile->text().trimmed();
    // Placeholder text is not part of text(), so an untouched prefix comes back empty and not as
    // the default one.
    s.mqtt.prefix = m_prefix->text().trimmed();
    s.mqtt.discovery = m_discovery->isChecked();
    s.http.enabled = m_httpOn->isChecked();
    s.http.address = m_address->text().trimmed();
    s.http.port = m_httpPort->value();
    s.http.token = m_token->text();
    return s;
}
