// The external simulator's handshake; see ExternalSimulator.h.
#include "device/ExternalSimulator.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int CExternalSimulator::Open()
{
    QString directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (directory.isEmpty())
        directory = QDir::tempPath();
    const QByteArray path = (directory + QStringLiteral("/Sylmo-simulator")).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that filled the array would leave no room for the closing zero, which comes from the
    // zeroed address.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return NoExternalSimulator;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return NoExternalSimulator;
    // Connecting is the whole test: no byte is exchanged and the socket is closed at once.
    // IsOpen() therefore stays false after PortOpened, and a simulator that ends later goes
    // unnoticed.
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered ? PortOpened : NoExternalSimulator;
}
