// The sensor area of the ASCII-family loggers (KVR410, KVR420): read the
// current values, calibrate a temperature sensor by an offset, a humidity
// sensor at one or two points, and reset a humidity calibration. What the
// families share lives here: the checks of desired values, the commands'
// forms, the questions, the probe request that starts a sensor status, the
// humidity calibration and its reset. Each family's own file says how it
// reads its sensors and calibrates a temperature.
#pragma once

#include "loggers/ascii/AsciiFamily.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class LoggerUi;
class cSerial;

namespace ascii {

class cAsciiExchange;

// Waits of a calibration: after the value is written, before and after the
// "D\r" that makes the logger keep it.
constexpr std::uint32_t WriteValueDelayMs = 800;
constexpr std::uint32_t BeforeSaveDelayMs = 1000;
constexpr std::uint32_t SaveDelayMs = 800;
inline const QByteArray SaveCalibration = QByteArrayLiteral("D\r");

enum class TemperatureSensor { T1, T2, T3, T4 };
enum class HumiditySensor { F1, F2 };

// Values for the page's actual edits; nullopt leaves an edit as it is.
struct SensorReadings {
    std::optional<double> t1, f1, t2, f2, t3, t4;
};

// How the humidity calibration is offered (the page's settings section).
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
// A reading in tenths as the logger sends it.
double Tenths(int value);

// "%s,%d\r" with the offset desired - measured in tenths (negative offsets
// travel as 256 minus their tenths).
QByteArray OffsetCommand(const char* prefix, double desired, double measured);
// The humidity point's command: the first point "%s,%d\r" with prefix1, the
// second "%s, %d\r" with prefix2; with one point shown, the form setting
// chooses.
QByteArray HumidityPointCommand(const char* prefix1, const char* prefix2, int point, double desired,
                                const HumidityForm& form);

class cAsciiSensors {
public:
    cAsciiSensors(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}
    virtual ~cAsciiSensors() = default;

    virtual bool ReadSensorStatus(const Job& job, SensorReadings& readings) = 0;
    // Each asks first; desired has been validated by the caller. On success
    // the sensor status is read again into `readings`.
    virtual bool CalibrateTemperature(const Job& job, TemperatureSensor sensor, double desired,
                                      SensorReadings& readings) = 0;
    bool CalibrateHumidity(const Job& job, HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form, SensorReadings& readings);
    bool ResetHumidity(const Job& job, HumiditySensor sensor, SensorReadings& readings);

protected:
    // What a humidity sensor's calibration sends: the prefixes of its two
    // points, the six bytes of its reset, and its name in the information box.
    struct HumidityCommands {
        const char* point1;
        const char* point2;
        const char* reset;
        const char* name;
    };
    virtual HumidityCommands Humidity(HumiditySensor sensor) const = 0;

    bool OpenPort(const Job& job, bool showFailure = true);
    // The start of every sensor status: its status text, the port, and the
    // probe request ("P\r", 1 s) whose reply it returns; nullopt when the
    // port could not be opened.
    std::optional<QByteArray> BeginSensorStatus(const Job& job, cAsciiExchange& line);
    void EndSensorStatus();
    bool AskTemperature(int language);
    void ShowCalibrating(int language);
    // Waits, then "D\r" makes the logger keep its calibration.
    void SaveToLogger(std::uint32_t beforeMs, std::uint32_t replyMs);
    void InformCalibrated(int language, const QString& sensor);

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace ascii
