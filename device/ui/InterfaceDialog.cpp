// The Interface dialog; see InterfaceDialog.h.
#include "device/ui/InterfaceDialog.h"

#include "ResourceIds.h"
#include "device/MeasuringDeviceProxy.h"
#include "device/ui/DeviceDialogs.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

// Lets the user pick a serial port and a relay port and hands both to the proxy. The constructor
// fills the two combo boxes from the device folder and preselects what the proxy holds; Run shows
// the dialog, accept keeps it open on an unusable serial entry, and Apply writes to the proxy only
// after acceptance. The serial box and m_serialPorts must keep the same order, because an item's
// index finds its entry.
constexpr int ParallelPorts = 4; // LPT1..LPT4 are /dev/parport0..3

} // namespace

CInterfaceDialog::CInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect,
                                   const QString& devices, QWidget* parent)
    : QDialog(parent), m_proxy(proxy), m_reconnect(reconnect)
{
    QWidget* form = LoadDialogLayout(IddInterface, this);
    m_serial = Control<QComboBox>(form, IdcInterfaceSerial);
    m_relay = Control<QComboBox>(form, IdcInterfaceRelay);
    FillSerialPorts(devices);
    FillRelayPorts(devices);
    connect(Control<QPushButton>(form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this, &QDialog::reject);
}

void CInterfaceDialog::FillSerialPorts(const QString& devices)
{
    // A port the list does not know (a socat link, a network bridge) can be typed as a path.
    m_serial->setEditable(true);
    // Otherwise Enter on typed text would add an item that has no entry in m_serialPorts.
    m_serial->setInsertPolicy(QComboBox::NoInsert);
    m_serialPorts = ListSerialPorts(devices);
    const QString device = m_proxy.GetSerialDevice();
    const int port = m_proxy.GetSerialPort();
    // Port n sits at index n - 1, so a stored 5 selects index 4; a number outside 1..32 selects
    // index 1, COM2.
    int current = port >= 1 && port <= NumberedSerialPorts ? port - 1 : 1;
    if (!device.isEmpty()) {
        const auto listed =
            std::find_if(m_serialPorts.begin(), m_serialPorts.end(),
                         [&](const SerialPortEntry& entry) { return entry.path == device; });
        // With no match this equals the list's size, the index that the entry appended below
        // takes. It is computed before push_back, which may invalidate the iterator.
        current = static_cast<int>(listed - m_serialPorts.begin());
        // A configured path that is not plugged in now stays the choice until another is made.
        if (listed == m_serialPorts.end())
            m_serialPorts.push_back({device, 0, device});
    }
    for (const SerialPortEntry& entry : m_serialPorts)
        m_serial->addItem(entry.label);
    m_serial->setCurrentIndex(current);
}

void CInterfaceDialog::FillRelayPorts(const QString& devices)
{
    // The highest port found sets the length of the list: parport0 and parport2 alone still give
    // LPT1..LPT3. Without gaps, an item's index is its LPT number, and 0 means no card.
    int highest = 0;
    for (int port = 1; port <= ParallelPorts; ++port) {
        if (QFileInfo::exists(QStringLiteral("%1/parport%2").arg(devices).arg(port - 1)))
            highest = port;
    }
    m_relay->addItem(LoadString(IdsNoRelaisCard));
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

SerialPortEntry CInterfaceDialog::ChosenSerialPort() const
{
    const QString text = m_serial->currentText().trimmed();
    // Typing does not move the current index, so the entry is looked up by its text.
    const int listed = m_serial->findText(text);
    if (listed >= 0)
        return m_serialPorts[static_cast<std::size_t>(listed)];
    return {text, 0, text};
}

void CInterfaceDialog::accept()
{
    const SerialPortEntry chosen = ChosenSerialPort();
    // Numbered ports pass unchecked; a path must be absolute and exist now, so a listed adapter
    // that has been unplugged is refused too.
    if (chosen.port == 0 &&
        !(QFileInfo(chosen.path).isAbsolute() && QFileInfo::exists(chosen.path))) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             FormatString(IdsSerialDeviceMissing, chosen.path));
        m_serial->setFocus();
        m_serial->lineEdit()->selectAll();
        return;
    }
    QDialog::accept();
}

bool CInterfaceDialog::Apply()
{
    m_proxy.SetRelayPort(m_relay->currentIndex());
    const SerialPortEntry chosen = ChosenSerialPort();
    // An adapter has port 0, so the proxy's port number is kept and only the path differs; a
    // numbered port has an empty path, which clears the stored device.
    const int port = chosen.port > 0 ? chosen.port : m_proxy.GetSerialPort();
    const QString& device = chosen.path;
    if (port == m_proxy.GetSerialPort() && device == m_proxy.GetSerialDevice())
        return true;
    // Set before SetSerialPort, which may reconnect and needs the new device in place.
    m_proxy.SetSerialDevice(device);
    return m_proxy.SetSerialPort(port, m_reconnect) != 0;
}

bool RunInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect, QWidget* parent)
{
    return CInterfaceDialog(proxy, reconnect, QStringLiteral("/dev"), parent).Run();
}
