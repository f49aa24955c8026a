// Clipboard, file and printer output of the statistics: what the statistics
// page does with a computed cStatValues.
#pragma once

class QPrinter;
class QString;
class cStatValues;

class cStatOutput {
public:
    // Puts the statistics text on the clipboard (toClipboard) or writes it to
    // fileName (".csv" appended when missing). False only when the file
    // cannot be written.
    static bool ExportText(const cStatValues& stats, const QString& fileName, bool toClipboard);
    // Prints the results on the printer with the subject line (the item) and
    // the document line (file name and description). False when the printer
    // cannot start.
    static bool Print(const cStatValues& stats, QPrinter& printer, const QString& subjectLine,
                      const QString& documentLine);
};
