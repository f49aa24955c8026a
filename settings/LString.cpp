/*
 * Picks one of three optional translations by language number and falls back to English, either
 * for the current Language setting or for a given number.
 */
#include "settings/LString.h"

#include "settings/cAppSettings.h"

#include <utility>

LString::LString(std::optional<QString> german, std::optional<QString> english,
                 std::optional<QString> polish)
    : texts_{std::move(german), std::move(english), std::move(polish)} {}

QString LString::Get() const {
    return Get(Settings().Language);
}

QString LString::Get(int language) const {
    // Has checks the range first, so texts_ is indexed only with 0 to 2.
    if (Has(language))
        return *texts_[language];
    // When English is also absent, an empty QString is returned.
    return texts_[English].value_or(QString());
}

bool LString::Has(int language) const {
    return language >= German && language <= Polish && texts_[language].has_value();
}

QString GermanEnglish(const QString& german, const QString& english) {
    return GermanEnglish(Settings().Language, german, english);
}

QString GermanEnglish(int language, const QString& german, const QString& english) {
    return language == LString::German ? german : english;
}
