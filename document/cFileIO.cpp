#include "document/cFile.h"

bool cFile::Open(const QString& path) {
    (void)path;
    return false;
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
    return !FileName.isEmpty() && WriteTo(FileName);
}

bool cFile::SaveAs(const QString& path) {
    if (path.isEmpty())
        return false;
    FileName = path.contains(QLatin1String(".zlv")) ? path : path + QLatin1String(".zlv");
    return Save();
}

bool cFile::WriteTo(const QString& path) const {
    (void)path;
    return false;
}

bool cFile::ImportRozura(const QString& path) {
    (void)path;
    return false;
}
