// The Edit Channels dialog; see EditChannelsDialog.h.
#include "channels/ui/EditChannelsDialog.h"

#include "ResourceIds.h"
#include "channels/ChannelEditing.h"
#include "channels/PredefinedFunctions.h"
#include "channels/Units.h"
#include "channels/ui/ChannelControls.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVarLengthArray>
#include <optional>

namespace {

// Position k ties a radio button to its type: m_types[k] is the control of TypeButtons[k], both
// when a channel is shown and when ChosenType reads the choice.
struct TypeButton
{
    int id;
    ChannelType type;
};
// In the order of the radio group.
constexpr TypeButton TypeButtons[5] = {
    {IdcEditChannelsImmediateValue, ChannelType::ImmediateValue},
    {IdcEditChannelsLinearInterpolation, ChannelType::LinearInterpolation},
    {IdcEditChannelsStandardSensor, ChannelType::StandardSensor},
    {IdcEditChannelsPredefinedFunction, ChannelType::PredefinedFunction},
    {IdcEditChannelsFormulaType, ChannelType::Formula},
};

// Both bounds are inclusive. FillChoices casts each number between them to a SensorType, so the
// range must stay without gaps.
constexpr int FirstSensor = int(SensorType::HygroTemperature);
constexpr int LastSensor = int(SensorType::DescribedInput);
// These are the column numbers of the tree, so the header labels set in the constructor must keep
// the same order.
enum Column
{
    NumberColumn,
    OnColumn,
    NameColumn,
};

// Twelve significant digits hide the rounding noise of doubles: 0.1 + 0.2 shows as 0.3.
// StoreChannel reads the numbers back from this text, so digits beyond the twelfth do not survive
// storing.
QString NumberText(double value)
{
    return QLocale().toString(value, 'g', 12);
}

// A number as the user's locale writes it, or as written in C.
std::optional<double> ParseNumber(const QString& text)
{
    // The user's locale goes first and C is only the fallback. Where the comma is the decimal sign
    // and the point groups digits, "1.500" is therefore 1500, while "1.5" is no valid grouping and
    // is read as one and a half by the second attempt.
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Same order of locales as ParseNumber, but a fraction such as "2.5" fails and gives no value, so
// the caller can refuse it instead of rounding it silently.
std::optional<qint64> ParseWholeNumber(const QString& text)
{
    bool ok = false;
    qint64 value = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toLongLong(text.trimmed(), &ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

// Works on a copy of `source`, so Cancel needs no undo. The copy must exist before FillChoices
// asks it for its inputs, and the controls must be looked up before anything is filled or
// connected.
CEditChannelsDialog::CEditChannelsDialog(const CChannelConfig& source, QWidget* parent)
    : QDialog(parent), m_config(source)
{
    m_form = LoadDialogLayout(IddEditChannels, this);
    m_list = Control<QTreeWidget>(m_form, IdcEditChannelsList);
    m_name = Control<QLineEdit>(m_form, IdcEditChannelsName);
    m_symbol = Control<QSpinBox>(m_form, IdcEditChannelsSymbol);
    m_smallPreview = Control<QLabel>(m_form, IdcEditChannelsSmallPreview);
    m_largePreview = Control<QLabel>(m_form, IdcEditChannelsLargePreview);
    m_logScale = Control<QCheckBox>(m_form, IdcEditChannelsLogScale);
    m_horizontalLines = Control<QCheckBox>(m_form, IdcEditChannelsHorizontalLines);
    for (int k = 0; k < 5; ++k)
        m_types[k] = Control<QRadioButton>(m_form, TypeButtons[k].id);
    m_input = Control<QComboBox>(m_form, IdcEditChannelsInput);
    m_inputMin = Control<QLineEdit>(m_form, IdcEditChannelsInputMin);
    m_inputMax = Control<QLineEdit>(m_form, IdcEditChannelsInputMax);
    m_outputMin = Control<QLineEdit>(m_form, IdcEditChannelsOutputMin);
    m_outputMax = Control<QLineEdit>(m_form, IdcEditChannelsOutputMax);
    m_sensor = Control<QComboBox>(m_form, IdcEditChannelsSensor);
    m_function = Control<QComboBox>(m_form, IdcEditChannelsFunction);
    m_arguments[0] = Control<CChannelComboBox>(m_form, IdcEditChannelsFirstArgument);
    m_arguments[1] = Control<CChannelComboBox>(m_form, IdcEditChannelsSecondArgument);
    m_argumentLabels[0] = Control<QLabel>(m_form, IdcEditChannelsFirstArgumentLabel);
    m_argumentLabels[1] = Control<QLabel>(m_form, IdcEditChannelsSecondArgumentLabel);
    m_formula = Control<QLineEdit>(m_form, IdcEditChannelsFormula);
    m_rangeMin = Control<QLineEdit>(m_form, IdcEditChannelsRangeMin);
    m_rangeMax = Control<QLineEdit>(m_form, IdcEditChannelsRangeMax);
    m_resolution = Control<QLineEdit>(m_form, IdcEditChannelsResolution);
    m_quantity = Control<QComboBox>(m_form, IdcEditChannelsQuantity);
    m_unit = Control<QComboBox>(m_form, IdcEditChannelsUnit);
    m_symbolFiles[0] = Control<QLineEdit>(m_form, IdcEditChannelsLargeSymbolFile);
    m_symbolFiles[1] = Control<QLineEdit>(m_form, IdcEditChannelsSmallSymbolFile);
    m_status = Control<QLabel>(m_form, IdcEditChannelsStatus);

    m_list->setHeaderLabels(
        {LoadString(IdsNumberColumn), LoadString(IdsOnColumn), LoadString(IdsName)});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    // Runs before the signals are connected: the first entry added to a combo box becomes current
    // and would otherwise call the handlers for a channel that is not shown yet.
    FillChoices();

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelectionChanged(current); });
    connect(m_list, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { OnOnBoxChanged(item, column); });
    connect(m_list, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int column) { OnListPressed(item, column); });
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) { OnListClicked(item, column); });
    // Key presses go to the list itself, so the filter sees Space before the tree handles it.
    m_list->installEventFilter(this);
    // A switch of type toggles two buttons, the old one off and the new one on. Reacting only to
    // the latter updates the groups once.
    for (QRadioButton* button : m_types)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnTypeChosen();
        });
    connect(m_sensor, &QComboBox::currentIndexChanged, this,
            [this] { OnSensorOrFunctionChosen(); });
    connect(m_function, &QComboBox::currentIndexChanged, this,
            [this] { OnSensorOrFunctionChosen(); });
    connect(m_quantity, &QComboBox::currentIndexChanged, this, [this] { OnQuantityChosen(); });
    // This handler needs no m_showing test, as it only draws what the spin box holds and changes
    // no other field.
    connect(m_symbol, &QSpinBox::valueChanged, this, [this] { ShowPreviews(); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsCheck), &QPushButton::clicked, this,
            [this] { OnCheck(); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsDefault), &QPushButton::clicked, this,
            [this] { OnDefault(); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsBrowseLarge), &QPushButton::clicked, this,
            [this] { OnBrowse(true); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsBrowseSmall), &QPushButton::clicked, this,
            [this] { OnBrowse(false); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsClearLarge), &QPushButton::clicked, this,
            [this] { SetSymbolFile(true, QString()); });
    connect(Control<QPushButton>(m_form, IdcEditChannelsClearSmall), &QPushButton::clicked, this,
            [this] { SetSymbolFile(false, QString()); });
    // accept is virtual, so the button reaches the override at the end of this class, which stores
    // and checks before it closes the dialog.
    connect(Control<QPushButton>(m_form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(m_form, IdcCancel), &QPushButton::clicked, this, &QDialog::reject);

    SetConfiguration(source);
}

// Replaces the edited configuration and rebuilds everything that depends on it. The pictures are
// loaded before the argument lists, whose entries carry them, and ShowChannel comes last because
// it selects entries in lists that must be filled by then.
void CEditChannelsDialog::SetConfiguration(const CChannelConfig& source)
{
    // OnDefault passes m_config itself, which needs no copy onto itself.
    if (&source != &m_config)
        m_config = source;
    m_config.LoadSymbolBitmaps();
    m_symbols.Load(m_config);
    m_symbolFiles[0]->setText(m_config.GetSmallSymbolFile());
    m_symbolFiles[1]->setText(m_config.GetLargeSymbolFile());
    FillChannelList();
    FillArgumentLists();
    ShowStatus();
    // The fields are overwritten without StoreChannel, so typing not yet stored is dropped along
    // with the old configuration.
    ShowChannel(0);
}

// Fills the lists that stay the same for every channel. Inputs and quantities are later identified
// by their position, so their entries must start at 0 and follow the numbering without gaps.
void CEditChannelsDialog::FillChoices()
{
    for (int input = 0; input < m_config.InputCount(); ++input) {
        QString name;
        m_config.GetInputName(input, &name);
        // Input 3 named "Oil" reads "3 (Oil)", without a name just "3". The name is inserted last,
        // so a percent sign in it is not taken for a placeholder.
        m_input->addItem(name.isEmpty() ? QString::number(input)
                                        : QStringLiteral("%1 (%2)").arg(input).arg(name));
    }
    // The list starts at FirstSensor, so a row is not the enum value; the value is kept as item
    // data and found again with findData.
    for (int sensor = FirstSensor; sensor <= LastSensor; ++sensor)
        m_sensor->addItem(SensorTypeText(SensorType(sensor)), sensor);
    for (int id = 0; id < PredefinedFunctionCount; ++id) {
        QString name;
        GetFunctionInfo(PredefinedFunctionId(id), &name, nullptr, nullptr);
        m_function->addItem(name, id);
    }
    for (int quantity = 0; quantity < QuantityCount; ++quantity)
        m_quantity->addItem(LoadString(GetQuantityName(Quantity(quantity), nullptr)));
}

void CEditChannelsDialog::FillChannelList()
{
    // Keeps OnSelectionChanged from storing the shown fields into the configuration should the
    // current item change while the rows are rebuilt.
    m_showing = true;
    // Points to one of the rows that clear() is about to delete.
    m_pressedItem = nullptr;
    m_list->clear();
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(NumberColumn, QString::number(ch));
        item->setTextAlignment(NumberColumn, Qt::AlignRight | Qt::AlignVCenter);
        // The item was created with the list as its parent, so it is already row `ch` when
        // RefreshRow looks it up. Row number and channel number are equal throughout the dialog,
        // which is why the list must not be sorted.
        RefreshRow(ch);
    }
    m_showing = false;
}

// Also called while the signals are live, from StoreChannel. Setting the mark then does no harm:
// it is taken from the configuration, and OnOnBoxChanged ignores a state that agrees with it.
void CEditChannelsDialog::RefreshRow(int ch)
{
    QTreeWidgetItem* item = m_list->topLevelItem(ch);
    // The mark is a check box: the box itself, a click anywhere in its column and Space on the
    // row toggle it, and its change switches the channel (OnOnBoxChanged).
    item->setCheckState(OnColumn, m_config.IsChannelOn(ch) ? Qt::Checked : Qt::Unchecked);
    item->setText(NameColumn, m_config.GetChannelName(ch));
}

void CEditChannelsDialog::FillArgumentLists()
{
    QList<int> channels;
    for (int ch = 0; ch < ChannelCount; ++ch)
        channels << ch;
    const bool showing = m_showing;
    m_showing = true;
    for (CChannelComboBox* list : m_arguments) {
        // SetChannels empties the list, so the chosen channel is remembered and selected again. On
        // the first filling there is none, -1 is not listed, and the list stays without a
        // selection until ShowChannel.
        const int current = list->CurrentChannel();
        list->SetChannels(m_config, m_symbols, channels);
        list->SetCurrentChannel(current);
    }
    m_showing = showing;
}

void CEditChannelsDialog::ShowStatus()
{
    // Only the returned count is used; the flags are just the buffer the call asks for. Up to 256
    // inputs it stays on the stack.
    QVarLengthArray<bool, 256> used(m_config.InputCount());
    const int inputs = m_config.GetUsedInputCount(used.data());
    m_status->setText(FormatString(IdsActiveChannelsTransmitted,
                                   QString::number(m_config.GetActiveChannelCount()),
                                   QString::number(inputs)));
}

// Copies channel `ch` from the configuration into the fields, discarding what they held, so a
// caller that wants to keep the edits runs StoreChannel first. m_showing silences the handlers
// meanwhile; otherwise selecting the row would store half-filled fields.
void CEditChannelsDialog::ShowChannel(int ch)
{
    m_showing = true;
    // Set early because ShowQuantity further down takes the resolution of m_channel to choose the
    // units.
    m_channel = ch;
    const ChannelRecord& r = *m_config.Record(ch);
    m_list->setCurrentItem(m_list->topLevelItem(ch));
    m_name->setText(m_config.GetChannelName(ch));
    m_symbol->setValue(r.symbolIndex);
    m_logScale->setChecked(r.logScale != 0);
    m_horizontalLines->setChecked(r.horizontalLines != 0);
    // A raw-scaled channel computes like a linear interpolation, which is what it is offered as.
    const ChannelType shown =
        r.type == ChannelType::RawScaled ? ChannelType::LinearInterpolation : r.type;
    for (int k = 0; k < 5; ++k)
        m_types[k]->setChecked(TypeButtons[k].type == shown);
    m_input->setCurrentIndex(r.input);
    // StoreChannel accepts only whole numbers for the input limits, so they are shown as such: 0.6
    // appears as 1.
    m_inputMin->setText(QLocale().toString(qRound64(r.inputMin)));
    m_inputMax->setText(QLocale().toString(qRound64(r.inputMax)));
    m_outputMin->setText(NumberText(r.outputMin));
    m_outputMax->setText(NumberText(r.outputMax));
    m_sensor->setCurrentIndex(m_sensor->findData(int(r.sensorType)));
    m_function->setCurrentIndex(m_function->findData(int(r.function)));
    m_arguments[0]->SetCurrentChannel(r.arguments[0]);
    m_arguments[1]->SetCurrentChannel(r.arguments[1]);
    // A channel without a formula has a null pointer here and shows an empty field.
    const FormulaTree* formula = m_config.GetFormula(ch);
    m_formula->setText(formula ? formula->GetText(false) : QString());
    m_rangeMin->setText(NumberText(r.rangeMin));
    m_rangeMax->setText(NumberText(r.rangeMax));
    m_resolution->setText(NumberText(r.resolution));
    ShowQuantity(r.quantity, m_config.GetUnitSymbol(ch));
    // The radio buttons and the function list were set with their handlers silenced, so the groups
    // have to be brought in line here, after both.
    ShowTypeGroups();
    // The spin box sends no signal when the new channel has the same picture number as the last
    // one, so the previews are drawn explicitly.
    ShowPreviews();
    m_showing = false;
}

// RawScaled has no button and is not returned. ImmediateValue is the answer when no button is
// checked.
ChannelType CEditChannelsDialog::ChosenType() const
{
    for (int k = 0; k < 5; ++k)
        if (m_types[k]->isChecked())
            return TypeButtons[k].type;
    return ChannelType::ImmediateValue;
}

// Shows the groups that matter for the checked type and hides the others: a standard sensor, for
// instance, has its input and sensor groups and nothing else. Hidden fields keep their content,
// and StoreChannel still reads several of them.
void CEditChannelsDialog::ShowTypeGroups()
{
    const ChannelType type = ChosenType();
    const auto show = [this](const char* group, bool visible) {
        // The names must match the group boxes of the dialog layout, as the result of the search
        // is used directly.
        m_form->findChild<QGroupBox*>(QLatin1String(group))->setVisible(visible);
    };
    show("inputGroup", type == ChannelType::ImmediateValue ||
                           type == ChannelType::LinearInterpolation ||
                           type == ChannelType::StandardSensor);
    show("rangeGroup", type == ChannelType::LinearInterpolation);
    show("sensorGroup", type == ChannelType::StandardSensor);
    show("functionGroup", type == ChannelType::PredefinedFunction);
    show("formulaGroup", type == ChannelType::Formula);
    show("unitGroup", type == ChannelType::LinearInterpolation || type == ChannelType::Formula);

    int count = 0;
    QStringList labels;
    GetFunctionInfo(PredefinedFunctionId(m_function->currentData().toInt()), nullptr, &count,
                    &labels);
    // The chosen function decides how many arguments appear: with a count of 1 the first list is
    // visible and the second hidden. This is done for every type, as the lists lie in a group that
    // is hidden when no function is wanted.
    for (int j = 0; j < 2; ++j) {
        m_argumentLabels[j]->setVisible(j < count);
        m_arguments[j]->setVisible(j < count);
        if (j < labels.size())
            m_argumentLabels[j]->setText(labels[j]);
    }
}

// Selects a quantity and rebuilds the unit list for it. Setting the index fires OnQuantityChosen,
// which would come back here with an empty unit text, so m_showing is raised. It is restored
// rather than cleared because ShowChannel calls this in the middle of its own update.
void CEditChannelsDialog::ShowQuantity(Quantity quantity, const QString& unitText)
{
    const bool showing = m_showing;
    m_showing = true;
    m_quantity->setCurrentIndex(int(quantity));
    m_unit->clear();
    // Only the user-defined quantity takes a unit text of the user's own.
    const bool own = quantity == Quantity::UserDefined;
    // Must precede setEditText, which needs the line edit of an editable box. The text in turn is
    // set after addItems, since the first entry added would replace it.
    m_unit->setEditable(own);
    // The resolution is the stored one of the shown channel, not a number just typed into the
    // resolution field.
    m_unit->addItems(UnitSymbolsOfQuantity(quantity, m_config.GetResolution(m_channel)));
    if (own)
        m_unit->setEditText(unitText);
    else
        m_unit->setCurrentIndex(std::max(0, m_unit->findText(unitText)));
    m_showing = showing;
}

void CEditChannelsDialog::ShowPreviews()
{
    // A number beyond the strip gives an empty pixmap, which leaves the label blank.
    m_smallPreview->setPixmap(m_symbols.Symbol(m_symbol->value(), false));
    m_largePreview->setPixmap(m_symbols.Symbol(m_symbol->value(), true));
}

// Reports a field that cannot be stored and puts the user into it, at `caret` or, when that is
// negative, with the whole text selected for retyping. The result is always false, so StoreChannel
// can return it directly.
bool CEditChannelsDialog::Refuse(QLineEdit* field, const QString& message, int caret)
{
    QMessageBox::warning(this, QApplication::applicationDisplayName(), message);
    field->setFocus();
    if (caret >= 0)
        field->setCursorPosition(caret);
    else
        field->selectAll();
    return false;
}

// Moves the fields into the configuration; it runs before another channel is shown, on Check and
// on OK. A false result means that the user has been told and sent to the field, so the caller
// must stay on this channel.
bool CEditChannelsDialog::StoreChannel()
{
    // The channel shown, not the current row: when the user picks another row, the list has
    // already moved on while the fields still belong to the old channel.
    const int ch = m_channel;
    const ChannelType type = ChosenType();

    // Everything is checked before anything is written, so a refused field changes nothing.
    double scaling[4] = {};
    if (type == ChannelType::LinearInterpolation) {
        QLineEdit* whole[2] = {m_inputMin, m_inputMax};
        for (int k = 0; k < 2; ++k) {
            const std::optional<qint64> value = ParseWholeNumber(whole[k]->text());
            if (!value)
                return Refuse(whole[k], LoadString(IdsPleaseEnterInteger));
            // The array holds the input limits at 0 and 1 and the output limits at 2 and 3, the
            // order in which SetLinearScaling receives them.
            scaling[k] = double(*value);
        }
        // Equal limits are refused too. The output limits are not compared, so a falling line such
        // as 100 down to 0 is allowed.
        if (scaling[0] >= scaling[1])
            return Refuse(m_inputMin, LoadString(IdsMinimumNotBelowMaximum));
        QLineEdit* output[2] = {m_outputMin, m_outputMax};
        for (int k = 0; k < 2; ++k) {
            const std::optional<double> value = ParseNumber(output[k]->text());
            if (!value)
                return Refuse(output[k], LoadString(IdsPleaseEnterNumber));
            scaling[2 + k] = *value;
        }
    }
    double range[3] = {};
    // The old formula is discarded and any text that is not empty is compiled,
    // whatever the type; a formula channel with an empty text gets the formula "0".
    const QString formulaText = m_formula->text().trimmed();
    const bool storeFormula = type == ChannelType::Formula || !formulaText.isEmpty();
    FormulaTree formula;
    if (type == ChannelType::Formula) {
        QLineEdit* fields[3] = {m_rangeMin, m_rangeMax, m_resolution};
        for (int k = 0; k < 3; ++k) {
            const std::optional<double> value = ParseNumber(fields[k]->text());
            if (!value)
                return Refuse(fields[k], LoadString(IdsPleaseEnterNumber));
            range[k] = *value;
        }
        if (range[0] >= range[1])
            return Refuse(m_rangeMin, LoadString(IdsMinimumNotBelowMaximum));
        if (range[2] <= 0)
            return Refuse(m_resolution, LoadString(IdsResolutionNotPositive));
    }
    if (storeFormula) {
        // Only a trial, to find errors before the first write; the configuration is given the text
        // later, not this tree.
        const FormulaCompileResult compiled =
            formula.Compile(formulaText.isEmpty() ? QStringLiteral("0") : formulaText);
        if (!compiled.ok)
            return Refuse(m_formula,
                          FormatString(IdsFormulaError, FormulaTree::ErrorText(compiled.error)),
                          compiled.position);
    }

    if (m_name->text() != m_config.GetChannelName(ch)) {
        m_config.SetChannelName(ch, m_name->text());
        RefreshRow(ch);
    }
    // Comes before the formula is set, because a change of type discards the formula. A raw-scaled
    // channel was shown as a linear interpolation and is stored as one from here on.
    m_config.SetChannelType(ch, type);
    // An empty selection has index -1 and is stored as input 0; the arguments below are held to
    // channel 0 in the same way.
    m_config.SetInputIndex(ch, std::max(0, m_input->currentIndex()));
    if (type == ChannelType::LinearInterpolation)
        m_config.SetLinearScaling(ch, scaling[0], scaling[1], scaling[2], scaling[3]);
    m_config.SetSensorType(ch, SensorType(m_sensor->currentData().toInt()));
    const int arguments[2] = {std::max(0, m_arguments[0]->CurrentChannel()),
                              std::max(0, m_arguments[1]->CurrentChannel())};
    m_config.SetFunction(ch, PredefinedFunctionId(m_function->currentData().toInt()), arguments);
    // Another type has discarded the formula already (SetChannelType).
    if (storeFormula)
        m_config.SetFormula(ch, m_formula->text());
    if (type == ChannelType::Formula)
        m_config.SetMeasuringRange(ch, range[0], range[1], range[2]);
    m_config.SetSymbolIndex(ch, m_symbol->value());
    m_config.SetLogScale(ch, m_logScale->isChecked());
    m_config.SetHorizontalLines(ch, m_horizontalLines->isChecked());
    // Setting the quantity chooses its unit anew, so an unchanged quantity keeps the unit
    // the user chose for the channel.
    const auto quantity = Quantity(m_quantity->currentIndex());
    const QString unitText = m_unit->currentText();
    if (quantity != m_config.GetQuantity(ch) ||
        (quantity == Quantity::UserDefined && unitText != m_config.GetUnitSymbol(ch)))
        m_config.SetQuantity(ch, quantity, unitText);
    ShowStatus();
    return true;
}

// Leaving a channel stores it, so the user can go through the list without pressing Check. The
// configuration is still the dialog's copy, and Cancel discards these changes too.
void CEditChannelsDialog::OnSelectionChanged(QTreeWidgetItem* current)
{
    if (m_showing || current == nullptr)
        return;
    const int ch = m_list->indexOfTopLevelItem(current);
    if (ch == m_channel)
        return;
    if (!StoreChannel()) {
        // The shown channel has a field to correct first: stay on it.
        m_showing = true;
        // Moving back changes the current item once more; with m_showing set, that nested call
        // returns at once instead of storing and refusing again.
        m_list->setCurrentItem(m_list->topLevelItem(m_channel));
        m_showing = false;
        return;
    }
    // The stored channel may have a new name, which the argument lists display. They are refilled
    // before ShowChannel selects the next channel's arguments in them.
    FillArgumentLists();
    ShowChannel(ch);
}

// The one place where a mark reaches the configuration, whether it came from the box, a click
// beside it or Space. It takes effect at once and does not wait for StoreChannel.
void CEditChannelsDialog::OnOnBoxChanged(QTreeWidgetItem* item, int column)
{
    if (column != OnColumn || item == nullptr)
        return;
    const int ch = m_list->indexOfTopLevelItem(item);
    const bool on = item->checkState(OnColumn) == Qt::Checked;
    // The signal also comes when RefreshRow sets the mark from the configuration. Both then agree
    // and there is nothing to do.
    if (ch < 0 || on == m_config.IsChannelOn(ch))
        return;
    m_config.SetChannelOn(ch, on);
    ShowStatus();
}

// Changes only the mark; the itemChanged signal this causes lets OnOnBoxChanged switch the
// channel.
void CEditChannelsDialog::ToggleOnBox(QTreeWidgetItem* item)
{
    if (item != nullptr)
        item->setCheckState(OnColumn, item->checkState(OnColumn) == Qt::Checked ? Qt::Unchecked
                                                                                : Qt::Checked);
}

// Remembers the mark as it was before the button is released, so that OnListClicked can tell
// whether the tree has toggled it. A press in another column forgets the item.
void CEditChannelsDialog::OnListPressed(QTreeWidgetItem* item, int column)
{
    m_pressedItem = column == OnColumn ? item : nullptr;
    if (m_pressedItem != nullptr)
        m_pressedState = item->checkState(OnColumn);
}

void CEditChannelsDialog::OnListClicked(QTreeWidgetItem* item, int column)
{
    // A click on the box has toggled it already; one beside it toggles it here.
    const bool besideTheBox =
        column == OnColumn && item == m_pressedItem && item->checkState(OnColumn) == m_pressedState;
    // Each press serves one click, so a later click without its own press in this column finds no
    // match.
    m_pressedItem = nullptr;
    if (besideTheBox)
        ToggleOnBox(item);
}

// Makes Space work on the whole row, whichever column is current. Returning true keeps the key
// from the tree, which would toggle the box a second time when the mark's column is current. With
// a modifier held, the key goes through unchanged.
bool CEditChannelsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) &&
            key->modifiers() == Qt::NoModifier && m_list->currentItem() != nullptr) {
            ToggleOnBox(m_list->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CEditChannelsDialog::OnTypeChosen()
{
    if (!m_showing)
        ShowTypeGroups();
}

// A new sensor or function brings its own quantity, which is selected even though the unit group
// is hidden for these types: StoreChannel reads the quantity from that list. UserDefined leaves
// the present choice alone.
void CEditChannelsDialog::OnSensorOrFunctionChosen()
{
    if (m_showing)
        return;
    ShowTypeGroups();
    const Quantity quantity = DescribedQuantity(
        ChosenType(), SensorType(m_sensor->currentData().toInt()),
        PredefinedFunctionId(m_function->currentData().toInt()), m_config.DeviceType());
    if (quantity != Quantity::UserDefined)
        ShowQuantity(quantity, QString());
}

// The unit of the old quantity means nothing for the new one, so no unit text is passed and the
// first unit of the list is taken.
void CEditChannelsDialog::OnQuantityChosen()
{
    if (!m_showing)
        ShowQuantity(Quantity(m_quantity->currentIndex()), QString());
}

// Showing the channel again after storing presents what the configuration now holds, in the usual
// number format: an output limit typed as "2.50" comes back as 2.5, with the locale's decimal
// sign.
void CEditChannelsDialog::OnCheck()
{
    if (StoreChannel())
        ShowChannel(m_channel);
}

// Resets only the dialog's copy, so Cancel still brings back the caller's settings. The fields are
// not stored first, as they would be overwritten anyway.
void CEditChannelsDialog::OnDefault()
{
    m_config.ResetToDefaults();
    SetConfiguration(m_config);
}

void CEditChannelsDialog::OnBrowse(bool large)
{
    const QString path = QFileDialog::getOpenFileName(
        this, LoadString(IdsChooseChannelIcon),
        QFileInfo(m_symbolFiles[large ? 1 : 0]->text()).path(), LoadString(IdsChannelIconFilter));
    if (path.isEmpty())
        return;
    // The file is loaded once as a test before it is accepted. A failure also clears the setting,
    // so the previous file does not stay in force, whereas cancelling the file dialog changes
    // nothing.
    if (QPixmap(path).isNull()) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             FormatString(IdsBitmapCannotLoad, QDir::toNativeSeparators(path)));
        SetSymbolFile(large, QString());
        return;
    }
    SetSymbolFile(large, path);
}

// Writes to the configuration directly, independent of StoreChannel and of the shown channel,
// since the strips serve all channels.
void CEditChannelsDialog::SetSymbolFile(bool large, const QString& path)
{
    if (large)
        m_config.SetLargeSymbolFile(path);
    else
        m_config.SetSmallSymbolFile(path);
    m_config.LoadSymbolBitmaps();
    // Reads the resolved file from the configuration, so it has to follow the change of path.
    m_symbols.Load(m_config);
    m_symbolFiles[large ? 1 : 0]->setText(large ? m_config.GetLargeSymbolFile()
                                                : m_config.GetSmallSymbolFile());
    // The entries hold icons cut from the previous strip and are rebuilt with the new pictures.
    FillArgumentLists();
    ShowPreviews();
}

void CEditChannelsDialog::accept()
{
    if (!StoreChannel())
        return;
    // Dependencies run between channels, so the test needs the last edited channel stored first.
    // On a problem the dialog stays open with that channel already stored in its copy.
    const DependencyProblem problem = FindDependencyProblem(m_config);
    if (problem.messageId != 0) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             DependencyMessage(m_config, problem));
        return;
    }
    QDialog::accept();
}

// `config` is assigned only after OK has passed all checks; in the other case it keeps its content
// and the result is false.
bool RunEditChannelsDialog(CChannelConfig& config, QWidget* parent)
{
    CEditChannelsDialog dialog(config, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    config = dialog.GetConfiguration();
    return true;
}
