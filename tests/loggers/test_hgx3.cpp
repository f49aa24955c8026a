// The HGX3 card: where its places are (the WDAnn highest-number rule on
// folders standing in for drives), which lines of its files are records
// and what goes into which channel, and how a file that cannot be read or
// holds no record is reported.
#include "common/base/DayTime.h"
#include "loggers/hgx3/HGX3File.h"
#include "loggers/hgx3/HGX3Places.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

// Each case makes a folder per drive holding the given WDA folders; a place is found only when
// WDA01 is there, and then it is the highest of them, yet WDA10 is passed over, so drive H lands
// on WDA09.
TEST(HGX3Places, TheHighestNumberBesideWDA01Wins) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* drive;
        QStringList folders;
        const char* place; // "" none
    } cases[] = {
        {"E", {"WDA01", "WDA03"}, "WDA03"},
        {"F", {"WDA02"}, ""}, // no WDA01: nothing, whatever else is there
        {"G", {"WDA01"}, "WDA01"},
        {"H", {"WDA01", "WDA02", "WDA05", "WDA09", "WDA10"}, "WDA09"},
        {"I", {}, ""},
    };
    // Collects what Places must return: only the drives that have a place, in the order the drives
    // are given.
    std::vector<DriveEntry> drives;
    QStringList expected;
    for (const auto& c : cases) {
        const QString root = dir.filePath(QString::fromLatin1(c.drive));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + folder));
        ASSERT_TRUE(QDir().mkpath(root));
        drives.push_back({root, QString(), true, false});
        const QString place = QString::fromLatin1(c.place);
        // A place is the drive root, the folder name and a closing slash; a drive without one
        // gives an empty string.
        EXPECT_EQ(hgx3::PlaceOf(root), place.isEmpty() ? QString() : root + "/" + place + "/")
            << c.drive;
        if (!place.isEmpty())
            expected << root + "/" + place + "/";
    }
    EXPECT_EQ(hgx3::Places(drives), expected);
    // WDA01 as a file is no folder; a card pulled out offers nothing.
    QFile file(dir.filePath(QStringLiteral("J/WDA01")));
    // J holds only a file named WDA01, and E is removed after its place was found above, so both
    // give an empty string.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("J"))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(hgx3::PlaceOf(dir.filePath(QStringLiteral("J"))).isEmpty());
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("E"))).removeRecursively());
    EXPECT_TRUE(hgx3::PlaceOf(dir.filePath(QStringLiteral("E"))).isEmpty());
}

// Decodes the bytes as they are, with the length taken from the array, so zero bytes inside are
// passed on too.
hgx3::Decoded Decode(const QByteArray& text) {
    return hgx3::DecodeRecords(text.constData(), std::size_t(text.size()));
}

double At(int year, int month, int day, int hour, int minute, int second) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

TEST(HGX3Records, WhichLinesAreRecordsAndWhereTheirValuesGo) {
    // The header, the two-field line and the empty line are not records, which leaves four; the
    // literal is split after \xb0 because \xb0C would be read as one escape.
    const QByteArray file =
        "Place\tDate\tTime\tTemp\tUnit\tHum\tUnit\r\n"
        "3\t2014-05-12\t13:45:10\t21,5\t\xb0"
        "C\t48,0\t%\r\n"
        "only\ttwo\r\n"
        "\r\n"
        " -4\t2014/05/12\t13.45.11\t1\tu\t2\tu\t3\tu\t4\tu\t5\tu\t6\tu\t7\tu\t8\tu\t9\tu\t10\r\n"
        "5\t2014-05-12\t23:59:59\t-1.5e1\r\n"
        "6\t2014-05-13\t00:00:00\tnone\tu\t+7,25x"; // last line without a carriage return
    const hgx3::Decoded decoded = Decode(file);
    // badLine 0: no line with an impossible date or time.
    EXPECT_EQ(decoded.badLine, 0u);
    const cReadOut& rows = decoded.rows;
    ASSERT_EQ(rows.Rows(), 4u);
    EXPECT_DOUBLE_EQ(rows.Time(0), At(2014, 5, 12, 13, 45, 10));
    // In the first record, field 0 goes to channel 0, field 3 (21,5 with a decimal comma) to
    // channel 2 and field 5 to channel 1.
    EXPECT_EQ(rows.Value(0, 0), 3.0);
    EXPECT_EQ(rows.Value(2, 0), 21.5);
    EXPECT_EQ(rows.Value(1, 0), 48.0);
    // Any separators in date and time; a line feed at the line's start is
    // white space; fields 7 ... 19 go to channels 3 ... 9, field 20 is
    // beyond the 20 fields.
    EXPECT_DOUBLE_EQ(rows.Time(1), At(2014, 5, 12, 13, 45, 11));
    EXPECT_EQ(rows.Value(0, 1), -4.0);
    // Field 5 holds 2 for channel 1, field 3 holds 1 for channel 2, and the odd fields 7 to 19
    // hold 3 to 9; the 10 sits in field 21, which maps to no channel.
    const double expected[] = {2, 1, 3, 4, 5, 6, 7, 8, 9}; // channels 1 .. 9
    for (int channel = 1; channel <= 9; ++channel)
        EXPECT_EQ(rows.Value(channel, 1), expected[channel - 1]) << channel;
    EXPECT_FALSE(rows.Channels().size() > 10u);
    // The exponent form -1.5e1 reads as -15.
    EXPECT_EQ(rows.Value(2, 2), -15.0);
    // none reads as 0 and +7,25x as 7.25, with the trailing letter dropped; the last line counts
    // even though no carriage return ends it.
    EXPECT_EQ(rows.Value(2, 3), 0.0); // no number
    EXPECT_EQ(rows.Value(1, 3), 7.25);
    for (int field : {0, 3, 5, 7, 19})
        EXPECT_GE(hgx3::ChannelOfField(field), 0);
    // Field 4, a unit, and field 21 map to -1.
    EXPECT_EQ(hgx3::ChannelOfField(4), -1);
    EXPECT_EQ(hgx3::ChannelOfField(21), -1);
}

TEST(HGX3Records, AnImpossibleDateOrTimeStopsTheFileThere) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"Month13", "2\t2014-13-01\t10:00:00\t1"},    {"Day0", "2\t2014-05-00\t10:00:00\t1"},
        {"Hour24", "2\t2014-05-01\t24:00:00\t1"},     {"Minute60", "2\t2014-05-01\t10:60:00\t1"},
        {"February30", "2\t2015-02-30\t10:00:00\t1"}, {"DateTooShort", "2\t2014-5\t10:00:00\t1"},
    };
    for (const auto& c : cases) {
        const QByteArray file = QByteArray("1\t2014-05-01\t09:00:00\t5\r\n") + c.line +
                                "\r\n3\t2014-05-01\t11:00:00\t5\r\n";
        const hgx3::Decoded decoded = Decode(file);
        EXPECT_EQ(decoded.badLine, 2u) << c.name;
        EXPECT_EQ(decoded.rows.Rows(), 1u) << c.name;
    }
}

// Random bytes weighted towards tab, carriage return and 1, so some lines come close to records;
// rows never outnumber the carriage returns plus a last unended line.
TEST(HGX3Records, GarbageNeverCrashes) {
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        QByteArray text(int(random() % 3000), '\0');
        for (char& byte : text) {
            const unsigned pick = random() % 8;
            byte = pick == 0 ? '\t' : pick == 1 ? '\r' : pick == 2 ? '1' : char(random());
        }
        const hgx3::Decoded decoded = Decode(text);
        EXPECT_LE(decoded.rows.Rows(), std::size_t(text.count('\r')) + 1);
    }
    EXPECT_TRUE(Decode(QByteArray()).rows.Empty());
}

TEST(HGX3File, OutcomesAndTheirTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // Each record line is 27 bytes, so records are added while one more still fits under 1234, and
    // spaces pad the file to exactly 1234 bytes.
    QByteArray records = "Place\tDate\tTime\r\n";
    while (records.size() < 1234 - 27)
        records += "1\t2020-01-01\t00:00:00\t1,0\r\n";
    records += QByteArray(1234 - records.size(), ' ');
    const QString good = write("good.xls", records);
    const hgx3::FileReadOut read = hgx3::ReadFile(good);
    EXPECT_EQ(read.outcome, hgx3::FileReadOut::Outcome::Rows);
    EXPECT_EQ(read.bytes, 1234);
    // Language 1 gives the English text, 0 the German one.
    EXPECT_EQ(hgx3::BytesReadText(read.bytes, 1), "1234 bytes read");
    EXPECT_EQ(hgx3::BytesReadText(read.bytes, 0), "Es wurden 1234 Bytes eingelesen");

    // The write lambda runs while the array is built, so every file but the missing one exists
    // before the loop; each case's German text must appear in OutcomeText with language 0.
    const struct {
        const char* name;
        QString path;
        hgx3::FileReadOut::Outcome outcome;
        const char* german;
    } cases[] = {
        {"Empty", write("empty.xls", ""), hgx3::FileReadOut::Outcome::NoRecords,
         "Datei enthielt keine oder ungültige Daten"},
        {"OnlyShortLines", write("short.xls", "a\tb\r\nc\td\r\n"),
         hgx3::FileReadOut::Outcome::NoRecords, "Datei enthielt keine oder ungültige Daten"},
        {"Missing", dir.filePath("missing.xls"), hgx3::FileReadOut::Outcome::NotOpened,
         "konnte nicht geöffnet werden"},
        {"BadTime", write("bad.xls", "1\t2020-01-01\t25:00:00\t1\r\n"),
         hgx3::FileReadOut::Outcome::BadDateTime, "in Zeile 1"},
    };
    for (const auto& c : cases) {
        const hgx3::FileReadOut readOut = hgx3::ReadFile(c.path);
        EXPECT_EQ(readOut.outcome, c.outcome) << c.name;
        EXPECT_TRUE(hgx3::OutcomeText(readOut, c.path, 0).contains(QString::fromUtf8(c.german)))
            << c.name << ": " << hgx3::OutcomeText(readOut, c.path, 0).toStdString();
    }
    // The text names the path it is given, here X, not the file that was read.
    EXPECT_EQ(hgx3::OutcomeText(hgx3::ReadFile(dir.filePath("missing.xls")), "X", 1),
              "File X could not be opened");
}

} // namespace
