// Loading and saving the document as a .zlv data file.
#include "document/FilePreload.h"
#include "document/cFile.h"
#include "document/cFormulaRangeTask.h"

#include "document/RozuraImport.h"
#include "document/ZlvIO.h"
#include "document/cSafeFileWriter.h"

#include "common/FileNameCodec.h"
#include "settings/cAppSettings.h"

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
// accepted nothing can fail: a file cut short loads its complete rows and
// says where it ends; a damaged record area yields fewer rows.
bool cFile::Open(const QString& path) {
    if (std::unique_ptr<filepreload::LoadedFile> loaded = filepreload::Take(path))
        return TakeLoaded(path, *loaded);
    QFile file;
    if (path.isEmpty() ||
        !OpenFileForReading(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        lastError_ = cFileError::CannotOpen(path);
        return false;
    }
    FileHeader header;
    cFileError refusal = cFileError::Read(cFileError::Kind::None, path);
    const int version = zlv::ReadHeader(file, header, &refusal);
    if (version == 0) {
        lastError_ = refusal;
        return false;
    }
    const std::int32_t declaredRows = header.RowCount;
    rangeTask_.reset(); // the ranges of the data about to be replaced
    ++dataVersion_;
    header_ = std::move(header);
    datas_.Clear();
    zlv::RecordTally tally;
    const std::int32_t rows = zlv::ReadRecords(file, declaredRows, datas_, &tally);
    FinishOpen(path, version, rows, declaredRows, tally);
    return true;
}

// A file the command line named, read while the program started.
bool cFile::TakeLoaded(const QString& path, filepreload::LoadedFile& loaded) {
    if (loaded.version == 0) {
        lastError_ = loaded.refusal;
        return false;
    }
    rangeTask_.reset();
    ++dataVersion_;
    header_ = std::move(loaded.header);
    datas_.Swap(loaded.datas);
    FinishOpen(path, loaded.version, loaded.rows, loaded.declaredRows, loaded.tally, &loaded);
    return true;
}

void cFile::FinishOpen(const QString& path, int version, std::int32_t rows,
                       std::int32_t declaredRows, const zlv::RecordTally& tally,
                       const filepreload::LoadedFile* ranged) {
    header_.RowCount = rows;
    lastError_ = cFileError();
    if (zlv::CutShort(header_.RowCount, declaredRows, tally)) {
        header_.RowCount = zlv::CompleteRows(header_.RowCount, tally);
        lastError_ = cFileError::Read(cFileError::Kind::RowsCutShort, path, header_.RowCount + 1);
    }
    FileName = DataFileName(path);
    loadedVersion_ = version;
    if (ranged) {
        rangeTask_.reset();
        channelMin_ = ranged->channelMin;
        channelMax_ = ranged->channelMax;
        if (Settings().FormulaMinMax)
            CalcFormulaRanges();
    } else {
        CalcRanges();
    }
    Saved = true;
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
    if (!WriteTo(FileName))
        return false;
    Saved = true;
    return true;
}

bool cFile::SaveAs(const QString& path) {
    const QString name = path.isEmpty() ? path : DataFileName(path);
    if (!WriteTo(name))
        return false;
    FileName = name;
    Saved = true;
    return true;
}

bool cFile::WriteTo(const QString& path) {
    cSafeFileWriter writer(path);
    if (writer.Open() && zlv::WriteDocument(writer, header_, datas_) && writer.Commit()) {
        lastError_ = cFileError();
        return true;
    }
    lastError_ = cFileError::CannotWrite(path, writer.ErrorNumber());
    return false;
}

bool cFile::ImportRozura(const QString& path) {
    cFileError conversion;
    const QString target = rozura::ConvertToDataFile(path, &conversion);
    if (target.isEmpty()) {
        lastError_ = conversion;
        return false;
    }
    if (!Open(target))
        return false;
    if (conversion.Any()) // the .mrt file was cut short; its complete rows were taken
        lastError_ = conversion;
    return true;
}
