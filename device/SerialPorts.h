// The serial ports as a Linux user knows them, for the Interface dialog: the numbered ports
// COM1..COM32 with the device file each one opens, then the USB and ACM adapters present, by
// their stable names below serial/by-id where the system gives them (so an adapter plugged into
// another socket is found again), else by their device files.
#pragma once

#include <QString>
#include <vector>

inline constexpr int NumberedSerialPorts = 32; // COM1..COM32

struct SerialPortEntry
{
    QString label; // "COM1 (/dev/ttyS0)", or the adapter's device path
    int port = 0;  // 1..32 for a numbered port, 0 for an adapter
    QString path;  // an adapter's device path (Hardware/SerDevice); empty for a numbered port
};

// `devices` is the folder of the device files (/dev; tests give a folder of their own).
std::vector<SerialPortEntry> ListSerialPorts(const QString& devices);
