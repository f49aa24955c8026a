// The devices every logger page shares for the whole run: the one serial
// transport (COM ports and the USB adapter) and the USB bus. The program
// installs them at start (real devices, or simulated ones with --simulate);
// tests install their own.
#pragma once

class cSerial;
class cD2xx;

struct LoggerDevices {
    cSerial* serial = nullptr;
    cD2xx* usb = nullptr;
};

LoggerDevices& SharedLoggerDevices();
