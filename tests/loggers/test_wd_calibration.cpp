// The WD calibration area and its template files (.wdc), byte for byte: the
// set-ups at their documented offsets, the header, and template files that
// are refused without changing the calibration.
#include "common/ReplaceFile.h"
#include "loggers/wd/cWDCalibration.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using wd::cWDCalibration;

// Reads four bytes least significant first, building the value from offset+3 down to offset, then
// takes it as signed; -1000 (0xFFFFFC18) is stored as 18 FC FF FF.
std::int32_t Int32At(const QByteArray& bytes, int offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(bytes.at(offset + i));
    return std::int32_t(v);
}

// Two bytes, low byte first, taken as a signed 16-bit value; -2000 (0xF830) is stored as 30 F8.
std::int16_t Int16At(const QByteArray& bytes, int offset) {
    return std::int16_t(std::uint8_t(bytes.at(offset)) | std::uint8_t(bytes.at(offset + 1)) << 8);
}

// A file that cannot be opened gives an empty array, so the size checks after it fail before any
// byte comparison.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each set-up is 61 bytes: the mode byte, the nominal points from +1, the actual points from +25
// and the cold-junction points from +49. With 183 = 3·61 per channel, slot 11 lies at 18 + 183·3 +
// 61·2 = 689, and slot 13 ends exactly at byte 872.
TEST(WDCalibration, SetUpsSitAtTheirDocumentedOffsets) {
    struct Case {
        int slot;
        int offset;
    };
    // 18 + 183·c + 61·s for the channels, 750 for the cold junction, 811 for VREF.
    const Case cases[] = {{0, 18}, {2, 140}, {3, 201}, {11, 689}, {12, 750}, {13, 811}};
    for (const Case& c : cases) {
        cWDCalibration calibration;
        wd::CalibrationSetup setup;
        setup.mode = 3;
        for (int j = 0; j < wd::CalibrationPoints; ++j) {
            // Values that differ by point and by slot make a wrong offset or a wrong point order
            // show up as a wrong number.
            setup.nominal[std::size_t(j)] = -1000 * (j + 1) - c.slot;
            setup.actual[std::size_t(j)] = 1000 * (j + 1) + c.slot;
            setup.coldJunction[std::size_t(j)] = std::int16_t(-2000 + j);
        }
        calibration.SetSetup(c.slot, setup);
        const QByteArray bytes = calibration.Bytes();
        ASSERT_EQ(bytes.size(), 872);
        EXPECT_EQ(bytes.at(c.offset), 3) << c.slot;
        for (int j = 0; j < wd::CalibrationPoints; ++j) {
            EXPECT_EQ(Int32At(bytes, c.offset + 1 + 4 * j), -1000 * (j + 1) - c.slot);
            EXPECT_EQ(Int32At(bytes, c.offset + 25 + 4 * j), 1000 * (j + 1) + c.slot);
            EXPECT_EQ(Int16At(bytes, c.offset + 49 + 2 * j), -2000 + j);
        }
        // Nothing else of the area changed.
        EXPECT_EQ(bytes.left(c.offset), QByteArray(c.offset, '\0')) << c.slot;
        // For slot 13 the tail is empty: 872 − 811 − 61 = 0.
        EXPECT_EQ(bytes.mid(c.offset + 61), QByteArray(872 - c.offset - 61, '\0')) << c.slot;
        EXPECT_EQ(calibration.Setup(c.slot).actual, setup.actual);
    }
    cWDCalibration calibration;
    // Channel 3's set-up number lands in byte 11, and the ignored call leaves byte 9 zero.
    calibration.SetSetupInUse(3, 2);
    calibration.SetSetupInUse(1, 3); // not a set-up: ignored
    EXPECT_EQ(calibration.Bytes().mid(8, 4), QByteArray("\0\0\0\2", 4));
    EXPECT_EQ(calibration.SetupInUse(3), 2);
    // A byte that holds no set-up number reads back as none rather than as a set-up.
    calibration.Data()[9] = 7;
    EXPECT_EQ(calibration.SetupInUse(1), std::nullopt);
}

TEST(WDCalibration, TemplatesAreTheAreaByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lab.wdc"));
    cWDCalibration calibration;
    // 'H' in byte 0 is the logger's valid mark, which the saved file replaces with the template
    // header in bytes 0 to 6. Bytes 7 on carry a pattern that wraps modulo 256.
    calibration.Data()[0] = 'H';
    for (std::size_t i = 7; i < wd::CalibrationBytes; ++i)
        calibration.Data()[i] = std::uint8_t(i * 7);
    ASSERT_EQ(wd::SaveTemplate(path, calibration), wd::TemplateResult::Done);
    const QByteArray file = Read(path);
    ASSERT_EQ(file.size(), 872);
    EXPECT_EQ(file.left(7), QByteArray("VOREV4\0", 7));
    EXPECT_EQ(file.mid(7), calibration.Bytes().mid(7));

    // Loading keeps the header, so the loaded area equals the file, not the calibration that was
    // saved.
    cWDCalibration loaded;
    ASSERT_EQ(wd::LoadTemplate(path, loaded), wd::TemplateResult::Done);
    EXPECT_EQ(loaded.Bytes(), file);
    // A longer file gives its first 872 bytes.
    ASSERT_TRUE(ReplaceFileContents(path, file + "tail"));
    cWDCalibration longer;
    ASSERT_EQ(wd::LoadTemplate(path, longer), wd::TemplateResult::Done);
    EXPECT_EQ(longer.Bytes(), file);
}

TEST(WDCalibration, FilesThatAreNoTemplateLeaveTheCalibration) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.wdc"));
    // A file that passes: 872 bytes, with "VOREV4" and a zero byte in bytes 0 to 6.
    QByteArray good(872, '\x11');
    good.replace(0, 7, QByteArray("VOREV4\0", 7));
    struct Case {
        const char* name;
        QByteArray bytes;
        wd::TemplateResult result;
    };
    QByteArray logger = good;
    logger[0] = 'H';
    QByteArray noZero = good;
    noZero[6] = ' ';
    // One byte short, a logger area with its valid mark in place of the header, and a header whose
    // seventh byte is not zero.
    const Case cases[] = {
        {"871 bytes", good.left(871), wd::TemplateResult::TooShort},
        {"the logger's valid mark", logger, wd::TemplateResult::NoTemplate},
        {"no zero byte after VOREV4", noZero, wd::TemplateResult::NoTemplate},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReplaceFileContents(path, c.bytes));
        cWDCalibration calibration;
        // Byte 100 still holding 42 after the load shows that the refused file changed nothing.
        calibration.Data()[100] = 42;
        EXPECT_EQ(wd::LoadTemplate(path, calibration), c.result) << c.name;
        EXPECT_EQ(calibration.Data()[100], 42) << c.name;
    }
    cWDCalibration calibration;
    // A missing file is Unreadable. Saving to the directory's own path cannot create a file there
    // and gives NotWritten.
    EXPECT_EQ(wd::LoadTemplate(dir.filePath(QStringLiteral("none.wdc")), calibration),
              wd::TemplateResult::Unreadable);
    EXPECT_EQ(wd::SaveTemplate(dir.path(), calibration), wd::TemplateResult::NotWritten);
}
