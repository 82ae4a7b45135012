// The read-only web page the program serves: `/` (the current values as tiles, refreshed by
// server-sent events from `/events`, and the recording's graph), `/plot.png`, `/api/current`,
// `/api/recording` and `/metrics`. It runs on a thread of its own and reads the board, so the
// live loop never waits on it; only the graph is drawn on the main thread (the recording
// belongs to it), one drawing at a time.
//
// What it refuses: any method but GET and HEAD (405), any path not in its table (404; no path
// ever reaches the file system), a malformed query (400), more connections than it serves at
// once, a request not complete within a few seconds, and without the right token 401 on any
// address but the loopback one.
#pragma once

#include "remote/LiveBoard.h"
#include "remote/RemoteSettings.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QThread;
class QObject;
class CWebService;

// Draws the recording's graph for the page; implemented by the window's drawing code.
class IPlotPainter
{
public:
    virtual ~IPlotPainter() = default;
    // A PNG of the recording from `from` to `to` (universal seconds; 0: the last hour up to
    // the newest sample) with `channels` (none: the data bar's first channel) in `size`. Main
    // thread. Empty, with the reason in `error`, when there is nothing to draw.
    virtual QByteArray PaintPng(std::int64_t from, std::int64_t to,
                                const std::vector<int>& channels, QSize size, QString& error) = 0;
    // A PNG of the channel's large symbol, as the data bar shows it; empty when it has none.
    virtual QByteArray SymbolPng(int channel) = 0;
};

class CWebServer
{
public:
    CWebServer(CLiveBoard& board, int deviceType, int station);
    ~CWebServer();
    CWebServer(const CWebServer&) = delete;
    CWebServer& operator=(const CWebServer&) = delete;

    // Listens as `settings` say; false, with the reason in `error`, when it cannot.
    bool Start(const HttpSettings& settings, IPlotPainter* painter, QString& error);
    void Stop();
    // The page's address, with the token when one is asked for.
    QString Address() const { return m_address; }

private:
    CLiveBoard& m_board;
    const int m_deviceType;
    const int m_station;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_mainThread; // where drawing requests are carried out
    CWebService* m_service = nullptr;      // lives on m_thread
    QString m_address;
};
