// The Interface dialog: the serial port of the measuring device and the parallel port of the
// relay card.
#pragma once

#include <QDialog>

class CMeasuringDeviceProxy;
class QComboBox;

class CInterfaceDialog : public QDialog
{
public:
    // `devices` is the folder of the device files (/dev): its ttyUSB* and ttyACM* serial
    // adapters are offered after COM1..COM32, its parport0..3 decide the LPT ports offered.
    CInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect, const QString& devices,
                     QWidget* parent);

    // Shows the dialog; on OK sets the chosen ports on the proxy, reconnecting when the serial
    // port changed and `reconnect` is on. False when that reconnection ended the program.
    bool Run();

private:
    void FillSerialPorts(const QString& devices);
    void FillRelayPorts(const QString& devices);
    bool Apply();

    CMeasuringDeviceProxy& m_proxy;
    bool m_reconnect;
    QComboBox* m_serial = nullptr;
    QComboBox* m_relay = nullptr;
};
