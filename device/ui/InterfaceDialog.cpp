// The Interface dialog; see InterfaceDialog.h.
#include "device/ui/InterfaceDialog.h"

#include "device/MeasuringDeviceProxy.h"
#include "device/ui/DeviceDialogs.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

constexpr int NumberedSerialPorts = 32; // COM1..COM32
constexpr int ParallelPorts = 4;        // LPT1..LPT4 are /dev/parport0..3

} // namespace

CInterfaceDialog::CInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect,
                                   const QString& devices, QWidget* parent)
    : QDialog(parent), m_proxy(proxy), m_reconnect(reconnect)
{
    QWidget* form = LoadDialogLayout(5013, this);
    m_serial = Control<QComboBox>(form, 1210);
    m_relay = Control<QComboBox>(form, 1211);
    FillSerialPorts(devices);
    FillRelayPorts(devices);
    connect(Control<QPushButton>(form, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(form, 2), &QPushButton::clicked, this, &QDialog::reject);
}

void CInterfaceDialog::FillSerialPorts(const QString& devices)
{
    for (int port = 1; port <= NumberedSerialPorts; ++port)
        m_serial->addItem(QStringLiteral("COM%1").arg(port));
    const QDir folder(devices);
    const QStringList adapters =
        folder.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                         QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : adapters)
        m_serial->addItem(folder.filePath(name));

    const QString device = m_proxy.GetSerialDevice();
    const int port = m_proxy.GetSerialPort();
    if (!device.isEmpty()) {
        // A configured path that is not plugged in now stays the choice until another is made.
        if (m_serial->findText(device) < 0)
            m_serial->addItem(device);
        m_serial->setCurrentIndex(m_serial->findText(device));
    } else {
        m_serial->setCurrentIndex(port >= 1 && port <= NumberedSerialPorts ? port - 1 : 1);
    }
}

void CInterfaceDialog::FillRelayPorts(const QString& devices)
{
    int highest = 0;
    for (int port = 1; port <= ParallelPorts; ++port) {
        if (QFileInfo::exists(QStringLiteral("%1/parport%2").arg(devices).arg(port - 1)))
            highest = port;
    }
    m_relay->addItem(LoadString(5817));
    for (int port = 1; port <= highest; ++port)
        m_relay->addItem(QStringLiteral("LPT%1").arg(port));
    // Preselection covers LPT1..LPT3 only: a stored LPT4 shows as no relay card.
    const int current = m_proxy.GetRelayPort();
    m_relay->setCurrentIndex(current >= 0 && current <= 3 && current <= highest ? current : 0);
}

bool CInterfaceDialog::Run()
{
    if (exec() != QDialog::Accepted)
        return true;
    if (QWidget* owner = parentWidget())
        owner->window()->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool result = Apply();
    QApplication::restoreOverrideCursor();
    return result;
}

bool CInterfaceDialog::Apply()
{
    m_proxy.SetRelayPort(m_relay->currentIndex());
    const int entry = m_serial->currentIndex();
    const bool numbered = entry < NumberedSerialPorts;
    const int port = numbered ? entry + 1 : m_proxy.GetSerialPort();
    const QString device = numbered ? QString() : m_serial->currentText();
    if (port == m_proxy.GetSerialPort() && device == m_proxy.GetSerialDevice())
        return true;
    m_proxy.SetSerialDevice(device);
    return m_proxy.SetSerialPort(port, m_reconnect) != 0;
}

bool RunInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect, QWidget* parent)
{
    return CInterfaceDialog(proxy, reconnect, QStringLiteral("/dev"), parent).Run();
}
