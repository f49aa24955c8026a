/*
 * The one LoggerDevices instance, created on first call with both pointers null.
 */
#include "loggers/pages/LoggerDevices.h"

LoggerDevices& SharedLoggerDevices() {
    static LoggerDevices devices;
    return devices;
}
