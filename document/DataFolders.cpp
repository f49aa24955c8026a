#include "document/DataFolders.h"

#include <array>

namespace datafolders {

namespace {

constexpr int German = 0;

// Standard template per LoggerType 0..9.
constexpr std::array<const char*, 10> StandardTemplates{
    "standard.zlv",    // KVR410
    "standard318.zlv", // P318
    "standard.zlv",    // KVR420
    "standard.zlv",    // HGX57S
    "standardb.zlv",   // Duzaz
    "standardb.zlv",   // Thermo
    "standardb.zlv",   // WD
    "standard.zlv",    // KVR4XX
    "standard.zlv",    // VX
    "standard.zlv",    // HGX3
};

} // namespace

QString DataFolder(const QString& userFolder, int language) {
    return userFolder + (language == German ? QLatin1String("/daten") : QLatin1String("/data"));
}

QString TemplateFolder(const QString& userFolder, int language) {
    return userFolder +
           (language == German ? QLatin1String("/vorlagen") : QLatin1String("/templates"));
}

QString StandardTemplateName(int loggerType) {
    if (loggerType < 0 || loggerType >= static_cast<int>(StandardTemplates.size()))
        return QStringLiteral("standard.zlv");
    return QString::fromLatin1(StandardTemplates[static_cast<std::size_t>(loggerType)]);
}

QString StandardTemplatePath(const QString& userFolder, int language, int loggerType) {
    return TemplateFolder(userFolder, language) + QLatin1Char('/') +
           StandardTemplateName(loggerType);
}

} // namespace datafolders
