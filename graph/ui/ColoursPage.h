// The Colors page of the Options sheet (5012): the 31 colour objects of the user interface.
// It edits its own copy; the sheet applies the copy after OK (ApplyColourPage).
#pragma once

#include "graph/ColourPageValues.h"

#include <QWidget>

class QListWidget;

class CAppColDialogPage : public QWidget
{
public:
    // `values` from FillColourPage before the sheet opens.
    CAppColDialogPage(const ColourPageValues& values, QWidget* parent = nullptr);

    const ColourPageValues& Values() const { return m_values; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected object, or -1 when none is.
    int Selection() const;
    void ShowPreview(std::int32_t colour);
    void ChangeColour();
    void SetDefault();
    void SetAllDefault();

    ColourPageValues m_values;
    QListWidget* m_objects = nullptr;
    QWidget* m_preview = nullptr;
    std::int32_t m_previewColour = 0;
};
