// Where settings files live: $XDG_CONFIG_HOME/Sylmo (by default ~/.config/Sylmo).
#pragma once

#include <QString>

QString SettingsDirectory();
// The program-wide profile (language choice): Sylmo.INI in the settings directory.
QString ProgramProfilePath();
// The settings file of one instance: Sylmo_<device>_<station>.INI in the settings directory.
QString InstanceSettingsPath(int deviceType, int station);
