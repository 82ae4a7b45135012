// The channel list and drop list; see ChannelControls.h.
#include "channels/ui/ChannelControls.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ui/ChannelSymbols.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kChannelListBoxRegistered = RegisterControlClass<CChannelListBox>();
// The registration happens while the constant is initialised; its value is not read afterwards.
[[maybe_unused]] const bool kChannelComboBoxRegistered = RegisterControlClass<CChannelComboBox>();

} // namespace

// Any negative index counts as "(none)", so the configuration is asked only for indices from 0 up.
QString ChannelEntryText(const CChannelConfig& config, int ch)
{
    return ch < 0 ? LoadString(IdsNone) : config.GetChannelName(ch);
}

QIcon ChannelEntryIcon(const CChannelConfig& config, const CChannelSymbols& symbols, int ch)
{
    if (ch < 0)
        return {};
    // A strip without this picture yields a null pixmap, and the entry then shows its text alone.
    const QPixmap picture = symbols.Symbol(config.GetSymbolIndex(ch), false);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void CChannelListBox::SetChannels(const CChannelConfig& config, const CChannelSymbols& symbols,
                                  const QList<int>& channels)
{
    clear();
    setIconSize(QSize(CChannelSymbols::kSmall, CChannelSymbols::kSmall));
    for (int ch : channels) {
        auto* item = new QListWidgetItem(ChannelEntryIcon(config, symbols, ch),
                                         ChannelEntryText(config, ch));
        // Row and channel can differ: with the channels {-1, 4, 7}, row 2 is channel 7. The index
        // therefore travels with the item, and the two functions below read it from there.
        item->setData(Qt::UserRole, ch);
        addItem(item);
    }
}

int CChannelListBox::CurrentChannel() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CChannelListBox::SetCurrentChannel(int ch)
{
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(Qt::UserRole).toInt() == ch) {
            setCurrentRow(row);
            return;
        }
    // Dropping the selection makes CurrentChannel return -1 instead of the channel selected
    // before.
    setCurrentRow(-1);
}

void CChannelComboBox::SetChannels(const CChannelConfig& config, const CChannelSymbols& symbols,
                                   const QList<int>& channels)
{
    // Clearing loses the selection, so a caller that wants to keep it must read the channel first
    // and select it again.
    clear();
    setIconSize(QSize(CChannelSymbols::kSmall, CChannelSymbols::kSmall));
    for (int ch : channels)
        addItem(ChannelEntryIcon(config, symbols, ch), ChannelEntryText(config, ch), ch);
}

int CChannelComboBox::CurrentChannel() const
{
    // Without a selection the data is invalid and toInt would give 0, a real channel. The result
    // -1 stands both for no selection and for a chosen "(none)" entry.
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

void CChannelComboBox::SetCurrentChannel(int ch)
{
    // addItem stored the channel as user data, where findData looks by default; it returns -1 for
    // an unlisted channel, which clears the selection.
    setCurrentIndex(findData(ch));
}
