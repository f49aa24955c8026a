// The KVR420's sensor area: T1, F1 and the external T2 read from one "M"
// reply; a temperature offset ("P3" for T1, "P4" for T2) computed from the
// reading the sensor status shows after the old offset was reset; humidity
// points of F1 with the prefixes "M1" and "M2"; the F1 reset "H1,0,0".
#pragma once

#include "loggers/ascii/cAsciiSensors.h"
#include "loggers/kvr420/KVR420Family.h"

namespace kvr420 {

// The readings of a sensor-status reply: "M" with T1 from its 3rd character,
// or T1 at its start; then F1 after the first blank and T2 after the second.
// Any other reply changes nothing.
void StoreSensorReply(const QByteArray& reply, ascii::SensorReadings& readings);
// The offset command of T1 ("P3") or T2 ("P4").
QByteArray TemperatureOffsetCommand(ascii::TemperatureSensor sensor, double desired,
                                    double measured);

class cKVR420Sensors final : public ascii::cAsciiSensors {
public:
    using cAsciiSensors::cAsciiSensors;

    bool ReadSensorStatus(const ascii::Job& job, ascii::SensorReadings& readings) override;
    // T1 or T2; `readings` holds what the page shows when it starts (the
    // measured value is the reading shown after the offset was reset).
    bool CalibrateTemperature(const ascii::Job& job, ascii::TemperatureSensor sensor,
                              double desired, ascii::SensorReadings& readings) override;

private:
    HumidityCommands Humidity(ascii::HumiditySensor sensor) const override;
    void ResetOffset(const char* prefix);
};

} // namespace kvr420
