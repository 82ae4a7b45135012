// SIGTERM, SIGINT and SIGHUP end the program the clean way: the event loop quits and the
// normal shutdown saves the settings, as when the user closes the window.
#pragma once

#include <QObject>

class QSocketNotifier;

class CTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit CTerminationSignals(QObject* parent = nullptr);
    ~CTerminationSignals() override;

Q_SIGNALS:
    void TerminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
