// The serial ports offered to the user; see SerialPorts.h.
#include "device/SerialPorts.h"

#include "device/SerialLink.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

std::vector<SerialPortEntry> ListSerialPorts(const QString& devices)
{
    std::vector<SerialPortEntry> ports;
    for (int port = 1; port <= NumberedSerialPorts; ++port)
        ports.push_back(
            {QStringLiteral("COM%1 (%2)").arg(port).arg(CSerialLink::DefaultDevicePath(port)), port,
             QString()});

    // An adapter with a stable name is offered by it alone, not also by its device file.
    const QDir stable(devices + QStringLiteral("/serial/by-id"));
    QSet<QString> named;
    for (const QString& name : stable.entryList(QDir::System | QDir::Files, QDir::Name)) {
        const QString path = stable.filePath(name);
        named.insert(QFileInfo(path).canonicalFilePath());
        ports.push_back({path, 0, path});
    }
    const QDir folder(devices);
    for (const QString& name :
         folder.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                          QDir::System | QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (!named.contains(QFileInfo(path).canonicalFilePath()))
            ports.push_back({path, 0, path});
    }
    return ports;
}
