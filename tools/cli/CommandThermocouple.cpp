// revode-cli thermocouple --type T (--temperature C | --voltage V) [--table]:
// thermocouple voltage of a temperature, or temperature of a voltage.
#include "CliArgs.h"
#include "CliCommand.h"

#include "formulas/cThermocouple.h"

#include <cmath>

namespace {

const QString Name = QStringLiteral("thermocouple");

int RunThermocouple(const QStringList& args) {
    // Three value options and one flag, --table.
    cli::CliArgs parsed({"--type", "--temperature", "--voltage"}, {"--table"});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first()));
    if (!parsed.Has("--type"))
        return cli::UsageError(Name, QStringLiteral("--type is required (B E J K N R S T)"));
    const QString letter = parsed.Value("--type").trimmed();
    // Only a single character is looked up, so "KK" or an empty value gives -1 and the
    // unknown-type error.
    const int type =
        letter.size() == 1 ? cThermocouple::TypeFromLetter(letter.at(0).toLatin1()) : -1;
    if (type < 0)
        return cli::UsageError(
            Name,
            QStringLiteral("unknown thermocouple type '%1' (use B E J K N R S T)").arg(letter));
    // Equal answers mean both options or neither were given, and either case is refused.
    if (parsed.Has("--temperature") == parsed.Has("--voltage"))
        return cli::UsageError(Name, QStringLiteral("give either --temperature or --voltage"));
    const bool table = parsed.Has("--table");
    // --table is accepted only together with --voltage and type K.
    if (table && (!parsed.Has("--voltage") || type != cThermocouple::TypeK))
        return cli::UsageError(Name, QStringLiteral("--table needs --voltage and --type K"));
    // Both conversions are made, but only the option that was given yields a value; a bad number
    // shows up in Error().
    const std::optional<double> temperature = parsed.Number("--temperature");
    const std::optional<double> voltage = parsed.Number("--voltage");
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());

    // The type has passed the negative check above before it is narrowed to a code.
    const std::uint8_t code = std::uint8_t(type);
    // Exactly one option was given, so when there is no temperature the voltage is set in the
    // branches below.
    if (temperature) {
        if (!cThermocouple::HasReferenceRange(code, *temperature))
            return cli::InputError(QStringLiteral("%1 degC is outside the range of type %2")
                                       .arg(*temperature)
                                       .arg(letter.toUpper()));
        // %.10g prints ten significant digits without trailing zeros, so 0.0012345678901 prints as
        // 0.00123456789.
        cli::Out(QString::asprintf("%.10g", cThermocouple::Voltage(code, *temperature)));
        return cli::ExitOk;
    }
    if (table) {
        // The table continues its outer steps beyond its ends, so only non-finite voltages are
        // refused here, not out-of-range ones.
        if (!std::isfinite(*voltage))
            return cli::InputError(QStringLiteral("the voltage must be a finite number"));
        cli::Out(QString::asprintf("%.10g", Thermocouple().KTableTemperature(*voltage)));
        return cli::ExitOk;
    }
    // Without --table the voltage must lie in the inverse polynomial's range for the type.
    if (!cThermocouple::HasInverseRange(code, *voltage))
        return cli::InputError(QStringLiteral("%1 V is outside the inverse range of type %2")
                                   .arg(*voltage)
                                   .arg(letter.toUpper()));
    cli::Out(QString::asprintf("%.10g", cThermocouple::Temperature(code, *voltage)));
    return cli::ExitOk;
}

const cli::CliCommand
    command("thermocouple", "thermocouple voltage of a temperature, or temperature of a voltage",
            "Usage: revode-cli thermocouple --type T (--temperature C | --voltage V) [--table]\n"
            "\n"
            "Converts with the ITS-90 reference and inverse functions (reference junction\n"
            "at 0 degC). T is one of B E J K N R S T. Prints the voltage in volts or the\n"
            "temperature in degC.\n"
            "\n"
            "  --temperature C  temperature in degC; prints the voltage\n"
            "  --voltage V      voltage in volts (not millivolts); prints the temperature\n"
            "  --table          with --type K and --voltage: use the program's fine type K\n"
            "                   table (0.01 K steps, linear interpolation) instead of the\n"
            "                   inverse polynomial; beyond the table the outer steps are\n"
            "                   continued\n"
            "\n"
            "Exit status: 0 done, 1 value outside the type's range, 2 bad usage or an\n"
            "unknown type.",
            RunThermocouple);

} // namespace
