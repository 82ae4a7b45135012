// Opening a serial device for the device model's line settings (speed, character size,
// parity, stop bits, modem lines), exclusively and without waiting. Used when the port opens
// and again whenever the reader finds a device that went away. Any thread; calls go through
// the device seam.
#pragma once

#include "device/DeviceModel.h"
#include "device/FrameSource.h"

#include <QByteArray>

// Opens `path` with the model's line settings; a SerialOpenResult, with errno telling why it
// failed. The descriptor is stored in *fd as soon as the device is open, also when a setting
// is refused afterwards: the caller closes it.
int OpenSerialLine(const QByteArray& path, const DeviceModel& model, int* fd);
