// The ambient pressure the humidity functions assume (Pa), a setting of the main window kept
// in Desktop/Pressure. Devices without a barometer compute with it.
#pragma once

#include "channels/ChanConf.h"

class CAmbientPressureSetting : public IAmbientPressure
{
public:
    static constexpr int kDefault = 100000;

    int GetAmbientPressure() const override { return m_pascal; }
    void SetAmbientPressure(int pascal) { m_pascal = pascal; }
    void Load();
    void Save() const;

private:
    int m_pascal = kDefault;
};
