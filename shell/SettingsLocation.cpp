// Where settings files live; see SettingsLocation.h.
#include "shell/SettingsLocation.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsDirectory()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir(base).filePath(QStringLiteral("Sylmo"));
}

QString ProgramProfilePath()
{
    return QDir(SettingsDirectory()).filePath(QStringLiteral("Sylmo.INI"));
}

QString InstanceSettingsPath(int deviceType, int station)
{
    return QDir(SettingsDirectory())
        .filePath(QStringLiteral("Sylmo_%1_%2.INI").arg(deviceType).arg(station));
}
