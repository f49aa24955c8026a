// Reading and writing the parts of a .zlv data file: header and record area.
#pragma once

#include "document/FileHeader.h"
#include "document/cFileError.h"

#include <cstdint>

class QIODevice;
class cDatas;
class cSafeFileWriter;

namespace zlv {

// Reads the header at the start of `file` into `header`. Returns the version
// read (5 or 6), or 0 when the file is too short or its magic is neither
// version's; `header` is then unchanged and `refusal`, when given, says why
// (not a data file, another version, cut short inside the header). Leaves
// the file at the first record.
int ReadHeader(QIODevice& file, FileHeader& header, cFileError* refusal = nullptr);

// How a record area ended, to tell where a file that was cut short was cut.
struct RecordTally {
    bool partialRecord = false;      // the area ends inside a record
    std::int32_t firstRowValues = 0; // values stored for the first row
    std::int32_t lastRowValues = 0;  // values stored for the last row
    bool sameValuesPerRow = true;    // every row but the last has firstRowValues

    // Row `row` (from 0) starts; a value of row `row` was stored.
    void StartRow(std::int32_t row);
    void AddValue(std::int32_t row);
};

// The rows of a cut record area that are complete: the last row read is
// incomplete when every earlier row holds more values than it does, or when
// the area ends inside a record after a single row.
std::int32_t CompleteRows(std::int32_t rows, const RecordTally& tally);
// A record area of `rows` rows was cut short: it ends inside a record, holds
// fewer rows than declared (0 when nothing is declared), or its last row is
// incomplete.
bool CutShort(std::int32_t rows, std::int32_t declaredRows, const RecordTally& tally);

// Reads the records from the current position to the end of `file` into the
// empty store `datas` and returns the number of rows (kind-1 records).
// `rowHint` (the header's row count) only sizes the store when the file has
// exactly the shape this program writes. Not-a-number values become 0.0;
// values before the first row, of other kinds or of channels outside 0..63
// are skipped; a trailing part-record is ignored. `tally`, when given,
// receives how the area ended.
std::int32_t ReadRecords(QIODevice& file, std::int32_t rowHint, cDatas& datas,
                         RecordTally* tally = nullptr);

// Writes header and rows 0..RowCount-1: per row its time, then the value of
// every channel that holds any data, in channel order. False when a write
// failed.
bool WriteDocument(cSafeFileWriter& writer, const FileHeader& header, const cDatas& datas);

// Reads until `size` bytes arrived or the file ends; returns the bytes read.
std::int64_t ReadFully(QIODevice& file, char* data, std::int64_t size);

} // namespace zlv
