// The thermocouple calculator: the memo blocks of Calc and Calc inverse and
// the type K table test file.
#include "app/TTThermoCalc.h"
#include "app/ThermoCalcReport.h"
#include "common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ThermoCalcTest, CalcAndInverseAppendTheirBlocks) {
    TTThermoCalc calc;
    // With the fields as built, Calc appends a block made of its heading and three results,
    // temperatures with three decimals and voltages with seven, followed by a blank line.
    calc.mCalcButtonClick();
    EXPECT_EQ(calc.Output(), QStringLiteral("Calc\n"
                                            "Thermocouple difference temperature: 0.000\n"
                                            "CJC thermocouple voltage: 0.0000000\n"
                                            "Temperature: 0.000\n\n"));

    // With the cold junction and the absolute temperature both at 25, Calc inverse finds a
    // difference of 0 degrees and 0 volts and appends its block after the first.
    calc.CJCEdit()->setText(QStringLiteral("25"));
    calc.AbsEdit()->setText(QStringLiteral("25"));
    calc.mCalcInverseButtonClick();
    EXPECT_TRUE(
        calc.Output().endsWith(QStringLiteral("Inverse\n"
                                              "Thermocouple difference temperature: 0.000\n"
                                              "Thermocouple difference voltage: 0.0000000\n\n")));

    // A field without a number appends nothing.
    const QString before = calc.Output();
    // "1 mV" does not read as a number and the absolute field is emptied, so neither button
    // changes the output.
    calc.TCEdit()->setText(QStringLiteral("1 mV"));
    calc.mCalcButtonClick();
    calc.AbsEdit()->setText(QString());
    calc.mCalcInverseButtonClick();
    EXPECT_EQ(calc.Output(), before);
}

// The number after a label in a result line.
double Value(const QString& line, const QString& label) {
    // The label must begin the line. The rest is read with a point as decimal separator, and text
    // that does not read gives -1e9, far enough from every expected value that the near-checks
    // fail rather than pass by chance.
    EXPECT_TRUE(line.startsWith(label)) << line.toStdString();
    return ParseNumber(line.mid(label.size()), QLatin1Char('.')).value_or(-1e9);
}

TEST(ThermoCalcTest, CalcAddsTheColdJunctionVoltage) {
    // About 4.096 mV is 100 degC on type K; with the cold junction at 25 degC
    // (about 1.000 mV) the junction is near 124.3 degC.
    const std::optional<QString> text =
        thermocalc::CalcText(QStringLiteral("0.004096"), QStringLiteral("25"));
    ASSERT_TRUE(text);
    // The block's lines end in "\r\n", unlike the "\n" of the memo output, and it splits into six
    // pieces.
    const QStringList lines = text->split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_NEAR(Value(lines[1], QStringLiteral("Thermocouple difference temperature: ")), 100.0,
                0.01);
    EXPECT_NEAR(Value(lines[2], QStringLiteral("CJC thermocouple voltage: ")), 0.0010002, 1e-7);
    EXPECT_NEAR(Value(lines[3], QStringLiteral("Temperature: ")), 124.3, 0.05);
    // The voltage is written with seven decimals, so 0.0010002 V appears as exactly that text.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("0.0010002")));
}

TEST(ThermoCalcTest, TableTestFileHasTheHeadingAndOneLinePerStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The test file is written under the current directory, so the test switches to the temporary
    // one. It switches back before the first ASSERT that could return early and leave the process
    // inside a removed directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TTThermoCalc calc;
    const bool written = calc.mTestCalButtonClick();
    QDir::setCurrent(previous);
    ASSERT_TRUE(written);
    // Test cal ends with what Calc does.
    EXPECT_TRUE(calc.Output().startsWith(QStringLiteral("Calc\n")));

    QFile file(dir.filePath(QStringLiteral("typeklutest.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_TRUE(text.endsWith("\r\n"));
    // Dropping the final "\r\n" and splitting on '\n' leaves every line but the last ending in
    // '\r', so the loop below proves CRLF endings throughout. The voltages run from -0.004 V in
    // 2.5e-7 V steps: the second is -0.00399975 and the 216000th is -0.004 + 215999 * 2.5e-7 =
    // 0.04999975.
    const QList<QByteArray> lines = text.left(text.size() - 2).split('\n');
    // Three heading lines and 0.054 V / 2.5e-7 V = 216000 voltages.
    ASSERT_EQ(lines.size(), 3 + 216000);
    for (const QByteArray& line : lines.mid(0, lines.size() - 1))
        ASSERT_TRUE(line.endsWith('\r'));
    EXPECT_EQ(lines[0], "Volt: voltage input to TypeKTempLU and TypeKTemp\r");
    EXPECT_EQ(lines[1], "VTKLU: TypeKVolt(TypeKTempLU(volt))\r");
    EXPECT_EQ(lines[2], "TLU: TypeKTempLU(volt), TPOL: TypeKTemp(volt), TDIFF: diff. temp.\r");
    EXPECT_TRUE(lines[3].startsWith("Volt: -0.004000000, VTKLU: ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("Volt: -0.003999750, ")) << lines[4].toStdString();
    EXPECT_TRUE(lines.last().startsWith("Volt: 0.04999")) << lines.last().toStdString();
}

TEST(ThermoCalcTest, TableTestLineFormat) {
    // Volts carry nine decimals, the two voltages ten and the three temperatures five. The first
    // three fields are comma-separated, the rest space-separated, and the line ends in CRLF.
    const QRegularExpression format(QStringLiteral(
        "^Volt: (-?\\d+\\.\\d{9}), VTKLU: (-?\\d+\\.\\d{10}), VDIFF: -?\\d+\\.\\d{10} "
        "TLU: (-?\\d+\\.\\d{5}) TPOL: -?\\d+\\.\\d{5} TDIFF: -?\\d+\\.\\d{5}\r\n$"));
    for (const double volt : {-0.004, 0.0, 0.02, 0.0499}) {
        const QString line = thermocalc::TableTestLine(volt);
        const QRegularExpressionMatch match = format.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_NEAR(match.captured(1).toDouble(), volt, 1e-12);
        // VTKLU converts the looked-up temperature back to volts, so it must return the input
        // within 1e-9 V.
        EXPECT_NEAR(match.captured(2).toDouble(), volt, 1e-9);
    }
    // 20 mV is about 484.9 degC.
    EXPECT_TRUE(thermocalc::TableTestLine(0.02).contains(QStringLiteral(" TLU: 484.88")));
}

TEST(ThermoCalcTest, UnwritableTestFileFailsWithoutOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory "missing" is never created, so the file cannot be opened and WriteTableTest
    // returns false.
    EXPECT_FALSE(
        thermocalc::WriteTableTest(dir.filePath(QStringLiteral("missing/typeklutest.txt"))));
}

} // namespace
