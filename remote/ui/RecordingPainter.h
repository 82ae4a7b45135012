// The web page's pictures drawn by the window's own code on the main thread: the recording's
// graph (as sylmo-cli plot draws it) and the channels' symbols (as the data bar shows them).
#pragma once

#include "channels/ui/ChannelSymbols.h"
#include "remote/WebServer.h"

#include <functional>

class CChannelConfig;
class CLoggerDoc;

class CRecordingPainter : public IPlotPainter
{
public:
    // `recording` gives the recording document when asked (none while there is none).
    CRecordingPainter(const CChannelConfig& config, std::function<CLoggerDoc*()> recording);

    QByteArray PaintPng(std::int64_t from, std::int64_t to, const std::vector<int>& channels,
                        QSize size, QString& error) override;
    QByteArray SymbolPng(int channel) override;

private:
    const CChannelConfig& m_config;
    std::function<CLoggerDoc*()> m_recording;
    CChannelSymbols m_symbols;
};
