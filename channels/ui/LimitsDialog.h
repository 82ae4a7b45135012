// The Limits and Relais dialog (5034): the upper and lower limit of each channel that is on,
// the relay thresholds around them in the channel's display unit, and the relay the channel
// switches. It edits working values; only ApplyTo (after OK) writes them into a configuration.
#pragma once

#include "channels/LimitsEdit.h"
#include "channels/ValueSteps.h"

#include <QDialog>
#include <optional>

class CAdvScrollBar;
class CChannelConfig;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;

class CLimitsDialog : public QDialog
{
public:
    explicit CLimitsDialog(QWidget* parent = nullptr);

    // Shows the channels of `config` that are on, the first selected. The configuration
    // formats the values and must outlive the dialog.
    void SetConfiguration(const CChannelConfig& config);
    // After OK: the edited values of every shown channel, in the base unit, and the relays.
    void ApplyTo(CChannelConfig& config) const;

    // Refuses a field that holds no number, and stays open on it.
    void accept() override;

private:
    void EnableFields(bool enable);
    void ShowChannel(int row);
    void SelectChannel(int row);
    void TakeTypedValue(int field);
    void TakeScrolledValue(int controlId, int position);
    void ShowValue(int field);
    // The first field the user typed something into that is no number, or -1.
    int FindUnreadableField() const;
    void RefuseField(int field);

    QListWidget* m_channels = nullptr;
    QLineEdit* m_edits[LimitFieldCount] = {};
    CAdvScrollBar* m_bars[LimitFieldCount] = {};
    QLabel* m_units[2] = {};
    QButtonGroup* m_relays = nullptr;

    const CChannelConfig* m_config = nullptr;
    std::optional<CLimitsEdit> m_edit;
    int m_row = -1;
    ValueSteps m_steps;
};

// Runs the dialog on `config`; on OK writes the limits and relays into it and returns true.
// The caller validates, saves and transmits the configuration.
bool RunLimitsDialog(CChannelConfig& config, QWidget* parent);
