// Readers fed with damaged and random files: no crash, no hang, and the
// result stays within what the file can hold.
#include "DocumentFixtures.h"

#include "document/cFile.h"

#include <random>

using namespace fixtures;

using Garbage = DocumentTest;

namespace {

QByteArray RandomBytes(std::mt19937& random, int size) {
    QByteArray b(size, '\0');
    for (char& c : b)
        c = static_cast<char>(random() & 0xFF);
    return b;
}

} // namespace

TEST_F(Garbage, DamagedDataFilesNeverCrashTheReader) {
    std::mt19937 random(20240611);
    cFile reference;
    for (int row = 0; row < 50; ++row) {
        reference.SetTime(row, 36000 + row);
        reference.SetValue(row % 64, row, row);
    }
    reference.SetRowCount(50);
    ASSERT_TRUE(reference.SaveAs(Path("good.zlv")));
    const QByteArray good = ReadFile(Path("good.zlv"));
    cFile file; // Open replaces everything a previous round loaded

    for (int round = 0; round < 300; ++round) {
        QByteArray b = good;
        switch (round % 4) {
        case 0: // cut anywhere
            b.truncate(int(random() % std::uint32_t(good.size())));
            break;
        case 1: // flip bytes anywhere, also in the magic and counts
            for (int i = 0; i < 40; ++i)
                b[int(random() % std::uint32_t(b.size()))] = static_cast<char>(random());
            break;
        case 2: // random record area, huge row count, garbage texts and widths
            b = good.left(V6HeaderSize) + RandomBytes(random, int(random() % 5000));
            PutI32(b, V6RowCountAt, std::int32_t(random()));
            PutBytes(b, V6CommentAt, RandomBytes(random, 1024));
            PutI32(b, V6ItemsAt + 24, std::int32_t(random()));
            break;
        default: // nothing but noise, sometimes behind a valid magic
            b = RandomBytes(random, int(random() % 40000));
            if (random() % 2 && b.size() >= 8)
                PutBytes(b, 0, QByteArray(round % 8 == 3 ? "Rizodu5" : "Voduzo6", 8));
            break;
        }
        WriteFile(Path("g.zlv"), b);
        if (file.Open(Path("g.zlv"))) {
            const qsizetype records = (b.size() - V6HeaderSize) / 12;
            EXPECT_LE(file.GetRowCount(),
                      std::max<qsizetype>(records, (b.size() - V5HeaderSize) / 12));
            for (int i = 0; i < 288; ++i) {
                ASSERT_GE(file.GetItem(i).Width, 1);
                ASSERT_LE(file.GetItem(i).Width, 512);
                ASSERT_LE(file.GetItem(i).Title.size(), 31);
            }
            ASSERT_LE(file.GetComment().size(), 1023);
            file.CalcRanges();
            for (int i = 0; i < 288; ++i)
                file.GetItemValue(i, 0);
            if (round % 10 == 0) { // whatever loaded can be saved again
                ASSERT_TRUE(file.SaveAs(Path("again.zlv")));
            }
        }
    }
}

TEST_F(Garbage, DamagedMrtFilesNeverCrashTheImport) {
    std::mt19937 random(77);
    cFile file;
    for (int round = 0; round < 80; ++round) {
        QByteArray b = MrtHeader();
        PutBytes(b, 8, RandomBytes(random, MrtHeaderSize - 8)); // columns, names, view
        b += RandomBytes(random, int(random() % 3000));
        if (round % 5 == 0)
            b.truncate(int(random() % std::uint32_t(b.size())));
        WriteFile(Path("g.mrt"), b);
        if (file.ImportRozura(Path("g.mrt"))) {
            EXPECT_LE(file.GetRowCount(), (b.size() - MrtHeaderSize) / 6);
            file.CalcRanges();
        }
    }
}
