// The Current Data Bar page of the Options sheet (dialog 5021): which channels the bar shows,
// in which order, and how wide it is. It edits its own lists; the sheet applies the values
// to the channel configuration after OK.
#pragma once

#include <QWidget>
#include <vector>

class CChannelConfig;
class QListWidget;
class QButtonGroup;
class QPushButton;

struct DataBarPageValues
{
    std::vector<int> channels; // in display order, at most DataBarCapacity, none twice
    int mode;                  // dataBarMode: 0 small, 1 normal, 2 wide
};

class CDataBarPage : public QWidget
{
public:
    CDataBarPage(const CChannelConfig& config, QWidget* parent = nullptr);

    DataBarPageValues Values() const;

private:
    void Insert();
    void Append();
    void SelectAll();
    void Delete();
    void DeleteAll();
    void AddSelected(int row);
    void AfterAdding();
    void UpdateButtons();
    bool IsVisible(int channel) const;

    QListWidget* m_available = nullptr;
    QListWidget* m_visible = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_append = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QButtonGroup* m_width = nullptr;
};
