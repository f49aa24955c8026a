// Where data files and templates live below the user folder, and the standard
// template a new window starts from.
#pragma once

#include <QString>

namespace datafolders {

// "<user folder>/daten" for German (language 0), "<user folder>/data" else.
QString DataFolder(const QString& userFolder, int language);
// "<user folder>/vorlagen" for German (language 0), "<user folder>/templates" else.
QString TemplateFolder(const QString& userFolder, int language);
// File name of the standard template of a logger type ("standard.zlv" for an
// unknown type).
QString StandardTemplateName(int loggerType);
// Template folder followed by the standard template name.
QString StandardTemplatePath(const QString& userFolder, int language, int loggerType);

} // namespace datafolders
