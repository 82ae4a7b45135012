// The Graph Lines page; see GraphLinesPage.h.
#include "graph/ui/GraphLinesPage.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "graph/ui/ColourChooser.h"
#include "graph/ui/PaletteSystemColours.h"
#include "graph/ui/PlotPainter.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QCheckBox>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// The list text of each line-style kind of a channel (%1: the channel's name).
constexpr unsigned kKindTexts[LineStyleKinds] = {IdsInsideLimits, IdsAboveUpperLimit,
                                                 IdsUnderLowerLimit, IdsLineKindUpperLimit,
                                                 IdsLineKindLowerLimit};
constexpr int kLineTypeRowHeight = 20;

// Draws each row of the line type list as its line.
class CLineTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect,
                          palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // The row number indexes kLineTypes directly, so the list must hold exactly one item per
        // entry, in the same order, as the constructor fills it.
        const LineType type = kLineTypes[std::size_t(index.row())];
        // The colour 0 is a filler that the next line replaces with a palette colour, so the line
        // stands out on both normal and highlighted rows.
        QPen pen = LineStylePen({0, type.penStyle, type.width});
        pen.setColor(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Other cap styles would lengthen the line by half its width at each end and eat into the
        // 3 pixel margins.
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        const int y = option.rect.top() + 10;
        painter->drawLine(option.rect.left() + 3, y, option.rect.right() - 3, y);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // A one pixel outline is drawn one pixel past the rectangle's width and height, so it
            // is shrunk by 1 to stay inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kLineTypeRowHeight};
    }
};

QString ObjectText(const LineObject& object, const CChannelConfig& config)
{
    if (object.channel)
        return FormatString(kKindTexts[object.kind], config.GetChannelName(object.ch));
    return LoadString(ColourSettings::GetGridLineNameId(object.gridLine));
}

} // namespace

// Edits a copy of the values. The default rows are looked up once from the device type and serve
// both default buttons.
CCurveColDialogPage::CCurveColDialogPage(const GraphLinesValues& values,
                                         const CChannelConfig& config, QWidget* parent)
    : QWidget(parent), m_values(values), m_deviceRows(DeviceDefaultChannels(config.DeviceType()))
{
    QWidget* form = LoadDialogLayout(IddGraphLines, this);
    m_objects = Control<QListWidget>(form, IdcGraphLinesObjects);
    m_lineTypes = Control<QListWidget>(form, IdcGraphLinesLineTypes);
    m_preview = Control<QWidget>(form, IdcGraphLinesPreview);
    m_daylightSaving = Control<QCheckBox>(form, IdcGraphLinesDaylightSaving);
    // The preview is a plain widget without drawing code of its own; eventFilter catches its paint
    // events and draws the sample line.
    m_preview->installEventFilter(this);

    m_lineTypes->setItemDelegate(new CLineTypeDelegate(m_lineTypes));
    m_lineTypes->setUniformItemSizes(true);
    for (std::size_t i = 0; i < kLineTypes.size(); ++i) {
        // The item gets no display text because the delegate draws it; the accessible text lets a
        // screen reader tell the rows apart.
        auto* item = new QListWidgetItem(m_lineTypes);
        item->setData(Qt::UserRole, int(i));
        item->setData(Qt::AccessibleTextRole, QString::number(i));
    }
    for (const LineObject& object : m_values.objects)
        m_objects->addItem(ObjectText(object, config));
    m_daylightSaving->setChecked(m_values.showDaylightSaving);
    // Done before the signals are connected, so TakeObject is called by hand. With no objects
    // m_current stays -1 and ReadPage stores no style.
    if (!m_values.objects.empty()) {
        m_objects->setCurrentRow(0);
        TakeObject(0);
    }

    connect(m_objects, &QListWidget::currentRowChanged, this, &CCurveColDialogPage::ObjectSelected);
    connect(m_lineTypes, &QListWidget::currentRowChanged, this,
            &CCurveColDialogPage::LineTypeSelected);
    // A click on the row that is already current sends no currentRowChanged, yet it must apply
    // that type to an object whose own style only resembles it. When both signals come, the second
    // sets the same values again.
    connect(m_lineTypes, &QListWidget::itemClicked, this, &CCurveColDialogPage::LineTypeSelected);
    connect(Control<QPushButton>(form, IdcGraphLinesChangeColor), &QPushButton::clicked, this,
            &CCurveColDialogPage::ChangeColour);
    connect(Control<QPushButton>(form, IdcGraphLinesDefault), &QPushButton::clicked, this,
            &CCurveColDialogPage::SetDefault);
    connect(Control<QPushButton>(form, IdcGraphLinesAllDefault), &QPushButton::clicked, this,
            &CCurveColDialogPage::SetAllDefault);
}

// Not const, because the style still held in the preview has to be written to its object before
// the values are handed out.
const GraphLinesValues& CCurveColDialogPage::Values()
{
    ReadPage();
    return m_values;
}

void CCurveColDialogPage::ReadPage()
{
    m_values.showDaylightSaving = m_daylightSaving->isChecked();
    if (m_current >= 0 && m_current < int(m_values.objects.size()))
        m_values.objects[std::size_t(m_current)].style = m_previewStyle;
}

// Overwrites the preview buffer without saving it, so callers with unsaved edits run ReadPage
// first. The index must be valid.
void CCurveColDialogPage::TakeObject(int i)
{
    m_current = i;
    m_previewStyle = m_values.objects[std::size_t(i)].style;
    // Programmatic: the object's own style stays until the user picks a line type.
    const QSignalBlocker blocker(m_lineTypes);
    m_lineTypes->setCurrentRow(MatchingLineType(m_previewStyle));
    // Called here because the blocked list signals cannot trigger LineTypeSelected, which would
    // otherwise repaint the preview.
    m_preview->update();
}

int CCurveColDialogPage::SelectedObject() const
{
    const int row = m_objects->currentRow();
    return row >= 0 && row < int(m_values.objects.size()) ? row : -1;
}

// ReadPage must come first, while m_current still names the object being left; after TakeObject
// the edited style would be gone.
void CCurveColDialogPage::ObjectSelected()
{
    ReadPage();
    const int selected = SelectedObject();
    if (selected >= 0 && selected != m_current)
        TakeObject(selected);
}

void CCurveColDialogPage::LineTypeSelected()
{
    ReadPage();
    const int type = m_lineTypes->currentRow();
    if (type < 0 || type >= int(kLineTypes.size()))
        return;
    // Pen style and width change while the colour stays. The change lives in the preview buffer
    // and reaches the object at the next ReadPage.
    m_previewStyle.penStyle = kLineTypes[std::size_t(type)].penStyle;
    m_previewStyle.width = kLineTypes[std::size_t(type)].width;
    m_preview->update();
}

// A cancelled choice leaves everything as it was. An accepted one sets customChanged without
// comparing the custom colours, and puts the new colour into the preview buffer only.
void CCurveColDialogPage::ChangeColour()
{
    std::int32_t chosen = 0;
    if (!ChooseColour(m_values.customColours, chosen, this))
        return;
    m_values.customChanged = true;
    m_previewStyle.colour = chosen;
    m_preview->update();
}

// The default goes straight into the object, so TakeObject has to reload the buffer. Otherwise the
// next ReadPage would write the old preview style back over the default.
void CCurveColDialogPage::SetDefault()
{
    ReadPage();
    const int selected = SelectedObject();
    if (selected < 0)
        return;
    LineObject& object = m_values.objects[std::size_t(selected)];
    object.style = DefaultLineObjectStyle(object, m_deviceRows);
    TakeObject(selected);
}

void CCurveColDialogPage::SetAllDefault()
{
    ReadPage();
    const int selected = SelectedObject();
    if (selected < 0)
        return;
    for (LineObject& object : m_values.objects)
        object.style = DefaultLineObjectStyle(object, m_deviceRows);
    // The same reload as in SetDefault, here for the one object whose style is also held in the
    // buffer.
    TakeObject(selected);
}

// Stores pending edits when the page disappears, such as on a change to another page of the sheet.
void CCurveColDialogPage::hideEvent(QHideEvent* event)
{
    ReadPage();
    QWidget::hideEvent(event);
}

bool CCurveColDialogPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only paint events of the preview are handled here. They end with true below, so the widget's
    // own paint handling does not follow.
    if (watched != m_preview || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    // The line in the edited style across a sunken button face.
    QPainter painter(m_preview);
    const QRect client = m_preview->rect();
    painter.fillRect(client, SystemQColor(SystemColour::ButtonFace));
    DrawPreviewFrame(painter, client);
    QPen pen = LineStylePen(m_previewStyle);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const int y = client.height() / 2;
    // The line keeps 3 pixels free at both ends: a preview 100 pixels wide is crossed from x = 3
    // to x = 96.
    painter.drawLine(client.left() + 3, y, client.right() - 3, y);
    return true;
}
