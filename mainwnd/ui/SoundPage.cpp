// The Sound page; see SoundPage.h.
#include "mainwnd/ui/SoundPage.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "mainwnd/SoundFile.h"
#include "shell/Messages.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {
// Edits the alarm sound files per channel: selecting a list row loads that channel's two files
// into the fields, and each edit of a field goes straight into m_values. Browse and Play work on
// either field, and Browse stores its choice simply by changing the text. m_channel links fields
// and storage, and is -1 while no channel is shown or the fields are being loaded. m_opened keeps
// the files as they came, so validation can pass over unchanged ones.
constexpr int kPlayPicture = 122;

} // namespace

CSoundPage::CSoundPage(const CChannelConfig& config, const SoundPageValues& sounds, QWidget* parent)
    : QWidget(parent), m_values(sounds), m_opened(sounds)
{
    QWidget* form = LoadDialogLayout(IddSound, this);
    m_channels = Control<QListWidget>(form, IdcSoundChannels);
    m_upper = Control<QLineEdit>(form, IdcSoundUpper);
    m_lower = Control<QLineEdit>(form, IdcSoundLower);
    CAdvBitmap play;
    play.LoadFromResource(kPlayPicture);
    for (const int id : {IdcSoundPlayUpper, IdcSoundPlayLower})
        Control<QToolButton>(form, id)->setIcon(QIcon(play.Part({}, play.GetSize())));

    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!config.IsChannelOn(ch))
            continue;
        auto* item = new QListWidgetItem(config.GetChannelName(ch), m_channels);
        // The row is not the channel number once a channel is off: with only channels 0 and 2 on,
        // row 1 carries 2.
        item->setData(Qt::UserRole, ch);
    }

    // The fields write through to the channel they show, so changing the channel, Browse
    // and OK all find the edits stored.
    connect(m_upper, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text set while ShowChannel loads the fields is not an edit, and m_channel is -1 then.
        if (m_channel >= 0)
            m_values.upper[std::size_t(m_channel)] = text.trimmed();
    });
    connect(m_lower, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_channel >= 0)
            m_values.lower[std::size_t(m_channel)] = text.trimmed();
    });
    connect(m_channels, &QListWidget::currentRowChanged, this, &CSoundPage::ShowChannel);
    connect(Control<QPushButton>(form, IdcSoundBrowseUpper), &QPushButton::clicked, this,
            [this] { Browse(m_upper); });
    connect(Control<QPushButton>(form, IdcSoundBrowseLower), &QPushButton::clicked, this,
            [this] { Browse(m_lower); });
    connect(Control<QToolButton>(form, IdcSoundPlayUpper), &QToolButton::clicked, this,
            [this] { Play(m_upper); });
    connect(Control<QToolButton>(form, IdcSoundPlayLower), &QToolButton::clicked, this,
            [this] { Play(m_lower); });

    // Done after the connections, so the row change reaches ShowChannel and fills the fields for
    // the first channel.
    m_channels->setCurrentRow(0);
    // Without a switched-on channel there is nothing to set a sound for.
    for (const int id : {IdcSoundUpper, IdcSoundPlayUpper, IdcSoundBrowseUpper, IdcSoundLower,
                         IdcSoundPlayLower, IdcSoundBrowseLower})
        Control<QWidget>(form, id)->setEnabled(m_channels->count() > 0);
}

// Walks the listed channels, upper file before lower, and stops at the first refused one, so the
// user sees one message at a time.
bool CSoundPage::Validate()
{
    for (int row = 0; row < m_channels->count(); ++row) {
        const auto ch = std::size_t(m_channels->item(row)->data(Qt::UserRole).toInt());
        for (const bool upper : {true, false}) {
            const QString& file = upper ? m_values.upper[ch] : m_values.lower[ch];
            // A file typed anew but equal to the one the page opened with also passes unchecked.
            if (file.isEmpty() || file == (upper ? m_opened.upper[ch] : m_opened.lower[ch]))
                continue;
            if (ReportUnplayable(file)) {
                // Selecting the row first loads the refused file into the field, which is then
                // focused and selected.
                m_channels->setCurrentRow(row);
                QLineEdit* field = upper ? m_upper : m_lower;
                field->setFocus();
                field->selectAll();
                return false;
            }
        }
    }
    return true;
}

void CSoundPage::ShowChannel(int row)
{
    // Cleared before the fields change: going from channel 3 to 7, setText would otherwise store
    // channel 7's files under channel 3.
    m_channel = -1;
    if (row < 0) {
        m_upper->clear();
        m_lower->clear();
        return;
    }
    const int ch = m_channels->item(row)->data(Qt::UserRole).toInt();
    m_upper->setText(m_values.upper[std::size_t(ch)]);
    m_lower->setText(m_values.lower[std::size_t(ch)]);
    // Set last, so that edits are stored again only once both fields show this channel.
    m_channel = ch;
}

void CSoundPage::Browse(QLineEdit* field)
{
    QFileDialog dialog(this, LoadString(IdsChooseSoundFile),
                       QFileInfo(field->text().trimmed()).path(), LoadString(IdsSoundFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(LoadString(IdsSoundFileExtension));
    if (!field->text().trimmed().isEmpty())
        dialog.selectFile(field->text().trimmed());
    // A cancelled dialog leaves the field as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        field->setText(dialog.selectedFiles().constFirst());
}

void CSoundPage::Play(QLineEdit* field)
{
    // Plays what the field shows now, so a file can be heard before OK.
    const QString file = field->text().trimmed();
    if (file.isEmpty() || ReportUnplayable(file))
        return;
    m_player.Play(file);
}

bool CSoundPage::ReportUnplayable(const QString& file)
{
    const SoundFileCheck check = CheckSoundFile(file);
    if (check == SoundFileCheck::Playable)
        return false;
    // Every result other than Playable and Missing is reported as not being a sound file.
    const unsigned text = check == SoundFileCheck::Missing ? IdsSoundFileMissing : IdsNotSoundFile;
    QMessageBox::warning(this, QApplication::applicationDisplayName(), FormatString(text, file));
    return true;
}
