// revode-cli eval 'TEXT' [--file F.zlv --row N] [--ini PATH]: compiles a
// formula text as the formulas dialog would and prints its value for one row.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "document/cFile.h"
#include "formulas/cFormulas.h"
#include "settings/cAppSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Parses the arguments, loads the settings and, when --file is given, a data file through
// DataFileCommand. It then compiles the one positional text against the names of the visible
// channels and prints the formula's value for one row with %.17g. Start must succeed before File()
// and Settings() are used. The row is checked against the file's row count only when a path was
// given; without --file the requested row goes to Evaluate unchecked. A text that does not compile
// is reported by CompileError, which puts a caret under the failing position and returns
// ExitBadInput.
const QString Name = QStringLiteral("eval");

// Names of channels 0..VisibleChannels-1, the ones a formula may use by name.
std::vector<std::string> VisibleChannelNames(const cAppSettings& settings) {
    // The clamp keeps a VisibleChannels setting outside 0..ChannelCount from indexing past
    // ChannelNames: a setting of -3 gives no names, and one above ChannelCount gives all
    // ChannelCount names.
    const int count = std::clamp(settings.VisibleChannels, 0, cAppSettings::ChannelCount);
    std::vector<std::string> names;
    for (int channel = 0; channel < count; ++channel)
        names.push_back(settings.ChannelNames[channel].toStdString());
    return names;
}

// Prints the error text and position, then the formula with a caret line under it, and returns
// ExitBadInput, which the help text gives as exit status 1.
int CompileError(const cFormulas& formulas, const QString& text) {
    const int position = formulas.ErrorPosition();
    cli::Err(QStringLiteral("revode-cli eval: the formula does not compile: %1 at position %2")
                 .arg(QString::fromUtf8(cFormulas::ErrorText(formulas.LastError())))
                 .arg(position));
    // The text with a mark under the character where parsing stopped.
    cli::Err(QStringLiteral("  ") + text);
    // The position is treated as counted from 1, so position 4 gives three spaces and the caret
    // sits under the fourth character. The max keeps a position of 0 from giving a negative count,
    // and the two-space prefix matches the one on the text line so both stay aligned.
    cli::Err(QStringLiteral("  ") + QString(std::max(0, position - 1), QLatin1Char(' ')) +
             QLatin1Char('^'));
    return cli::ExitBadInput;
}

int RunEval(const QStringList& args) {
    // The first list names the options that take a value and the second the flags; eval has no
    // flags.
    cli::CliArgs parsed({"--file", "--row", "--ini"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one formula text"));
    // A bad number does not make Parse fail; Integer records it in Error(), so Error() is checked
    // after the call.
    const std::optional<long long> rowOption = parsed.Integer("--row");
    if (!parsed.Error().isEmpty())
        return cli::UsageError(Name, parsed.Error());
    const long long row = rowOption.value_or(0);
    // The upper bound keeps the later cast of the row to std::int32_t lossless.
    if (row < 0 || row > INT32_MAX)
        return cli::UsageError(Name, QStringLiteral("--row must be 0 or more"));

    // Without a file every channel reads 0.
    const QString path = parsed.Value("--file");
    cli::DataFileCommand command;
    // Start returns an exit status on failure; nullopt means the settings and the document are
    // ready for Settings() and File().
    if (const auto failed = command.Start(parsed, path))
        return *failed;
    const cFile& file = command.File();
    if (!path.isEmpty()) {
        if (row >= file.GetRowCount())
            return cli::InputError(QStringLiteral("row %1 is beyond the %2 rows of %3")
                                       .arg(row)
                                       .arg(file.GetRowCount())
                                       .arg(path));
    }

    const QString text = parsed.Positionals().first();
    auto formulas = std::make_unique<cFormulas>();
    // The formula is compiled into index 0 and evaluated from index 0 below; the two indexes must
    // match.
    if (!formulas->Compile(0, text.toStdString(), VisibleChannelNames(command.Settings())))
        return CompileError(*formulas, text);
    const double value = formulas->Evaluate(file.GetDatas(), 0, static_cast<std::int32_t>(row));
    // %.17g prints enough significant digits to read the same double back.
    std::printf("%.17g\n", value);
    return cli::ExitOk;
}

// The object carries the command's name, its one-line summary, its help text and RunEval as its
// handler.
const cli::CliCommand
    command("eval", "value of a formula text for one row",
            "Usage: revode-cli eval 'TEXT' [--file F.zlv [--row N]] [--ini PATH]\n"
            "\n"
            "Compiles TEXT as a formula, with the channel names of the settings, and\n"
            "prints its value for row N (counted from 0, default 0) of the data file F\n"
            "with 17 significant digits. Without --file every channel reads 0.\n"
            "A text that does not compile is reported with the position where parsing\n"
            "stopped (exit status 1).\n"
            "\n"
            "  --file F.zlv  data file whose channels the formula reads\n"
            "  --row N       row of the data file (default 0)\n"
            "  --ini PATH    read the settings from this defaults.ini instead of the\n"
            "                user's working copy",
            RunEval);

} // namespace
