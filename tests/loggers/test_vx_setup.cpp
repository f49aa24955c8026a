// The VX SETTINGS block both ways: what a status read shows from a block
// built byte by byte, and the bytes a set-up writes (the fields it sets,
// every other byte kept). Also the control block of each command.
#include "VxBytes.h"

#include "common/base/DayTime.h"
#include "loggers/vx/VxDrives.h"
#include "loggers/vx/VxSetup.h"
#include "transport/VxBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace vxbytes;

// The day count of 2000-01-01, the zero point of the logger's second counters.
const double Epoch2000 = double(daytime::DaysFromCivil(2000, 1, 1));

double Moment(int year, int month, int day, int hour, int minute, int second) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// Turns a day count into whole seconds since 2000, rounded to the nearest second so that floating
// error in the day fraction cannot drop a second.
std::uint32_t Since2000(double dayCount) {
    return std::uint32_t(std::llround((dayCount - Epoch2000) * 86400.0));
}

// Each byte is non-zero and depends on its position, so a stray write or a shifted field differs
// from what it replaced.
QByteArray LoggerSettings() {
    QByteArray block(1024, '\0');
    for (int i = 0; i < 1024; ++i)
        block[i] = char(0x30 + i % 40); // bytes the program neither sets nor shows
    return block;
}

TEST(VxSettings, AStatusReadShowsTheBlock) {
    QByteArray block = LoggerSettings();
    std::memcpy(block.data() + 12, "Oven 3\0", 7);
    // Eight characters fill the serial field with no NUL, so the reader has to stop at the field's
    // end.
    std::memcpy(block.data() + 76, "VX001234", 8); // fills its field: no NUL
    Put<std::uint32_t>(block, 84, 0);
    Put<std::uint32_t>(block, 88, Since2000(Moment(2024, 3, 15, 12, 30, 45)));
    Put<std::uint32_t>(block, 92, 0x12345678); // timed start: the fraction is not shown
    Put<std::uint32_t>(block, 96, Since2000(Moment(2024, 4, 1, 8, 0, 0)));
    Put<std::uint32_t>(block, 100, 0);
    Put<std::uint32_t>(block, 104, Since2000(Moment(2024, 4, 2, 18, 30, 0)));
    Put<std::uint32_t>(block, 116, 0x20000000); // 0.125 s
    Put<std::uint32_t>(block, 120, 0);
    // Total and used flash, shown as "Flash: 1200 / 838860"; the battery word 3012 below is shown
    // as 3.012.
    Put<std::int32_t>(block, 124, 838860);
    Put<std::int32_t>(block, 128, 1200);
    Put<std::int16_t>(block, 132, 3012);
    // Eight codes repeat over the 32 channels; 55, 99 and 108 have no item of their own and read
    // back as item 0, just like code 0.
    const std::int16_t codes[] = {0, 8, 100, 103, 107, 55, 99, 108};
    for (int i = 0; i < 32; ++i)
        Put<std::int16_t>(block, 148 + 2 * i, codes[i % 8]);
    Put<double>(block, 342, -35.7);
    Put<std::int64_t>(block, 350, 3600);
    std::memcpy(block.data() + 358, "Probe A\0", 8);

    // 45000.0 is the current day count, used only when no timed start is set.
    const vx::StatusView view = vx::ReadStatusView(Data(block), 45000.0);
    EXPECT_EQ(view.intervalItem, 0);
    EXPECT_TRUE(view.timed);
    EXPECT_NEAR(view.start, Moment(2024, 4, 1, 8, 0, 0), 1e-9);
    EXPECT_NEAR(view.end, Moment(2024, 4, 2, 18, 30, 0), 1e-9);
    EXPECT_EQ(view.name, "Oven 3");
    EXPECT_EQ(view.channelDesc, "Probe A");
    EXPECT_EQ(view.startTempItem, 35);
    EXPECT_EQ(view.autoStopItem, 59); // "60"
    const int items[] = {0, 1, 2, 5, 9, 0, 0, 0};
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(view.typeItems[std::size_t(i)], items[i % 8]) << i;
    EXPECT_EQ(view.memo, (QStringList{"S/N: VX001234", "Batt: 3.012", "Flash: 1200 / 838860",
                                      "DT: 2024-03-15 12:30:45"}));

    // No timed start (both words 0): start now, end in two hours; an interval
    // that is none of the list keeps the selection.
    Put<std::uint64_t>(block, 92, 0);
    // An interval of 7 is none of the list's values, so the item comes back as -1.
    Put<std::uint32_t>(block, 116, 7);
    const vx::StatusView untimed = vx::ReadStatusView(Data(block), 45000.25);
    EXPECT_FALSE(untimed.timed);
    EXPECT_DOUBLE_EQ(untimed.start, 45000.25);
    // Without a timed start the end defaults to two hours after now.
    EXPECT_NEAR(untimed.end, 45000.25 + 2.0 / 24, 1e-12);
    EXPECT_EQ(untimed.intervalItem, -1);
}

TEST(VxSettings, ASetUpWritesItsFieldsAndKeepsTheRest) {
    const double now = Moment(2024, 5, 6, 7, 8, 9);
    const struct {
        const char* name;
        bool timed;
        int intervalItem;
        std::uint32_t fraction, seconds;
    } cases[] = {
        {"EighthOfASecondUntimed", false, 0, 0x20000000, 0},
        {"HalfASecond", false, 2, 0x80000000, 0},
        {"TenMinutesTimed", true, 21, 0, 600},
        {"NoSelectionWritesFourSeconds", false, -1, 0, 4},
    };
    // Each case starts from a fresh patterned block, and the expected block is that same block
    // with only the set-up's fields changed.
    for (const auto& c : cases) {
        QByteArray block = LoggerSettings();
        const QByteArray before = block;
        vx::LoggerSetup setup;
        setup.intervalItem = c.intervalItem;
        setup.timed = c.timed;
        setup.start = Moment(2024, 5, 7, 6, 0, 0);
        setup.end = Moment(2024, 5, 8, 6, 0, 0);
        setup.name = QString(70, QLatin1Char('N'));
        setup.channelDesc = QStringLiteral("Kanalbezeichnung lang");
        setup.startTempItem = 35;
        setup.autoStopItem = 4;
        setup.typeItems.fill(0);
        setup.typeItems[0] = 5;  // Typ K
        setup.typeItems[1] = 1;  // V +-78 mV
        setup.typeItems[31] = 9; // Typ T
        vx::FillSettings(reinterpret_cast<std::uint8_t*>(block.data()), setup, now);

        QByteArray expected = before;
        // The same eight header bytes that begin every control block (see the control test) are
        // written at offset 0.
        Put<std::uint32_t>(expected, 0, 0xA85ED432);
        Put<std::uint16_t>(expected, 4, 0xE1D3);
        // The 70-character name is cut to 62 characters plus a NUL inside its 63-byte field at 12.
        expected.replace(12, 63, QByteArray(62, 'N') + '\0');
        // The description is cut to 15 characters plus a NUL in its 16-byte field at 358.
        expected.replace(358, 16, QByteArray("Kanalbezeichnun") + '\0');
        // Start-temperature item 35 is written as 35.0, and auto-stop item 4 as 300.
        Put<double>(expected, 342, 35.0);
        Put<std::int64_t>(expected, 350, 300);
        // The set-up time as six bytes: the two-digit year, then month, day, hour, minute and
        // second (24, 5, 6, 7, 8, 9 for now).
        expected.replace(108, 6, QByteArray("\x18\x05\x06\x07\x08\x09", 6));
        Put<std::uint32_t>(expected, 84, 0);
        Put<std::uint32_t>(expected, 88, Since2000(now));
        Put<std::uint32_t>(expected, 92, 0);
        // A timed set-up stores its start and end as seconds since 2000; an untimed one writes 0
        // for the start and the words 0xFFFFFFFF and 0x7FFFFFFF for the end.
        Put<std::uint32_t>(expected, 96, c.timed ? Since2000(setup.start) : 0);
        Put<std::uint32_t>(expected, 100, c.timed ? 0 : 0xFFFFFFFF);
        Put<std::uint32_t>(expected, 104, c.timed ? Since2000(setup.end) : 0x7FFFFFFF);
        Put<std::uint32_t>(expected, 116, c.fraction);
        Put<std::uint32_t>(expected, 120, c.seconds);
        // All 32 type words are cleared, then item 5 becomes 103, item 1 becomes 8, and item 9 of
        // channel 31 (offset 148 + 62) becomes 107.
        for (int i = 0; i < 32; ++i)
            Put<std::int16_t>(expected, 148 + 2 * i, 0);
        Put<std::int16_t>(expected, 148, 103);
        Put<std::int16_t>(expected, 150, 8);
        Put<std::int16_t>(expected, 148 + 62, 107);
        // Every byte is compared, so any byte the set-up should have left alone has to match the
        // original pattern.
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(block[i], expected[i]) << c.name << " byte " << i;
    }
}

TEST(VxSettings, YearsBefore2000AndTheListsRoundTrip) {
    QByteArray block(1024, '\0');
    vx::LoggerSetup setup;
    vx::FillSettings(reinterpret_cast<std::uint8_t*>(block.data()), setup,
                     Moment(1999, 12, 31, 23, 59, 58));
    EXPECT_EQ(block.mid(108, 6), QByteArray("\x63\x0c\x1f\x17\x3b\x3a", 6));
    // A moment before 2000 stores 0 seconds rather than a negative count, while the date bytes
    // still give year 99.
    EXPECT_EQ(Get<std::uint32_t>(block, 88), 0u); // before 2000: the clock starts at 0
    // Interval items and type items both survive a round trip through their stored values.
    for (int item = 0; item < vx::IntervalItems; ++item)
        EXPECT_EQ(vx::IntervalItemOf(vx::IntervalValue(item)), item);
    // The list has 22 texts, and they keep their trailing space.
    EXPECT_EQ(vx::IntervalTexts()[3], "1 sec ");
    EXPECT_EQ(vx::IntervalTexts().size(), 22);
    for (int item = 0; item < vx::TypeItems; ++item)
        EXPECT_EQ(vx::TypeItemOfCode(vx::TypeCodeOfItem(item)), item);
}

TEST(VxControl, EachCommandBlockByteForByte) {
    const struct {
        vx::Command command;
        const char* code; // little-endian bytes
    } cases[] = {
        {vx::Command::Stop, "\x00\x55\x72\x01"},
        {vx::Command::Erase, "\x15\x38\x77\x53"},
        {vx::Command::Start, "\x54\x62\x76\x05"},
    };
    for (const auto& c : cases) {
        // The block is filled with 'z' first, so the check below proves that only the first 16
        // bytes are written.
        QByteArray block(512, 'z'); // what the buffer last held
        vx::FillControl(reinterpret_cast<std::uint8_t*>(block.data()), c.command);
        const QByteArray code(c.code, 4);
        // Eight header bytes, then the command word twice in little-endian order.
        EXPECT_EQ(block.left(16), QByteArray("\x32\xD4\x5E\xA8\xD3\xE1\x01\x00", 8) + code + code);
        EXPECT_EQ(block.mid(16), QByteArray(496, 'z'));
    }
}

} // namespace

// Real drives count by their volume label alone, exactly; a stand-in folder
// by its name (VXRT7M in any case, else a VXRT7X).
TEST(VxDrivesTest, TheLabelChoosesTheVariantAndOtherDrivesAreLeftOut) {
    const std::vector<DriveEntry> drives{
        {"/media/u/VXRT7M", "VXRT7M", true, false}, {"/media/u/CARD", "CARD", true, false},
        {"/media/u/vxrt7x", "vxrt7x", true, false}, {"/media/u/VXRT7X", "VXRT7X", false, false},
        {"/media/u/NONAME", "", true, false},       {"/tmp/vxrt7m", "vxrt7m", false, true},
        {"/tmp/logger", "logger", false, true}};
    const std::vector<vx::VxDrive> found = vx::VxDrives(drives);
    // Four are kept, in input order: the VXRT7M and VXRT7X drives matched by exact label, and the
    // two /tmp folders; CARD, the lowercase label vxrt7x and the drive with no label are dropped.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].display, QStringLiteral("VXRT7M (/media/u/VXRT7M)"));
    EXPECT_EQ(found[0].variant, vx::Variant::VXRT7M);
    EXPECT_EQ(found[1].root, QStringLiteral("/media/u/VXRT7X"));
    EXPECT_EQ(found[1].variant, vx::Variant::VXRT7X);
    EXPECT_EQ(found[2].variant, vx::Variant::VXRT7M);
    EXPECT_EQ(found[3].display, QStringLiteral("VXRT7X (/tmp/logger)"));
}

// CURRENT: double i (little-endian) at byte 8 i; the raw reading of channel
// i is double 14 + i. Built byte by byte, so the simulator's writer cannot
// hide a layout mistake of the reader.
TEST(VxCurrent, ReadingsAndRawReadingsSitAtTheirDoubles) {
    std::array<std::uint8_t, vx::CurrentSize> current{};
    const std::array<std::uint8_t, 8> oneAndAHalf{0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    const std::array<std::uint8_t, 8> minusTwo{0, 0, 0, 0, 0, 0, 0, 0xC0};
    std::copy(oneAndAHalf.begin(), oneAndAHalf.end(), current.begin() + 8 * 13);
    std::copy(minusTwo.begin(), minusTwo.end(), current.begin() + 8 * (vx::RawReadingsIndex + 13));
    // The value written at double 13 is read back through FirstColdJunction + 1, so the first cold
    // junction is index 12.
    EXPECT_EQ(vx::Reading(current.data(), vx::FirstColdJunction + 1), 1.5);
    EXPECT_EQ(vx::Reading(current.data(), vx::RawReadingsIndex + 13), -2.0);
    // Untouched zero bytes read back as 0.0.
    EXPECT_EQ(vx::Reading(current.data(), 0), 0.0);
    // Index 27 is RawReadingsIndex + 13, the raw reading of channel 13, and SetReading writes
    // there the same eight bytes that were copied in by hand.
    vx::SetReading(current.data(), 27, 1.5);
    EXPECT_TRUE(std::equal(oneAndAHalf.begin(), oneAndAHalf.end(), current.begin() + 8 * 27));
}
