// The KVR4XX USB transport against the simulated logger on the simulated USB
// bus and a virtual clock: which devices are listed, the exact configuration
// calls and waits of open and close, the frames on the wire with their
// big-endian fields, the settings block, the memory read with its progress,
// and renaming through the EEPROM.
#include "common/base/ByteOrder.h"
#include "common/base/DayTime.h"
#include "sim/kvr4xx/cKVR4xxSimulator.h"
#include "transport/FtdiEeprom.h"
#include "transport/cKVR4xxUsb.h"
#include "transport/cSimulatedUsbBus.h"
#include "transport/cTicks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kvr4xx::Block;

// Location under which the fixture plugs its simulated logger; every fixture test opens, reads and
// programs through it, and the missing-device test uses another number to find nothing.
constexpr std::uint32_t Location = 0x01100000;

// Each int is cut to a char, so values above 127 such as 0xAA or 0xEF keep their low byte; frame
// headers and big-endian fields are then compared byte for byte with what the simulator saw.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Milliseconds are always zero; the settings tests compare decoded Start, Stop and Clock against
// this value to within 1e-9.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// memcpy reads a field at any offset, even odd ones like 18 or 31, without an unaligned access,
// and in the computer's own order; this lets the tests check that a read block arrives turned from
// the wire order and that an encoded block is still unturned.
template <typename T> T HostField(const Block& block, std::size_t at) {
    T value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

// Setting the type to KVRPQA before plugging makes it the adapter's serial number, which the
// renaming test reads back and which gives the 3000000 rate used by OpenQuietly.
class KVR4xxUsbTest : public ::testing::Test {
protected:
    KVR4xxUsbTest() {
        logger_.Logger().type = QStringLiteral("KVRPQA");
        EXPECT_TRUE(bus_.Plug(logger_.Adapter(Location)));
    }

    // Opens at the logger's rate and forgets what the opening did.
    void OpenQuietly() {
        // KVRPQA's rate, as RateOfEachDeviceType shows; opening spends 750 virtual ms and a list
        // of configuration calls.
        ASSERT_TRUE(usb_.Open(Location, 3000000));
        // Without clearing, every later Calls comparison would start with open's calls.
        bus_.ClearCalls(Location);
        // Elapsed then counts only the waits of the test's own exchanges, not open's 750 ms.
        start_ = ticks_.NowMs();
    }
    std::uint64_t Elapsed() const { return ticks_.NowMs() - start_; }
    QByteArray LastFrame() const { return logger_.Frames().back(); }

    // The members are built in declaration order: the bus and the transport both take the ticks,
    // and the transport takes the bus, so this order must stay.
    cVirtualTicks ticks_;
    cSimulatedUsbBus bus_{ticks_};
    cKVR4xxSimulator logger_;
    cKVR4xxUsb usb_{bus_, ticks_};
    std::uint64_t start_ = 0;
};

} // namespace

// Ten adapters, five listed: the trailing space, the extra letter, the lower case and the shorter
// name all fail the exact match, and the unrelated serial is skipped; the listed ones keep their
// bus order.
TEST(KVR4xxUsbListing, OnlyExactTypeStringsAreListedInBusOrder) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    const char* serials[] = {"KVR470", "KVR4XX ", "DAZIVO1", "KVRPQB", "KVR4XXA",
                             "kvr430", "KVR430",  "KVRPQA",  "KVR4XX", "KVR47"};
    std::uint32_t location = 1;
    for (const char* serial : serials) {
        cSimulatedUsbBus::Adapter adapter;
        adapter.info.serialNumber = QString::fromLatin1(serial);
        adapter.info.description = QStringLiteral("name %1").arg(location);
        adapter.info.locationId = location++;
        ASSERT_TRUE(bus.Plug(adapter));
    }
    cKVR4xxUsb usb(bus, ticks);
    // Enumerate counts all plugged devices, while Devices holds only the matching ones.
    EXPECT_EQ(usb.Enumerate(), 10) << "every FTDI device counts";
    QStringList listed;
    for (const KVR4xxDeviceInfo& device : usb.Devices())
        listed << device.serialNumber + QLatin1Char('/') + device.description;
    EXPECT_EQ(listed, (QStringList{"KVR470/name 1", "KVRPQB/name 4", "KVR430/name 7",
                                   "KVRPQA/name 8", "KVR4XX/name 9"}));
    // KVRPQB was plugged fourth, so its location is 4 while its list index is 1.
    EXPECT_EQ(usb.Devices()[1].locationId, 4u);

    cSimulatedUsbBus empty(ticks);
    cKVR4xxUsb none(empty, ticks);
    EXPECT_EQ(none.Enumerate(), 0);
    EXPECT_TRUE(none.Devices().empty());

    // A failed listing returns zero, passes the bus's reason through and empties the list of five
    // found before.
    bus.FailListing(QStringLiteral("USB cannot be reached"));
    QString reason;
    EXPECT_FALSE(usb.Enumerate(&reason));
    EXPECT_EQ(reason, QStringLiteral("USB cannot be reached"));
    EXPECT_TRUE(usb.Devices().empty());
}

// Enumerate still reports all 70, but only the first 64 in bus order are kept, so the last kept
// location is 64.
TEST(KVR4xxUsbListing, AtMostSixtyFourDevices) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    for (std::uint32_t location = 1; location <= 70; ++location) {
        cSimulatedUsbBus::Adapter adapter;
        adapter.info.serialNumber = QStringLiteral("KVR470");
        adapter.info.locationId = location;
        ASSERT_TRUE(bus.Plug(adapter));
    }
    cKVR4xxUsb usb(bus, ticks);
    EXPECT_EQ(usb.Enumerate(), 70);
    ASSERT_EQ(usb.Devices().size(), 64u);
    EXPECT_EQ(usb.Devices().back().locationId, 64u);
}

// The cases show a match inside the string: "xKVR430y" gets 62500, and with both KVR430 and KVRPQA
// present KVR430 wins; KVR470, KVR4XX and the empty string all get 250000.
TEST(KVR4xxUsbListing, RateOfEachDeviceType) {
    const struct {
        const char* serial;
        int baud;
    } cases[] = {{"KVR430", 62500},  {"KVRPQA", 3000000},    {"KVRPQB", 1500000},
                 {"KVR470", 250000}, {"KVR4XX", 250000},     {"xKVR430y", 62500},
                 {"", 250000},       {"KVR430KVRPQA", 62500}};
    for (const auto& c : cases)
        EXPECT_EQ(cKVR4xxUsb::BaudOfType(QString::fromLatin1(c.serial)), c.baud) << c.serial;
}

TEST_F(KVR4xxUsbTest, OpenAndCloseConfigureTheChannelWithTheirWaits) {
    ASSERT_TRUE(usb_.Open(Location, 3000000));
    // Open waits 100 ms and then 650 ms on the virtual clock, so the clock reads 750.
    EXPECT_EQ(ticks_.NowMs(), 100u + 650u);
    // The latency timer is read before it is set to 2, so close can tell what to put back; the
    // read and write time-outs are 1000 and 500 ms.
    EXPECT_EQ(bus_.Calls(Location),
              (QStringList{"Open", "Purge 1 1", "Purge 1 1", "SetDataCharacteristics 8 2 N",
                           "SetFlowControlNone", "SetRts 1", "SetBaudRate 3000000",
                           "SetTimeouts 1000 500", "GetLatencyTimer", "SetLatencyTimer 2",
                           "SetUsbParameters 256 256"}));
    bus_.ClearCalls(Location);
    usb_.Close();
    EXPECT_FALSE(usb_.IsOpen());
    // Close drops RTS, shortens the time-outs to 10 ms for a drain read, purges twice and sets the
    // latency to 16 unless it was 2 before.
    EXPECT_EQ(bus_.Calls(Location), (QStringList{"SetRts 0", "SetTimeouts 10 10", "Purge 1 1",
                                                 "Purge 1 1", "SetLatencyTimer 16", "Close"}));
    EXPECT_EQ(ticks_.NowMs(), 750u + 10u + 100u) << "the drain read waits its 10 ms";
    EXPECT_FALSE(bus_.Line(Location).open);
}

// The bus refuses SetUsbParameters; open still succeeds, and its last two calls show the retry
// with the out size set to 0.
TEST_F(KVR4xxUsbTest, RefusedTransferSizesAreRetriedWithoutTheOutSize) {
    bus_.FailCall(QStringLiteral("SetUsbParameters"));
    ASSERT_TRUE(usb_.Open(Location, 250000));
    const QStringList calls = bus_.Calls(Location);
    EXPECT_EQ(calls.mid(calls.size() - 2),
              (QStringList{"SetUsbParameters 256 256", "SetUsbParameters 256 0"}));
}

TEST_F(KVR4xxUsbTest, CloseKeepsALatencyOfTwoThatWasThereBefore) {
    {
        QString reason;
        auto device = bus_.OpenByLocation(Location, reason);
        ASSERT_TRUE(device && device->SetLatencyTimer(2));
    }
    ASSERT_TRUE(usb_.Open(Location, 3000000));
    usb_.Close();
    // The call before Close is the latency restore; because open read 2, close writes 2 rather
    // than 16.
    EXPECT_EQ(bus_.Calls(Location).at(bus_.Calls(Location).size() - 2), "SetLatencyTimer 2");
}

// With nothing open, reads return zero bytes and leave the caller's buffers as they were.
TEST_F(KVR4xxUsbTest, AMissingDeviceOpensNothing) {
    EXPECT_FALSE(usb_.Open(0x0999, 250000));
    EXPECT_FALSE(usb_.IsOpen());
    Block block{};
    EXPECT_EQ(usb_.ReadSettings(block), 0u);
    EXPECT_EQ(block, Block{}) << "nothing open: the caller's block stays as it was";
    std::uint8_t memory[256];
    EXPECT_EQ(usb_.ReadMemory(memory, sizeof memory, nullptr), 0u);
}

// Each exchange: the frame on the wire, its wait, the reply read at once.
TEST_F(KVR4xxUsbTest, ExchangesSendTheirFramesAndWait) {
    // Each case resets start_, so the wait measured is that exchange's alone, even though the
    // cases run back to back on one open channel.
    OpenQuietly();
    Block block{};
    const struct {
        const char* name;
        std::function<std::size_t()> exchange;
        QByteArray header;
        std::uint64_t waitMs;
        std::size_t replyBytes;
    } cases[] = {
        {"ReadSettings", [&] { return usb_.ReadSettings(block); }, Bytes({0xAA, 0x10, 0, 0x55}), 50,
         128},
        {"WriteSettings", [&] { return usb_.WriteSettings(block); }, Bytes({0xFE, 0x10, 0, 0xEF}),
         200, 4},
        {"ReadCalibration", [&] { return usb_.ReadCalibration(block); },
         Bytes({0xAA, 0x16, 0, 0x55}), 1000, 128},
        {"WriteCalibration", [&] { return usb_.WriteCalibration(block); },
         Bytes({0xFE, 0x16, 0, 0xEF}), 200, 4},
        {"WriteServiceBlock", [&] { return usb_.WriteServiceBlock(block); },
         Bytes({0xAA, 0x17, 0, 0x55}), 200, 4},
        {"Command13", [&] { return usb_.SendCommand(0x13); }, Bytes({0xAA, 0x13, 0, 0x55}), 200, 8},
        {"Command14", [&] { return usb_.SendCommand(0x14); }, Bytes({0xAA, 0x14, 0x77, 0x55}), 200,
         8},
        {"Command12", [&] { return usb_.SendCommand(0x12); }, Bytes({0xAA, 0x12, 0, 0x55}), 200, 8},
    };
    for (const auto& c : cases) {
        start_ = ticks_.NowMs();
        EXPECT_EQ(c.exchange(), c.replyBytes) << c.name;
        EXPECT_EQ(LastFrame().left(4), c.header) << c.name;
        EXPECT_EQ(Elapsed(), c.waitMs) << c.name;
    }
}

// Every field has distinct bytes, so a wrong order or a field at the wrong offset shows up:
// battery at 6, word 18 at 18, interval at 28, clock, start and stop at 30, 34 and 38.
TEST_F(KVR4xxUsbTest, SettingsFieldsArriveInTheComputersOrder) {
    cKVR4xxSimulator::State& state = logger_.Logger();
    state.batteryCentivolts = 0x0190;
    state.interval = 0x0102;
    state.clock = 0x11223344;
    state.start = 0x01020304;
    state.stop = 0x7FFFFFFF;
    state.word18 = 0xABCD;
    OpenQuietly();
    Block block{};
    ASSERT_EQ(usb_.ReadSettings(block), 128u);
    EXPECT_TRUE(kvr4xx::ValidSettingsReply(block));
    EXPECT_EQ(HostField<std::uint16_t>(block, 6), 0x0190);
    EXPECT_EQ(HostField<std::uint16_t>(block, 18), 0xABCD);
    EXPECT_EQ(HostField<std::uint16_t>(block, 28), 0x0102);
    EXPECT_EQ(HostField<std::uint32_t>(block, 30), 0x11223344u);
    EXPECT_EQ(HostField<std::uint32_t>(block, 34), 0x01020304u);
    EXPECT_EQ(HostField<std::uint32_t>(block, 38), 0x7FFFFFFFu);
}

// The block is filled in host order; WriteSettings turns a copy, so the caller's block is
// unchanged afterwards while the wire carries 0x0A 0x0B and 1 2 3 4.
TEST_F(KVR4xxUsbTest, WrittenBlocksCarryBigEndianFieldsAndKeepTheCallersCopy) {
    OpenQuietly();
    Block settings{};
    std::uint16_t word = 0x0A0B;
    std::uint32_t seconds = 0x01020304;
    std::memcpy(settings.data() + 28, &word, 2);
    std::memcpy(settings.data() + 34, &seconds, 4);
    settings[50] = 0x5A; // not a field: sent as it is
    const Block before = settings;
    usb_.WriteSettings(settings);
    EXPECT_EQ(settings, before);
    const QByteArray sent = logger_.WrittenSettings();
    ASSERT_EQ(sent.size(), 128);
    // Byte 0 of the caller's block was zero; the transport writes the header into the frame.
    EXPECT_EQ(sent.left(4), Bytes({0xFE, 0x10, 0, 0xEF}));
    EXPECT_EQ(sent.mid(28, 2), Bytes({0x0A, 0x0B}));
    EXPECT_EQ(sent.mid(34, 4), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(sent.at(50), 0x5A);

    // Offsets sit at 4 + 4 * pair and slopes from 64, so pair 7's offset 7.5f lands at 60 and pair
    // 0's slope at 64; all shown in big-endian bytes.
    Block calibration{};
    for (int pair = 0; pair < kvr4xx::CalibrationPairs; ++pair)
        kvr4xx::SetCalibrationPair(calibration, pair, float(pair) + 0.5f, 1.25f);
    usb_.WriteCalibration(calibration);
    const QByteArray table = logger_.WrittenCalibration();
    EXPECT_EQ(table.left(4), Bytes({0xFE, 0x16, 0, 0xEF}));
    EXPECT_EQ(table.mid(4, 4), Bytes({0x3F, 0, 0, 0}));     // 0.5f
    EXPECT_EQ(table.mid(60, 4), Bytes({0x40, 0xF0, 0, 0})); // 7.5f
    EXPECT_EQ(table.mid(64, 4), Bytes({0x3F, 0xA0, 0, 0})); // 1.25f
    // The simulator stores pairs interleaved, offset then slope, so index 14 is pair 7's offset;
    // the next test uses index 15 for pair 7's slope.
    EXPECT_EQ(logger_.Logger().calibration[14], 7.5f);

    // The 16-character serial is cut to 15 plus a terminating zero at 4..19, the float goes
    // big-endian at 20 and the byte at 24; bytes 28..31 carry the calibration's bytes unchanged.
    Block service = calibration; // the service block shares the calibration's bytes
    kvr4xx::SetServiceFields(service, QStringLiteral("SN-2024-0815-XYZ"), 2.2f, 0x26);
    usb_.WriteServiceBlock(service);
    const QByteArray block = logger_.WrittenService();
    EXPECT_EQ(block.left(4), Bytes({0xAA, 0x17, 0, 0x55}));
    EXPECT_EQ(block.mid(4, 16), QByteArray("SN-2024-0815-XY") + '\0');
    EXPECT_EQ(block.mid(20, 4), Bytes({0x40, 0x0C, 0xCC, 0xCD})); // 2.2f
    EXPECT_EQ(block.at(24), 0x26);
    EXPECT_EQ(block.mid(28, 4), QByteArray(reinterpret_cast<const char*>(service.data() + 28), 4))
        << "bytes the service block does not set go as they are";
    EXPECT_EQ(logger_.Logger().serviceSerial, "SN-2024-0815-XY");
}

// Offset 0 and slope 7 come from the simulator's indices 0 and 15; slope 3 reads 1.0 from the
// simulator's untouched table.
TEST_F(KVR4xxUsbTest, CalibrationReadsInTheComputersOrder) {
    logger_.Logger().calibration[0] = -0.25f;
    logger_.Logger().calibration[15] = 1.5f;
    OpenQuietly();
    Block block{};
    ASSERT_EQ(usb_.ReadCalibration(block), 128u);
    EXPECT_EQ(kvr4xx::CalibrationOffset(block, 0), -0.25f);
    EXPECT_EQ(kvr4xx::CalibrationSlope(block, 7), 1.5f);
    EXPECT_EQ(kvr4xx::CalibrationSlope(block, 3), 1.0f);
}

// No reply returns 0 and leaves the block as it was; a 64-byte reply overwrites and turns only
// bytes 0..63, so pair 7's offset at 60 takes the simulator's zero while its slope at 64 keeps
// 4.5.
TEST_F(KVR4xxUsbTest, AMissingOrShortReplyChangesOnlyWhatCame) {
    Block block{};
    kvr4xx::SetCalibrationPair(block, 0, 1.5f, 2.5f);
    kvr4xx::SetCalibrationPair(block, 7, 3.5f, 4.5f);
    logger_.Misbehave().silent = true;
    OpenQuietly();
    const Block before = block;
    EXPECT_EQ(usb_.ReadCalibration(block), 0u);
    EXPECT_EQ(block, before) << "no reply: nothing turned around";

    logger_.Misbehave().silent = false;
    logger_.Misbehave().shortReplies = true;
    logger_.Logger().calibration[0] = 9.0f;
    EXPECT_EQ(usb_.ReadCalibration(block), 64u);
    EXPECT_EQ(kvr4xx::CalibrationOffset(block, 0), 9.0f);
    EXPECT_EQ(kvr4xx::CalibrationOffset(block, 7), 0.0f) << "bytes 60 to 63 came";
    EXPECT_EQ(kvr4xx::CalibrationSlope(block, 7), 4.5f) << "beyond the reply: as it was";
}

// The block is built in host order, as the transport hands it over; 80 at byte 4 decodes to 8.0,
// 412 centivolts to 4.12 V, 0xFF at 122 to language -1 and 2 at 123 to ShowBuoyancy.
TEST(KVR4xxSettings, DecodingTimedAndUntimedBlocks) {
    const double now = Day(2024, 6, 1, 10, 0, 0);
    const auto block = [](std::uint32_t start, std::uint32_t stop) {
        Block b{};
        b[0] = 0xAA;
        b[3] = 0x55;
        b[4] = 80;
        b[5] = 37;
        const std::uint16_t battery = 412, interval = 15;
        const std::uint32_t clock = 771768000; // 2024-06-15 12:00:00
        std::memcpy(b.data() + 6, &battery, 2);
        std::memcpy(b.data() + 28, &interval, 2);
        std::memcpy(b.data() + 30, &clock, 4);
        std::memcpy(b.data() + 34, &start, 4);
        std::memcpy(b.data() + 38, &stop, 4);
        // The version fills all eight bytes with no terminator, and still decodes in full.
        std::memcpy(b.data() + 10, "V2.01.13", 8); // all eight bytes, no end
        b[18] = 0x2C;
        // Thirty-two N's run over the name field, and the name decodes to 31 characters.
        std::memset(b.data() + 74, 'N', 32); // runs on: byte 105 ends it
        std::memcpy(b.data() + 106, "Cellar", 7);
        b[122] = 0xFF;
        b[123] = 2;
        return b;
    };
    const struct {
        const char* name;
        std::uint32_t start, stop;
        bool timed;
        double expectedStart, expectedStop;
    } cases[] = {
        {"Timed", 771768000 + 3600, 771768000 + 7200, true, Day(2024, 6, 15, 13),
         Day(2024, 6, 15, 14)},
        {"NoStart", 0, 771768000, false, now, now},
        {"NoStop", 771768000, 0x7FFFFFFF, false, now, now},
    };
    for (const auto& c : cases) {
        Block b = block(c.start, c.stop);
        kvr4xx::KVR7TConvInfoSettings s;
        kvr4xx::DecodeSettings(b, now, s);
        EXPECT_EQ(s.Timed, c.timed) << c.name;
        EXPECT_NEAR(s.Start, c.expectedStart, 1e-9) << c.name;
        EXPECT_NEAR(s.Stop, c.expectedStop, 1e-9) << c.name;
        EXPECT_NEAR(s.Clock, Day(2024, 6, 15, 12), 1e-9);
        EXPECT_NEAR(s.Memory, 8.0, 1e-12);
        EXPECT_EQ(s.MemoryFree, 37);
        EXPECT_NEAR(s.BatteryVoltage, 4.12, 1e-12);
        EXPECT_EQ(s.Interval, 15);
        EXPECT_EQ(s.Version, QStringLiteral("V2.01.13"));
        EXPECT_EQ(s.Name, QString(31, 'N'));
        EXPECT_EQ(s.Text2, QStringLiteral("Cellar"));
        EXPECT_EQ(s.Language, -1);
        EXPECT_TRUE(s.ShowBuoyancy);
    }
}

// Intervals are clamped to 1..60 and the clamped value is written back into the settings: 0 and -3
// become 1, 75 becomes 60.
TEST(KVR4xxSettings, EncodingClampsCutsAndPlacesEveryField) {
    const struct {
        int interval;
        int sent;
    } intervals[] = {{0, 1}, {1, 1}, {60, 60}, {75, 60}, {-3, 1}};
    for (const auto& c : intervals) {
        kvr4xx::KVR7TConvInfoSettings s;
        s.Clock = Day(2024, 3, 15, 12);
        s.Interval = c.interval;
        const Block b = kvr4xx::EncodeSettings(s);
        EXPECT_EQ(HostField<std::uint16_t>(b, 28), c.sent) << c.interval;
        EXPECT_EQ(s.Interval, c.sent) << "the settings keep the clamped value";
    }

    kvr4xx::KVR7TConvInfoSettings s;
    s.Clock = Day(2024, 3, 15, 12, 0, 1);
    s.Interval = 30;
    s.Timed = true;
    s.Start = Day(2024, 3, 16, 6, 30);
    s.Stop = Day(2024, 3, 17);
    s.Word18 = 300;
    s.Name = QString(40, 'a');
    s.Text2 = QStringLiteral("0123456789abcdefgh");
    s.Language = 2;
    s.ShowBuoyancy = true;
    // Encoding also cuts the name to 31 and Text2 to 15 characters inside the settings object,
    // leaving room for a terminating zero in the block.
    const Block b = kvr4xx::EncodeSettings(s);
    EXPECT_EQ(s.Name.size(), 31);
    EXPECT_EQ(s.Text2, QStringLiteral("0123456789abcde"));
    // Bytes 22..27 hold year minus 2000, month, day, hour, minute and second of the clock.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b.data() + 22), 6),
              Bytes({24, 3, 15, 12, 0, 1}));
    EXPECT_EQ(HostField<std::uint32_t>(b, 30), 763819201u); // 2024-03-15 12:00:01
    // Start is 763885800 − 763819201 = 66599 s after the clock, 18 h 29 min 59 s, as 06:30 next
    // day less 12:00:01; stop likewise is 129599 s after it.
    EXPECT_EQ(HostField<std::uint32_t>(b, 34), 763885800u);
    EXPECT_EQ(HostField<std::uint32_t>(b, 38), 763948800u);
    EXPECT_EQ(HostField<std::uint16_t>(b, 18), 300);
    EXPECT_EQ(b[74 + 30], 'a');
    EXPECT_EQ(b[74 + 31], 0);
    EXPECT_EQ(b[106 + 14], 'e');
    EXPECT_EQ(b[106 + 15], 0);
    EXPECT_EQ(b[122], 2);
    EXPECT_EQ(b[123], 1);
    EXPECT_EQ(b[0], 0) << "the transport puts the frame header";

    // Untimed settings encode start 0 and stop 0x7FFFFFFF, the marks DecodeSettings treats as
    // untimed.
    s.Timed = false;
    s.Clock = Day(1999, 12, 31, 23, 59, 59);
    const Block untimed = kvr4xx::EncodeSettings(s);
    EXPECT_EQ(HostField<std::uint32_t>(untimed, 34), 0u);
    EXPECT_EQ(HostField<std::uint32_t>(untimed, 38), 0x7FFFFFFFu);
    EXPECT_EQ(untimed[22], 99) << "years before 2000 count from 1900";
}

// Each byte is i * 7 so a shifted copy shows; the buffer is prefilled with 0x77 to show that
// nothing past the 1000 bytes received is written.
TEST_F(KVR4xxUsbTest, MemoryReadReportsProgressOnBlockBoundaries) {
    QByteArray memory(1000, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i * 7);
    logger_.Logger().memory = memory;
    OpenQuietly();
    std::vector<std::uint8_t> buffer(4096, 0x77);
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    const std::size_t got = usb_.ReadMemory(buffer.data(), buffer.size(),
                                            [&](std::size_t position, std::size_t maximum) {
                                                progress.emplace_back(position, maximum);
                                                return true;
                                            });
    EXPECT_EQ(got, 1000u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), 1000), memory);
    EXPECT_EQ(buffer[1000], 0x77);
    const std::vector<std::pair<std::size_t, std::size_t>> expected{
        {0, 1000}, {256, 1000}, {512, 1000}, {768, 1000}, {1000, 1000}};
    EXPECT_EQ(progress, expected) << "not at 1000: the last read was short";
    EXPECT_EQ(logger_.Frames().back(), Bytes({0xAA, 0x15, 0x15, 0x55}));
    EXPECT_EQ(Elapsed(), 250u + 20u + 1000u) << "ends after one read time-out of silence";
}

TEST_F(KVR4xxUsbTest, ProgressMaximumOfTheAnnouncedLength) {
    const struct {
        long long announced;
        std::size_t maximum;
    } cases[] = {{512, 512}, {0, 100}, {0xFFFFFF, 0xFFFFFF}, {0x1000000, 100}, {0xFFFFFFFF, 100}};
    logger_.Logger().memory = QByteArray(512, 'x');
    OpenQuietly();
    for (const auto& c : cases) {
        logger_.Logger().announcedLength = c.announced;
        std::vector<std::uint8_t> buffer(1024);
        std::size_t maximum = 0;
        std::size_t last = 0;
        usb_.ReadMemory(buffer.data(), buffer.size(), [&](std::size_t position, std::size_t max) {
            maximum = max;
            last = position;
            return true;
        });
        EXPECT_EQ(maximum, c.maximum) << c.announced;
        EXPECT_EQ(last, c.maximum) << "the position ends at the maximum";
    }
}

TEST_F(KVR4xxUsbTest, MemoryReadsStopAtSilenceAtCapacityOrWhenAsked) {
    logger_.Logger().memory = QByteArray(3000, 'm');
    OpenQuietly();
    std::vector<std::uint8_t> buffer(4096);

    // The simulator stops after 700 bytes, and the read returns the 700 that came.
    logger_.Misbehave().stopMemoryAfter = 700;
    EXPECT_EQ(usb_.ReadMemory(buffer.data(), buffer.size(), nullptr), 700u);

    logger_.Misbehave().stopMemoryAfter = -1;
    // The caller's capacity of 1100 bytes ends the read while the simulator still has more; close
    // and reopen purge what is left.
    EXPECT_EQ(usb_.ReadMemory(buffer.data(), 1100, nullptr), 1100u) << "capacity reached";
    usb_.Close();
    usb_.Open(Location, 3000000); // the rest of that stream goes with the purge

    int calls = 0;
    // The callback returns false at its third call, at position 512, so the read stops with 512
    // bytes.
    EXPECT_EQ(usb_.ReadMemory(buffer.data(), buffer.size(),
                              [&](std::size_t, std::size_t) { return ++calls < 3; }),
              512u);

    usb_.Close();
    usb_.Open(Location, 3000000);
    logger_.Misbehave().silent = true;
    start_ = ticks_.NowMs();
    // Silence costs a full second waiting for the reply and another second of silence before the
    // read gives up empty.
    EXPECT_EQ(usb_.ReadMemory(buffer.data(), buffer.size(), nullptr), 0u);
    EXPECT_EQ(Elapsed(), 250u + 1000u + 20u + 1000u)
        << "a reply that never comes, then one second of silence";
}

// Reading the EEPROM first fills Eeprom() with the device's strings; ProgramEeprom then writes the
// changed description back to the same location.
TEST_F(KVR4xxUsbTest, RenamingKeepsEveryOtherEepromByte) {
    const std::vector<std::uint8_t> before = bus_.Eeprom(Location).image;
    ASSERT_TRUE(usb_.ReadEeprom(Location));
    EXPECT_EQ(usb_.Eeprom().description, QStringLiteral("Logger"));
    EXPECT_EQ(usb_.Eeprom().serialNumber, QStringLiteral("KVRPQA"));
    usb_.Eeprom().description = QStringLiteral("Greenhouse 3, north wall");
    ASSERT_TRUE(usb_.ProgramEeprom(Location));

    const FtEepromData after = bus_.Eeprom(Location);
    const auto strings = ftdieeprom::ReadStrings(after.image);
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->description, QStringLiteral("Greenhouse 3, north wall"));
    EXPECT_EQ(strings->manufacturer, QStringLiteral("FTDI"));
    EXPECT_EQ(strings->serialNumber, QStringLiteral("KVRPQA"));
    EXPECT_TRUE(ftdieeprom::ChecksumValid(after.image, false));
    ASSERT_EQ(after.image.size(), before.size());
    // Outside the string pointers, the strings with their tail and the
    // checksum, every byte is as it was.
    const std::size_t stringsEnd = 0x18 + 10 + 2 + 2 * 24 + 14 + 3;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool strings =
            (i >= 0x0E && i < 0x14) || (i >= 0x18 && i < stringsEnd) || i >= before.size() - 2;
        if (!strings) {
            EXPECT_EQ(after.image[i], before[i]) << "byte " << i;
        }
    }
    std::vector<FtDeviceInfo> devices;
    QString reason;
    ASSERT_TRUE(bus_.ListDevices(devices, reason));
    // The bus lists the device with its new description after programming.
    EXPECT_EQ(devices.at(0).description, QStringLiteral("Greenhouse 3, north wall"));
}

// ProgramEeprom needs an image read from the very location it writes: none read fails, one read
// from 0x0220 fails on Location without any ProgramEeprom call reaching it, and a failed read
// drops the held image so even 0x0220 is refused.
TEST_F(KVR4xxUsbTest, TheEepromIsWrittenOnlyAfterItWasReadFromThatDevice) {
    cKVR4xxSimulator other;
    other.Logger().type = QStringLiteral("KVR430");
    ASSERT_TRUE(bus_.Plug(other.Adapter(0x0220)));
    EXPECT_FALSE(usb_.ProgramEeprom(Location)) << "nothing read yet";

    ASSERT_TRUE(usb_.ReadEeprom(0x0220));
    EXPECT_FALSE(usb_.ProgramEeprom(Location)) << "the image of another device";
    EXPECT_FALSE(bus_.Calls(Location).contains("ProgramEeprom"));

    ASSERT_TRUE(bus_.Unplug(0x0220));
    EXPECT_FALSE(usb_.ReadEeprom(0x0220));
    EXPECT_FALSE(usb_.ProgramEeprom(0x0220)) << "a failed read leaves nothing to write back";
    EXPECT_EQ(bus_.Eeprom(Location).serialNumber, QStringLiteral("KVRPQA"));
}
