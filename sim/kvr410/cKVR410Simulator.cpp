/*
 * Simulates the KVR410's line protocol. Receive gathers bytes sent at the current baud into
 * carriage-return-terminated lines, and HandleLine logs each one and passes it to Answer. Answer
 * serves reads itself, hands the rest to the AnswerSensor hook and then to AnswerSetting, and
 * Reply queues the answer in output_ for Take. The memory read-out is built on demand from state_
 * by BuildStream through the RecordText and HeaderText hooks, so sibling loggers override only
 * those hooks. One mutex guards every public entry point, and the hooks run with it held.
 */
#include "sim/kvr410/cKVR410Simulator.h"

#include "sim/ByteQueue.h"

#include "common/base/DayTime.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int SlowBaud = 4800;
constexpr int FastBaud = 19200;
constexpr char CarriageReturn = '\r';
constexpr int GarbageLength = 7;

// Formats up to five integers into a 64-byte buffer, and the format ignores any it does not use.
// snprintf returns the length it wanted, or a negative value on error, so the count is clamped to
// 0..63 to stay inside what was written.
QByteArray Text(const char* format, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

// Reads the integer between `from` and the next comma, trimmed: "P7,31" from 3 gives 31. A start
// past the end, or text that is not a number, gives 0.
int Number(const QByteArray& text, qsizetype from) {
    return from < text.size() ? text.mid(from).split(',').first().trimmed().toInt() : 0;
}

// "dd.mm.yy hh:nn" of a day count.
QByteArray DateAndMinute(double dayCount) {
    const daytime::DateTimeParts p = daytime::Decode(dayCount);
    return Text("%02d.%02d.%02d %02d:%02d", p.day, p.month, p.year % 100, p.hour, p.minute);
}

// Day count of "dd.mm.yy hh:nn" at `from`; `fallback` when it is no date.
double ParseDateAndMinute(const QByteArray& text, qsizetype from, double fallback) {
    // The fields sit at fixed places: day 0-1, month 3-4, two-digit year 6-7 read as 20yy, hour
    // 9-10 and minute 12-13. "15.03.24 12:00" gives the day count of 2024-03-15 plus 720/1440 =
    // 0.5.
    const QByteArray s = text.mid(from);
    const int day = s.left(2).toInt(), month = s.mid(3, 2).toInt(),
              year = 2000 + s.mid(6, 2).toInt();
    const int hour = s.mid(9, 2).toInt(), minute = s.mid(12, 2).toInt();
    // A malformed G or L date keeps the current value and still gets OK from AnswerSetting.
    if (!daytime::IsValidDate(year, month, day) || !daytime::IsValidTime(hour, minute, 0, 0))
        return fallback;
    return double(daytime::DaysFromCivil(year, month, day)) + (hour * 60 + minute) / 1440.0;
}

// Which value of a record is the state switch, by configuration.
int StateIndex(int configuration) {
    // Matches the record orders listed with Record: configurations 23 and 31 carry the state as
    // the fifth value, and the others carry it as the third.
    return configuration == 23 || configuration == 31 ? 4 : 2;
}

} // namespace

cKVR410Simulator::cKVR410Simulator() = default;

// Turning on hexStream makes every later Stream, C0 and R use these bytes instead of the records,
// until the fault is cleared through Misbehave.
void cKVR410Simulator::SetStream(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    givenStream_ = bytes;
    faults_.hexStream = true;
}

QByteArray cKVR410Simulator::Stream() const {
    std::lock_guard lock(mutex_);
    return BuildStream();
}

std::vector<QByteArray> cKVR410Simulator::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<QByteArray> cKVR410Simulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

int cKVR410Simulator::Baud() const {
    std::lock_guard lock(mutex_);
    return baud_;
}

void cKVR410Simulator::Receive(const std::uint8_t* data, std::size_t count, int baud) {
    std::lock_guard lock(mutex_);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
    // Every chunk is logged, even one sent at the wrong rate, so tests can see everything that
    // reached the line.
    writes_.push_back(bytes);
    if (baud != baud_)
        return; // sent at another rate: the logger hears nothing it understands
    for (char c : bytes) {
        // line_ lasts between calls, so a command split over several chunks is handled once its
        // carriage return arrives.
        line_.append(c);
        if (c == CarriageReturn) {
            HandleLine(line_);
            line_.clear();
        }
    }
}

std::size_t cKVR410Simulator::Take(std::uint8_t* out, std::size_t max) {
    std::lock_guard lock(mutex_);
    const std::size_t n = TakeBytes(output_, out, max);
    return n;
}

std::size_t cKVR410Simulator::Pending() const {
    std::lock_guard lock(mutex_);
    return output_.size();
}

void cKVR410Simulator::Discard() {
    std::lock_guard lock(mutex_);
    output_.clear();
}

void cKVR410Simulator::HandleLine(QByteArray line) {
    // Leading 0 bytes (the version request sends two) wake the logger only.
    while (line.startsWith('\0'))
        line.remove(0, 1);
    line.chop(1); // the carriage return
    // A humidity reset travels without its carriage return and runs into
    // the next command.
    for (const char* reset : {"H1,0,0", "M1,0,0"}) {
        // The reset is stored under its two-character key as 0 and logged as a command of its own.
        // Removing its six characters leaves the command it ran into: "H1,0,0N3" yields "H1,0,0"
        // and then "N3". H1 is checked before M1, so two resets in a row are both split off.
        if (line.startsWith(reset)) {
            state_.calibration[std::string(reset, 2)] = 0;
            commands_.push_back(QByteArray(reset));
            line.remove(0, 6);
        }
    }
    // The rest is logged even when it is empty, as for a lone carriage return.
    commands_.push_back(line);
    // With the silent fault Answer never runs, so a setting command is logged but not applied.
    if (faults_.silent)
        return;
    const QByteArray answer = Answer(line);
    // Only a null answer sends nothing. An empty non-null answer still goes through Reply, where
    // the garbage fault turns it into seven bytes.
    if (!answer.isNull())
        Reply(answer);
}

void cKVR410Simulator::Reply(const QByteArray& text) {
    QByteArray reply = text;
    // The garbage fault takes precedence over short replies.
    if (faults_.garbage) {
        reply.clear();
        for (int i = 0; i < GarbageLength; ++i) {
            // A linear congruential step, and the top byte of each new state becomes one reply
            // byte. noise_ keeps advancing across replies, so successive garbage replies differ.
            noise_ = noise_ * 1664525u + 1013904223u;
            reply.append(char(noise_ >> 24));
        }
    } else if (faults_.shortReplies) {
        reply = reply.left(1);
    }
    // Appended after any bytes not yet taken, so replies keep their order.
    output_.insert(output_.end(), reply.begin(), reply.end());
}

// The answer to one command; a null array for commands without one.
QByteArray cKVR410Simulator::Answer(const QByteArray& command) {
    const daytime::DateTimeParts clock = daytime::Decode(state_.clock);
    if (command == "E0")
        return Greeting();
    if (command == "P")
        return Text("%d\r", state_.version);
    if (command == "I")
        return Text("%02d", state_.intervalValue) + QByteArray(1, state_.intervalUnit) + "\r";
    if (command == "K")
        return Text("%02d.%02d.%02d\r", clock.day, clock.month, clock.year % 100);
    if (command == "T")
        return Text("%02d:%02d:%02d\r", clock.hour, clock.minute, clock.second);
    if (command == "G")
        return DateAndMinute(state_.start) + "\r";
    if (command == "L")
        return DateAndMinute(state_.stop) + "\r";
    if (command == "P0")
        return Text("%d\r", state_.displayWord);
    if (command == "P5")
        return Text("%d\r", state_.batteryWord);
    if (command == "P7")
        return Text("%d\r", state_.configuration);
    // Memory use in 512-byte blocks, rounded up: a 1000-byte stream gives (1000+511)/512 = 2. It
    // uses the same BuildStream as R, so cuts and a given stream count here too.
    if (command == "C0")
        return Text("%d\r", int((BuildStream().size() + 511) / 512));
    if (command == "C1")
        return Text("%d\r", state_.totalBlocks);
    if (command == "R") {
        // The stream goes straight into output_ rather than through Reply, so the reply faults do
        // not touch it. Its own faults are applied in BuildStream.
        const QByteArray stream = BuildStream();
        output_.insert(output_.end(), stream.begin(), stream.end());
        return QByteArray();
    }
    if (command.startsWith("P130"))
        return QByteArray(); // reset and display test answer nothing
    if (command == "P6,2" || command == "P6,0") {
        // OK is queued before the rate changes, and later commands are heard only at the new rate:
        // P6,2 selects 19200 and P6,0 selects 4800.
        Reply(QByteArrayLiteral("OK\r"));
        baud_ = command == "P6,2" ? FastBaud : SlowBaud;
        return QByteArray();
    }
    // Exact reads are matched above, so "P7" reads while "P7,31" falls through to here. Anything
    // the sensor hook does not claim (null) goes on to AnswerSetting.
    const QByteArray sensor = AnswerSensor(command);
    return sensor.isNull() ? AnswerSetting(command) : sensor;
}

QByteArray cKVR410Simulator::AnswerSetting(const QByteArray& command) {
    if (command == "R0") {
        state_.records.clear();
        memoryDeleted_ = true;
    } else if (command.startsWith("P7,")) {
        state_.configuration = Number(command, 3);
    } else if (command.startsWith("P0,")) {
        state_.displayWord = Number(command, 3);
    } else if (command.startsWith('I') && command.size() == 4) {
        // Only four-character commands match: "I10m" sets 10 with unit 'm'.
        state_.intervalValue = command.mid(1, 2).toInt();
        state_.intervalUnit = command.at(3);
    } else if (command.startsWith('K') && command.size() == 9) {
        const daytime::DateTimeParts now = daytime::Decode(state_.clock);
        const int day = command.mid(1, 2).toInt(), month = command.mid(4, 2).toInt();
        const int year = 2000 + command.mid(7, 2).toInt();
        // The date changes and the current time of day is kept. An invalid date leaves the clock
        // as it was.
        if (daytime::IsValidDate(year, month, day))
            state_.clock = double(daytime::DaysFromCivil(year, month, day)) +
                           (now.hour * 3600 + now.minute * 60 + now.second) / 86400.0;
    } else if (command.startsWith('T') && command.size() == 9) {
        const int hour = command.mid(1, 2).toInt(), minute = command.mid(4, 2).toInt();
        const int second = command.mid(7, 2).toInt();
        // Truncating the day count keeps the date and replaces the time of day: "T06:00:00" sets
        // the fraction to 21600/86400 = 0.25.
        state_.clock =
            double(std::int64_t(state_.clock)) + (hour * 3600 + minute * 60 + second) / 86400.0;
    } else if (command.startsWith('G') && command.size() > 1) {
        // A bare G or L was already answered as a read in Answer, so only commands carrying a date
        // reach this branch.
        state_.start = ParseDateAndMinute(command, 1, state_.start);
    } else if (command.startsWith('L') && command.size() > 1) {
        state_.stop = ParseDateAndMinute(command, 1, state_.stop);
    }
    // Every command that reaches AnswerSetting answers OK, including one that matches no branch.
    return QByteArrayLiteral("OK\r");
}

// Sensor selection, measuring and calibration; null when not such a command.
QByteArray cKVR410Simulator::AnswerSensor(const QByteArray& command) {
    // The read form answers the channel after a 0, as "03\r" for channel 3.
    if (command == "N")
        return Text("0%d\r", state_.selectedChannel);
    // Only a single digit is accepted: "N3" selects channel 3.
    if (command.size() == 2 && command.startsWith('N')) {
        state_.selectedChannel = command.mid(1).toInt();
        return QByteArrayLiteral("OK\r");
    }
    if (command == "M")
        return Measure();
    if (command == "D") {
        ++state_.savedCalibrations;
        return QByteArrayLiteral("OK\r");
    }
    static const char* const prefixes[] = {"Q1", "Q2", "Q3", "P3", "H1", "H2", "M1", "M2"};
    for (const char* prefix : prefixes) {
        if (command.startsWith(QByteArray(prefix) + ",")) {
            // Stores the number after the comma as sent: "Q1,250" stores 250, which Offset reads
            // as -6.
            state_.calibration[prefix] = Number(command, 3);
            return QByteArrayLiteral("OK\r");
        }
    }
    return QByteArray();
}

QByteArray cKVR410Simulator::Greeting() const {
    return QByteArrayLiteral("KVR410 Datenlogger\r");
}

// A temperature offset travels as tenths, negative ones as 256 minus them.
int cKVR410Simulator::Offset(const char* prefix) const {
    const auto found = state_.calibration.find(prefix);
    // A prefix never written counts as 0. Codes above 127 are negative: 250 becomes 250 - 256 = -6
    // tenths.
    const int code = found == state_.calibration.end() ? 0 : found->second;
    return code > 127 ? code - 256 : code;
}

// A reading: the selected internal channel, or the probe's T2 and F2.
QByteArray cKVR410Simulator::Measure() const {
    // Each temperature gets the offset of its calibration prefix. The humidities F1 and F2 get
    // none.
    const std::map<std::string, const char*> offsetOf{
        {"T1", "Q3"}, {"T3", "Q1"}, {"T4", "Q2"}, {"T2", "P3"}};
    const auto reading = [&](const char* name) {
        const auto prefix = offsetOf.find(name);
        return state_.readings.at(name) + (prefix == offsetOf.end() ? 0 : Offset(prefix->second));
    };
    // Versions outside the 60s answer with the probe's T2 and F2. With the default readings and no
    // offsets this is "M +0234 +0567\r".
    if (state_.version / 10 != 6)
        return Text("M %+05d %+05d\r", reading("T2"), reading("F2"));
    static const char* const channels[] = {"T1", "T3", "T4", "T1", "F1"};
    // Channels 0 and 3 both read T1, and a selection out of range is clamped, so channel 7 reads
    // F1. With the defaults (version 62, channel 3) the answer is T1 as "+0215\r".
    const int channel = std::clamp(state_.selectedChannel, 0, 4);
    return Text("%+05d\r", reading(channels[channel]));
}

QByteArray cKVR410Simulator::RecordText(const Record& record) const {
    QByteArray text(1, '.');
    const int stateIndex = StateIndex(state_.configuration);
    for (std::size_t i = 0; i < record.size(); ++i)
        text.append(int(i) == stateIndex ? Text("%+d", record[i]) : Text("%+05d", record[i]));
    return text;
}

QByteArray cKVR410Simulator::PlainRecord(const Record& record) {
    QByteArray text(1, '.');
    for (int value : record)
        text.append(Text("%+05d", value));
    return text;
}

QByteArray cKVR410Simulator::TimeHeader() const {
    const daytime::DateTimeParts last = daytime::Decode(state_.lastRecord);
    return Text("@%02d:%02d:%02d", last.hour, last.minute, last.second);
}

QByteArray cKVR410Simulator::HeaderText() const {
    const daytime::DateTimeParts last = daytime::Decode(state_.lastRecord);
    QByteArray header = TimeHeader();
    // From version 62 on the header adds the date, as "@hh:mm:ss dd.mm.yy\r". Lower versions send
    // the time only.
    if (state_.version >= 62)
        header.append(Text(" %02d.%02d.%02d", last.day, last.month, last.year % 100));
    return header + CarriageReturn;
}

QByteArray cKVR410Simulator::BuildStream() const {
    QByteArray stream;
    // A given stream replaces both the records and the header, and the cut below applies to it as
    // well.
    if (faults_.hexStream) {
        stream = givenStream_;
    } else {
        for (const Record& record : state_.records)
            stream.append(RecordText(record));
        if (!faults_.noHeader)
            stream.append(HeaderText());
    }
    // A negative cutStreamAfter (the default -1) leaves the stream whole.
    if (faults_.cutStreamAfter >= 0 && stream.size() > faults_.cutStreamAfter)
        stream.truncate(qsizetype(faults_.cutStreamAfter));
    return stream;
}
