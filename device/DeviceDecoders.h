// The frame decoders and internal-simulator frames of the device types; the device model table
// names one decoder per row. Each decoder is pure: frame text in, raw input values out.
#pragma once

#include <string_view>

namespace device_decoders {

void DecodeTh1(std::string_view s, double* v, int count);
void DecodeAn1(std::string_view s, double* v, int count);
void DecodeSl1(std::string_view s, double* v, int count);
void DecodeTh2(std::string_view s, double* v, int count);
void DecodeTempLog(std::string_view s, double* v, int count);
void DecodeMultimeter(std::string_view s, double* v, int count);
void DecodeHandheldPressure(std::string_view s, double* v, int count);
void DecodeOneThermometer(std::string_view s, double* v, int count);
void DecodeTwoThermometers(std::string_view s, double* v, int count);
void DecodeThermoHygrometer(std::string_view s, double* v, int count);
void DecodeRs2Sensor(std::string_view s, double* v, int count);
void DecodeDescribed(std::string_view s, double* v, int count);

int SimulateTh1(char* buffer, int size);
int SimulateTempLog(char* buffer, int size);

} // namespace device_decoders
