// The Thermo and WD recordings: the input is a logger's reply to the read
// command, decoded as both families decode theirs (with and without the
// smoothing, the WD with and without a calibration whose set-ups have points).
// No decoding crashes or hangs; rows come exactly with the Rows outcome, never
// more than the reply has samples or records, each with a time.
#include "FuzzInput.h"

#include "loggers/thermo/ThermoRecording.h"
#include "loggers/wd/WDRecording.h"
#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDConversion.h"

#include <QByteArray>

#include <cmath>

namespace {

// A calibration of channel 1 and the cold junction with three points each.
const wd::cWDConversion& Calibrated() {
    static const wd::cWDConversion conversion = [] {
        wd::cWDCalibration calibration = wd::cWDCalibration::WithoutPoints();
        wd::CalibrationSetup setup = calibration.Setup(0);
        setup.mode = 3;
        for (int j = 0; j < 3; ++j) {
            setup.nominal[std::size_t(j)] = 100000 * j;
            setup.actual[std::size_t(j)] = 100000 * j + 500;
            setup.coldJunction[std::size_t(j)] = 2000;
        }
        calibration.SetSetup(0, setup);
        calibration.SetSetup(wd::ColdJunctionSlot, setup);
        return wd::cWDConversion(calibration);
    }();
    return conversion;
}

void CheckThermo(const QByteArray& reply, bool smooth) {
    const thermo::DecodedRecording decoded = thermo::DecodeRecording(reply, 2.5, smooth);
    FUZZ_CHECK((decoded.outcome == thermo::RecordingOutcome::Rows) == !decoded.rows.Empty());
    // A sample takes at least one byte, two digits.
    FUZZ_CHECK(decoded.rows.Rows() <= std::size_t(reply.size()) / 2);
    for (std::size_t r = 0; r < decoded.rows.Rows(); ++r)
        FUZZ_CHECK(std::isfinite(decoded.rows.Time(r)));
}

void CheckWD(const QByteArray& reply, const wd::cWDConversion& conversion, bool smooth) {
    const wd::DecodedRecording decoded = wd::DecodeRecording(reply, conversion, smooth);
    FUZZ_CHECK((decoded.outcome == wd::RecordingOutcome::Rows) == !decoded.rows.Empty());
    // A data record is a line of 33 characters at least.
    FUZZ_CHECK(decoded.rows.Rows() <= std::size_t(reply.size()) / 33);
    for (std::size_t r = 0; r < decoded.rows.Rows(); ++r)
        FUZZ_CHECK(std::isfinite(decoded.rows.Time(r)));
}

} // namespace

REVODE_FUZZ_MAX_LENGTH(65536)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckThermo(reply, false);
    CheckThermo(reply, true);
    CheckWD(reply, wd::cWDConversion(), false);
    CheckWD(reply, Calibrated(), true);
    return 0;
}
