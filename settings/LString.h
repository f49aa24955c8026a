// Localised texts: one caption or message in German, English and Polish.
// The text follows the Language setting at the moment Get() is called.
#pragma once

#include <QString>

#include <optional>

class LString {
public:
    static constexpr int German = 0;
    static constexpr int English = 1;
    static constexpr int Polish = 2;

    // Any of the three translations may be absent (std::nullopt); an absent
    // translation falls back to English. An empty but present translation is
    // a real translation and is returned as it is.
    LString(std::optional<QString> german, std::optional<QString> english,
            std::optional<QString> polish);

    // The translation of the current Language setting, else the English one.
    QString Get() const;
    // The translation of the given language (0 German, 1 English, 2 Polish),
    // else the English one; an unknown language number gives English.
    QString Get(int language) const;

    bool Has(int language) const;

private:
    std::optional<QString> texts_[3];
};

// Texts outside the table are written as German/English pairs at the place
// of use: Language 0 gives the German text, any other language the English.
QString GermanEnglish(const QString& german, const QString& english);
QString GermanEnglish(int language, const QString& german, const QString& english);
