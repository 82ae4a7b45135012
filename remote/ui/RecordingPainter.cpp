// The web page's pictures; see RecordingPainter.h.
#include "remote/ui/RecordingPainter.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "graph/ui/RecordingPicture.h"
#include "recording/LoggerDoc.h"
#include "remote/LiveBoard.h"
#include "shell/Messages.h"

#include <QBuffer>
#include <QImage>

namespace {

// The span drawn when none is asked for: the last hour.
constexpr std::int64_t kDefaultSpan = 3600;
// Channels drawn when none are asked for: the first ones of the data bar.
constexpr int kDefaultChannels = 4;

// Encodes into memory. The format is named because a buffer has no file name to tell it from. A
// null image cannot be saved and gives an empty array.
QByteArray Png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The configuration is held by reference and must outlive the painter.
CRecordingPainter::CRecordingPainter(const CChannelConfig& config,
                                     std::function<CLoggerDoc*()> recording)
    : m_config(config), m_recording(std::move(recording))
{
    m_symbols.Load(config);
}

QByteArray CRecordingPainter::PaintPng(std::int64_t from, std::int64_t to,
                                       const std::vector<int>& channels, QSize size, QString& error)
{
    // The document is asked for on each call, and the pointer is not kept, since the recording may
    // come and go between requests.
    CLoggerDoc* document = m_recording();
    const std::int64_t bias = StandardTimeBias();
    if (document == nullptr || document->GetFileCount() == 0) {
        error = LoadString(IdsNoSamplesInSpan);
        return QByteArray();
    }
    const ProgramTime end = document->GetEndTime();
    // Requests come in universal time and the document counts in standard time, so the bias is
    // taken off. With a bias of -3600, a `to` of 10000 becomes 13600. The newest sample's time
    // needs no shift.
    const std::int64_t last = to != 0 ? to - bias : end;
    // The default start counts back from `last`, not from the newest sample, so `last` has to be
    // worked out first.
    const std::int64_t first = from != 0 ? from - bias : last - kDefaultSpan;
    // The range is tested while still in 64 bits, before the conversion to ProgramTime below. A
    // span partly outside the recording passes; one wholly before or after it does not.
    if (!FitsTimeScale(0, first) || !FitsTimeScale(0, last) || last <= first || first > end ||
        last < document->GetStartTime()) {
        error = LoadString(IdsNoSamplesInSpan);
        return QByteArray();
    }
    std::vector<int> shown;
    for (const int ch : channels)
        if (m_config.IsChannelOn(ch))
            shown.push_back(ch);
    // The defaults depend on the request being empty, not on `shown`: asking only for channels
    // that are off does not bring them in.
    for (int slot = 0; channels.empty() && slot < m_config.GetDataBarCount() &&
                       int(shown.size()) < kDefaultChannels;
         ++slot)
        shown.push_back(m_config.GetDataBarChannel(slot));
    QImage image(size, QImage::Format_RGB32);
    DrawRecordingPicture(*document, ProgramTime(first), ProgramTime(last), shown, image, size);
    return Png(image);
}

QByteArray CRecordingPainter::SymbolPng(int channel)
{
    if (!m_config.IsChannelOn(channel))
        return QByteArray();
    const QPixmap symbol = m_symbols.Symbol(m_config.GetSymbolIndex(channel), true);
    // A missing symbol gives an empty array, which tells the caller there is no picture.
    return symbol.isNull() ? QByteArray() : Png(symbol.toImage());
}
