// The VX logger's files as VxComm reads and writes them: every block's size,
// the fill before a read, the 32 KiB pieces of DATA and where they stop,
// the error number of a failed access, a folder of "" that touches
// nothing. Each case runs both ways a file is opened: O_DIRECT where the
// file system allows it, and the synchronous way.
#include "transport/VxComm.h"
#include "transport/cUncachedFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

QByteArray Pattern(int size, int offset) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + offset) & 0x7F); // never 0xFF
    return bytes;
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs each test once with O_DIRECT and once synchronous.
class VxCommFiles : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        cUncachedFile::ForceSynchronous(GetParam());
    }
    void TearDown() override { cUncachedFile::ForceSynchronous(false); }

    void Put(const char* name, const QByteArray& bytes) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Get(const char* name) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Root() const { return dir_.path(); }

    QTemporaryDir dir_;
    VxComm comm_;
};

TEST_P(VxCommFiles, SmallBlocksAreReadWhole) {
    const struct {
        const char* file;
        int size;
        const std::uint8_t* (VxComm::*read)(const QString&);
        std::uint8_t* (VxComm::*buffer)();
    } blocks[] = {
        {"CONTROL", 512, &VxComm::ReadControl, &VxComm::Control},
        {"CURRENT", 512, &VxComm::ReadCurrent, &VxComm::Current},
        {"TRIGGER", 512, &VxComm::ReadTrigger, &VxComm::Trigger},
        {"SETTINGS", 1024, &VxComm::ReadSettings, &VxComm::Settings},
    };
    for (const auto& block : blocks) {
        const QByteArray content = Pattern(block.size, block.size + block.file[1]);
        Put(block.file, content + "beyond the block");
        const std::uint8_t* read = (comm_.*block.read)(Root());
        ASSERT_EQ(read, (comm_.*block.buffer)()) << block.file;
        EXPECT_EQ(Bytes(read, std::size_t(block.size)), content) << block.file;
        // Fewer bytes in the file: the rest starts at 0.
        Put(block.file, "abc");
        read = (comm_.*block.read)(Root());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Bytes(read, std::size_t(block.size)),
                  QByteArray("abc") + QByteArray(block.size - 3, '\0'))
            << block.file;
    }
}

TEST_P(VxCommFiles, CalStartsFromTheEmptyCalibration) {
    std::vector<std::uint8_t> target(32768, 0x55);
    // Missing file: nothing read, the target is the empty calibration.
    EXPECT_EQ(comm_.ReadCal(Root(), target.data()), nullptr);
    EXPECT_EQ(comm_.LastError(), ENOENT);
    for (int record = 0; record < 64; ++record) {
        const std::uint8_t* p = target.data() + 512 * record;
        EXPECT_EQ(Bytes(p, 496), QByteArray(496, '\0'));
        double unit = 0;
        std::memcpy(&unit, p + 496, 8);
        EXPECT_EQ(unit, 1.0);
    }
    // A whole file lands in the target, not in the cal buffer.
    const QByteArray cal = Pattern(32768, 3);
    Put("CAL", cal);
    ASSERT_EQ(comm_.ReadCal(Root(), target.data()), target.data());
    EXPECT_EQ(Bytes(target.data(), 32768), cal);
    EXPECT_NE(Bytes(comm_.Cal(), 32768), cal);
    ASSERT_EQ(comm_.ReadCal(Root()), comm_.Cal());
    EXPECT_EQ(Bytes(comm_.Cal(), 32768), cal);
}

TEST_P(VxCommFiles, WritesPutTheWholeBlock) {
    Put("CONTROL", QByteArray(600, 'x'));
    Put("CAL", QByteArray());
    Put("SETTINGS", QByteArray(1024, 'y'));
    std::memcpy(comm_.Control(), Pattern(512, 1).constData(), 512);
    std::memcpy(comm_.Cal(), Pattern(32768, 2).constData(), 32768);
    std::memcpy(comm_.Settings(), Pattern(1024, 3).constData(), 1024);
    EXPECT_TRUE(comm_.WriteControl(Root()));
    EXPECT_EQ(comm_.LastError(), 0);
    EXPECT_TRUE(comm_.WriteCal(Root()));
    EXPECT_TRUE(comm_.WriteSettings(Root()));
    EXPECT_EQ(Get("CONTROL"), Pattern(512, 1) + QByteArray(88, 'x'));
    EXPECT_EQ(Get("CAL"), Pattern(32768, 2));
    EXPECT_EQ(Get("SETTINGS"), Pattern(1024, 3));
}

TEST_P(VxCommFiles, FailuresGiveNothingAndTheirErrorNumber) {
    // No file: the write fails after its open.
    EXPECT_FALSE(comm_.WriteControl(Root()));
    EXPECT_EQ(comm_.LastError(), ENOENT);
    EXPECT_EQ(ErrorCodeText(comm_.LastError()), "00000002");
    EXPECT_EQ(ErrorCodeText(-2), "FFFFFFFE");
    // A folder where the file belongs cannot be opened for writing.
    ASSERT_TRUE(QDir(Root()).mkdir(QStringLiteral("DATA")));
    EXPECT_FALSE(comm_.ReadData(Root(), nullptr).has_value());
    EXPECT_EQ(comm_.LastError(), EISDIR);
    // "" touches nothing: the earlier error stays for writes, reads clear it.
    EXPECT_FALSE(comm_.WriteSettings(QString()));
    EXPECT_EQ(comm_.LastError(), EISDIR);
    EXPECT_EQ(comm_.ReadSettings(QString()), nullptr);
    EXPECT_FALSE(comm_.ReadData(QString(), nullptr).has_value());
}

// DATA: 0xFF before reading, 32 KiB pieces with progress in whole records,
// stop after the piece in which a record begins with 0xFF.
TEST_P(VxCommFiles, DataIsReadInPiecesUntilTheEnd) {
    const struct {
        const char* name;
        int recordsBeforeEnd; // -1: no end record, a full 8 MiB file
        std::vector<std::size_t> steps;
    } cases[] = {
        {"EndInTheFirstPiece", 100, {32760}},
        {"EndJustAfterTheFirstPiece", 3277, {32760, 65530}},
        {"EndInTheThirdPiece", 7000, {32760, 65530, 98300}},
    };
    for (const auto& c : cases) {
        QByteArray data = Pattern(c.recordsBeforeEnd * 10, 9);
        data += QByteArray(10, char(0xFF));
        data += Pattern(100000, 11); // never read when the end came before
        Put("DATA", data);
        std::vector<std::size_t> steps;
        const auto reached = comm_.ReadData(Root(), [&](std::size_t done, std::size_t size) {
            EXPECT_EQ(size, 8388608u);
            steps.push_back(done);
            return true;
        });
        ASSERT_TRUE(reached.has_value()) << c.name;
        EXPECT_EQ(steps, c.steps) << c.name;
        const std::size_t end = std::size_t(c.recordsBeforeEnd) * 10;
        EXPECT_EQ(Bytes(comm_.Data(), end), data.left(qsizetype(end))) << c.name;
        // After the last piece read everything is erased (0xFF).
        const std::size_t readUpTo = steps.size() * 32768;
        EXPECT_EQ(comm_.Data()[readUpTo], 0xFF) << c.name;
        EXPECT_EQ(comm_.Data()[8388607], 0xFF) << c.name;
    }
}

TEST_P(VxCommFiles, AFullDataFileIsReadToItsEndAndProgressCanStop) {
    Put("DATA", Pattern(8388608, 5));
    std::size_t pieces = 0, last = 0;
    ASSERT_TRUE(comm_.ReadData(Root(), [&](std::size_t done, std::size_t) {
        ++pieces;
        last = done;
        return true;
    }));
    EXPECT_EQ(pieces, 256u);
    EXPECT_EQ(last, 8388600u);
    EXPECT_EQ(Bytes(comm_.Data(), 8388608), Pattern(8388608, 5));
    pieces = 0;
    EXPECT_FALSE(comm_.ReadData(Root(), [&](std::size_t, std::size_t) { return ++pieces < 3; }));
    EXPECT_EQ(pieces, 3u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, VxCommFiles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Synchronous" : "DirectWhereAllowed";
                         });

} // namespace
