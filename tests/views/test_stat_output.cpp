// Statistics text to file and clipboard, and the statistics printout.
#include "ViewFixtures.h"
#include "document/cStatValues.h"
#include "views/cStatOutput.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>

namespace {

class StatOutputTest : public ViewTest {
protected:
    cStatValues OneToFour() {
        for (int row = 0; row < 4; ++row) {
            document_->SetTime(row, 45299 + row / 24.0);
            document_->SetValue(0, row, row + 1);
        }
        document_->SetRowCount(4);
        document_->CalcRanges();
        cStatValues stats;
        StatSelectItem(*document_, stats, 0);
        stats.rangeCount = 2;
        stats.rangeMin = 0;
        stats.rangeMax = 4;
        document_->CalcStatistics(stats);
        return stats;
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(StatOutputTest, TextFileGetsCsvAppendedOnlyWhenMissing) {
    const cStatValues stats = OneToFour();
    const QByteArray expected = stats.Text().toUtf8();
    ASSERT_TRUE(expected.contains("Count\t1\t3\t\r\n"));

    struct Case {
        QString given, written;
    } cases[] = {{"plain", "plain.csv"}, {"upper.CSV", "upper.CSV"}, {"a.csv.txt", "a.csv.txt"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(cStatOutput::ExportText(stats, dir_.filePath(c.given), false))
            << c.given.toStdString();
        EXPECT_EQ(Read(dir_.filePath(c.written)), expected) << c.written.toStdString();
    }
    // Replacing an existing file.
    QFile old(dir_.filePath("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
    old.close();
    EXPECT_TRUE(cStatOutput::ExportText(stats, dir_.filePath("old.csv"), false));
    EXPECT_EQ(Read(dir_.filePath("old.csv")), expected);

    EXPECT_FALSE(cStatOutput::ExportText(stats, dir_.filePath("no/such/folder/stats"), false));
}

TEST_F(StatOutputTest, ClipboardGetsTheSameText) {
    const cStatValues stats = OneToFour();
    ASSERT_TRUE(cStatOutput::ExportText(stats, QString(), true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stats.Text());
}

TEST_F(StatOutputTest, PrintoutProducesAPage) {
    const cStatValues stats = OneToFour();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath("stat.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(cStatOutput::Print(stats, printer, "M0 / M0", "file.zlv Lager"));
    EXPECT_TRUE(printer.docName().startsWith(settings_->AppName + " Stat "));
    EXPECT_TRUE(Read(pdf).startsWith("%PDF"));
}

} // namespace
