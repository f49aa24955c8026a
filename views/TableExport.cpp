/*
 * Writes a block of the document's table to a spreadsheet, CSV or HTML file. Each export first
 * clamps the requested block to the document, then writes the comment, four header lines per item
 * column (title, source name, minimum, maximum) and one line per row with the date and time and
 * the values. The spreadsheet goes through TXLSfile, which saves all records at once. CSV and HTML
 * stream through cExportTextFile, whose Commit alone replaces the target. Value rows are assembled
 * as UTF-8 in a reused std::string and handed to the file buffer whole.
 */
#include "views/TableExport.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/ExportFiles.h"
#include "views/ExportNumberText.h"
#include "views/TXLSfile.h"
#include "views/cExportTextFile.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Precision passed to FormatFixed for the header limits and for spreadsheet values written as
// text.
constexpr int ValuePrecision = 15;
constexpr int HeaderLines = 4;
// The grid shows this many header rows above document row 0, and BlockOfGridSelection subtracts
// them.
constexpr int GridHeaderRows = 4;
// Spreadsheet layout (rows and columns from 1).
constexpr int XlsCommentRow = 1;
constexpr int XlsFirstHeaderRow = 2;
// Row 1 holds the comment and rows 2 to 5 hold the four header lines, so data begins at row 6.
constexpr int XlsFirstDataRow = 6;
constexpr int XlsTimeColumn = 1;
constexpr int XlsFirstItemColumn = 2;
constexpr const char* CrLf = "\r\n";
constexpr const char* Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* WhiteCell = "<td bgcolor=\"#ffffff\">";

// Column 0 is never exported as an item column; item columns start at 1 and show item column - 1.
int FirstItemColumn(const TableBlock& block) {
    return std::max(block.left, 1);
}

QString ValueText(const cFile& document, int item, int row, QChar separator) {
    return FormatFixed(document.GetItemValue(item, row), ValuePrecision,
                       document.GetItem(item).Digits, separator);
}

bool IsNumberLine(int line) {
    return line >= 2;
}

// ---- Spreadsheet ----

void AddXlsHeaders(const cFile& document, const TableBlock& block, TXLSfile& writer, bool asText) {
    const int first = FirstItemColumn(block);
    for (int line = 0; line < HeaderLines; ++line) {
        const int row = XlsFirstHeaderRow + line;
        for (int column = first; column <= block.right; ++column) {
            const int item = column - 1;
            // Example: a block from column 3 to 5 puts items 2, 3 and 4 into spreadsheet columns
            // 2, 3 and 4; a block starting at column 1 puts item 0 into column 2.
            const int target = column - first + XlsFirstItemColumn;
            // With asText, the limits are written as formatted text like the other header lines;
            // otherwise they are written as numbers.
            if (IsNumberLine(line) && !asText) {
                const double value =
                    line == 2 ? document.GetItemMin(item) : document.GetItemMax(item);
                writer.AddNumber(target, row, value);
            } else {
                writer.AddText(target, row,
                               ExportHeaderText(document, item, line, DecimalSeparator()));
            }
        }
    }
}

void AddXlsRow(const cFile& document, const TableBlock& block, int row, int target,
               TXLSfile& writer, bool asText) {
    // The time is always text, as the settings' DateTimeText gives it, in column 1.
    writer.AddText(XlsTimeColumn, target, Settings().DateTimeText(document.GetTime(row)));
    const int first = FirstItemColumn(block);
    for (int column = first; column <= block.right; ++column) {
        const int item = column - 1;
        const int targetColumn = column - first + XlsFirstItemColumn;
        if (asText)
            writer.AddText(targetColumn, target,
                           ValueText(document, item, row, DecimalSeparator()));
        else
            writer.AddNumber(targetColumn, target, document.GetItemValue(item, row));
    }
}

// ---- Delimited text ----

std::string Utf8(const QString& text) {
    // Converts through QByteArray so that the text can join the std::string line buffers as UTF-8.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void AppendLine(cExportTextFile& file, const std::string& line) {
    // Writes into the buffer directly and checks the flush threshold once per line instead of once
    // per piece.
    file.Buffer().append(line.data(), static_cast<qsizetype>(line.size()));
    file.FlushIfFull();
}

class cCsvWriter {
public:
    // The enclosing character and the delimiter are kept both as QString and as UTF-8 bytes: the
    // first for header fields through Append, the second for value lines built as std::string.
    // options is held by reference, so the writer must not outlive it.
    cCsvWriter(cExportTextFile& file, const CsvOptions& options)
        : file_(file), options_(options), numbers_(options.decimalSeparator),
          enclosing_(QString(options.enclosingChar)), doubledEnclosing_(enclosing_ + enclosing_),
          enclosingBytes_(Utf8(enclosing_)), doubledEnclosingBytes_(Utf8(doubledEnclosing_)),
          delimiter_(Utf8(QString(options.delimiter))) {}

    // A field followed by the delimiter; an enclosed field has the enclosing
    // character doubled inside, so that readers find the field's end.
    void Field(const QString& text, bool enclose) {
        if (enclose) {
            QString inner = text;
            // Example: the text 12"3 with enclosing '"' is written as "12""3", followed by the
            // delimiter.
            inner.replace(enclosing_, doubledEnclosing_);
            file_.Append(enclosing_ + inner + enclosing_);
        } else {
            file_.Append(text);
        }
        file_.Append(QByteArrayView(delimiter_));
    }
    void LineEnd() { file_.Append(QByteArrayView(CrLf)); }

    // A value line: the time text, then every value of the block.
    void ValueLine(std::string_view time, const cFile& document, int row, int firstItem,
                   int lastItem) {
        // line_ is reused from row to row, so its capacity grows only once. Each value, like the
        // time, is followed by the delimiter, so the line ends with a delimiter before CR LF.
        line_.assign(time);
        line_.append(delimiter_);
        for (int item = firstItem; item <= lastItem; ++item) {
            const std::size_t start = line_.size();
            numbers_.Append(line_, document.GetItemValue(item, row), document.GetItem(item).Digits);
            if (options_.encloseNumbers)
                EncloseFrom(start);
            line_.append(delimiter_);
        }
        line_.append(CrLf);
        AppendLine(file_, line_);
    }
    const CsvOptions& Options() const { return options_; }

private:
    void EncloseFrom(std::size_t start) {
        // Example: with enclosing ',' the number 1,5 becomes ,1,,5, so the separator inside cannot
        // end the field. The comparison works on UTF-8 bytes, so a multi-byte enclosing character
        // is matched whole.
        std::string number = line_.substr(start);
        line_.resize(start);
        line_.append(enclosingBytes_);
        for (std::size_t at = 0; at < number.size();) {
            if (number.compare(at, enclosingBytes_.size(), enclosingBytes_) == 0) {
                line_.append(doubledEnclosingBytes_);
                at += enclosingBytes_.size();
            } else {
                line_.push_back(number[at++]);
            }
        }
        line_.append(enclosingBytes_);
    }

    cExportTextFile& file_;
    const CsvOptions& options_;
    cFixedTextWriter numbers_;
    QString enclosing_;
    QString doubledEnclosing_;
    std::string enclosingBytes_;
    std::string doubledEnclosingBytes_;
    std::string delimiter_;
    std::string line_;
};

void WriteCsvHeaders(const cFile& document, const TableBlock& block, cCsvWriter& csv) {
    const CsvOptions& options = csv.Options();
    for (int line = 0; line < HeaderLines; ++line) {
        // An empty, unenclosed first field keeps the header cells above the value columns, past
        // the time column.
        csv.Field(QString(), false);
        for (int column = FirstItemColumn(block); column <= block.right; ++column) {
            // The minimum and maximum lines follow the number enclosing option; the title and
            // source lines follow the text option.
            const bool enclose = IsNumberLine(line) ? options.encloseNumbers : options.encloseText;
            csv.Field(ExportHeaderText(document, column - 1, line, options.decimalSeparator),
                      enclose);
        }
        csv.LineEnd();
    }
}

void WriteCsvRows(const cFile& document, const TableBlock& block, cCsvWriter& csv) {
    const cAppSettings& settings = Settings();
    const DateConventions& conventions = ProcessDateConventions();
    const bool system = csv.Options().systemDateTime;
    // systemDateTime picks the process's short date and long time formats instead of the settings'
    // formats.
    cTimeTextCache times(system ? conventions.ShortDateFormat : settings.DateFormat,
                         system ? conventions.LongTimeFormat : settings.TimeFormat);
    const int firstItem = FirstItemColumn(block) - 1;
    const int lastItem = block.right - 1;
    for (int row = block.firstRow; row <= block.lastRow; ++row)
        csv.ValueLine(times.Text(document.GetTime(row)), document, row, firstItem, lastItem);
}

// ---- HTML ----

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

void WriteHtmlHeaders(const cFile& document, const TableBlock& block, cExportTextFile& file) {
    const QChar separator = DecimalSeparator();
    const QString white = QString::fromLatin1(WhiteCell);
    for (int line = 0; line < HeaderLines; ++line) {
        // A white blank cell comes first, in place of the time column.
        file.Append(QStringLiteral("<tr>") + white + QStringLiteral(" </td>\n"));
        for (int column = FirstItemColumn(block); column <= block.right; ++column)
            file.Append(white + Escaped(ExportHeaderText(document, column - 1, line, separator)) +
                        QStringLiteral("</td>"));
        file.Append(QStringLiteral("</tr>\n"));
    }
}

// The start of a value cell in its colour: <td bgcolor="#RRGGBB">, red
// first, in upper-case hexadecimal.
void AppendColourCell(std::string& line, ColourRef colour) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Start is 14 characters long, so the six hex digits replace RRGGBB at positions 14 to 19, and
    // sizeof tag - 1 leaves the terminating zero out.
    static constexpr std::string_view Start = "<td bgcolor=\"#";
    char tag[] = "<td bgcolor=\"#RRGGBB\">";
    for (int i = 0; i < 3; ++i) {
        // Byte i is taken from bit 8*i, lowest byte first. Example: 0x0000FF gives #FF0000.
        const unsigned byte = (colour >> (8 * i)) & 0xFF;
        tag[Start.size() + 2 * i] = Hex[byte >> 4];
        tag[Start.size() + 2 * i + 1] = Hex[byte & 0xF];
    }
    line.append(tag, sizeof tag - 1);
}

// What a value column needs for every row, looked up once.
struct HtmlColumn {
    int item;
    int digits;
    double minimum;
    double maximum;
};

// Value rows go straight into the file buffer; the time text is escaped
// only when it holds a character that HTML reserves.
void WriteHtmlValueRows(const cFile& document, const TableBlock& block, cExportTextFile& file) {
    const cFixedTextWriter numbers(DecimalSeparator());
    const cAppSettings& settings = Settings();
    cTimeTextCache times(settings.DateFormat, settings.TimeFormat);
    // GetColoredTable decides whether each value cell gets its ValueColour or a white background.
    const bool coloured = document.GetColoredTable();
    std::vector<HtmlColumn> columns;
    for (int column = FirstItemColumn(block); column <= block.right; ++column) {
        const int item = column - 1;
        columns.push_back({item, document.GetItem(item).Digits, document.GetItemMin(item),
                           document.GetItemMax(item)});
    }
    std::string line;
    for (int row = block.firstRow; row <= block.lastRow; ++row) {
        const std::string_view time = times.Text(document.GetTime(row));
        line.assign("<tr>");
        line.append(WhiteCell);
        // These are the characters that toHtmlEscaped changes, so a time text without them is
        // appended as it is, with no round trip through QString.
        if (time.find_first_of("<>&\"") != std::string_view::npos)
            line.append(Utf8(Escaped(QString::fromUtf8(time.data(), qsizetype(time.size())))));
        else
            line.append(time);
        line.append("</td>");
        for (const HtmlColumn& column : columns) {
            const double value = document.GetItemValue(column.item, row);
            if (coloured)
                AppendColourCell(line, ValueColour(value, column.minimum, column.maximum));
            else
                line.append(WhiteCell);
            numbers.Append(line, value, column.digits);
            line.append("</td>");
        }
        line.append("</tr>\n");
        AppendLine(file, line);
    }
}

} // namespace

TableBlock BlockOfGridSelection(int left, int top, int right, int bottom) {
    // Example: grid rows 5 to 9 become document rows 1 to 5; the columns stay as they are.
    return TableBlock{left, right, top - GridHeaderRows, bottom - GridHeaderRows};
}

TableBlock ExportBlock(bool exportAll, int left, int top, int right, int bottom, int lastColumn,
                       int documentRows) {
    // A single-cell selection with exportAll set stands for the whole table: item columns 1 to
    // lastColumn and every document row.
    if (exportAll && left == right && top == bottom)
        return TableBlock{1, lastColumn, 0, documentRows - 1};
    return BlockOfGridSelection(left, top, right, bottom);
}

TableBlock ClampedBlock(const cFile& document, const TableBlock& block) {
    TableBlock clamped;
    clamped.left = std::max(block.left, 0);
    clamped.right = std::min(block.right, cFile::ItemCount);
    clamped.firstRow = std::max(block.firstRow, 0);
    // For an empty document lastRow becomes -1, below firstRow 0, so the row loops write no value
    // row.
    clamped.lastRow = std::min(block.lastRow, document.GetRowCount() - 1);
    return clamped;
}

QString ExportHeaderText(const cFile& document, int item, int line, QChar decimalSeparator) {
    switch (line) {
    case 0:
        return document.GetItem(item).Title;
    case 1:
        return document.GetSourceName(item);
    case 2:
        return FormatFixed(document.GetItemMin(item), ValuePrecision, document.GetItem(item).Digits,
                           decimalSeparator);
    default:
        return FormatFixed(document.GetItemMax(item), ValuePrecision, document.GetItem(item).Digits,
                           decimalSeparator);
    }
}

bool ExportTableXls(const cFile& document, const TableBlock& requested, const QString& fileName,
                    TXLSfile& writer, bool asText, int* rowsWritten) {
    const TableBlock block = ClampedBlock(document, requested);
    // Reset first, so that a failed write reports no rows.
    if (rowsWritten)
        *rowsWritten = 0;
    writer.Clear();
    writer.FileName = WithExportExtension(fileName, ExportExtension::Xls);

    QString comment = document.GetComment();
    // Line breaks in the comment become blanks, so that it fits one text cell.
    comment.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    writer.AddText(XlsTimeColumn, XlsCommentRow, comment);
    AddXlsHeaders(document, block, writer, asText);

    // Rows past MaxXlsDataRows are left out. The file is still written, and the false return
    // together with *rowsWritten tells the caller that the table was cut.
    const int rowsThatFit = std::min(block.RowCount(), MaxXlsDataRows);
    for (int i = 0; i < rowsThatFit; ++i)
        AddXlsRow(document, block, block.firstRow + i, XlsFirstDataRow + i, writer, asText);

    if (!writer.Write())
        return false;
    if (rowsWritten)
        *rowsWritten = rowsThatFit;
    return rowsThatFit == block.RowCount();
}

bool ExportTableCsv(const cFile& document, const TableBlock& requested, const QString& fileName,
                    const CsvOptions& options) {
    const TableBlock block = ClampedBlock(document, requested);
    cExportTextFile file(WithExportExtension(fileName, ExportExtension::Csv));
    if (!file.IsOpen())
        return false;
    // The comment line is written only when there is a comment, so an empty comment leaves no
    // blank line.
    if (const QString comment = document.GetComment(); !comment.isEmpty()) {
        file.Append(comment);
        file.Append(QByteArrayView(CrLf));
    }
    cCsvWriter csv(file, options);
    WriteCsvHeaders(document, block, csv);
    WriteCsvRows(document, block, csv);
    // The result of the whole export is Commit's, so any write that failed on the way shows up
    // here.
    return file.Commit();
}

bool ExportTableHtml(const cFile& document, const TableBlock& requested, const QString& fileName) {
    const TableBlock block = ClampedBlock(document, requested);
    cExportTextFile file(WithExportExtension(fileName, ExportExtension::Html));
    if (!file.IsOpen())
        return false;
    // The byte order mark comes before any text, so that readers take the file as UTF-8.
    file.Append(QByteArrayView(Utf8ByteOrderMark));
    // The title holds the file name and the description, both escaped.
    file.Append(QStringLiteral("<html>\n<head>\n<title>") + Escaped(document.FileName) +
                QLatin1Char(' ') + Escaped(document.GetDescription()) +
                QStringLiteral("</title>\n<body>\n<table>\n"));
    file.Append(QStringLiteral("<tr>") + QString::fromLatin1(WhiteCell) +
                Escaped(document.GetComment()) + QStringLiteral("</td>\n"));
    WriteHtmlHeaders(document, block, file);
    WriteHtmlValueRows(document, block, file);
    file.Append(QStringLiteral("</table>\n</body>\n</html>\n"));
    return file.Commit();
}
