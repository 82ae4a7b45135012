// Where the program's own files live; see SettingsLocation.h.
#include "shell/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A base folder named by an XDG variable; a relative or empty value is ignored, as the base
// directory rules ask, and the folder below the home directory serves instead.
QString XdgFolder(const char* variable, const char* belowHome)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::home().filePath(QLatin1String(belowHome));
    return QDir(base).filePath(QStringLiteral("Sylmo"));
}

} // namespace

QString SettingsDirectory()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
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

QString UserDataDirectory()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

QString FixedFilePath(const QString& programDirectory, const QString& name)
{
    const QString own = QDir(SettingsDirectory()).filePath(name);
    return QFileInfo(own).isFile() ? own : QDir(programDirectory).filePath(name);
}
