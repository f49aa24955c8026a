// Fixed byte orders: the documented bytes of known values, both ways.
#include "common/base/ByteOrder.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <string>

TEST(ByteOrder, KnownBytesInBothOrders) {
    const unsigned char u32[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(le::Load<std::uint32_t>(u32), 0x78563412u);
    EXPECT_EQ(be::Load<std::uint32_t>(u32), 0x12345678u);
    EXPECT_EQ(be::Load<std::uint16_t>(u32 + 1), 0x3456u);
    EXPECT_EQ(le::Load<std::int16_t>(u32 + 2), std::int16_t(0x7856));
    const unsigned char minusTwo[] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(be::Load<std::int32_t>(minusTwo), -2);
    // 1.0 is 3FF0000000000000; 1.0f is 3F800000.
    const unsigned char one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(le::Load<double>(one), 1.0);
    const unsigned char oneFloat[] = {0x3F, 0x80, 0, 0};
    EXPECT_EQ(be::Load<float>(oneFloat), 1.0f);

    // Unaligned store, append and overwrite give the same bytes back.
    unsigned char buffer[9] = {};
    be::Store<std::uint32_t>(buffer + 1, 0x12345678u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 4), "\x12\x34\x56\x78");
    QByteArray appended;
    le::PutU16(appended, 0xABCD);
    be::PutI32(appended, -2);
    le::PutDouble(appended, 1.0);
    EXPECT_EQ(appended, QByteArray("\xCD\xAB\xFF\xFF\xFF\xFE\0\0\0\0\0\0\xF0\x3F", 14));
    le::SetU16(appended, 0, 0x0102);
    EXPECT_EQ(appended.left(2), QByteArray("\x02\x01"));
}
