/*
 * Installs Qt's own translation catalogue for the chosen language. At most one translator is
 * installed at a time: it is held in a function-local static, and each call removes the previous
 * one before loading the next.
 */
#include "app/QtTranslations.h"

#include "settings/LString.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// The static lives until process exit, so the translator stays valid for as long as Qt holds the
// pointer given to installTranslator.
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

const char* CatalogueOf(int language) {
    switch (language) {
    case LString::German:
        return "qtbase_de";
    case LString::Polish:
        return "qtbase_pl";
    default:
        return nullptr;
    }
}

} // namespace

void ApplyQtTranslations(int language) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Languages with no catalogue, English among them, end here with no translator installed.
    const char* catalogue = CatalogueOf(language);
    if (!catalogue)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Loading happens after the old translator is removed, so a failed load leaves Qt's texts
    // untranslated.
    if (!translator->load(QLatin1String(catalogue),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
}
