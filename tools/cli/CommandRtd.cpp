// revode-cli rtd --r0 R0 (--temperature C | --resistance R): platinum
// resistance thermometer conversions.
#include "CliArgs.h"
#include "CliCommand.h"

#include "formulas/PhysicalFunctions.h"

#include <cmath>

namespace {

// Command name for usage messages.
const QString Name = QStringLiteral("rtd");

// Requires --r0 and exactly one of --temperature and --resistance: equal Has results mean both
// were given or neither, and either is refused.
int RunRtd(const QStringList& args) {
    cli::CliArgs parsed({"--r0", "--temperature", "--resistance"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first()));
    if (!parsed.Has("--r0"))
        return cli::UsageError(Name, QStringLiteral("--r0 is required (100 for a Pt100)"));
    if (parsed.Has("--temperature") == parsed.Has("--resistance"))
        return cli::UsageError(Name, QStringLiteral("give either --temperature or --resistance"));
    // All three numbers are parsed before one check of parsed.Error(), so a bad value in any
    // option is reported as a usage error.
    const std::optional<double> r0 = parsed.Number("--r0");
    const std::optional<double> temperature = parsed.Number("--temperature");
    const std::optional<double> resistance = parsed.Number("--resistance");
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());
    // The negated comparison also rejects NaN, because NaN > 0 is false; together with isfinite,
    // R0 values of 0, -100 or infinity all give InputError.
    if (!(*r0 > 0.0) || !std::isfinite(*r0))
        return cli::InputError(QStringLiteral("R0 must be a positive resistance"));

    if (temperature) {
        const double ohms = RtdResistance(*r0, *temperature);
        // RtdResistance signals a temperature outside its range by returning the RtdOutOfRange
        // value, which is compared exactly.
        if (ohms == RtdOutOfRange)
            return cli::InputError(
                QStringLiteral("%1 degC is outside -200 to 850 degC").arg(*temperature));
        // %.10g prints up to ten significant digits without trailing zeros.
        cli::Out(QString::asprintf("%.10g", ohms));
        return cli::ExitOk;
    }
    // A non-finite result from RtdTemperature means no temperature solves the equation for this
    // resistance.
    const double degrees = RtdTemperature(*r0, *resistance);
    if (!std::isfinite(degrees))
        return cli::InputError(QStringLiteral("no temperature belongs to %1 ohms at R0 = %2")
                                   .arg(*resistance)
                                   .arg(*r0));
    cli::Out(QString::asprintf("%.10g", degrees));
    return cli::ExitOk;
}

const cli::CliCommand
    command("rtd", "platinum resistance thermometer: resistance of a temperature or back",
            "Usage: revode-cli rtd --r0 R0 (--temperature C | --resistance R)\n"
            "\n"
            "Callendar-Van Dusen equation with the IEC 60751 coefficients\n"
            "(A = 3.9083e-3, B = -5.775e-7, C = -4.183e-12).\n"
            "\n"
            "  --r0 R0          resistance at 0 degC in ohms (100 for a Pt100)\n"
            "  --temperature C  prints the resistance in ohms; -200 to 850 degC\n"
            "  --resistance R   prints the temperature in degC (the equation for\n"
            "                   t >= 0 solved for t, as the loggers use it)\n"
            "\n"
            "Exit status: 0 done, 1 value outside the range, 2 bad usage.",
            RunRtd);

} // namespace
