// Opening a serial device on termios with the model's line settings; see SerialLine.h.
#include "device/SerialLine.h"

#include "device/DeviceCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>

namespace {

speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

// The part of the line settings a port must keep. A pseudo-terminal (a socat link, a network
// bridge) keeps the speed and the stop bits but always reports 8 data bits without parity; the
// 7-bit mask is applied in software and parity is never checked, so that costs nothing.
bool SettingsKept(const termios& wanted, const termios& kept, bool pseudoTerminal)
{
    const tcflag_t compared = pseudoTerminal ? CSTOPB : (CSIZE | PARENB | PARODD | CSTOPB);
    return cfgetispeed(&kept) == cfgetispeed(&wanted) &&
           cfgetospeed(&kept) == cfgetospeed(&wanted) &&
           (kept.c_cflag & compared) == (wanted.c_cflag & compared);
}

} // namespace

int OpenSerialLine(const QByteArray& path, const DeviceModel& model, int* fd)
{
    CDeviceCalls& calls = DeviceCalls();
    *fd = calls.Open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return PortNotOpened;
    if (calls.Ioctl(*fd, TIOCEXCL, nullptr) != 0)
        return PortNotOpened;
    termios settings{};
    // Linux has fixed driver queues; a device that is no terminal fails here instead.
    if (calls.TcGetAttr(*fd, &settings) != 0)
        return PortQueuesRejected;
    calls.TcFlush(*fd, TCIOFLUSH);
    // Only a pseudo-terminal has no modem lines (ENOTTY); a port that refuses them otherwise
    // cannot be set up for the device.
    int modemLines = 0;
    const bool pseudoTerminal = calls.Ioctl(*fd, TIOCMGET, &modemLines) != 0;
    if (pseudoTerminal && errno != ENOTTY)
        return PortSettingsNotApplied;
    const speed_t speed = SpeedOf(model.baudRate);
    if (speed == B0) {
        errno = EINVAL;
        return PortSettingsRejected;
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | (model.dataBits == 7 ? CS7 : CS8);
    if (model.parity == 1)
        settings.c_cflag |= PARENB | PARODD;
    if (model.stopBits == 2)
        settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    // The C library reads the settings back and calls a dropped character size EINVAL when
    // nothing else changed, which is every open of a pseudo-terminal after the first; what
    // the port kept is compared below instead.
    if (calls.TcSetAttr(*fd, &settings) != 0 && !(pseudoTerminal && errno == EINVAL))
        return PortSettingsNotApplied;
    termios kept{};
    if (calls.TcGetAttr(*fd, &kept) != 0)
        return PortSettingsNotApplied;
    if (!SettingsKept(settings, kept, pseudoTerminal)) {
        errno = EINVAL;
        return PortSettingsNotApplied;
    }
    if (pseudoTerminal)
        return PortOpened;
    modemLines &= ~(TIOCM_DTR | TIOCM_RTS);
    if (model.dtrControl == 1)
        modemLines |= TIOCM_DTR;
    if (model.rtsControl == 1)
        modemLines |= TIOCM_RTS;
    if (calls.Ioctl(*fd, TIOCMSET, &modemLines) != 0)
        return PortSettingsNotApplied;
    return PortOpened;
}
