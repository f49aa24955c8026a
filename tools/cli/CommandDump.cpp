// revode-cli dump FILE [--from ROW] [--count N]: the rows of a data file as
// tab-separated numbers.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "document/cFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString Name = QStringLiteral("dump");

void PrintRows(const cFile& file, int from, long long count) {
    const cDatas& datas = file.GetDatas();
    std::vector<int> channels;
    std::string line = "row\ttime";
    // Only channels holding at least one value get a column. For example, data in channels 0 and 3
    // gives the header "row, time, M0, M3" (tab-separated).
    for (int channel = 0; channel < cFile::ChannelCount; ++channel) {
        if (datas.Count(channel) > 0) {
            channels.push_back(channel);
            line += "\tM" + std::to_string(channel);
        }
    }
    std::puts(line.c_str());
    // A tab plus a %.17g double takes at most 25 characters, so 32 bytes are never truncated.
    char number[32];
    // end is capped at the row count. For example, with 100 rows, --from 90 --count 50 prints rows
    // 90 to 99.
    const long long end = std::min<long long>(file.GetRowCount(), from + count);
    for (long long row = from; row < end; ++row) {
        line = std::to_string(row);
        // 17 significant digits are enough for any double to read back as exactly the same value.
        std::snprintf(number, sizeof number, "\t%.17g", file.GetTime(int(row)));
        line += number;
        for (int channel : channels) {
            std::snprintf(number, sizeof number, "\t%.17g", file.GetValue(channel, int(row)));
            line += number;
        }
        std::puts(line.c_str());
    }
}

int RunDump(const QStringList& args) {
    cli::CliArgs parsed({"--from", "--count", "--ini"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file"));
    // Both options are read before the error check, so a value that is not a number in either one
    // becomes a usage error.
    const std::optional<long long> from = parsed.Integer("--from");
    const std::optional<long long> count = parsed.Integer("--count");
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());
    // Zero is allowed for both options; --count 0 prints only the header.
    if ((from && *from < 0) || (count && *count < 0))
        return cli::UsageError(Name, QStringLiteral("--from and --count must not be negative"));
    const QString path = parsed.Positionals().first();
    cli::DataFileCommand command;
    if (const auto failed = command.Start(parsed, path))
        return *failed;
    cFile& file = command.File();
    // A --from past the end is clamped to the row count, so only the header is printed instead of
    // an error.
    const long long first = std::min<long long>(from.value_or(0), file.GetRowCount());
    // Without --count the full row count is passed, and the cap in PrintRows turns it into all
    // remaining rows.
    PrintRows(file, int(first), count.value_or(file.GetRowCount()));
    return cli::ExitOk;
}

const cli::CliCommand
    command("dump", "print the rows of a data file as tab-separated numbers",
            "Usage: revode-cli dump FILE [--from ROW] [--count N] [--ini PATH]\n"
            "\n"
            "Loads a .zlv data file and prints a header line 'row<TAB>time<TAB>M<c>...'\n"
            "with one column for every channel c (counted from 0) that holds data, then\n"
            "one line per row: row number, time as day count (day 0 = 1899-12-30) and\n"
            "each channel's value, all printed with 17 significant digits.\n"
            "\n"
            "  --from ROW    first row to print (default 0)\n"
            "  --count N     number of rows to print (default all)\n" REVODE_CLI_INI_HELP "\n"
            "Exit status: 0 done, 1 the file cannot be loaded, 2 bad usage.",
            RunDump);

} // namespace
