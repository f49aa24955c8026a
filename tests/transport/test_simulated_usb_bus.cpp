// The simulated USB bus as the native-call drivers use it: listing while
// adapters come and go, reads on the virtual clock, EEPROM strings, failures.
#include "cScriptedDevice.h"

#include "transport/cSimulatedUsbBus.h"

#include <gtest/gtest.h>

namespace {

// Builds an adapter that differs from others only by serial and location; the endpoint is left
// null unless a test needs a scripted device behind the adapter.
cSimulatedUsbBus::Adapter MakeAdapter(const char* serial, std::uint32_t location,
                                      cDeviceSide* endpoint = nullptr) {
    cSimulatedUsbBus::Adapter adapter;
    // The upper 16 bits, 0x0403, are the vendor part of the id, the same part the FTDI listing
    // test checks with id >> 16.
    adapter.info.id = 0x0403CA80;
    adapter.info.serialNumber = QString::fromLatin1(serial);
    adapter.info.description = QStringLiteral("Logger");
    adapter.info.locationId = location;
    adapter.endpoint = endpoint;
    return adapter;
}

// Returns the serials in listing order; EXPECT_TRUE rather than ASSERT lets the helper return a
// value, so a failed listing marks the test failed and still yields what was gathered.
QStringList Serials(cSimulatedUsbBus& bus) {
    std::vector<FtDeviceInfo> devices;
    QString reason;
    EXPECT_TRUE(bus.ListDevices(devices, reason));
    QStringList serials;
    for (const FtDeviceInfo& device : devices)
        serials.append(device.serialNumber);
    return serials;
}

TEST(SimulatedUsbBus, ListingFollowsPlugAndUnplug) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    EXPECT_TRUE(Serials(bus).isEmpty());
    ASSERT_TRUE(bus.Plug(MakeAdapter("KVR470", 0x01100000)));
    ASSERT_TRUE(bus.Plug(MakeAdapter("KVR430", 0x01200000)));
    // A second adapter at an occupied location is refused even though its serial differs.
    EXPECT_FALSE(bus.Plug(MakeAdapter("KVR4XX", 0x01200000))) << "location taken";
    EXPECT_EQ(Serials(bus), (QStringList{"KVR470", "KVR430"}));
    ASSERT_TRUE(bus.Unplug(0x01100000));
    QString reason;
    // Open by index refers to the most recent listing, where index 0 was the adapter just
    // unplugged; it fails with a reason instead of opening whatever now comes first.
    EXPECT_EQ(bus.Open(0, reason), nullptr) << "the adapter listed at index 0 is gone";
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(Serials(bus), QStringList{"KVR430"});
    // After a fresh listing index 0 is KVR430, so the same call now opens.
    EXPECT_NE(bus.Open(0, reason), nullptr);
    // From here every listing fails and passes back exactly this reason.
    bus.FailListing(QStringLiteral("USB cannot be reached"));
    std::vector<FtDeviceInfo> devices;
    EXPECT_FALSE(bus.ListDevices(devices, reason));
    EXPECT_EQ(reason, QStringLiteral("USB cannot be reached"));
}

TEST(SimulatedUsbBus, NativeReadsTakeWhatIsThereOrWaitTheReadTimeout) {
    cVirtualTicks ticks;
    cScriptedDevice logger;
    // The scripted device answers these four bytes with 128 bytes of 'S'.
    logger.Answer(QByteArray("\xAA\x10\x00\x55", 4), QByteArray(128, 'S'));
    cSimulatedUsbBus bus(ticks);
    ASSERT_TRUE(bus.Plug(MakeAdapter("KVR470", 9, &logger)));
    QString reason;
    std::unique_ptr<cD2xxDevice> device = bus.OpenByLocation(9, reason);
    ASSERT_NE(device, nullptr) << reason.toStdString();
    // The read timeout is 1000 ms: the empty read below advances the virtual clock by exactly that
    // much.
    ASSERT_TRUE(device->SetTimeouts(1000, 500));
    std::size_t written = 0;
    ASSERT_TRUE(
        device->Write(reinterpret_cast<const std::uint8_t*>("\xAA\x10\x00\x55"), 4, written));
    EXPECT_EQ(written, 4u);
    std::uint8_t block[256];
    std::size_t got = 0;
    // Bytes already waiting come back at once, 128 of them although the buffer holds 256, and no
    // virtual time passes.
    ASSERT_TRUE(device->Read(block, sizeof block, got));
    EXPECT_EQ(got, 128u);
    EXPECT_EQ(ticks.NowMs(), 0u);
    // With nothing waiting the read still succeeds, with 0 bytes, after the full read timeout on
    // the virtual clock.
    ASSERT_TRUE(device->Read(block, sizeof block, got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(ticks.NowMs(), 1000u);
}

TEST(SimulatedUsbBus, RecordsTheCallsAndFailsTheOneAskedFor) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    ASSERT_TRUE(bus.Plug(MakeAdapter("KVR470", 9)));
    QString reason;
    std::unique_ptr<cD2xxDevice> device = bus.OpenByLocation(9, reason);
    ASSERT_NE(device, nullptr);
    // Only calls with this name fail; every call, failed or not, is still recorded.
    bus.FailCall(QStringLiteral("SetUsbParameters"));
    std::uint8_t latency = 0;
    EXPECT_TRUE(device->GetLatencyTimer(latency));
    // Before any set, the latency timer reads 16.
    EXPECT_EQ(latency, 16);
    EXPECT_TRUE(device->SetLatencyTimer(2));
    EXPECT_TRUE(device->SetRts(true));
    EXPECT_FALSE(device->SetUsbParameters(256, 256));
    // An empty name stops the injected failure.
    bus.FailCall(QString());
    EXPECT_TRUE(device->SetUsbParameters(256, 0));
    // Each call is recorded with its arguments, the failed SetUsbParameters 256 256 among them.
    EXPECT_EQ(bus.Calls(9), (QStringList{"Open", "GetLatencyTimer", "SetLatencyTimer 2", "SetRts 1",
                                         "SetUsbParameters 256 256", "SetUsbParameters 256 0"}));
    // usbOutSize is 0, the second argument of the last SetUsbParameters call.
    const cSimulatedUsbBus::LineState line = bus.Line(9);
    EXPECT_EQ(line.latencyMs, 2);
    EXPECT_TRUE(line.rts);
    EXPECT_EQ(line.usbOutSize, 0u);
}

TEST(SimulatedUsbBus, ProgrammedStringsShowInTheListing) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    cSimulatedUsbBus::Adapter adapter = MakeAdapter("KVR470", 9);
    adapter.eeprom.manufacturer = QStringLiteral("Maker");
    adapter.eeprom.description = QStringLiteral("Logger");
    adapter.eeprom.serialNumber = QStringLiteral("KVR470");
    ASSERT_TRUE(bus.Plug(adapter));
    QString reason;
    std::unique_ptr<cD2xxDevice> device = bus.OpenByLocation(9, reason);
    ASSERT_NE(device, nullptr);
    FtEepromData eeprom;
    ASSERT_TRUE(device->ReadEeprom(eeprom));
    EXPECT_EQ(eeprom.description, QStringLiteral("Logger"));
    // Programming writes back into the bus's EEPROM copy; the unchanged manufacturer survives, and
    // the listing then shows the programmed description instead of the adapter info's own.
    eeprom.description = QStringLiteral("Cellar north");
    ASSERT_TRUE(device->ProgramEeprom(eeprom));
    EXPECT_EQ(bus.Eeprom(9).description, QStringLiteral("Cellar north"));
    EXPECT_EQ(bus.Eeprom(9).manufacturer, QStringLiteral("Maker"));
    std::vector<FtDeviceInfo> devices;
    ASSERT_TRUE(bus.ListDevices(devices, reason));
    EXPECT_EQ(devices.at(0).description, QStringLiteral("Cellar north"));
}

} // namespace
