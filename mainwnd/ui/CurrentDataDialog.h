// The Current Data dialog: a list of all active channels with their symbol, name, live value
// and relay state. The owner's live update calls UpdateRow for a channel whose value changed.
#pragma once

#include <QDialog>

class CChannelConfig;
class CChannelSymbols;
class QTreeWidget;
class QTreeWidgetItem;

class CCurrentDataDialog : public QDialog
{
    Q_OBJECT

public:
    // The rows show the configuration's cached values until the first update.
    CCurrentDataDialog(const CChannelConfig& config, const CChannelSymbols& symbols,
                       QWidget* parent = nullptr);

    // Rewrites the value and relay columns of the channel's row; value in the base unit.
    void UpdateRow(int channel, double value);

private:
    void FillRow(QTreeWidgetItem* row, int channel, double value) const;
    void FitColumns();

    const CChannelConfig& m_config;
    QTreeWidget* m_list = nullptr;
};
