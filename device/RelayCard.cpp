// Relay card on the parallel port, reached through ppdev; see RelayCard.h.
#include "device/RelayCard.h"

#include "device/DeviceCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>

#include <linux/ppdev.h>

QString RelayDevicePath(int port)
{
    return QStringLiteral("/dev/parport%1").arg(port - 1);
}

bool WriteRelayByte(int port, std::uint8_t byte)
{
    CDeviceCalls& calls = DeviceCalls();
    const QByteArray path = RelayDevicePath(port).toLocal8Bit();
    const int fd = calls.Open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = false;
    // Claiming the port keeps other programs off it while the byte is latched.
    if (calls.Ioctl(fd, PPCLAIM, nullptr) == 0) {
        written = calls.Ioctl(fd, PPWDATA, &byte) == 0;
        calls.Ioctl(fd, PPRELEASE, nullptr);
    } else if (errno == ENOTTY || errno == EINVAL) {
        // Not a ppdev device (a plain latch file or a FIFO): the byte goes out as written data.
        written = calls.Write(fd, &byte, 1) == 1;
    }
    calls.Close(fd);
    return written;
}
