// Every export and picture is written through the safe file writer: a
// failure at any step of writing, or a target that is not a regular file,
// leaves the previous file and nothing else.
#include "ViewFixtures.h"
#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"
#include "views/GraphExport.h"
#include "views/TXLSfile.h"
#include "views/TableExport.h"
#include "views/cGraph.h"

#include <QDir>
#include <QPainter>

#include <sys/stat.h>

namespace {

using Fault = cFileReplacement::Fault;

// One export under test: its name, its target file name, and a run that writes to a path and
// reports success.
struct Export {
    const char* name;
    const char* target; // with its extension, so that the name stays as given
    std::function<bool(const QString& path)> run;
};

class ExportFaultTest : public ViewTest {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;

    void SetUp() override {
        ViewTest::SetUp();
        // 200 rows of two channels with value c * 10 + r % 17; only the first two items are kept
        // and then set as channels.
        Fill(
            200, 2, [](int c, int r) { return c * 10 + r % 17; }, 2);
        document().SetItem(0, ItemChannel, 0, 0x0000FF, 1, true, 0, QStringLiteral("Temp"));
        document().SetItem(1, ItemChannel, 1, 0x00FF00, 1, true, 0, QStringLiteral("Hum"));
    }

    std::vector<Export> Exports() {
        const TableBlock all{1, 2, 0, 199};
        // Every picture export paints the graph through this, and Paint runs only if Prepare
        // succeeded.
        const PictureFunction paint = [this](QPainter& painter, int width, int height) {
            return graph_.Prepare(&document(), painter.device(), width, height, true) &&
                   graph_.Paint(painter, QRect(0, 0, width, height), true, true);
        };
        return {
            {"spreadsheet", "t.xls",
             [this, all](const QString& path) {
                 TXLSfile writer;
                 return ExportTableXls(document(), all, path, writer, false);
             }},
            {"CSV", "t.csv",
             [this, all](const QString& path) {
                 return ExportTableCsv(document(), all, path, CsvOptions());
             }},
            {"HTML", "t.htm",
             [this, all](const QString& path) { return ExportTableHtml(document(), all, path); }},
            {"bitmap", "t.bmp",
             [paint](const QString& path) { return ExportPictureBmp(paint, Width, Height, path); }},
            {"JPEG", "t.jpg",
             [paint](const QString& path) {
                 return ExportPictureJpeg(paint, Width, Height, path);
             }},
            {"metafile", "t.wmf",
             [paint](const QString& path) { return ExportPictureWmf(paint, Width, Height, path); }},
            // What revode-cli render does: encode in memory, write safely.
            {"PNG", "t.png",
             [paint](const QString& path) {
                 // The PNG is encoded in memory first; an empty encoding counts as failure and
                 // nothing is written.
                 const QByteArray png = EncodePng(PaintPicture(paint, Width, Height));
                 return !png.isEmpty() && ReplaceFileContents(path, png);
             }},
        };
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Hidden and system entries are listed too, so any leftover temporary file changes the
    // listing.
    QStringList Entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QByteArray Read(const char* name) const {
        QFile file;
        // Reads through the same opener as the program; an unreadable file gives an empty array.
        return OpenFileForReading(file, Path(name)) ? file.readAll() : QByteArray();
    }

    cGraph graph_;
};

TEST_F(ExportFaultTest, AFailedWriteLeavesThePreviousFileAndNothingElse) {
    for (const Export& e : Exports()) {
        ASSERT_TRUE(e.run(Path(e.target))) << e.name;
        const QByteArray before = Read(e.target);
        // More than 100 bytes, so the fault after 100 bytes strikes in the middle of the data.
        ASSERT_GT(before.size(), 100) << e.name;
        const QStringList entries = Entries();
        const struct {
            const char* step;
            Fault fault;
            // Bytes written before the fault fires.
            std::int64_t after;
        } steps[] = {{"first write", Fault::Write, 0},
                     {"write past the start", Fault::Write, 100},
                     {"sync", Fault::Sync, 0},
                     {"rename", Fault::Rename, 0}};
        for (const auto& s : steps) {
            for (bool named : {false, true}) {
                cFileReplacement::InjectFault(s.fault, s.after);
                cFileReplacement::ForceNamedTemporary(named);
                const bool written = e.run(Path(e.target));
                // Both switches are reset right after the run, so a failing expectation cannot
                // leave them set for the next case.
                cFileReplacement::InjectFault(Fault::None);
                cFileReplacement::ForceNamedTemporary(false);
                EXPECT_FALSE(written) << e.name << ", " << s.step;
                EXPECT_EQ(Read(e.target), before) << e.name << ", " << s.step;
                // An unchanged listing shows that no temporary file was left behind.
                EXPECT_EQ(Entries(), entries) << e.name << ", " << s.step;
            }
        }
    }
}

TEST_F(ExportFaultTest, TargetsThatAreNotRegularFilesAreRefused) {
    for (const Export& e : Exports()) {
        const QString fifo = Path(e.target) + QStringLiteral(".fifo");
        const QString folder = Path(e.target) + QStringLiteral(".folder");
        // Keep the extension last so that the name is used as given.
        const QString fifoTarget = fifo + QString::fromLatin1(e.target).right(4);
        const QString folderTarget = folder + QString::fromLatin1(e.target).right(4);
        // EncodeFileName turns the name into bytes for the system call.
        ASSERT_EQ(::mkfifo(EncodeFileName(fifoTarget).constData(), 0644), 0) << e.name;
        ASSERT_TRUE(QDir().mkdir(folderTarget)) << e.name;
        const QStringList entries = Entries();
        EXPECT_FALSE(e.run(fifoTarget)) << e.name;
        EXPECT_FALSE(e.run(folderTarget)) << e.name;
        struct stat info;
        // lstat examines the FIFO itself, which must still be a FIFO and not replaced by a regular
        // file.
        ASSERT_EQ(::lstat(EncodeFileName(fifoTarget).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << e.name;
        // The folder must stay empty: nothing was written into it.
        EXPECT_TRUE(QDir(folderTarget).isEmpty()) << e.name;
        EXPECT_EQ(Entries(), entries) << e.name;
    }
}

} // namespace
