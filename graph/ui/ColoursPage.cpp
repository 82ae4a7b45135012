// The Colors page; see ColoursPage.h.
#include "graph/ui/ColoursPage.h"

#include "ResourceIds.h"
#include "graph/ui/ColourChooser.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

// List row i stands for colour object i, so the row number serves directly as index into the
// page's colours. All buttons change only this copy.
CAppColDialogPage::CAppColDialogPage(const ColourPageValues& values, QWidget* parent)
    : QWidget(parent), m_values(values)
{
    QWidget* form = LoadDialogLayout(IddColors, this);
    m_objects = Control<QListWidget>(form, IdcColorsObjects);
    m_preview = Control<QWidget>(form, IdcColorsPreview);
    // The preview is a plain widget; its paint events are caught in eventFilter, which draws the
    // colour.
    m_preview->installEventFilter(this);
    for (int i = 0; i < ColourObjectCount; ++i)
        m_objects->addItem(LoadString(ColourSettings::GetColourNameId(i)));
    m_objects->setCurrentRow(0);
    // The row was selected before the signal is connected, so the first preview has to be set by
    // hand.
    ShowPreview(m_values.colours[0]);

    connect(m_objects, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < ColourObjectCount)
            ShowPreview(m_values.colours[std::size_t(row)]);
    });
    connect(Control<QPushButton>(form, IdcColorsChange), &QPushButton::clicked, this,
            &CAppColDialogPage::ChangeColour);
    connect(Control<QPushButton>(form, IdcColorsDefault), &QPushButton::clicked, this,
            &CAppColDialogPage::SetDefault);
    connect(Control<QPushButton>(form, IdcColorsAllDefault), &QPushButton::clicked, this,
            &CAppColDialogPage::SetAllDefault);
}

int CAppColDialogPage::Selection() const
{
    const int row = m_objects->currentRow();
    return row >= 0 && row < ColourObjectCount ? row : -1;
}

void CAppColDialogPage::ShowPreview(std::int32_t colour)
{
    m_previewColour = colour;
    m_preview->update();
}

void CAppColDialogPage::ChangeColour()
{
    const int i = Selection();
    std::int32_t chosen = 0;
    // The selection is tested first, so the chooser does not open when no object is selected.
    // Cancel leaves both the colour and customChanged as they were.
    if (i < 0 || !ChooseColour(m_values.customColours, chosen, this))
        return;
    m_values.customChanged = true;
    m_values.colours[std::size_t(i)] = chosen;
    ShowPreview(chosen);
}

void CAppColDialogPage::SetDefault()
{
    const int i = Selection();
    if (i < 0)
        return;
    m_values.colours[std::size_t(i)] = ColourSettings::GetDefaultColour(i);
    ShowPreview(m_values.colours[std::size_t(i)]);
}

// Resets every object, but does nothing without a selection, since the preview needs a row to
// show.
void CAppColDialogPage::SetAllDefault()
{
    const int selected = Selection();
    if (selected < 0)
        return;
    for (int i = 0; i < ColourObjectCount; ++i)
        m_values.colours[std::size_t(i)] = ColourSettings::GetDefaultColour(i);
    ShowPreview(m_values.colours[std::size_t(selected)]);
}

bool CAppColDialogPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_preview || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    // A sunken frame around a black-outlined field of the colour.
    QPainter painter(m_preview);
    const QRect client = m_preview->rect();
    DrawPreviewFrame(painter, client);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(m_previewColour));
    // A one-pixel outline extends one pixel beyond the rectangle's size. In a preview 40 wide it
    // covers columns 2 to 37, leaving 0, 1, 38 and 39 to the frame.
    painter.drawRect(client.adjusted(2, 2, -3, -3));
    // Returning true keeps the widget's own paint handler from running.
    return true;
}
