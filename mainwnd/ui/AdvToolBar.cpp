// The main window's toolbar; see AdvToolBar.h.
#include "mainwnd/ui/AdvToolBar.h"

#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QAction>

namespace {

// Shows the stored button list as actions whose pictures are cut from one wide image strip.
// Loading sets the size and strip first, then the list, and PutOnBar rebuilds the whole bar from
// m_state. New actions start disabled, so SetCommandState has to be called again after a rebuild;
// it finds them by the command in their data.
struct StripLayout
{
    int bitmap;
    QSize image;
    int images;
};

// Size 0: 59 pictures of 16 x 15; size 1: 61 pictures of 32 x 32.
const StripLayout kStrips[2] = {{5303, {16, 15}, 59}, {118, {32, 32}, 61}};

bool IsToggle(int command)
{
    return command == 59392 || command == 59393 || command == 32825;
}

} // namespace

CAdvToolBar::CAdvToolBar(QWidget* parent) : QToolBar(LoadString(IdsStandard), parent)
{
    setObjectName(QStringLiteral("Toolbar"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

bool CAdvToolBar::LoadToolbarState()
{
    CToolbarState stored;
    stored.Load(Settings());
    // The strip must be there before PutOnBar cuts icons from it. On failure the stored list is
    // not taken over.
    if (!SetButtonSize(stored.GetButtonSize()))
        return false;
    m_state.SetButtons(stored.GetButtons());
    PutOnBar();
    return true;
}

void CAdvToolBar::SaveToolbarState()
{
    m_state.Save(Settings());
}

void CAdvToolBar::ApplyButtons(std::vector<ButtonEntry> buttons)
{
    m_state.SetButtons(std::move(buttons));
    PutOnBar();
    adjustSize();
}

bool CAdvToolBar::SetButtonSize(int size)
{
    m_state.SetButtonSize(size);
    const StripLayout& strip = kStrips[m_state.GetButtonSize()];
    CAdvBitmap bitmap;
    // The strip must be wide enough for its pictures side by side: 59 * 16 = 944 pixels for small,
    // 61 * 32 = 1952 for large.
    if (!bitmap.LoadFromResource(strip.bitmap) ||
        bitmap.GetSize().width() < strip.image.width() * strip.images)
        return false;
    m_strip = bitmap;
    m_imageSize = strip.image;
    setIconSize(m_imageSize);
    // On the first load there is no list yet and the caller fills the bar; later the icons must be
    // cut again at the new size.
    if (m_state.IsFilled())
        PutOnBar();
    return true;
}

QIcon CAdvToolBar::ImageOf(int image) const
{
    const int images = kStrips[m_state.GetButtonSize()].images;
    // A picture beyond the strip leaves the button blank at its usual size.
    if (image < 0 || image >= images) {
        QPixmap blank(m_imageSize);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }
    // Picture 23 of the small strip starts at x = 23 * 16 = 368.
    return QIcon(m_strip.Part(QPoint(image * m_imageSize.width(), 0), m_imageSize));
}

void CAdvToolBar::PutOnBar()
{
    clear();
    if (m_state.GetButtons().empty()) {
        addSeparator();
        return;
    }
    for (const ButtonEntry& entry : m_state.GetButtons()) {
        if (entry.IsSeparator()) {
            addSeparator();
            continue;
        }
        // The text holds two parts split by a line break: the status text, then the short text of
        // the button.
        const QString text = LoadString(unsigned(entry.command));
        QAction* action = addAction(ImageOf(entry.image), text.section(u'\n', 1, 1));
        action->setObjectName(QStringLiteral("c%1").arg(entry.command));
        action->setStatusTip(text.section(u'\n', 0, 0));
        action->setCheckable(IsToggle(entry.command));
        action->setData(entry.command);
        // The empty space is handled by no one and stays disabled.
        action->setEnabled(false);
        // The handler runs long after this loop, so it captures a copy; entry refers to a list
        // that SetButtons replaces.
        const int command = entry.command;
        connect(action, &QAction::triggered, this,
                [this, command] { Q_EMIT CommandTriggered(command); });
    }
    update();
}

void CAdvToolBar::SetCommandState(int command, bool enabled, bool checked)
{
    // The loop does not stop at a match, because a command may stand on the bar more than once.
    for (QAction* action : actions())
        if (action->data().toInt() == command && command != kEmptySpaceCommand) {
            action->setEnabled(enabled);
            if (action->isCheckable())
                action->setChecked(checked);
        }
}
