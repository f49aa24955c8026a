// Humidity, wood-moisture and platinum resistance (RTD) conversions shared by
// the formula language, the thermocouple calculator and the logger drivers.
// Every function is pure: doubles in, a double out, no message. Units:
// temperatures in degrees Celsius, relative humidity in %, vapour pressure in
// hPa, absolute humidity in g/m3, resistances in ohms.
#pragma once

// Dew point (Magnus formula, base 10, a = 7.5, b = 237.3). 0 when the
// relative humidity is not above 0, at the formula's poles, for a
// not-a-number argument and on any floating-point fault.
double DewPoint(double temperature, double relativeHumidity);

// Partial water-vapour pressure in hPa; 0 at the pole t = -234.3 and on any
// floating-point fault.
double VapourPressure(double temperature, double relativeHumidity);

// Absolute humidity in g/m3 at 1013 hPa; 0 at the formula's poles and on any
// floating-point fault.
double AbsoluteHumidity(double temperature, double relativeHumidity);

// Wood moisture from a reading x and a correction y; 0 when x is not above 0
// and on any floating-point fault.
double HardwoodMoisture(double x, double y);
double SoftwoodMoisture(double x, double y);

// Platinum resistance thermometer, Callendar-Van Dusen with the IEC 60751
// coefficients. RtdTemperature solves the equation for t >= 0 without a range
// check (a negative discriminant gives not-a-number). RtdResistance covers
// -200 <= t <= 850 and returns RtdOutOfRange (not scaled by r0) elsewhere.
constexpr double RtdOutOfRange = -200.0;
double RtdTemperature(double r0, double resistance);
double RtdResistance(double r0, double temperature);
