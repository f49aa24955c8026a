// revode-cli stats FILE --item N ...: statistics of one item of a data file,
// printed as the statistics text the program copies to the clipboard.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "document/cFile.h"
#include "document/cStatValues.h"
#include "settings/cAppSettings.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Every usage error passes this name so the message says which command failed.
const QString Name = QStringLiteral("stats");

// The UTF-8 bytes go straight to standard output and no newline is added, so the output is exactly
// the text the statistics produced.
void WriteRaw(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int RunStats(const QStringList& args) {
    // Only value options are listed and there are no flags. --ini is consumed when the data file
    // command starts.
    cli::CliArgs parsed({"--item", "--from", "--to", "--ranges", "--min", "--max", "--ini"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file"));
    if (!parsed.Has("--item"))
        return cli::UsageError(Name, QStringLiteral("--item N is required"));
    // The converted values are used only after the Error() check below. Dereferencing item relies
    // on --item having been present and on that check passing.
    const std::optional<long long> item = parsed.Integer("--item");
    const std::optional<long long> ranges = parsed.Integer("--ranges");
    const std::optional<double> rangeMin = parsed.Number("--min");
    const std::optional<double> rangeMax = parsed.Number("--max");
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());
    // The item must be an index from 0 to cFile::ItemCount - 1; the message names the upper bound.
    if (*item < 0 || *item >= cFile::ItemCount)
        return cli::UsageError(Name,
                               QStringLiteral("--item must be 0 to %1").arg(cFile::ItemCount - 1));
    // Without --ranges the range count keeps whatever StatSelectItem set.
    if (ranges && (*ranges < 1 || *ranges > cStatValues::MaxRanges))
        return cli::UsageError(
            Name, QStringLiteral("--ranges must be 1 to %1").arg(cStatValues::MaxRanges));

    cli::DataFileCommand command;
    // Start returns an exit status when the file or the settings cannot be loaded, and nullopt
    // when the command can go on.
    if (const auto failed = command.Start(parsed, parsed.Positionals().first()))
        return *failed;
    const cFile& file = command.File();
    const cAppSettings& settings = command.Settings();
    const int itemNumber = int(*item);
    const int kind = file.GetItem(itemNumber).ItemKind;
    // Other item kinds are refused as an input error rather than a usage error, because the item
    // number itself was in range.
    if (kind != ItemChannel && kind != ItemFormula)
        return cli::InputError(
            QStringLiteral("item %1 shows no channel or formula").arg(itemNumber));

    cStatValues stats;
    // StatSelectItem fills in the item's defaults first; the window and range options below
    // overwrite only the fields that were given.
    StatSelectItem(file, stats, itemNumber);
    for (const char* option : {"--from", "--to"}) {
        if (!parsed.Has(option))
            continue;
        // The time is read in the settings' DateFormat and TimeFormat, which the error message
        // repeats back to the user.
        const std::optional<double> time = StatParseWindowTime(parsed.Value(option));
        if (!time)
            return cli::UsageError(Name, QStringLiteral("%1: '%2' is not a date and time as %3 %4")
                                             .arg(option, parsed.Value(option), settings.DateFormat,
                                                  settings.TimeFormat));
        (QLatin1String(option) == QLatin1String("--from") ? stats.from : stats.to) = *time;
    }
    if (ranges)
        stats.rangeCount = int(*ranges);
    if (rangeMin)
        stats.rangeMin = *rangeMin;
    if (rangeMax)
        stats.rangeMax = *rangeMax;
    // The file computes the statistics into stats, and Text() then formats them.
    file.CalcStatistics(stats);
    WriteRaw(stats.Text());
    return cli::ExitOk;
}

const cli::CliCommand
    command("stats", "statistics of one item of a data file",
            "Usage: revode-cli stats FILE --item N [--from 'DATE TIME'] [--to 'DATE TIME']\n"
            "                        [--ranges K] [--min A] [--max B] [--ini PATH]\n"
            "\n"
            "Computes the statistics of item N (0-based table column minus one) of the .zlv\n"
            "file over the time window --from .. --to (default: the whole recording) with K\n"
            "equal value ranges between A and B (default: 1 range over the item's stored\n"
            "minimum and maximum). Dates and times are written with the DateFormat and\n"
            "TimeFormat settings (milliseconds may be left out). Prints the statistics text\n"
            "as the program copies it: tab-separated, lines ending in CR LF; the summary\n"
            "line appears when the FullStat setting is on. --ini reads another defaults.ini.\n",
            RunStats);

} // namespace
