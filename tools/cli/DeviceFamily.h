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

// Where an operation runs: the settings of --ini, the serial transport, the
// console standing in for the page, and the port (--port or CommPortName).
// Loggers that appear as drives take the folder of --drive (a stand-in for
// the drive; empty: the first such logger on the computer's drives), card
// readers the file of --file; both reach the drives through `devices`.
struct DeviceSession {
    const cAppSettings& settings;
    cSerial& serial;
    cConsoleLoggerUi& ui;
    QString port;
    QString drive;
    QString file;
    cLoggerDevices* devices = nullptr;
};

struct ReadOutcome {
    cReadOut rows;   // empty when nothing was read or decoded
    QString rawFile; // the received bytes kept because they gave no rows
    bool cancelled = false;
};

// The set-up options; what is not given keeps the logger's current value.
struct SetupRequest {
    int intervalValue = 10;  // 1..60; 0 for a fraction
    char intervalUnit = 'm'; // 's', 'm' or 'h'
    double intervalSeconds = 600;
    std::optional<bool> display;
    std::optional<bool> ntcSensors;   // T3 and T4
    std::optional<bool> probeSensors; // T2 and F2
    std::optional<double> start;      // with stop, both or none
    std::optional<double> stop;
    // The family's own options (DeviceFamily::SetupOptions) as given.
    QMap<QString, QString> familyOptions;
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
    // Whether decoding needs the facts of DecodeRequest (date, configuration,
    // interval) from the options; a stream with its own times does not.
    virtual bool DecodeNeedsFacts() const { return true; }

    // Why the command cannot run with this session (a usage error: an
    // option the family needs, a command it has no use for); empty when it
    // can.
    virtual QString CheckSession(const QString& command, const DeviceSession& session) const {
        (void)command;
        (void)session;
        return QString();
    }
    // The family's own options of `setup` ("--name"), with one help line
    // each; they arrive in SetupRequest::familyOptions.
    virtual QStringList SetupOptions() const { return {}; }
    // Live readings to the memo; false when they could not be read. Only
    // for families with HasLive().
    virtual bool HasLive() const { return false; }
    virtual bool Live(DeviceSession& session) const {
        (void)session;
        return false;
    }
    // The calibration of the logger to a file and back. Only for families
    // with HasCalibration(); false with the reason printed or in the memo.
    virtual bool HasCalibration() const { return false; }
    virtual bool SaveCalibration(DeviceSession& session, const QString& path) const {
        (void)session;
        (void)path;
        return false;
    }
    virtual bool LoadCalibration(DeviceSession& session, const QString& path) const {
        (void)session;
        (void)path;
        return false;
    }
};

// The family typed after --logger (any case); nullptr when there is none.
const DeviceFamily* FindDeviceFamily(const QString& name);
// Why there is none: a family this program knows that the commands do not
// reach yet, or a name nobody knows.
QString MissingFamilyText(const QString& name);
// The setup options of every family (DeviceFamily::SetupOptions).
QStringList AllSetupOptions();

} // namespace cli
