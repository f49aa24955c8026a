// Deleting the KVR410's memory as an operation of its own (what the
// command-line read-out does once its rows are saved): the version request
// proves a logger is there before "R0" goes out; without one nothing is sent.
#include "LoggerFixtures.h"
#include "loggers/kvr410/cKVR410Driver.h"
#include "sim/kvr410/cKVR410Simulator.h"

#include <gtest/gtest.h>

namespace {

class KVR410DeleteTest : public ::testing::Test {
protected:
    KVR410DeleteTest() {
        job_.port = QStringLiteral("COM3");
        job_.language = 1;
        logger_.Logger().records = {{215, 450, 0}};
        logger_.Logger().configuration = 20;
    }

    cKVR410Simulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    kvr410::cKVR410Driver driver_{port_.serial, ui_};
    kvr410::Job job_;
};

TEST_F(KVR410DeleteTest, AskedLoggerDeletesItsMemory) {
    ASSERT_TRUE(driver_.DeleteMemory(job_));
    const std::vector<QByteArray> written = logger_.Writes();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], QByteArray("\0\0P\r", 4));
    EXPECT_EQ(written[1], QByteArray("R0\r"));
    EXPECT_TRUE(logger_.MemoryDeleted());
    EXPECT_FALSE(port_.serial.IsOpen());
}

TEST_F(KVR410DeleteTest, NothingIsDeletedWithoutALogger) {
    logger_.Misbehave().silent = true;
    EXPECT_FALSE(driver_.DeleteMemory(job_));
    EXPECT_FALSE(logger_.MemoryDeleted());
    EXPECT_EQ(ui_.memo,
              QStringList{"Error while reading version information\r\nLogger not connected"});
    EXPECT_FALSE(port_.serial.IsOpen());

    job_.port = QStringLiteral("missing");
    EXPECT_FALSE(driver_.DeleteMemory(job_));
    EXPECT_EQ(ui_.memo.value(0), QStringLiteral("Serial port missing could not be opened!"));
}

} // namespace
