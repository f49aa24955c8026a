// What the device commands of revode-cli need of a logger family: its
// operations on the port (status, read-out, set-up, deleting the memory) and
// the decoding of a saved stream. Each family implements this once, over its
// driver; the commands themselves know no family. The families are listed in
// DeviceFamilies.cpp.
#pragma once

#include "loggers/cReadOut.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class cAppSettings;
class cLoggerDevices;
class cSerial;

namespace cli {

class cConsoleLoggerUi;

// A USB logger as --device N (counted from 1 in the order the bus lists
// them) or --serial TYPE (the first of that type) chose it; neither: the
// first one listed.
struct DeviceChoice {
    int number = 0; // 0: not given
    QString serial;
};

// Where an operation runs: the settings of --ini, the serial transport, the
// console standing in for the page, the port (--port or CommPortName), the
// device objects (USB adapters, clock) and the USB logger chosen.
struct DeviceSession {
    const cAppSettings& settings;
    cSerial& serial;
    cConsoleLoggerUi& ui;
    QString port;
    cLoggerDevices& devices;
    DeviceChoice device;
};

struct ReadOutcome {
    cReadOut rows;   // empty when nothing was read or decoded
    QString rawFile; // the received bytes kept because they gave no rows
    bool cancelled = false;
};

// The set-up options; what is not given keeps the logger's current value.
struct SetupRequest {
    int intervalValue = 10;  // 1..60
    char intervalUnit = 'm'; // 's', 'm' or 'h'
    std::optional<bool> display;
    std::optional<bool> ntcSensors;   // T3 and T4
    std::optional<bool> probeSensors; // T2 and F2
    std::optional<double> start;      // with stop, both or none
    std::optional<double> stop;
    QMap<QString, QString> options; // the family's own options given (SetupOptions)
};

struct DecodeRequest {
    double loggerDate = 0; // day count at midnight
    int configuration = 0;
    int intervalSeconds = 0;
    bool startStop = false; // the header carries the date
    int offset = 0;         // channel block
};

struct DecodeOutcome {
    cReadOut rows;
    QString failure;   // why no rows came, when none did
    QStringList notes; // what was cut
};

class DeviceFamily {
public:
    virtual ~DeviceFamily() = default;

    // The name typed after --logger ("kvr410").
    virtual QString Name() const = 0;
    // The family's LoggerType (its standard template, its rows' family).
    virtual int LoggerType() const = 0;
    // Channel blocks --offset chooses from (0 .. ChannelBlocks() - 1).
    virtual int ChannelBlocks() const = 0;
    // Reached over USB, one logger of several chosen with --device or
    // --serial instead of a port.
    virtual bool ChoosesUsbDevice() const { return false; }
    // Whether read --delete can delete the memory once the rows are saved.
    virtual bool DeletesMemory() const { return true; }
    // Whether a saved stream needs the logger's date, configuration and
    // interval to decode; otherwise it carries its own times.
    virtual bool StreamNeedsLoggerFacts() const { return true; }
    // The family's own set-up options, named after the page's controls
    // ("--name"); each takes a value.
    virtual QStringList SetupOptions() const { return {}; }

    // Status lines to the memo; false when the port could not be opened or
    // no logger answered.
    virtual bool Status(DeviceSession& session) const = 0;
    // Reads the memory into rows; never deletes it.
    virtual ReadOutcome Read(DeviceSession& session, int offset) const = 0;
    // Deletes the memory; false when that could not be done.
    virtual bool DeleteMemory(DeviceSession& session) const = 0;
    // Why the request does not fit this family (a usage error); empty when
    // it fits.
    virtual QString CheckSetup(const SetupRequest& request) const = 0;
    // Sets the logger up (it deletes the logger's data; the question is
    // answered by the session's console), then the memo shows the new
    // status. False when nothing was set up.
    virtual bool Setup(DeviceSession& session, const SetupRequest& request) const = 0;
    // Decodes a saved stream the way a read-out does.
    virtual DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const = 0;
};

// The family typed after --logger (any case); nullptr when there is none.
const DeviceFamily* FindDeviceFamily(const QString& name);
// The own set-up options of every family.
QStringList AllSetupOptions();
// Why there is none: a family this program knows that the commands do not
// reach yet, or a name nobody knows.
QString MissingFamilyText(const QString& name);

} // namespace cli
