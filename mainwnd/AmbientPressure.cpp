// The ambient pressure setting; see AmbientPressure.h.
#include "mainwnd/AmbientPressure.h"

#include "shell/Profile.h"

void CAmbientPressureSetting::Load()
{
    m_pascal = Settings().GetInt(QStringLiteral("Desktop"), QStringLiteral("Pressure"), kDefault);
}

// SetAmbientPressure changes only the value in memory; it reaches the settings, under the key Load
// reads, through Save.
void CAmbientPressureSetting::Save() const
{
    Settings().WriteInt(QStringLiteral("Desktop"), QStringLiteral("Pressure"), m_pascal);
}
