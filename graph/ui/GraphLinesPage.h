// The Graph Lines page of the Options sheet (5022): the line styles of the channels that are
// on and of the three grid lines, and the daylight-saving display switch. It edits its own
// copy; the sheet applies it after OK (ApplyGraphLinesPage, then the switch to ShowDST).
#pragma once

#include "graph/ColourPageValues.h"

#include <QWidget>

class CChannelConfig;
class QCheckBox;
class QListWidget;

class CCurveColDialogPage : public QWidget
{
public:
    // `values` from FillGraphLinesPage with `config` before the sheet opens; `config` names
    // the channels and gives their defaults while the page is open.
    CCurveColDialogPage(const GraphLinesValues& values, const CChannelConfig& config,
                        QWidget* parent = nullptr);

    // The edited values, with the style shown in the preview taken into its object.
    const GraphLinesValues& Values();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The preview is the editing buffer of the current object: reading the page writes it
    // back, together with the daylight-saving switch.
    void ReadPage();
    // Makes object i current: the preview takes its style, the line type list its type.
    void TakeObject(int i);
    int SelectedObject() const;
    void ObjectSelected();
    void LineTypeSelected();
    void ChangeColour();
    void SetDefault();
    void SetAllDefault();

    GraphLinesValues m_values;
    std::vector<DeviceDefaultChannel> m_deviceRows;
    QListWidget* m_objects = nullptr;
    QListWidget* m_lineTypes = nullptr;
    QWidget* m_preview = nullptr;
    QCheckBox* m_daylightSaving = nullptr;
    int m_current = -1;
    LineStyle m_previewStyle{};
};
