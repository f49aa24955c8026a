/*
 * Finds where one of three record layouts starts in a logger memory image and walks the records
 * from there into a cReadOut of a time column and value columns. cImage bounds every read and
 * returns the fill byte past the received bytes, so the layout tests and walks can look beyond the
 * last record without checks of their own. DecodeMemory calls DetectLayout, then the walk for that
 * layout. Each walk sizes the read-out for the most rows the remaining bytes could give and
 * returns how many it filled, and DecodeMemory truncates to that count. Layout C also derives
 * climate figures through ClimatePoint, carrying the current measuring point's last good pressure,
 * volume and running sum in a PointState.
 */
#include "loggers/kvr4xx/KVR4xxRecording.h"

#include "formulas/FloatingPointStatus.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvr4xx {

namespace {

// The day number of the logger's second 0: DayCount(0) gives 36526.0 and DayCount(86400) gives
// 36527.0.
constexpr double LoggerEpoch = 36526.0; // 2000-01-01 as a day count
constexpr double SecondsPerDay = 86400.0;
// Both marks are compared with the 32-bit time field of layouts B and C: EndMark stops a walk and
// EmptyMark skips the record.
constexpr std::uint32_t EndMark = 0x77777777;
constexpr std::uint32_t EmptyMark = 0x88888888;

// Layout A.
constexpr std::size_t RecordSizeA = 16;
// Detection accepts every type from 0x78 to 0x7E, but WalkA acts only on the time record and the
// group records from 0x7B; records of type 0x79 and 0x7A are stepped over.
constexpr std::uint8_t FirstTypeA = 0x78;
constexpr std::uint8_t TimeRecordA = 0x78;
constexpr std::uint8_t FirstGroupA = 0x7B;
constexpr std::uint8_t LastTypeA = 0x7E;
constexpr int ValuesPerGroup = 6;
// Six big-endian 16-bit values from byte 4 fill the 16-byte record exactly (4 + 6 × 2 = 16).
constexpr std::size_t ValuesAtA = 4;
constexpr double TenthScale = 0.1;

// Layout B.
constexpr std::size_t RecordSizeB = 32;
constexpr std::uint8_t RecordMarkB = 0x7F;
constexpr int SamplesPerRecord = 12;
constexpr std::size_t SamplesAt = 8;
// A raw sample of 250 becomes -2.5.
constexpr double SampleScale = -0.01;

// Layout C.
constexpr std::size_t RecordSizeC = 32;
constexpr std::uint8_t RecordMarkC = 0x77;
constexpr std::uint16_t NoMeasurement = 0xFFFF;
constexpr std::uint16_t CorrectionRecord = 0xEEEE;
constexpr std::size_t PointAt = 6;
constexpr std::size_t DryAt = 8;
constexpr std::size_t Channel3At = 12;
constexpr std::size_t Channel4At = 16;
constexpr std::size_t PressureAt = 20;
constexpr std::size_t WetAt = 24;
constexpr std::size_t Channel0At = 28;
constexpr std::size_t CorrectionAt = 8;
// The value column numbers of layout C. Columns 0 to 5 take the record's floats in the order of
// StoreMeasurement's sources, 6 the point number, and 7 to 12 the derived figures in the order
// listed here, with 12 written as zero. ChannelsC is the number of columns.
enum ChannelC {
    PointChannel = 6,
    DensityChannel = 7,
    VolumeChannel = 8,
    Channel9 = 9,
    StepChannel = 10,
    SumChannel = 11,
    ZeroChannel = 12,
    ChannelsC = 13,
};

// Both layouts with 32-byte records carry the time at 2.
constexpr std::size_t TimeAt = 2;
constexpr std::size_t TimeAtA = 4;

// The climate-station constants.
constexpr double MmHgPerHpa = 0.75006;
constexpr double SaturationBase = 4.53;
constexpr double MagnusFactor = 7.447;
constexpr double KelvinOffset = 273.15;
constexpr double MagnusOffset = 38.33;
constexpr double PsychrometerFactor = 0.5;
constexpr double PsychrometerPressure = 755.0;
constexpr double VapourFactor = 0.378;
constexpr double DensityFactor = 0.4645;
constexpr double WorkFactor = 100.07;
constexpr double FirstPressure = 1.0;
// The float 0.1 widened to double, which is slightly above the double 0.1.
constexpr double VolumeFloor = double(0.1f);
constexpr double RatioLimit = 2.0;
constexpr double Half = 0.5;

// The image with the fill byte past its end.
class cImage {
public:
    // Bytes at or beyond ImageLimit are never read, because size_ is capped there.
    explicit cImage(std::span<const std::uint8_t> image)
        : data_(image.data()), size_(std::min(image.size(), ImageLimit)) {}

    std::size_t Size() const { return size_; }
    std::uint8_t Byte(std::size_t i) const { return i < size_ ? data_[i] : FillByte; }
    std::uint16_t U16(std::size_t i) const { return std::uint16_t(Byte(i) << 8 | Byte(i + 1)); }
    std::uint32_t U32(std::size_t i) const {
        if (i + 4 <= size_)
            return std::uint32_t(data_[i]) << 24 | std::uint32_t(data_[i + 1]) << 16 |
                   std::uint32_t(data_[i + 2]) << 8 | data_[i + 3];
        // This is the tail path: a field that crosses the end takes fill bytes for its missing
        // part, so with two bytes left the low half is 0x7777.
        return std::uint32_t(U16(i)) << 16 | U16(i + 2);
    }
    std::int16_t I16(std::size_t i) const { return std::int16_t(U16(i)); }
    // The four big-endian bytes are taken as an IEEE single-precision float.
    double F32(std::size_t i) const { return double(std::bit_cast<float>(U32(i))); }

    // The record of `size` bytes at i: in the image when it lies wholly
    // inside, else copied into `copy` with the fill byte past the end.
    template <std::size_t Size>
    const std::uint8_t* Record(std::size_t i, std::array<std::uint8_t, Size>& copy) const {
        // When the copy is returned, the pointer is valid only while `copy` lives, so the walks
        // declare it outside their loops.
        if (i + Size <= size_)
            return data_ + i;
        for (std::size_t k = 0; k < Size; ++k)
            copy[k] = Byte(i + k);
        return copy.data();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A day count of logger seconds (the quotient by 86400 as a product: the
// same to the last bit or one below it, and much quicker for millions).
double DayCount(double loggerSeconds) {
    constexpr double DaysPerSecond = 1.0 / SecondsPerDay;
    return LoggerEpoch + loggerSeconds * DaysPerSecond;
}

// For example, 0xFF 0x9C gives -100.
std::int16_t BigEndian16(const std::uint8_t* p) {
    return std::int16_t(p[0] << 8 | p[1]);
}

bool IsTypeA(std::uint8_t byte) {
    return byte >= FirstTypeA && byte <= LastTypeA;
}

bool StartsB(const cImage& image, std::size_t i) {
    const std::uint8_t next = image.Byte(i + RecordSizeB);
    // Accepting the fill byte at i+32 lets a record with nothing after it, the last in the image,
    // count as a start.
    return image.Byte(i) == RecordMarkB && (next == RecordMarkB || next == FillByte);
}

bool StartsC(const cImage& image, std::size_t i) {
    // The fill byte equals the C mark, so the last record of an image also passes this test.
    return image.Byte(i) == RecordMarkC && image.Byte(i + RecordSizeC) == RecordMarkC;
}

// Advances j to the next record start; false when the image ends first.
template <typename Starts> bool Resynchronise(const cImage& image, std::size_t& j, Starts starts) {
    // The scan goes byte by byte. A j that is already at a record start stays unchanged.
    while (j < image.Size() && !starts(image, j))
        ++j;
    return j < image.Size();
}

// ---- Layout A ----

std::size_t WalkA(const cImage& image, std::size_t start, cReadOut& rows) {
    // For example, 1000 bytes with start 8 give 992 / 16 + 1 = 63 rows at most. The +1 covers a
    // partial final record that is read through the copy.
    rows.Resize((image.Size() - start) / RecordSizeA + 1);
    double* times = rows.TimeColumn();
    // Indexed by group × 6 + value, which gives 24 slots for the four groups. ValueColumn is
    // called only for groups that actually appear.
    std::array<double*, 4 * ValuesPerGroup> columns{}; // made when a group first shows
    std::array<std::uint8_t, RecordSizeA> copy;
    std::size_t r = 0;
    double seconds = 0;
    for (std::size_t j = start; j < image.Size(); j += RecordSizeA) {
        const std::uint8_t* record = image.Record(j, copy);
        const std::uint8_t type = record[0];
        if (type == TimeRecordA) {
            // A time record sets the clock absolutely. Group records that follow advance it.
            seconds = image.U32(j + TimeAtA);
        } else if (type >= FirstGroupA && type <= LastTypeA) {
            const int first = ValuesPerGroup * (type - FirstGroupA);
            times[r] = DayCount(seconds);
            // The row takes the time first, then the clock moves on by byte 1. After a time record
            // of 1000, two group records with byte 1 = 10 give rows at 1000 s and 1010 s.
            seconds += record[1];
            for (int k = 0; k < ValuesPerGroup; ++k) {
                double*& column = columns[std::size_t(first + k)];
                if (!column)
                    column = rows.ValueColumn(first + k);
                // A raw value of 235 gives 23.5.
                column[r] = BigEndian16(record + ValuesAtA + 2 * std::size_t(k)) * TenthScale;
            }
            ++r;
        }
    }
    return r;
}

// ---- Layout B ----

// Stores two neighbouring values of a column that is written once and read
// only later: on x86-64 past the caches (16-byte aligned `to`), which halves
// the memory traffic of millions of rows.
void StorePair(double* to, double first, double second, bool streaming) {
#if defined(__SSE2__)
    if (streaming) {
        // _mm_set_pd takes the high lane first, so `first` lands in to[0].
        _mm_stream_pd(to, _mm_set_pd(second, first));
        return;
    }
#endif
    (void)streaming;
    to[0] = first;
    to[1] = second;
}

// The twelve rows of a layout B record: a sample every `interval` seconds
// from the record's time on (each a step of the interval in days after the
// first, equal to the time's own day count to the last bit or two).
void RowsOfB(const std::uint8_t* record, std::uint32_t time, double* times, double* samples,
             bool streaming) {
    const double first = DayCount(time);
    // This is the interval byte in days, that is record[1] / 86400.
    const double step = DayCount(record[1]) - LoggerEpoch;
    const std::uint8_t* sample = record + SamplesAt;
    for (int k = 0; k < SamplesPerRecord; k += 2, sample += 4) {
        StorePair(times + k, first + k * step, first + (k + 1) * step, streaming);
        StorePair(samples + k, BigEndian16(sample) * SampleScale,
                  BigEndian16(sample + 2) * SampleScale, streaming);
    }
}

bool Aligned16(const double* p) {
    constexpr std::uintptr_t Alignment = 16;
    return reinterpret_cast<std::uintptr_t>(p) % Alignment == 0;
}

// The columns are made without zeros and written once: that counts with
// millions of rows.
std::size_t WalkB(const cImage& image, std::size_t start, cReadOut& rows) {
    // For example, 640 bytes from start give (20 + 1) × 12 = 252 rows at most.
    const std::size_t most = ((image.Size() - start) / RecordSizeB + 1) * SamplesPerRecord;
    cReadOut::Column times;
    cReadOut::Column samples;
    times.resize(most);
    samples.resize(most);
    // Every record's rows start at an even row.
    const bool streaming = Aligned16(times.data()) && Aligned16(samples.data());
    std::array<std::uint8_t, RecordSizeB> copy;
    std::size_t r = 0;
    for (std::size_t j = start; j < image.Size(); j += RecordSizeB) {
        // Garbage between records is skipped here. The next j then steps 32 bytes from the
        // resynchronised start.
        if (!Resynchronise(image, j, StartsB))
            break;
        const std::uint8_t* record = image.Record(j, copy);
        const std::uint32_t time = image.U32(j + TimeAt);
        // Reads past the image give 0x77777777 as well, so a walk that runs off the received bytes
        // stops here.
        if (time == EndMark)
            break;
        if (time == EmptyMark)
            continue;
        RowsOfB(record, time, times.data() + r, samples.data() + r, streaming);
        r += SamplesPerRecord;
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed values are in memory before anyone reads them
#endif
    // The columns shrink to the filled rows before they are moved into the read-out.
    times.resize(r);
    samples.resize(r);
    rows.AdoptTimes(std::move(times));
    rows.AdoptColumn(0, std::move(samples));
    return r;
}

// ---- Layout C ----

// F: the pressure-volume work between two measuring points.
double StepBetween(double p, double pprev, double v, double vprev) {
    // Until the previous point has a pressure and volume of at least VolumeFloor, the step is
    // zero.
    if (vprev < VolumeFloor || pprev < VolumeFloor)
        return 0;
    const double x = p / v;
    const double y = pprev / vprev;
    // For example, x = 3 and y = 1 give a ratio above 2, so the logarithmic mean (3 − 1) / ln 3 ≈
    // 1.82 replaces the arithmetic mean of 2.
    if (std::fabs(x / y) > RatioLimit)
        return ((x - y) / (std::log(x) - std::log(y))) * (v - vprev) * WorkFactor;
    return ((x + y) * Half * WorkFactor) * (v - vprev);
}

// The walk's memory of the current measuring point.
struct PointState {
    // The field is empty before the first record, so even point 0 counts as a new point at the
    // start.
    std::optional<std::uint16_t> point;
    double pprev = 0;
    double vprev = 0;
    double sum = 0;
};

// The columns of layout C's rows.
struct ColumnsC {
    double* time = nullptr;
    std::array<double*, ChannelsC> value{};
};

void StoreMeasurement(const cImage& image, std::size_t j, std::size_t r, const ColumnsC& columns,
                      PointState& state) {
    columns.time[r] = DayCount(image.U32(j + TimeAt));
    // The six raw floats fill columns 0 to 5 in this order.
    const std::size_t sources[] = {Channel0At, DryAt, WetAt, Channel3At, Channel4At, PressureAt};
    for (std::size_t channel = 0; channel < std::size(sources); ++channel)
        columns.value[channel][r] = image.F32(j + sources[channel]);
    const double t = image.F32(j + DryAt);
    const double tw = image.F32(j + WetAt);
    const double p = image.F32(j + PressureAt);
    const ClimateFigures figures = ClimatePoint(t, tw, p, state.pprev, state.vprev);
    // A faulted point leaves the state as it was. The next step is then taken from the last good
    // point, and this row shows zero figures beside the unchanged sum.
    if (!figures.faulted) {
        state.pprev = p;
        state.vprev = figures.specificVolume;
        state.sum += figures.step;
    }
    const double derived[] = {
        figures.density, figures.specificVolume, figures.channel9, figures.step, state.sum, 0.0};
    for (std::size_t k = 0; k < std::size(derived); ++k)
        columns.value[DensityChannel + k][r] = derived[k];
}

std::size_t WalkC(const cImage& image, std::size_t start, cReadOut& rows) {
    rows.Resize((image.Size() - start) / RecordSizeC + 1);
    ColumnsC columns;
    columns.time = rows.TimeColumn();
    for (int channel = 0; channel < ChannelsC; ++channel)
        columns.value[std::size_t(channel)] = rows.ValueColumn(channel);
    PointState state;
    std::size_t r = 0;
    for (std::size_t j = start; j < image.Size(); j += RecordSizeC) {
        if (!Resynchronise(image, j, StartsC))
            break;
        const std::uint32_t time = image.U32(j + TimeAt);
        if (time == EndMark)
            break;
        if (time == EmptyMark)
            continue;
        const std::uint16_t point = image.U16(j + PointAt);
        const bool newPoint = state.point != point;
        // The point has changed, so its pressure, volume and sum start again from zero.
        if (newPoint)
            state = PointState{point};
        // The point number appears only on a point's first row. A record skipped below leaves this
        // entry at row r, and the next stored row overwrites it.
        columns.value[PointChannel][r] = newPoint ? point : 0;
        if (point == NoMeasurement)
            continue;
        // A correction's point differs from any measuring point, so the state has just been reset
        // and the next measurement starts a new point.
        if (point == CorrectionRecord) {
            // Only rows of this read-out are corrected.
            if (r > 0)
                columns.value[SumChannel][r - 1] = image.F32(j + CorrectionAt);
            continue;
        }
        StoreMeasurement(image, j, r, columns, state);
        ++r;
    }
    return r;
}

} // namespace

ClimateFigures ClimatePoint(double t, double tw, double p, double pprev, double vprev) {
    // The status flags are cleared so that Pending sees only this computation's exceptions. The
    // caller's flags are restored afterwards.
    const fpstatus::Saved saved = fpstatus::SaveAndClear();
    ClimateFigures figures;
    // This converts hPa to mmHg. With p = 1000 and t = tw = 0, b = 750.06 and es = 4.53 (10⁰ = 1),
    // so e = 4.53 and the density is (750.06 − 1.71) × 0.4645 / 273.15 ≈ 1.2726.
    const double b = MmHgPerHpa * p;
    const double es =
        SaturationBase * std::pow(10.0, MagnusFactor * tw / (tw + KelvinOffset - MagnusOffset));
    const double e = es - PsychrometerFactor * (t - tw * b / PsychrometerPressure);
    figures.density = (b - VapourFactor * e) * DensityFactor / (t + KelvinOffset);
    figures.specificVolume = 1.0 / figures.density;
    // Because the specific volume is 1 / density, this equals WorkFactor × p × density.
    figures.channel9 = WorkFactor * p * (1.0 / figures.specificVolume);
    // The first point of a series has pprev = 0, so its step is zero.
    figures.step = pprev > FirstPressure ? StepBetween(p, pprev, figures.specificVolume, vprev) : 0;
    const bool finite = std::isfinite(figures.density) && std::isfinite(figures.specificVolume) &&
                        std::isfinite(figures.channel9) && std::isfinite(figures.step);
    figures.faulted = fpstatus::Pending() != 0 || !finite;
    fpstatus::Restore(saved);
    if (figures.faulted)
        figures = ClimateFigures{0, 0, 0, 0, true};
    return figures;
}

LayoutStart DetectLayout(std::span<const std::uint8_t> bytes) {
    const cImage image(bytes);
    // At each position the tests run in the order A, B, C, and the lowest position wins. An empty
    // image returns Layout::None at position 0.
    for (std::size_t i = 0; i < image.Size(); ++i) {
        if (IsTypeA(image.Byte(i)) && IsTypeA(image.Byte(i + RecordSizeA)))
            return {Layout::A, i};
        if (StartsB(image, i))
            return {Layout::B, i};
        if (StartsC(image, i))
            return {Layout::C, i};
    }
    return {};
}

DecodedMemory DecodeMemory(std::span<const std::uint8_t> bytes) {
    DecodedMemory decoded;
    decoded.found = DetectLayout(bytes);
    const cImage image(bytes);
    std::size_t rows = 0;
    switch (decoded.found.layout) {
    case Layout::A:
        rows = WalkA(image, decoded.found.position, decoded.rows);
        break;
    case Layout::B:
        rows = WalkB(image, decoded.found.position, decoded.rows);
        break;
    case Layout::C:
        rows = WalkC(image, decoded.found.position, decoded.rows);
        break;
    case Layout::None:
        return decoded;
    }
    // The read-out was sized for the most rows possible. Truncate keeps only the walk's count.
    decoded.rows.Truncate(rows);
    return decoded;
}

} // namespace kvr4xx
