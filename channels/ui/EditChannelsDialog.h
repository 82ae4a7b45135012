// The Edit Channels dialog: what each of the 100 channels computes (on or off, name, picture,
// graph options, computation type with its parameters, unit) and the symbol bitmap files. It
// edits a copy of the configuration; OK takes over only a copy whose function channels have
// their argument channels on and depend on each other in no circle.
#pragma once

#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"

#include <QDialog>

class CChannelComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class CEditChannelsDialog : public QDialog
{
public:
    CEditChannelsDialog(const CChannelConfig& source, QWidget* parent);

    // Replaces the working copy by `source` (formulas cloned) and shows channel 0.
    void SetConfiguration(const CChannelConfig& source);
    const CChannelConfig& GetConfiguration() const { return m_config; }

    // Takes the shown channel over and closes only when the dependencies of the function
    // channels hold; otherwise says which channels are at fault and stays open.
    void accept() override;

protected:
    // Space on the channel list switches the current row's channel, as a click on its box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillChoices();
    void FillChannelList();
    void RefreshRow(int ch);
    void ShowStatus();
    void ShowChannel(int ch);
    void ShowTypeGroups();
    void ShowQuantity(Quantity quantity, const QString& unitText);
    void ShowPreviews();
    void FillArgumentLists();
    // Writes the shown values into the channel; false (with a message, the focus on the
    // faulty field and the channel unchanged) when a field cannot be taken over.
    bool StoreChannel();
    bool Refuse(QLineEdit* field, const QString& message, int caret = -1);
    ChannelType ChosenType() const;

    void OnSelectionChanged(QTreeWidgetItem* current);
    // Every change of a row's "On" box (mouse, keyboard, the dialog) reaches the configuration
    // and the status line here.
    void OnOnBoxChanged(QTreeWidgetItem* item, int column);
    void ToggleOnBox(QTreeWidgetItem* item);
    void OnListPressed(QTreeWidgetItem* item, int column);
    void OnListClicked(QTreeWidgetItem* item, int column);
    void OnTypeChosen();
    void OnSensorOrFunctionChosen();
    void OnQuantityChosen();
    void OnCheck();
    void OnDefault();
    void OnBrowse(bool large);
    void SetSymbolFile(bool large, const QString& path);

    CChannelConfig m_config;
    CChannelSymbols m_symbols;
    int m_channel = 0;
    // Set while the dialog itself fills controls, so their change signals edit nothing.
    bool m_showing = false;
    // The row whose "On" column the mouse went down on, and its box then: a click beside the
    // box, which does not toggle it by itself, toggles it on release.
    QTreeWidgetItem* m_pressedItem = nullptr;
    int m_pressedState = 0;

    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QSpinBox* m_symbol = nullptr;
    QLabel* m_smallPreview = nullptr;
    QLabel* m_largePreview = nullptr;
    QCheckBox* m_logScale = nullptr;
    QCheckBox* m_horizontalLines = nullptr;
    QRadioButton* m_types[5] = {};
    QComboBox* m_input = nullptr;
    QLineEdit* m_inputMin = nullptr;
    QLineEdit* m_inputMax = nullptr;
    QLineEdit* m_outputMin = nullptr;
    QLineEdit* m_outputMax = nullptr;
    QComboBox* m_sensor = nullptr;
    QComboBox* m_function = nullptr;
    CChannelComboBox* m_arguments[2] = {};
    QLabel* m_argumentLabels[2] = {};
    QLineEdit* m_formula = nullptr;
    QLineEdit* m_rangeMin = nullptr;
    QLineEdit* m_rangeMax = nullptr;
    QLineEdit* m_resolution = nullptr;
    QComboBox* m_quantity = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_symbolFiles[2] = {}; // small, large
    QLabel* m_status = nullptr;
    QWidget* m_form = nullptr;
};

// Shows the dialog on a copy of `config`; after OK the edited copy is assigned to `config`
// and the result is true.
bool RunEditChannelsDialog(CChannelConfig& config, QWidget* parent);
