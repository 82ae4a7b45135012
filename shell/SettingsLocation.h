// Where the program's own files live on a Linux desktop. Settings go to the user's
// configuration folder ($XDG_CONFIG_HOME/Sylmo, by default ~/.config/Sylmo), data and logs to
// the user's data folder ($XDG_DATA_HOME/Sylmo, by default ~/.local/share/Sylmo): an installed
// program directory is read-only. The read-only files that adapt the program (Device.ini,
// Oem.ini, Simulator.ini, device descriptions ...) may be placed in the configuration folder,
// where they win over the program directory's.
#pragma once

#include <QString>

QString SettingsDirectory();
// The program-wide profile (language choice): Sylmo.INI in the settings directory.
QString ProgramProfilePath();
// The settings file of one instance: Sylmo_<device>_<station>.INI in the settings directory.
QString InstanceSettingsPath(int deviceType, int station);

// The user's data folder: default data directories and the logs of the described device.
QString UserDataDirectory();
// The file `name` of the settings directory when it exists there, otherwise that of
// `programDirectory` (whether it exists or not).
QString FixedFilePath(const QString& programDirectory, const QString& name);
