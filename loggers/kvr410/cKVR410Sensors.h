// The KVR410's sensor area: read the current values of T1..T4, F1 and F2,
// calibrate a temperature sensor by an offset, a humidity sensor at one or
// two points, and reset a humidity calibration. Same port and framing as the
// other KVR410 operations.
#pragma once

#include "loggers/kvr410/cKVR410Driver.h"

#include <QString>

#include <optional>

namespace kvr410 {

enum class TemperatureSensor { T1, T2, T3, T4 };
enum class HumiditySensor { F1, F2 };

// Values for the page's actual edits; nullopt leaves an edit as it is.
struct SensorReadings {
    std::optional<double> t1, f1, t2, f2, t3, t4;
};

// How the humidity calibration is offered (section KVR410 of the settings).
struct HumidityForm {
    bool secondPointVisible = false; // HCal2Visible
    bool singleUsesSecond = false;   // HCalSingleUsesP2
};

// A desired value the logger accepts: both texts are numbers (with the
// current decimal separator); a temperature within -20..100 and 12.7 of the
// actual value, a humidity within 0..100.
std::optional<double> ValidDesiredTemperature(const QString& desired, const QString& actual);
std::optional<double> ValidDesiredHumidity(const QString& desired, const QString& actual);
// How an actual edit shows a reading (23.4, 0, -1.2).
QString ReadingText(double value);

// The commands a calibration sends (tested on their own).
QByteArray TemperatureOffsetCommand(TemperatureSensor sensor, double desired, double measured);
QByteArray HumidityCommand(HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form);

class cKVR410Sensors {
public:
    cKVR410Sensors(cSerial& serial, LoggerUi& ui);

    bool ReadSensorStatus(const Job& job, SensorReadings& readings);
    // Each asks first; desired has been validated by the caller. On success
    // the sensor status is read again into `readings`.
    bool CalibrateTemperature(const Job& job, TemperatureSensor sensor, double desired,
                              SensorReadings& readings);
    bool CalibrateHumidity(const Job& job, HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form, SensorReadings& readings);
    bool ResetHumidity(const Job& job, HumiditySensor sensor, SensorReadings& readings);

private:
    bool OpenPort(const Job& job, bool showFailure = true);
    double MeasureTemperature(TemperatureSensor sensor);
    void StoreProbeReply(const QByteArray& reply, SensorReadings& readings);
    void SaveToLogger();

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace kvr410
