// revode-cli export FILE --format FORMAT -o OUT: writes the table of a data
// file as a spreadsheet, CSV or HTML file, or its graph as a bitmap, JPEG or
// metafile picture, the way the export dialog does.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "document/cFile.h"
#include "views/ExportFiles.h"
#include "views/GraphExport.h"
#include "views/TXLSfile.h"
#include "views/TableExport.h"
#include "views/cGraph.h"

#include <QPainter>
#include <QRegularExpression>

#include <optional>

namespace {

// Turns the command line into an ExportRequest and hands it to ExportTable for the xls, xls-text,
// csv and html formats or to ExportGraph for the picture formats. RunExport checks the arguments,
// format, output, picture size and CSV options before any file is loaded. It checks the rows and
// columns only after loading, because they are compared with the document. Table exports run with
// the program-wide decimal separator set to the --decimal character and restored afterwards. On
// success the path actually written is printed, with the format's extension as WithExportExtension
// or the spreadsheet writer forms it.
const QString Name = QStringLiteral("export");
// Picture size used when --size is absent; it is passed to PictureSize as the fallback.
constexpr QSize DefaultPictureSize(1280, 800);

enum class Format { Xls, XlsText, Csv, Html, Bmp, Jpeg, Wmf };

// Matches the --format text exactly and case-sensitively against this table. An unknown name, or
// the empty text of a missing --format, gives nullopt.
std::optional<Format> ParseFormat(const QString& text) {
    const struct {
        const char* name;
        Format format;
    } formats[] = {{"xls", Format::Xls},   {"xls-text", Format::XlsText}, {"csv", Format::Csv},
                   {"html", Format::Html}, {"bmp", Format::Bmp},          {"jpg", Format::Jpeg},
                   {"wmf", Format::Wmf}};
    for (const auto& f : formats)
        if (text == QLatin1String(f.name))
            return f.format;
    return std::nullopt;
}

bool IsPicture(Format format) {
    return format == Format::Bmp || format == Format::Jpeg || format == Format::Wmf;
}

// "A:B" with whole numbers A <= B.
std::optional<std::pair<int, int>> ParseRange(const QString& text) {
    // The pattern admits no sign and at most nine digits, so toInt cannot overflow an int
    // (999999999 is below 2^31-1) and negative values never match. "3:7" gives (3, 7), and "7:3"
    // is rejected by the check below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9}):(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int first = match.captured(1).toInt();
    const int last = match.captured(2).toInt();
    if (first > last)
        return std::nullopt;
    return std::make_pair(first, last);
}

// One character; "\t" stands for the tab.
std::optional<QChar> ParseCharacter(const QString& text) {
    // The escape is tested before the length check because "\t" is two characters long.
    if (text == QLatin1String("\\t"))
        return QLatin1Char('\t');
    if (text.size() != 1)
        return std::nullopt;
    return text.front();
}

// A switch given as --name or --no-name; nullopt when neither, an error
// when both.
struct Switch {
    std::optional<bool> value;
    bool conflict = false;
};

// Neither option gives an empty value with no conflict; --no-x alone gives false; both give a
// conflict and leave the value empty.
Switch ReadSwitch(const cli::CliArgs& parsed, const char* on, const char* off) {
    Switch result;
    const bool hasOn = parsed.Has(QLatin1String(on));
    const bool hasOff = parsed.Has(QLatin1String(off));
    result.conflict = hasOn && hasOff;
    if (hasOn != hasOff)
        result.value = hasOn;
    return result;
}

// format, output and block are filled by RunExport and ReadBlock. size is read only by
// ExportGraph, and csv by the CSV export and by the decimal separator switch in RunExport.
struct ExportRequest {
    Format format = Format::Csv;
    QString output;
    TableBlock block;
    QSize size = DefaultPictureSize;
    CsvOptions csv;
};

// Only the table formats reach this function, so the default branch is the HTML export.
int ExportTable(const cFile& file, const ExportRequest& request) {
    const QString target = request.output;
    switch (request.format) {
    case Format::Xls:
    case Format::XlsText: {
        TXLSfile writer;
        int written = 0;
        // written receives the number of rows stored. An incomplete export with 0 rows counts as a
        // write failure. With some rows written it is an input error, because the file exists but
        // holds only the first rows, which the help text caps at 65531.
        const bool complete = ExportTableXls(file, request.block, target, writer,
                                             request.format == Format::XlsText, &written);
        if (!complete) {
            if (written == 0)
                return cli::WriteError(writer.FileName);
            return cli::InputError(
                QStringLiteral("only %1 of %2 rows fit into a spreadsheet file; %3 holds the "
                               "first %1 rows")
                    .arg(written)
                    .arg(request.block.RowCount())
                    .arg(writer.FileName));
        }
        // The spreadsheet path is taken from the writer's FileName, while CSV and HTML build
        // theirs with WithExportExtension.
        cli::Out(writer.FileName);
        return cli::ExitOk;
    }
    case Format::Csv:
        if (!ExportTableCsv(file, request.block, target, request.csv))
            return cli::WriteError(WithExportExtension(target, ExportExtension::Csv));
        cli::Out(WithExportExtension(target, ExportExtension::Csv));
        return cli::ExitOk;
    default:
        if (!ExportTableHtml(file, request.block, target))
            return cli::WriteError(WithExportExtension(target, ExportExtension::Html));
        cli::Out(WithExportExtension(target, ExportExtension::Html));
        return cli::ExitOk;
    }
}

int ExportGraph(const cFile& file, const ExportRequest& request) {
    cGraph graph;
    // The lambda paints into whatever device the picture exporter hands it. The && skips Paint
    // when Prepare fails, and either failure makes the exporter's result false. graph is captured
    // by reference, so the lambda is used only while this function runs.
    const PictureFunction paint = [&](QPainter& painter, int width, int height) {
        return graph.Prepare(&file, painter.device(), width, height, true) &&
               graph.Paint(painter, QRect(0, 0, width, height), true, true);
    };
    const int width = request.size.width();
    const int height = request.size.height();
    bool ok = false;
    // Bmp is the starting extension, and the last else branch covers Wmf.
    const char* extension = ExportExtension::Bmp;
    if (request.format == Format::Bmp) {
        ok = ExportPictureBmp(paint, width, height, request.output);
    } else if (request.format == Format::Jpeg) {
        extension = ExportExtension::Jpeg;
        ok = ExportPictureJpeg(paint, width, height, request.output);
    } else {
        extension = ExportExtension::Wmf;
        ok = ExportPictureWmf(paint, width, height, request.output);
    }
    // The same path is built for the error text and for the printed result, so both name the file
    // the exporter aimed at.
    const QString target = WithExportExtension(request.output, extension);
    if (!ok)
        return cli::WriteError(target, QStringLiteral("cannot paint or write %1").arg(target));
    cli::Out(target);
    return cli::ExitOk;
}

// Columns and rows of the request, checked against the document.
std::optional<QString> ReadBlock(const cli::CliArgs& parsed, const cFile& file, int visibleColumns,
                                 TableBlock& block) {
    // The default block covers columns 1 to visibleColumns and every row; a document with no rows
    // gives lastRow -1.
    block = TableBlock{1, visibleColumns, 0, file.GetRowCount() - 1};
    if (parsed.Has("--columns")) {
        const auto columns = ParseRange(parsed.Value("--columns"));
        if (!columns || columns->second > cFile::ItemCount)
            return QStringLiteral("--columns needs A:B with 0 <= A <= B <= %1")
                .arg(cFile::ItemCount);
        block.left = columns->first;
        block.right = columns->second;
    }
    if (parsed.Has("--rows")) {
        const auto rows = ParseRange(parsed.Value("--rows"));
        // Rows must lie within 0..rowCount-1: in a 100-row document "0:99" is accepted and "0:100"
        // is rejected.
        if (!rows || rows->second >= file.GetRowCount())
            return QStringLiteral("--rows needs A:B with 0 <= A <= B < %1 (the document's rows)")
                .arg(file.GetRowCount());
        block.firstRow = rows->first;
        block.lastRow = rows->second;
    }
    return std::nullopt;
}

// The CSV options: the dialog's initial state, changed by the options given.
std::optional<QString> ReadCsvOptions(const cli::CliArgs& parsed, CsvOptions& csv) {
    // Each character option points at its CsvOptions field so all three are parsed the same way;
    // an option that is not given leaves the field's initial value.
    const struct {
        const char* option;
        QChar* target;
    } characters[] = {{"--delimiter", &csv.delimiter},
                      {"--decimal", &csv.decimalSeparator},
                      {"--enclose-char", &csv.enclosingChar}};
    for (const auto& c : characters) {
        if (!parsed.Has(QLatin1String(c.option)))
            continue;
        const auto character = ParseCharacter(parsed.Value(QLatin1String(c.option)));
        if (!character)
            return QStringLiteral("%1 needs exactly one character").arg(c.option);
        *c.target = *character;
    }
    const Switch text = ReadSwitch(parsed, "--enclose-text", "--no-enclose-text");
    const Switch dateTime = ReadSwitch(parsed, "--system-datetime", "--no-system-datetime");
    if (text.conflict || dateTime.conflict)
        return QStringLiteral("a switch and its --no- form were both given");
    // value_or keeps the initial value of CsvOptions when neither form of the switch was given.
    csv.encloseText = text.value.value_or(csv.encloseText);
    csv.systemDateTime = dateTime.value.value_or(csv.systemDateTime);
    // --enclose-numbers has no --no- form, so its presence alone sets the field and its absence
    // sets false, whatever CsvOptions started with.
    csv.encloseNumbers = parsed.Has("--enclose-numbers");
    return std::nullopt;
}

int RunExport(const QStringList& args) {
    // Every argument equal to "-o" is rewritten, so both spellings reach the single --output
    // option.
    QStringList normalised = args;
    for (QString& arg : normalised)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    cli::CliArgs parsed({"--format", "--output", "--columns", "--rows", "--size", "--delimiter",
                         "--decimal", "--enclose-char", "--ini"},
                        {"--enclose-text", "--no-enclose-text", "--enclose-numbers",
                         "--system-datetime", "--no-system-datetime"});
    if (!parsed.Parse(normalised))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file to export"));
    ExportRequest request;
    const auto format = ParseFormat(parsed.Value("--format"));
    if (!format)
        return cli::UsageError(Name,
                               QStringLiteral("--format must be xls, xls-text, csv, html, bmp, "
                                              "jpg or wmf"));
    request.format = *format;
    request.output = parsed.Value("--output");
    if (request.output.isEmpty())
        return cli::UsageError(Name, QStringLiteral("-o OUT is required"));
    // The size is parsed before the file is loaded, even for table formats. On bad text
    // PictureSize returns nullopt and leaves the reason in Error().
    const auto size = parsed.PictureSize("--size", request.size);
    if (!size)
        return cli::UsageError(Name, parsed.Error());
    request.size = *size;
    if (const auto error = ReadCsvOptions(parsed, request.csv))
        return cli::UsageError(Name, *error);

    const QString in = parsed.Positionals().first();
    cli::DataFileCommand command;
    if (const auto failed = command.Start(parsed, in))
        return *failed;
    cFile& file = command.File();
    // ReadBlock needs the loaded document's row count, so it can only run after Start.
    if (const auto error =
            ReadBlock(parsed, file, command.Settings().VisibleColumns, request.block))
        return cli::UsageError(Name, *error);

    // Pictures leave the decimal separator untouched.
    if (IsPicture(request.format))
        return ExportGraph(file, request);
    // The decimal separator of the text exports, as the program's own one.
    const QChar previous = DecimalSeparator();
    // The separator is restored right after ExportTable whatever status it returns, so the change
    // stays confined to this one export.
    SetDecimalSeparator(request.csv.decimalSeparator);
    const int status = ExportTable(file, request);
    SetDecimalSeparator(previous);
    return status;
}

// The object carries the command's name, summary, help text and RunExport as its handler.
const cli::CliCommand
    command("export", "export the table or graph of a data file (xls, csv, html, bmp, jpg, wmf)",
            "Usage: revode-cli export FILE --format FORMAT -o OUT [options]\n"
            "\n"
            "Writes the table of a .zlv data file as a spreadsheet, CSV or HTML file, or\n"
            "its graph as a picture, as the program's export dialog does. The extension\n"
            "of the format is appended to OUT unless OUT already contains it in lower or\n"
            "upper case. The file is written under a temporary name and renamed when\n"
            "complete, so a failure leaves any previous OUT intact. Prints the path.\n"
            "\n"
            "  --format FORMAT      xls (values as numbers), xls-text (values as text),\n"
            "                       csv, html, bmp (24-bit), jpg (quality 80), wmf\n"
            "  -o, --output OUT     the file to write\n"
            "  --columns A:B        grid columns, 1 = first item (default: 1 to the\n"
            "                       VisibleColumns setting)\n"
            "  --rows A:B           document rows, from 0, inclusive (default: all rows)\n"
            "  --size WxH           picture size in pixels (default 1280x800)\n"
            "  --delimiter C        CSV field delimiter (default \",\"; \\t for a tab)\n"
            "  --decimal C          decimal separator of csv, xls-text and html (default \".\")\n"
            "  --enclose-char C     CSV enclosing character (default '\"')\n"
            "  --enclose-text, --no-enclose-text\n"
            "                       enclose titles and source names (default on)\n"
            "  --enclose-numbers    enclose numbers too (default off)\n"
            "  --system-datetime, --no-system-datetime\n"
            "                       CSV times in the short date and long time format\n"
            "                       (DateFormat and hh:nn:ss) instead of DateFormat and\n"
            "                       TimeFormat (default on)\n" REVODE_CLI_INI_HELP "\n"
            "CSV and HTML files are UTF-8 (HTML with a byte-order mark); spreadsheet\n"
            "texts are Windows-1252. A spreadsheet file holds at most 65531 data rows:\n"
            "with more, the first 65531 are written and the command fails.\n"
            "\n"
            "Exit status: 0 done, 1 the input cannot be read or the output cannot be\n"
            "written completely, 2 bad usage.",
            RunExport);

} // namespace
