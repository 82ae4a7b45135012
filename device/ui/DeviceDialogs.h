// The dialogs of the device link: picking the ports, the answer to a port problem, the
// ambient pressure, and the progress of moving queued readings into the recording.
#pragma once

#include "device/MeasuringDeviceProxy.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// Interface dialog; true when nothing had to be reconnected or the reconnection did not end the
// program.
bool RunInterfaceDialog(CMeasuringDeviceProxy& proxy, bool reconnect, QWidget* parent);

// Communication Problem dialog: the id of the button that closed it; closing the window counts
// as Continue.
ConnectChoice RunCommunicationProblemDialog(QWidget* parent);

// Set Pressure dialog on `pascal`; true and the new value on OK.
bool RunSetPressureDialog(int& pascal, QWidget* parent);

// Transmitting Data Blocks: a modeless progress dialog over `owner` (disables the owner while
// shown). Cancel and Escape only mark the cancellation; the caller closes the dialog.
class CTransmittingDataBlocksDialog : public QDialog
{
public:
    explicit CTransmittingDataBlocksDialog(QWidget* owner);
    ~CTransmittingDataBlocksDialog() override;

    // upper > lower; the position starts at lower.
    void SetRange(int lower, int upper);
    void SetStep(int step);
    void StepIt();
    // Processes the pending events, then tells whether Cancel was pressed since the last test.
    bool TestCancel();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPosition();

    QWidget* m_owner;
    QLabel* m_percent = nullptr;
    QProgressBar* m_bar = nullptr;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    int m_position = 0;
    bool m_cancelled = false;
};
