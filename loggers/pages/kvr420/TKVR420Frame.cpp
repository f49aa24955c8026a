/*
 * Builds the KVR420 page on the shared ASCII logger frame. The constructor lays out a left column
 * (port row, logger group with the display switch, service buttons) next to a two-group sensor
 * area. Two overrides, which the base class can call, supply this page's settings flags and a
 * KVR420 sensor object bound to a serial port and this page.
 */
#include "loggers/pages/kvr420/TKVR420Frame.h"

#include "loggers/kvr420/KVR420Family.h"
#include "loggers/kvr420/KVR420Stream.h"
#include "loggers/kvr420/cKVR420Sensors.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using ascii::HumiditySensor;
using ascii::TemperatureSensor;

namespace {

constexpr int LoggerType = 2;

} // namespace

TKVR420Frame::TKVR420Frame(QWidget* parent)
    : TAsciiLoggerFrame(kvr420::Family, LoggerType, parent) {
    readOutHourglass_ = false;
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(CreatePortRow(kvr420::ChannelsPerLogger));
    mDisplayValuesCheckBox = CreateSwitch("mDisplayValuesCheckBox");
    left->addWidget(CreateLoggerGroup({mDisplayValuesCheckBox}), 1);
    left->addLayout(CreateServiceButtons());
    // The left column gets stretch 3 and the sensor area gets 2, so the left side takes three
    // fifths of the spare width.
    columns->addLayout(left, 3);
    columns->addWidget(
        CreateSensorArea(
            {{"mT1F1GroupBox",
              "T1 / F1 intern",
              "T1 / F1 internal",
              {TemperatureSensor::T1},
              {HumiditySensor::F1}},
             {"mT2GroupBox", "T2 extern", "T2 external", {TemperatureSensor::T2}, {}}}),
        2);
}

TAsciiLoggerFrame::PageSettings TKVR420Frame::ReadPageSettings() const {
    const cAppSettings& settings = Settings();
    // Brace initialisation fills PageSettings' fields in declaration order, so this list must
    // follow that order.
    return {settings.OffsetVisible420, settings.TCalVisible420, settings.HCal2Visible420,
            settings.HCalSingleUsesP2420};
}

std::unique_ptr<ascii::cAsciiSensors> TKVR420Frame::MakeSensors(cSerial& serial) {
    // The sensor object is given this page as well as the port, so it can report back to the page.
    return std::make_unique<kvr420::cKVR420Sensors>(serial, *this);
}
