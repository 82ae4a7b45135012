/*
 * Turns two environment variables into test hooks. Each is read once, on first use, and kept in a
 * function-local static, so later changes to the environment have no effect.
 */
#include "shell/FaultInjection.h"

#include <QByteArray>
#include <algorithm>
#include <csignal>

namespace {

struct KillRequest
{
    QByteArray point;
    int pass = 0;
    int seen = 0;
};

KillRequest& Request()
{
    static KillRequest request = [] {
        KillRequest r;
        const QByteArray wanted = qgetenv("SYLMO_KILL_AT");
        const qsizetype colon = wanted.indexOf(':');
        r.point = colon < 0 ? wanted : wanted.left(colon);
        // "save" means pass 1 and "save:3" pass 3; a count that is no number gives 0, which never
        // matches.
        r.pass = colon < 0 ? 1 : wanted.mid(colon + 1).toInt();
        return r;
    }();
    return request;
}

} // namespace

void KillPoint(const char* point)
{
    KillRequest& r = Request();
    if (r.point.isEmpty() || r.point != point)
        return;
    if (++r.seen == r.pass)
        std::raise(SIGKILL);
}

int PointsPerFileForTests()
{
    static const int points = std::max(qEnvironmentVariableIntValue("SYLMO_POINTS_PER_FILE"), 0);
    return points;
}
