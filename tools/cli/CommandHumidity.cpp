// revode-cli humidity --temperature T --rh RH: dew point, vapour pressure and
// absolute humidity of a temperature and relative humidity.
#include "CliArgs.h"
#include "CliCommand.h"

#include "formulas/PhysicalFunctions.h"

namespace {

// Parses two required number options, rejects any positional argument and prints DewPoint,
// VapourPressure and AbsoluteHumidity from the physical functions as KEY=value lines with %.10g.
// Presence is checked with Has before the values are read, and the dereferences below rely on
// Number leaving a failure in Error().
const QString Name = QStringLiteral("humidity");

int RunHumidity(const QStringList& args) {
    cli::CliArgs parsed({"--temperature", "--rh"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first()));
    if (!parsed.Has("--temperature") || !parsed.Has("--rh"))
        return cli::UsageError(Name, QStringLiteral("--temperature and --rh are required"));
    const std::optional<double> temperature = parsed.Number("--temperature");
    const std::optional<double> humidity = parsed.Number("--rh");
    // Checking Error() once after both Number calls catches text that is no number in either
    // option before any value is dereferenced.
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());

    // %.10g prints up to ten significant digits; a value of 0 prints as "0".
    cli::Out(QString::asprintf("DewPoint=%.10g", DewPoint(*temperature, *humidity)));
    cli::Out(QString::asprintf("VapourPressure=%.10g", VapourPressure(*temperature, *humidity)));
    cli::Out(
        QString::asprintf("AbsoluteHumidity=%.10g", AbsoluteHumidity(*temperature, *humidity)));
    return cli::ExitOk;
}

const cli::CliCommand
    command("humidity", "dew point, vapour pressure and absolute humidity",
            "Usage: revode-cli humidity --temperature T --rh RH\n"
            "\n"
            "  --temperature T  air temperature in degC\n"
            "  --rh RH          relative humidity in %\n"
            "\n"
            "Prints DewPoint= (degC), VapourPressure= (hPa) and AbsoluteHumidity=\n"
            "(g/m3, at 1013 hPa), one per line. A value the formulas cannot give\n"
            "(no humidity, a pole of the formula) is printed as 0, as in the program.",
            RunHumidity);

} // namespace
