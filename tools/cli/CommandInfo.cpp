// revode-cli info FILE [--json]: header, items and time span of a data file.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "common/DateTimeFormat.h"
#include "document/cFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Installs the settings, opens one data file and prints its version, row count, first and last
// time, header texts, each axis and each item that is not empty. The output is either text lines
// or one compact JSON object with the same content in the same order. Both forms get their times
// through TimeJson or TimeLine. These give null or "-" for a file without rows, which also keeps
// GetTime from being called with the last row index -1. Settings are installed with ToolSettings
// directly rather than through DataFileCommand.
const QString Name = QStringLiteral("info");

// The width of 6 is a minimum with zero padding, so 0xff prints as 0x0000FF and a wider value
// keeps all its digits.
QString Hex(std::uint32_t colour) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
}

// 17 significant digits give back the exact double when read again.
QString Number(double value) {
    return QString::number(value, 'g', 17);
}

// The date and time parts are joined with one space into a single format for FormatDateTime.
QString TimeText(const cAppSettings& settings, double dayCount) {
    return FormatDateTime(settings.DateFormat + QLatin1Char(' ') + settings.TimeFormat, dayCount);
}

QJsonValue TimeJson(const cFile& file, const cAppSettings& settings, int row) {
    // This check also covers the last-row call, whose row is -1 in a file without rows.
    if (file.GetRowCount() < 1)
        return QJsonValue();
    const double time = file.GetTime(row);
    return QJsonObject{{"dayCount", time}, {"text", TimeText(settings, time)}};
}

QString TimeLine(const cFile& file, const cAppSettings& settings, int row) {
    if (file.GetRowCount() < 1)
        return QStringLiteral("-");
    const double time = file.GetTime(row);
    return QStringLiteral("%1 (%2)").arg(Number(time), TimeText(settings, time));
}

// An item of kind ItemEmpty still counts as shown when it has a title.
bool IsShown(const ItemDesc& item) {
    return item.ItemKind != ItemEmpty || !item.Title.isEmpty();
}

QJsonObject Json(const cFile& file, const cAppSettings& settings) {
    QJsonArray axes;
    for (int axis = 0; axis < cFile::AxisCount; ++axis)
        axes.append(QJsonObject{{"name", file.GetAxisName(axis)},
                                {"min", file.GetAxisMin(axis)},
                                {"max", file.GetAxisMax(axis)},
                                {"digits", file.GetAxisDigits(axis)}});
    QJsonArray items;
    for (int i = 0; i < cFile::ItemCount; ++i) {
        const ItemDesc& item = file.GetItem(i);
        if (!IsShown(item))
            continue;
        items.append(QJsonObject{{"index", i},
                                 {"kind", item.ItemKind},
                                 {"source", item.Source},
                                 {"title", item.Title},
                                 {"colour", Hex(item.Colour)},
                                 {"visible", item.Visible},
                                 {"digits", item.Digits},
                                 {"axis", item.Axis},
                                 {"width", item.Width},
                                 {"sourceName", file.GetSourceName(i)},
                                 {"min", file.GetItemMin(i)},
                                 {"max", file.GetItemMax(i)}});
    }
    // last is -1 for a file without rows, a case TimeJson handles before any GetTime call.
    const int last = file.GetRowCount() - 1;
    return QJsonObject{{"version", file.LoadedVersion()},
                       {"rowCount", file.GetRowCount()},
                       {"firstTime", TimeJson(file, settings, 0)},
                       {"lastTime", TimeJson(file, settings, last)},
                       {"description", file.GetDescription()},
                       {"comment", file.GetComment()},
                       {"coloredTable", file.GetColoredTable()},
                       {"viewStart", file.GetViewStart()},
                       {"viewEnd", file.GetViewEnd()},
                       {"axes", axes},
                       {"items", items}};
}

void PrintText(const cFile& file, const cAppSettings& settings) {
    auto quoted = [](const QString& text) {
        return QLatin1Char('"') +
               QString(text)
                   .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                   .replace(QLatin1Char('"'), QLatin1String("\\\""))
                   .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                   .replace(QLatin1Char('\n'), QLatin1String("\\n")) +
               QLatin1Char('"');
    };
    cli::Out(QStringLiteral("version: %1").arg(file.LoadedVersion()));
    cli::Out(QStringLiteral("rows: %1").arg(file.GetRowCount()));
    cli::Out(QStringLiteral("first time: %1").arg(TimeLine(file, settings, 0)));
    cli::Out(QStringLiteral("last time: %1").arg(TimeLine(file, settings, file.GetRowCount() - 1)));
    cli::Out(QStringLiteral("description: %1").arg(quoted(file.GetDescription())));
    cli::Out(QStringLiteral("comment: %1").arg(quoted(file.GetComment())));
    cli::Out(QStringLiteral("coloured table: %1").arg(file.GetColoredTable() ? 1 : 0));
    cli::Out(QStringLiteral("view start: %1").arg(file.GetViewStart()));
    cli::Out(QStringLiteral("view end: %1").arg(file.GetViewEnd()));
    for (int axis = 0; axis < cFile::AxisCount; ++axis)
        cli::Out(QStringLiteral("axis %1: name %2 min %3 max %4 digits %5")
                     .arg(axis)
                     .arg(quoted(file.GetAxisName(axis)), Number(file.GetAxisMin(axis)),
                          Number(file.GetAxisMax(axis)))
                     .arg(file.GetAxisDigits(axis)));
    for (int i = 0; i < cFile::ItemCount; ++i) {
        const ItemDesc& item = file.GetItem(i);
        if (!IsShown(item))
            continue;
        cli::Out(QStringLiteral("item %1: kind %2 source %3 title %4 colour %5 visible %6 "
                                "digits %7 axis %8 width %9 source name %10 min %11 max %12")
                     .arg(i)
                     .arg(item.ItemKind)
                     .arg(item.Source)
                     .arg(quoted(item.Title), Hex(item.Colour))
                     .arg(item.Visible)
                     .arg(item.Digits)
                     .arg(item.Axis)
                     .arg(item.Width)
                     .arg(quoted(file.GetSourceName(i)), Number(file.GetItemMin(i)),
                          Number(file.GetItemMax(i))));
    }
}

int RunInfo(const QStringList& args) {
    cli::CliArgs parsed({"--ini"}, {"--json"});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file"));
    cli::ToolSettings settings;
    // On failure the command exits with an input error carrying the settings' own error text.
    if (!settings.Install(parsed.Value("--ini"), parsed.Has("--ini")))
        return cli::InputError(settings.Error());
    cFile file;
    const QString path = parsed.Positionals().first();
    if (!file.Open(path))
        return cli::InputError(cli::FileProblem(file.LastError()));
    // Open can succeed with a cut-short code in LastError, which is printed as a warning before
    // the description.
    cli::WarnIfCutShort(file.LastError());
    if (parsed.Has("--json"))
        cli::Out(QString::fromUtf8(
            QJsonDocument(Json(file, settings.Get())).toJson(QJsonDocument::Compact)));
    else
        PrintText(file, settings.Get());
    return cli::ExitOk;
}

const cli::CliCommand
    command("info", "describe a data file: header, axes, items, time span",
            "Usage: revode-cli info FILE [--json] [--ini PATH]\n"
            "\n"
            "Loads a .zlv data file (version 5 or 6) and prints the version read, the\n"
            "row count, the first and last time (day count and text in the DateFormat\n"
            "and TimeFormat settings), description, comment, coloured-table flag, view\n"
            "start and end, the four Y axes and every item that is not empty: index,\n"
            "kind (2 channel, 3 formula), source, title, colour (0xBBGGRR), visible,\n"
            "digits, axis, width, source name from the settings, and the range of its\n"
            "source computed on loading.\n"
            "\n"
            "  --json        print one JSON object with the keys version, rowCount,\n"
            "                firstTime, lastTime ({dayCount, text}, null without rows),\n"
            "                description, comment, coloredTable, viewStart, viewEnd,\n"
            "                axes[{name,min,max,digits}] and items[{index,kind,source,\n"
            "                "
            "title,colour,visible,digits,axis,width,sourceName,min,max}]\n" REVODE_CLI_INI_HELP "\n"
            "Exit status: 0 done, 1 the file cannot be loaded, 2 bad usage.",
            RunInfo);

} // namespace
