// Loading and saving the document as a .zlv data file.
#include "document/cFile.h"

#include "document/RozuraImport.h"
#include "document/ZlvIO.h"
#include "document/cSafeFileWriter.h"

#include "common/FileNameCodec.h"

#include <QFile>

namespace {

const QLatin1String DataFileExtension(".zlv");

// The document's file name for a path: ".zlv" appended unless the path
// contains it anywhere.
QString DataFileName(const QString& path) {
    return path.contains(DataFileExtension) ? path : path + DataFileExtension;
}

} // namespace

// The header is checked before anything of the document changes, so a failed
// open leaves data, FileName and Saved as they were. Once the header is
// accepted nothing can fail: a short or damaged record area yields fewer rows.
bool cFile::Open(const QString& path) {
    if (path.isEmpty())
        return false;
    QFile file;
    if (!OpenFileForReading(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    FileHeader header;
    const int version = zlv::ReadHeader(file, header);
    if (version == 0)
        return false;
    header_ = std::move(header);
    datas_.Clear();
    header_.RowCount = zlv::ReadRecords(file, header_.RowCount, datas_);
    FileName = DataFileName(path);
    loadedVersion_ = version;
    CalcRanges();
    Saved = true;
    return true;
}

bool cFile::OpenTemplate(const QString& path) {
    const bool opened = Open(path);
    if (opened) {
        FileName.clear();
        Saved = false;
    }
    return opened;
}

bool cFile::Save() {
    if (FileName.isEmpty() || !WriteTo(FileName))
        return false;
    Saved = true;
    return true;
}

bool cFile::SaveAs(const QString& path) {
    if (path.isEmpty())
        return false;
    FileName = DataFileName(path);
    return Save();
}

bool cFile::WriteTo(const QString& path) const {
    cSafeFileWriter writer(path);
    return writer.Open() && zlv::WriteDocument(writer, header_, datas_) && writer.Commit();
}

bool cFile::ImportRozura(const QString& path) {
    const QString target = rozura::ConvertToDataFile(path);
    return !target.isEmpty() && Open(target);
}
