// The import wizard's assignment list: one row per channel of an imported file, its name and
// the current channel that is to show its values, or "(none)". The second column is chosen in
// a channel drop list (F2, a typed key or a double click opens it); a current channel shows
// one imported channel at most, so a channel another row holds is refused with message 5653.
#pragma once

#include <QList>
#include <QStringList>
#include <QTreeWidget>

class CChannelConfig;
class CChannelSymbols;

class CChannelAssignmentListBox : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CChannelAssignmentListBox(QWidget* parent = nullptr);

    // One row per name, assigned to the channel of `assigned` at the same position (-1 for
    // none); the drop list offers "(none)" and `channels` of `config`. Both `config` and
    // `symbols` must outlive the rows.
    void SetAssignments(const CChannelConfig& config, const CChannelSymbols& symbols,
                        const QList<int>& channels, const QStringList& names,
                        const QList<int>& assigned);
    int Assignment(int row) const;
    // The drop list's entries for a row.
    QList<int> Choices() const;
    const CChannelConfig& Configuration() const { return *m_config; }
    const CChannelSymbols& Symbols() const { return *m_symbols; }
    // The row other than `row` that holds `ch`, or -1.
    int HolderOf(int ch, int row) const;
    // Gives `row` the channel `ch` when no other row holds it; otherwise message 5653 names the
    // imported channel that holds it and the row keeps its channel.
    bool Choose(int row, int ch);

protected:
    using QTreeWidget::edit;
    // Whatever column the user works in, it is the assignment that gets edited.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(int row, int ch);

    const CChannelConfig* m_config = nullptr;
    const CChannelSymbols* m_symbols = nullptr;
    QList<int> m_channels;
};
