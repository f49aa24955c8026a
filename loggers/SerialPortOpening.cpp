/*
 * Opens a logger's serial port and, on failure, reports it in the page's memo as the request asks.
 */
#include "loggers/SerialPortOpening.h"

#include "loggers/LoggerMessages.h"
#include "transport/cSerial.h"

bool OpenLoggerPort(cSerial& serial, LoggerUi& ui, const PortRequest& request) {
    if (serial.Open(request.port, request.mode, cSerial::LoggerAdapterId))
        return true;
    if (!request.showFailure)
        return false;
    if (request.failureTurnsMemoRed)
        ui.SetMemoColour(LoggerUi::MemoColour::Error);
    ui.ClearMemo();
    ui.AddMemoLine(loggermessages::PortNotOpened(request.language, request.port));
    // The port's own reason is added only when it gave one.
    if (!serial.OpenFailure().isEmpty())
        ui.AddMemoLine(serial.OpenFailure());
    return false;
}
