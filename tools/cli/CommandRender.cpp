// revode-cli render FILE --view graph|table -o OUT.png [--size WxH]: paints
// the graph or the first screen of the table of a data file into a PNG.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "common/ReplaceFile.h"
#include "document/cFile.h"
#include "views/GraphExport.h"
#include "views/ViewFont.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/cTableLayout.h"

#include <QImage>
#include <QPainter>

namespace {

// Command name for usage messages.
const QString Name = QStringLiteral("render");
// Picture size used when --size is not given.
constexpr QSize DefaultSize(1280, 800);

// The table grid as it stands right after opening a file: scrolled to the top.
struct TopOfTable : cTableGrid {
    int rows = cTable::HeaderRows + 1;
    int TopRow() const override { return cTable::HeaderRows; }
    int GridRowCount() const override { return rows; }
};

// Paints onto a white RGB32 image of the requested size. The graph is prepared with the file, the
// image and its width and height, then painted over the whole image rectangle.
QImage RenderGraph(const cFile& file, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    cGraph graph;
    QPainter painter(&image);
    graph.Prepare(&file, &image, size.width(), size.height(), true);
    graph.Paint(painter, image.rect(), true, true);
    return image;
}

// The layout is loaded with the settings' visible column count, and its row count is passed to the
// grid that the table is bound to. The view font is set on the painter before PaintTable so the
// text is drawn with it.
QImage RenderTable(const cFile& file, QSize size, int visibleColumns) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    cTableLayout layout;
    layout.LoadDocument(file, visibleColumns);
    TopOfTable grid;
    grid.rows = layout.rowCount;
    cTable table;
    table.Bind(&file, &grid);
    // Nothing selected: a picture of the data, not of a cursor.
    cTableSelection none{-1, -1, -1, -1, -1, -1};
    QPainter painter(&image);
    painter.setFont(MakeViewFont());
    PaintTable(painter, table, layout, size, none, false);
    return image;
}

int RunRender(const QStringList& args) {
    // "-o" is rewritten to "--output" before parsing, because the parser here is given only the
    // long name; only tokens that are exactly "-o" change.
    QStringList normalised = args;
    for (QString& arg : normalised)
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    cli::CliArgs parsed({"--view", "--output", "--size", "--ini"}, {});
    if (!parsed.Parse(normalised))
        return cli::UsageError(Name, parsed.Error());
    // Exactly one positional, the data file, is accepted.
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file to render"));
    const QString view = parsed.Value("--view");
    if (view != QLatin1String("graph") && view != QLatin1String("table"))
        return cli::UsageError(Name, QStringLiteral("--view must be graph or table"));
    const QString output = parsed.Value("--output");
    if (output.isEmpty())
        return cli::UsageError(Name, QStringLiteral("-o OUT.png is required"));
    // PictureSize returns the default when --size is absent and nothing on a bad size, leaving the
    // message in parsed.Error().
    const std::optional<QSize> given = parsed.PictureSize("--size", DefaultSize);
    if (!given)
        return cli::UsageError(Name, parsed.Error());
    const QSize size = *given;
    const QString in = parsed.Positionals().first();
    // Start receives the parsed options and the input path and returns an exit code when the file
    // or settings cannot be used.
    cli::DataFileCommand command;
    if (const auto failed = command.Start(parsed, in))
        return *failed;
    cFile& file = command.File();
    // --view has already been checked to be graph or table, so anything but graph here means the
    // table.
    const QImage image = view == QLatin1String("graph")
                             ? RenderGraph(file, size)
                             : RenderTable(file, size, command.Settings().VisibleColumns);
    const QByteArray png = EncodePng(image);
    // An empty PNG encoding counts as a write failure; the output path is printed only after the
    // file has been replaced.
    if (png.isEmpty() || !ReplaceFileContents(output, png))
        return cli::WriteError(output);
    cli::Out(output);
    return cli::ExitOk;
}

// Registers "render" with its help text and RunRender.
const cli::CliCommand command(
    "render", "paint the graph or the table of a data file into a PNG",
    "Usage: revode-cli render FILE --view graph|table -o OUT.png [--size WxH] [--ini PATH]\n"
    "\n"
    "Paints a .zlv data file as the program shows it and writes a PNG picture:\n"
    "  graph   the whole graph as printed: the rows between the file's view start\n"
    "          and end, axes, time labels, legend, duration and the header lines\n"
    "          (file name and comment, date and time of rendering);\n"
    "  table   the first screen of the table: the four header rows, the time\n"
    "          column and the first data rows, coloured when the file says so.\n"
    "Graph settings (time divisions, visible Y axes, guides, time-label layout\n"
    "and format) and date and time formats come from the settings.\n"
    "\n"
    "  --view graph|table   what to paint (required)\n"
    "  -o, --output OUT     the PNG file to write; it is replaced only once\n"
    "                       the new picture is complete\n"
    "  --size WxH           picture size in pixels, 16 to 16384 each\n"
    "                       (default 1280x800)\n" REVODE_CLI_INI_HELP "\n"
    "Exit status: 0 done, 1 the file cannot be read or the picture cannot be\n"
    "written, 2 bad usage.",
    RunRender);

} // namespace
