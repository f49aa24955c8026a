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

#include <cstddef>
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
// Loggers that appear as drives take the folder of --drive (a stand-in for
// the drive; empty: the first such logger on the computer's drives), card
// readers the file of --file.
struct DeviceContext {
    const cAppSettings& settings;
    cSerial& serial;
    cConsoleLoggerUi& ui;
    QString port;
    cLoggerDevices& devices;
    DeviceChoice device;
    QString drive;
    QString file;
    // Where a family whose read-out gives raw bytes writes them (read -o).
    QString rawPath = QString();
};

struct ReadOutcome {
    cReadOut rows;   // empty when nothing was read or decoded
    QString rawFile; // the received bytes kept because they gave no rows
    bool cancelled = false;
    std::size_t rawBytes = 0; // bytes written to rawFile by a raw read-out
};

// Options of a family's own, as given: value options with their text, flags
// with an empty one.
using FamilyOptionValues = QMap<QString, QString>;

// Options a family takes besides those of the command, each named after a
// control of the family's page.
struct FamilyOptions {
    QStringList values;
    QStringList flags;
};

// The set-up options; what is not given keeps the logger's current value.
struct SetupRequest {
    QString interval;        // --interval as typed
    int intervalValue = 10;  // 1..60 (0: a fraction or not N followed by s, m or h)
    char intervalUnit = 'm'; // 's', 'm' or 'h'
    double intervalSeconds = 600;
    std::optional<bool> display;
    std::optional<bool> ntcSensors;   // T3 and T4
    std::optional<bool> probeSensors; // T2 and F2
    std::optional<double> start;      // with stop, both or none
    std::optional<double> stop;
    FamilyOptionValues options;
};

struct DecodeRequest {
    double loggerDate = 0; // day count at midnight
    int configuration = 0;
    int intervalSeconds = 0;
    bool startStop = false; // the header carries the date
    int offset = 0;         // channel block
    FamilyOptionValues options;
    const cAppSettings* settings = nullptr; // the settings of --ini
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
    // Channel blocks --offset chooses from (0 .. ChannelBlocks() - 1); 0 for
    // a family without a channel offset.
    virtual int ChannelBlocks() const = 0;
    // Which of the options `setup` and `decode` offer every family the
    // family takes, named after its page's controls (the commands refuse the
    // others). A family with neither shared nor own decode options has
    // nothing to decode.
    virtual QStringList SharedSetupOptions() const { return {QStringLiteral("--interval")}; }
    virtual QStringList SharedDecodeOptions() const { return {}; }
    // True when the read-out gives the logger's bytes as they came (written
    // to DeviceContext::rawPath), not rows.
    virtual bool ReadsRawStream() const { return false; }
    // Reached over USB, one logger of several chosen with --device or
    // --serial instead of a port.
    virtual bool ChoosesUsbDevice() const { return false; }
    // Whether read --delete can delete the memory once the rows are saved.
    virtual bool DeletesMemory() const { return true; }
    // Whether a saved stream needs the logger's date, configuration and
    // interval to decode; otherwise it carries its own times.
    virtual bool StreamNeedsLoggerFacts() const { return true; }

    // Status lines to the memo; false when the port could not be opened or
    // no logger answered.
    virtual bool Status(DeviceContext& context) const = 0;
    // Reads the memory into rows; never deletes it.
    virtual ReadOutcome Read(DeviceContext& context, int offset) const = 0;
    // Deletes the memory; false when that could not be done.
    virtual bool DeleteMemory(DeviceContext& context) const = 0;
    // Why the request does not fit this family (a usage error); empty when
    // it fits.
    virtual QString CheckSetup(const SetupRequest& request) const = 0;
    // Sets the logger up (it deletes the logger's data; the question is
    // answered by the context's console), then the memo shows the new
    // status. False when nothing was set up.
    virtual bool Setup(DeviceContext& context, const SetupRequest& request) const = 0;
    // Decodes a saved stream the way a read-out does.
    virtual DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const = 0;

    // Why the family has no use for a command ("live", "calibration": only
    // families with live readings or a calibration area take them); empty
    // when it takes the command.
    virtual QString Lacks(const QString& command) const;

    // The family's own options of a command ("setup", "decode", "live",
    // "calibration"). A family with decode options of its own decodes
    // without the KVR410's logger facts (--date, --config, --interval).
    virtual FamilyOptions Options(const QString& command) const;
    // Why the family's decode options do not fit (a usage error); empty when
    // they do.
    virtual QString CheckDecode(const DecodeRequest& request) const;

    // One live reading, a line for each channel; false (failure lines in the
    // memo) when none came. Families without live readings say so in
    // `problem` and return false.
    virtual bool Live(DeviceContext& context, const FamilyOptionValues& options, QStringList& lines,
                      QString& problem) const;
    // The logger's calibration area into a template file, and a template
    // file into the logger. False with `problem` set when the file cannot be
    // used or the family keeps no such area; false without it when the
    // logger failed (the memo says why).
    virtual bool ReadCalibration(DeviceContext& context, const QString& path,
                                 QString& problem) const;
    virtual bool WriteCalibration(DeviceContext& context, const QString& path,
                                  QString& problem) const;

    // Why the command cannot run with this context (a usage error: an
    // option the family needs, a command it has no use for); empty when it
    // can.
    virtual QString CheckContext(const QString& command, const DeviceContext& context) const;
};

// The value of "--logger" among args; empty when it is not there.
QString LoggerOption(const QStringList& args);

// The own options of every family for a command.
QStringList AllFamilyOptions(const QString& command);

// The family typed after --logger (any case); nullptr when there is none.
const DeviceFamily* FindDeviceFamily(const QString& name);
// Why there is none: a family this program knows that the commands do not
// reach yet, or a name nobody knows.
QString MissingFamilyText(const QString& name);
// The setup options of every family (DeviceFamily::SetupOptions).
QStringList AllSetupOptions();

} // namespace cli
