// The KVR410's sensor area: the internal sensors T1, F1, T3 and T4 read
// channel by channel, or the external probe's T2 and F2; a temperature
// offset after the sensor's own measurement; humidity points with the "H"
// prefixes for F1 and "M" for F2.
#pragma once

#include "loggers/ascii/cAsciiSensors.h"
#include "loggers/kvr410/cKVR410Driver.h"

namespace kvr410 {

using ascii::HumidityForm;
using ascii::HumiditySensor;
using ascii::ReadingText;
using ascii::SensorReadings;
using ascii::TemperatureSensor;
using ascii::ValidDesiredHumidity;
using ascii::ValidDesiredTemperature;

// The commands a calibration sends (tested on their own).
QByteArray TemperatureOffsetCommand(TemperatureSensor sensor, double desired, double measured);
QByteArray HumidityCommand(HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form);

class cKVR410Sensors final : public ascii::cAsciiSensors {
public:
    using cAsciiSensors::cAsciiSensors;

    bool ReadSensorStatus(const Job& job, SensorReadings& readings) override;
    bool CalibrateTemperature(const Job& job, TemperatureSensor sensor, double desired,
                              SensorReadings& readings) override;

private:
    HumidityCommands Humidity(HumiditySensor sensor) const override;
    double MeasureTemperature(TemperatureSensor sensor);
    void StoreProbeReply(const QByteArray& reply, SensorReadings& readings);
};

} // namespace kvr410
