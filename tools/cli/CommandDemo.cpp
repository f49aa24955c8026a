// revode-cli demo -o FILE: writes a demonstration recording, two weeks of
// temperature and relative humidity every 10 minutes from a greenhouse-like
// site, with a dew-point formula item and a description. The weather is
// simulated from a fixed generator start value, so every run writes the same file.
#include "CliArgs.h"
#include "CliCommand.h"

#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace {

const QString Name = QStringLiteral("demo");

constexpr int Days = 14;
constexpr int MinutesPerRow = 10;
constexpr int RowsPerDay = 24 * 60 / MinutesPerRow;
constexpr int Rows = Days * RowsPerDay;
constexpr std::uint32_t GeneratorStart = 20240506;
constexpr daytime::DateTimeParts Start{2024, 5, 6, 0, 0, 0, 0};

constexpr int TemperatureChannel = 0;
constexpr int HumidityChannel = 1;
// Colours are 0x00BBGGRR.
constexpr std::uint32_t TemperatureColour = 0x002828D8;
constexpr std::uint32_t HumidityColour = 0x00C86414;
constexpr std::uint32_t DewPointColour = 0x00309030;

// Uniform and normal numbers drawn from the raw Mersenne Twister output,
// whose sequence the C++ standard fixes, so the file is the same everywhere.
class cDemoRandom {
public:
    explicit cDemoRandom(std::uint32_t start) : engine_(start) {}
    double Uniform() { return (double(engine_()) + 0.5) / 4294967296.0; }
    double Normal() {
        const double u1 = Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine_;
};

// Saturation term of the Magnus formula (base 10) that the dew-point
// function inverts, so the formula item gives back the simulated dew point.
double MagnusPower(double t) {
    return std::pow(10.0, 7.5 * t / (237.3 + t));
}

double RoundTo(double value, double step) {
    return std::round(value / step) * step;
}

struct Sample {
    double temperature;
    double humidity;
};

// Cloud cover of each day (0 clear .. 1 overcast), blended smoothly between
// days; sunny days swing wide and dry, overcast days stay flat and humid.
std::vector<Sample> SimulateWeather() {
    cDemoRandom random(GeneratorStart);
    std::vector<double> cloud(Days + 1);
    for (double& c : cloud)
        c = random.Uniform();
    std::vector<Sample> samples;
    samples.reserve(Rows);
    double temperatureDrift = 0.0;
    double dewDrift = 0.0;
    for (int row = 0; row < Rows; ++row) {
        const double day = double(row) / RowsPerDay;
        const int whole = int(day);
        const double hour = (day - whole) * 24.0;
        const double blend = (1.0 - std::cos(std::numbers::pi * (day - whole))) / 2.0;
        const double cover =
            cloud[size_t(whole)] * (1.0 - blend) + cloud[size_t(whole) + 1] * blend;
        temperatureDrift = 0.995 * temperatureDrift + 0.06 * random.Normal();
        dewDrift = 0.997 * dewDrift + 0.05 * random.Normal();

        const double amplitude = 3.0 + 6.0 * (1.0 - cover);
        const double daily = std::sin(2.0 * std::numbers::pi * (hour - 9.0) / 24.0);
        const double temperature =
            14.0 + 0.25 * day + amplitude * daily + temperatureDrift + 0.05 * random.Normal();
        // The air never gets wetter than saturated: the spread between
        // temperature and dew point is bent smoothly towards a small minimum
        // instead of being cut off, so humid nights level out near 99 %.
        const double spread = temperature - (7.5 + 0.15 * day + 3.0 * cover + dewDrift);
        const double dewPoint = temperature - 0.5 * (spread + std::sqrt(spread * spread + 1.0));
        const double humidity =
            std::clamp(100.0 * MagnusPower(dewPoint) / MagnusPower(temperature), 15.0, 99.5);
        samples.push_back({RoundTo(temperature, 0.1), RoundTo(humidity, 0.1)});
    }
    return samples;
}

// The settings' formula that computes a dew point, else formula 0.
int DewPointFormula(const cAppSettings& settings) {
    for (int formula = 0; formula < cAppSettings::FormulaCount; ++formula) {
        const QString text = settings.FormulaTexts[size_t(formula)].toUpper();
        if (text.contains(QStringLiteral("DEWPOINT")) || text.contains(QStringLiteral("TAUPUNKT")))
            return formula;
    }
    return 0;
}

void DescribeDocument(cFile& file, int dewPointFormula) {
    // Only the three demo items; the others are empty columns.
    for (int item = 3; item < cFile::ItemCount; ++item)
        file.SetItem(item, ItemEmpty, 0, 0, 0, false, 0, QString(), file.GetItem(item).Width);
    file.SetItem(0, ItemChannel, TemperatureChannel, TemperatureColour, 1, true, 0,
                 QStringLiteral("Temperature"));
    file.SetItem(1, ItemChannel, HumidityChannel, HumidityColour, 1, true, 2,
                 QStringLiteral("Humidity"));
    file.SetItem(2, ItemFormula, dewPointFormula, DewPointColour, 1, true, 1,
                 QStringLiteral("Dew point"));
    const struct {
        const char* name;
        double min;
        double max;
    } axes[cFile::AxisCount] = {{"Temperature °C", 0.0, 30.0},
                                {"Dew point °C", 0.0, 30.0},
                                {"Humidity %rH", 0.0, 100.0},
                                {"%rH", 0.0, 100.0}};
    for (int axis = 0; axis < cFile::AxisCount; ++axis) {
        file.SetAxisName(axis, QString::fromUtf8(axes[axis].name));
        file.SetAxisMin(axis, axes[axis].min);
        file.SetAxisMax(axis, axes[axis].max);
        file.SetAxisDigits(axis, 1);
    }
    file.SetDescription(QStringLiteral("Demo: greenhouse climate, two weeks"));
    file.SetComment(
        QStringLiteral("Simulated recording made by revode-cli demo.\r\n"
                       "One temperature and humidity logger, one sample every 10 minutes,\r\n"
                       "6 to 19 May 2024. The dew point is computed by a formula item."));
}

int RunDemo(const QStringList& args) {
    QStringList normalised = args;
    for (QString& arg : normalised)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    cli::CliArgs parsed({"--output", "--ini"}, {});
    if (!parsed.Parse(normalised))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument %1").arg(parsed.Positionals().first()));
    const QString path = parsed.Value(QStringLiteral("--output"));
    if (path.isEmpty())
        return cli::UsageError(Name, QStringLiteral("-o FILE is required"));

    // Settings from the installed defaults (or --ini), never written back.
    QTemporaryDir userFolder;
    cAppSettings settings(
        cAppSettings::Paths{QString(), userFolder.path(), parsed.Value(QStringLiteral("--ini"))});
    SetSettings(&settings);
    struct Reset {
        ~Reset() { SetSettings(nullptr); }
    } reset;

    cFile file;
    const int dewPointFormula = DewPointFormula(settings);
    DescribeDocument(file, dewPointFormula);
    const std::vector<Sample> samples = SimulateWeather();
    const double start = daytime::Encode(Start);
    for (int row = 0; row < Rows; ++row) {
        file.SetTime(row, start + double(row) * MinutesPerRow / (24.0 * 60.0));
        file.SetValue(TemperatureChannel, row, samples[size_t(row)].temperature);
        file.SetValue(HumidityChannel, row, samples[size_t(row)].humidity);
    }
    file.SetRowCount(Rows);
    file.SetViewStart(0);
    file.SetViewEnd(Rows - 1);
    file.CalcRanges();
    if (!file.SaveAs(path))
        return cli::WriteError(file.FileName.isEmpty() ? path : file.FileName);
    cli::Out(QStringLiteral("%1: %2 rows, dew point from formula %3")
                 .arg(file.FileName)
                 .arg(Rows)
                 .arg(dewPointFormula + 1));
    if (settings.FormulaTexts[size_t(dewPointFormula)].trimmed().isEmpty())
        cli::Err(QStringLiteral("note: formula %1 of the settings is empty; set it to "
                                "DEWPOINT(M1,M2) to see the dew point")
                     .arg(dewPointFormula + 1));
    return cli::ExitOk;
}

const cli::CliCommand command(
    "demo", "write a demonstration recording (.zlv)",
    "Usage: revode-cli demo -o FILE [--ini PATH]\n"
    "\n"
    "Writes two weeks of simulated temperature and humidity readings (one row\n"
    "every 10 minutes, 2016 rows) with a dew-point formula item and a\n"
    "description to FILE (\".zlv\" is added when missing). The simulation uses\n"
    "a fixed generator start value: every run writes the same file. The dew-point item uses the\n"
    "first formula of the settings whose text contains DEWPOINT or TAUPUNKT,\n"
    "else formula 1.",
    RunDemo);

} // namespace
