// The Network page of the Options sheet (dialog 5052): the MQTT broker the live values and
// alarms are published to, and the read-only web page the program serves, with the access
// token the page asks for away from the loopback address.
#pragma once

#include "remote/RemoteSettings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CNetworkPage : public QWidget
{
public:
    // `defaultPrefix` is shown where no topic prefix is set.
    CNetworkPage(const RemoteSettings& settings, const QString& defaultPrefix,
                 QWidget* parent = nullptr);

    // False, after telling the user why and showing the field at fault, when a switched-on
    // part lacks what it needs.
    bool Validate();
    RemoteSettings Values() const;

private:
    void EnableControls();
    void ShowAddress();
    void Browse(QLineEdit* field);
    bool Refuse(QWidget* field, const QString& message);

    QCheckBox* m_mqttOn;
    QLineEdit* m_host;
    QSpinBox* m_mqttPort;
    QCheckBox* m_tls;
    QLineEdit* m_caFile;
    QLineEdit* m_certFile;
    QLineEdit* m_keyFile;
    QLineEdit* m_user;
    QLineEdit* m_passwordFile;
    QLineEdit* m_prefix;
    QCheckBox* m_discovery;
    QCheckBox* m_httpOn;
    QLineEdit* m_address;
    QSpinBox* m_httpPort;
    QLineEdit* m_token;
    QLabel* m_pageAddress;
};
