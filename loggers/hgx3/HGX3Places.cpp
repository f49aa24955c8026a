/*
 * Finds where an HGX3 card keeps its recordings under a drive root. A root has a place only when
 * its WDA01 folder exists; then the highest numbered folder from WDA02 to WDA09 that exists
 * replaces it. Places applies this to every drive and keeps the non-empty places in the drives'
 * order.
 */
#include "loggers/hgx3/HGX3Places.h"

#include <QFileInfo>

namespace hgx3 {

namespace {

const QString FolderStem = QStringLiteral("WDA0");
constexpr int FirstFolder = 1;
constexpr int LastFolder = 9;

QString FolderPath(const QString& root, int number) {
    QString path = root;
    // The slash is added only when it is missing, so "/media/card" and "/media/card/" give the
    // same path. Every place ends with a slash.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + FolderStem + QString::number(number) + QLatin1Char('/');
}

bool IsFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

} // namespace

QString PlaceOf(const QString& root) {
    QString place = FolderPath(root, FirstFolder);
    if (!IsFolder(place))
        return QString();
    // Every existing higher number replaces the candidate: the highest wins.
    for (int number = FirstFolder + 1; number <= LastFolder; ++number) {
        const QString candidate = FolderPath(root, number);
        if (IsFolder(candidate))
            place = candidate;
    }
    return place;
}

QStringList Places(const std::vector<DriveEntry>& drives) {
    QStringList places;
    for (const DriveEntry& drive : drives) {
        const QString place = PlaceOf(drive.root);
        if (!place.isEmpty())
            places << place;
    }
    return places;
}

} // namespace hgx3
