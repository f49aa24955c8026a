/*
 * Builds the folder paths below a user folder and the standard template path. Language 0 picks the
 * German folder names and any other value the English ones; the template file name comes from the
 * logger type's family entry.
 */
#include "document/DataFolders.h"

#include "document/LoggerTypes.h"

namespace datafolders {

namespace {

constexpr int German = 0;

} // namespace

QString DataFolder(const QString& userFolder, int language) {
    return userFolder + (language == German ? QLatin1String("/daten") : QLatin1String("/data"));
}

QString TemplateFolder(const QString& userFolder, int language) {
    return userFolder +
           (language == German ? QLatin1String("/vorlagen") : QLatin1String("/templates"));
}

QString StandardTemplateName(int loggerType) {
    return QString::fromLatin1(loggertypes::Of(loggerType).standardTemplate);
}

QString StandardTemplatePath(const QString& userFolder, int language, int loggerType) {
    return TemplateFolder(userFolder, language) + QLatin1Char('/') +
           StandardTemplateName(loggerType);
}

} // namespace datafolders
