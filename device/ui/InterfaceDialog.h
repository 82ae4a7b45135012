// The Interface dialog: the serial port of the measuring device and the parallel port of the
// relay card.
#pragma once

#include "device/SerialPorts.h"

#include <QDialog>
#include <vector>

class CMeasuringDeviceProxy;
class QComboBox;

class CInterfaceDialog : public QDialog
{
public:
    // `devices` is the folder of the device files (/dev): the serial adapters found there are
    // offered after COM1..COM32, its parport0..3 decide the LPT ports offered.
    CInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect, const QString& devices,
                     QWidget* parent);

    // Shows the dialog; on OK sets the chosen ports on the proxy, reconnecting when the serial
    // port changed and `reconnect` is on. False when that reconnection ended the program.
    bool Run();

    // Takes OK only when the serial entry is a listed port or a device path that exists;
    // otherwise says so and stays open on the entry.
    void accept() override;

private:
    void FillSerialPorts(const QString& devices);
    void FillRelayPorts(const QString& devices);
    // The listed port whose text the serial entry shows, or the device path typed there.
    SerialPortEntry ChosenSerialPort() const;
    bool Apply();

    CMeasuringDeviceProxy& m_proxy;
    bool m_reconnect;
    QComboBox* m_serial = nullptr;
    QComboBox* m_relay = nullptr;
    std::vector<SerialPortEntry> m_serialPorts; // in list order
};
