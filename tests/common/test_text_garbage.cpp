// Random bytes as INI files and as date/time patterns and texts: nothing may
// crash, hang or read out of bounds (run under the sanitizers).
#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/Windows1252.h"
#include "common/cIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Draws a length from 0 to maxSize. Each byte comes from `alphabet`, except that 4 of the
// alphabetSize+4 equally likely picks give any byte value.
QByteArray RandomBytes(std::mt19937& random, int maxSize, const char* alphabet) {
    std::uniform_int_distribution<int> size(0, maxSize);
    QByteArray bytes;
    const int count = size(random);
    const int alphabetSize = static_cast<int>(std::strlen(alphabet));
    for (int i = 0; i < count; ++i) {
        // With a 20-character alphabet, pick runs from 0 to 23, and 20, 21, 22 or 23 gives a
        // random byte.
        const int pick = std::uniform_int_distribution<int>(0, alphabetSize + 3)(random);
        bytes.append(pick < alphabetSize ? alphabet[pick] : static_cast<char>(random() & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(Garbage, IniFilesOfRandomBytes) {
    // A fixed seed makes every run see the same byte sequences, so a failure can be repeated.
    std::mt19937 random(12345);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("garbage.ini");
    for (int round = 0; round < 200; ++round) {
        const QByteArray bytes = RandomBytes(random, 400, "[]=;#\r\n App Key 0x$-");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        cIniFile ini;
        // Loading has to succeed for any bytes; only the reads and writes that follow are checked.
        ASSERT_TRUE(ini.Load(path));
        ini.ReadInteger("App", "Key", 0);
        ini.ReadBool("App", "Key", false);
        ini.WriteString("App", "Key", "1");
        ini.WriteString("New", "Key", "2");
        // Whatever the garbage held, the value just written is the one read back.
        EXPECT_EQ(ini.ReadString("App", "Key", ""), QStringLiteral("1"));
        // Saving only every 20th round limits the file writes to 10 of the 200 rounds.
        if (round % 20 == 0) {
            ASSERT_TRUE(ini.Save());
        }
    }
}

TEST(Garbage, DateTimePatternsAndTextsOfRandomBytes) {
    std::mt19937 random(54321);
    for (int round = 0; round < 2000; ++round) {
        // FromWindows1252 turns every byte into a character, so random bytes always give a pattern
        // to work with.
        const QString pattern = FromWindows1252(RandomBytes(random, 40, "ymdhnszampAMP/:'\" .-"));
        const QString text = FromWindows1252(RandomBytes(random, 40, "0123456789 :.-apm"));
        bool ok = false;
        // The day count moves with the round, starting from 45000.5.
        FormatDateTime(pattern, 45000.5 + round, &ok);
        ParseDateTime(text, pattern, QStringLiteral("hh:nn:sszzzz"));
        // The random pattern is tried both as the date pattern and as the time pattern.
        ParseDateTime(text, QStringLiteral("yyyy-mm-dd"), pattern);
        ParseNumber(text, QLatin1Char('.'));
    }
}
