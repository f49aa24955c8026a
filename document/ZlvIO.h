// Reading and writing the parts of a .zlv data file: header and record area.
#pragma once

#include "document/FileHeader.h"

#include <cstdint>

class QIODevice;

class QIODevice;
class cDatas;
class cSafeFileWriter;

namespace zlv {

// Reads the header at the start of `file` into `header`. Returns the version
// read (5 or 6), or 0 when the file is too short or its magic is neither
// version's; `header` is then unchanged. Leaves the file at the first record.
int ReadHeader(QIODevice& file, FileHeader& header);

// Reads the records from the current position to the end of `file` into the
// empty store `datas` and returns the number of rows (kind-1 records).
// `rowHint` (the header's row count) only sizes the store when the file has
// exactly the shape this program writes. Not-a-number values become 0.0;
// values before the first row, of other kinds or of channels outside 0..63
// are skipped; a trailing part-record is ignored.
std::int32_t ReadRecords(QIODevice& file, std::int32_t rowHint, cDatas& datas);

// Writes header and rows 0..RowCount-1: per row its time, then the value of
// every channel that holds any data, in channel order. False when a write
// failed.
bool WriteDocument(cSafeFileWriter& writer, const FileHeader& header, const cDatas& datas);

// Reads until `size` bytes arrived or the file ends; returns the bytes read.
std::int64_t ReadFully(QIODevice& file, char* data, std::int64_t size);

} // namespace zlv
