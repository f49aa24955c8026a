// The string descriptors of an FTDI EEPROM image, on an image built here
// from the chips' documented layout (a 128-byte internal EEPROM).
#include "transport/FtdiEeprom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using Image = std::vector<std::uint8_t>;

constexpr std::size_t StringStart = 0x18; // stored as 0x98: 0x80 + offset
constexpr std::size_t UserArea = 0x60;
constexpr std::size_t UserAreaEnd = 0x70;

// Writes a string descriptor at `at`: a length byte of 2 plus 2 per character, type 0x03, then
// each character as a low byte with a zero high byte. The pointer pair receives the offset with
// 0x80 set and the length, and `at` advances past the descriptor. For example, "FTDI" at 0x18
// gives length 10 and pointer 0x98, and leaves `at` at 0x22.
void PutDescriptor(Image& image, std::size_t pointer, std::size_t& at, const char* text) {
    const std::size_t length = 2 + 2 * std::strlen(text);
    image[pointer] = std::uint8_t(0x80 | at);
    image[pointer + 1] = std::uint8_t(length);
    image[at++] = std::uint8_t(length);
    image[at++] = 0x03;
    for (const char* c = text; *c; ++c) {
        image[at++] = std::uint8_t(*c);
        image[at++] = 0;
    }
}

// Chip options, three strings, the empty port-name descriptor with the PnP
// byte behind them, a user area, the checksum.
Image Fixture() {
    Image image(128, 0);
    const std::uint8_t head[] = {0x00, 0x40, 0x03, 0x04, 0x80, 0xCA, 0x00,
                                 0x06, 0xA0, 0x2D, 0x08, 0x00, 0x00, 0x02};
    // The leading option bytes are copied as given. Tests only check that a rewrite leaves them
    // unchanged.
    std::copy(std::begin(head), std::end(head), image.begin());
    image[0x14] = 0x23; // CBUS pin functions
    image[0x15] = 0x41;
    image[0x16] = 0x01;
    std::size_t at = StringStart;
    PutDescriptor(image, 0x0E, at, "FTDI");
    PutDescriptor(image, 0x10, at, "FT232R USB UART");
    PutDescriptor(image, 0x12, at, "DAZIVO1");
    // An empty descriptor (length 2, type 3) and the PnP byte follow the serial, at 0x52..0x54.
    // The string area therefore ends at 0x55.
    image[at++] = 0x02;
    image[at++] = 0x03;
    image[at++] = 0x01;
    // A recognisable pattern fills the user area, so a rewrite that spilled into it would show up.
    for (std::size_t i = UserArea; i < UserAreaEnd; ++i)
        image[i] = 0x5A;
    // The checksum is stored low byte first in the last word, 126 and 127.
    const std::uint16_t sum = ftdieeprom::Checksum(image, false);
    image[126] = std::uint8_t(sum & 0xFF);
    image[127] = std::uint8_t(sum >> 8);
    return image;
}

// Marks the bytes a rewrite may change: the three pointer pairs at 0x0E..0x13, the string area
// from 0x18 to areaEnd, and the checksum word.
bool InStringFields(std::size_t i, std::size_t areaEnd) {
    return (i >= 0x0E && i < 0x14) || (i >= StringStart && i < areaEnd) || i >= 126;
}

TEST(FtdiEeprom, ReadsTheThreeStrings) {
    const Image image = Fixture();
    ASSERT_TRUE(ftdieeprom::ChecksumValid(image, false));
    const auto strings = ftdieeprom::ReadStrings(image);
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->manufacturer, QStringLiteral("FTDI"));
    EXPECT_EQ(strings->description, QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(strings->serialNumber, QStringLiteral("DAZIVO1"));
}

// The 60-character description needs 2 + 120 bytes, more than the 72 bytes between 0x18 and the
// user area at 0x60, so it must be refused. "Cellar north, s3" needs 34 bytes, and 10 + 34 + 16 +
// 3 ends at 0x57, which still fits.
TEST(FtdiEeprom, RewritingStringsChangesNothingElse) {
    const struct Case {
        const char* name;
        ftdieeprom::Strings strings;
        bool fits;
    } cases[] = {
        {"ShorterDescription", {"FTDI", "Cellar", "DAZIVO1"}, true},
        {"LongerDescription", {"FTDI", "Cellar north, s3", "DAZIVO1"}, true},
        {"NewSerialAndUnicode", {"Ölmühle", "Kühlhaus", "KVR470"}, true},
        {"SameStrings", {"FTDI", "FT232R USB UART", "DAZIVO1"}, true},
        {"TooLongForTheChip", {"FTDI", QString(60, 'x'), "DAZIVO1"}, false},
    };
    const Image original = Fixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ftdieeprom::WithStrings(original, c.strings, false);
        ASSERT_EQ(bool(image), c.fits);
        if (!image)
            continue;
        ASSERT_EQ(image->size(), original.size());
        EXPECT_TRUE(ftdieeprom::ChecksumValid(*image, false));
        const auto strings = ftdieeprom::ReadStrings(*image);
        ASSERT_TRUE(strings);
        EXPECT_EQ(strings->manufacturer, c.strings.manufacturer);
        EXPECT_EQ(strings->description, c.strings.description);
        EXPECT_EQ(strings->serialNumber, c.strings.serialNumber);
        // The port-name descriptor and PnP byte follow the serial number.
        const std::size_t serialEnd = ((*image)[0x12] & 0x7F) + (*image)[0x13];
        EXPECT_EQ((*image)[serialEnd], 0x02);
        EXPECT_EQ((*image)[serialEnd + 1], 0x03);
        EXPECT_EQ((*image)[serialEnd + 2], 0x01);
        EXPECT_EQ((*image)[0x0E] & 0x80, 0x80) << "pointers keep their 0x80";
        const std::size_t oldEnd = 0x55;
        // Covering both the old and the new area means strings shorter than before must leave
        // zeros in the freed bytes, which the loop below checks.
        const std::size_t areaEnd = std::max(oldEnd, serialEnd + 3);
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (!InStringFields(i, areaEnd)) {
                EXPECT_EQ((*image)[i], original[i]) << "byte " << i;
            }
        }
        for (std::size_t i = serialEnd + 3; i < areaEnd; ++i)
            EXPECT_EQ((*image)[i], 0) << "left-over byte " << i;
        if (c.strings.description == QStringLiteral("FT232R USB UART")) {
            EXPECT_EQ(*image, original);
        }
    }
}

TEST(FtdiEeprom, DamagedImagesAreRefused) {
    Image outside = Fixture();
    // A description length of 0xFE from offset 0x22 would end far past byte 127.
    outside[0x11] = 0xFE; // the description would run past the end
    EXPECT_FALSE(ftdieeprom::ReadStrings(outside));
    EXPECT_FALSE(ftdieeprom::WithStrings(outside, {"a", "b", "c"}, false));
    Image blank(128, 0xFF);
    EXPECT_FALSE(ftdieeprom::ChecksumValid(blank, false));
    Image noStrings = Fixture();
    for (std::size_t i = 0x0E; i < 0x14; ++i)
        noStrings[i] = 0;
    // With every pointer and length zeroed there is no string area to rewrite, so WithStrings
    // refuses.
    EXPECT_FALSE(ftdieeprom::WithStrings(noStrings, {"a", "b", "c"}, false));
    EXPECT_FALSE(ftdieeprom::ReadStrings(Image(100, 0)));
    Image flipped = Fixture();
    flipped[0x09] ^= 1;
    EXPECT_FALSE(ftdieeprom::ChecksumValid(flipped, false));
}

// Images straight from an adapter may hold anything: nothing reads or writes
// outside them, and a rewrite that succeeds reads back as written.
TEST(FtdiEeprom, GarbageImagesStayInside) {
    // A fixed seed makes any failing round repeat. Images alternate between 128 and 256 bytes.
    std::mt19937 random(14);
    const ftdieeprom::Strings strings{"M", "Cellar", "KVR470"};
    for (int round = 0; round < 3000; ++round) {
        Image image(round % 2 ? 128 : 256);
        for (std::uint8_t& byte : image)
            byte = std::uint8_t(random());
        // Every third round gets small lengths at 0x0F, 0x11 and 0x13, so some rounds form
        // plausible areas instead of all being refused early.
        if (round % 3 == 0) // lengths small enough to form a string area
            for (std::size_t i = 0x0F; i < 0x14; i += 2)
                image[i] = std::uint8_t(random() % 24);
        // The result is ignored: this call only has to stay inside the image.
        ftdieeprom::ReadStrings(image);
        // Every fifth round uses the FT-X checksum mode, and the check after a successful rewrite
        // uses the same mode.
        const auto rewritten = ftdieeprom::WithStrings(image, strings, round % 5 == 0);
        if (!rewritten)
            continue;
        EXPECT_TRUE(ftdieeprom::ChecksumValid(*rewritten, round % 5 == 0));
        const auto read = ftdieeprom::ReadStrings(*rewritten);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->description, strings.description);
        EXPECT_EQ(read->serialNumber, strings.serialNumber);
    }
}

TEST(FtdiEeprom, FtxChecksumLeavesOutTheUserArea) {
    Image image(256, 0);
    image[0x02] = 0x03;
    image[0x03] = 0x04;
    const std::uint16_t sum = ftdieeprom::Checksum(image, true);
    image[254] = std::uint8_t(sum & 0xFF);
    image[255] = std::uint8_t(sum >> 8);
    // Byte 0x30 is word 0x18 when counting in 16-bit words. Changing it after summing keeps the
    // FT-X checksum valid, while the other mode rejects the same image.
    image[0x30] = 0x77; // word 0x18: in the user area
    EXPECT_TRUE(ftdieeprom::ChecksumValid(image, true));
    EXPECT_FALSE(ftdieeprom::ChecksumValid(image, false));
}

} // namespace
