/*
 * Tests the Windows-1252 converters between bytes and QString. Each of the 256 bytes becomes one
 * character and converts back to the same byte. Bytes 0x80 to 0x9F use the Windows table where it
 * has a character and keep their own value where it has none. Characters outside the table become
 * '?', and empty or null input gives an empty result.
 */
#include "common/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToWindows1252(text), all);
    // The texts travel as UTF-8 inside the program.
    EXPECT_EQ(ToWindows1252(QString::fromUtf8(text.toUtf8())), all);
}

TEST(Windows1252, HighControlRangeUsesTheWindowsTable) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {{0x80, u'€'}, {0x8A, u'Š'}, {0x93, u'“'}, {0x96, u'–'}, {0x99, u'™'},
                          {0x9F, u'Ÿ'}, {0xB0, u'°'}, {0xE4, u'ä'}, {0x81, 0x81}, {0x8D, 0x8D},
                          {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D}};
    for (const Case& c : cases) {
        const char byte = static_cast<char>(c.byte);
        EXPECT_EQ(FromWindows1252(&byte, 1), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(ToWindows1252(QString(QChar(c.character))), QByteArray(1, byte)) << int(c.byte);
    }
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks) {
    // Polish ł, a CJK character, an emoji (one surrogate pair) and a lone surrogate.
    const QString text = QStringLiteral("a\u0142b\u4E2D") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                         QChar(0xD800) + QStringLiteral("c");
    // Each unmappable character gives one '?' whatever its UTF-16 length: ł, the CJK character,
    // the emoji's surrogate pair and the lone surrogate give four in all.
    EXPECT_EQ(ToWindows1252(text), QByteArray("a?b???c"));
}

TEST(Windows1252, EmptyAndNullInput) {
    // A null pointer gives an empty result even with a nonzero length.
    EXPECT_TRUE(FromWindows1252(nullptr, 5).isEmpty());
    EXPECT_TRUE(FromWindows1252(QByteArray()).isEmpty());
    EXPECT_TRUE(ToWindows1252(QString()).isEmpty());
}
