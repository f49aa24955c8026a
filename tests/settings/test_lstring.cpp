// Localised texts: language choice, English fallback and the table.
#include "settings/LString.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include "TestSettings.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Get() without an argument follows settings_->Language, which SetLanguage changes in place.
// TearDown clears the global with SetSettings(nullptr) before settings_ is destroyed.
class LStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
    }
    void TearDown() override { SetSettings(nullptr); }
    void SetLanguage(int language) { settings_->Language = language; }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
};

// std::nullopt marks a missing translation, which falls back to English. An empty string counts as
// present and is returned as it is. A missing German text also falls back to English, while Polish
// is still given.
TEST_F(LStringTest, GetChoosesTheLanguageAndFallsBackToEnglishOnlyWhenAbsent) {
    const LString full{"Abbrechen", "Cancel", "Przerwac"};
    const LString noPolish{"Kaltstelle", "Cold junction", std::nullopt};
    const LString emptyPolish{"Bewegt", "Moved", ""};
    const LString noGerman{std::nullopt, "Only English", "Tylko"};
    struct Case {
        const LString* text;
        int language;
        QString expected;
    } cases[] = {
        {&full, 0, "Abbrechen"},         {&full, 1, "Cancel"},         {&full, 2, "Przerwac"},
        {&noPolish, 2, "Cold junction"}, {&noPolish, 0, "Kaltstelle"}, {&emptyPolish, 2, ""},
        {&noGerman, 0, "Only English"},  {&noGerman, 2, "Tylko"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(c.text->Get(), c.expected) << "language " << c.language;
        EXPECT_EQ(c.text->Get(c.language), c.expected) << "language " << c.language;
    }
    // An out-of-range language number cannot index past the translations.
    EXPECT_EQ(full.Get(7), "Cancel");
    // Negative numbers give English too.
    EXPECT_EQ(full.Get(-1), "Cancel");
}

TEST_F(LStringTest, TableEntriesWithoutPolishShowEnglishToPolishUsers) {
    SetLanguage(LString::Polish);
    EXPECT_EQ(Texts::VxColdJunction.Get(), "Cold junction");
    EXPECT_EQ(Texts::TableMoved.Get(), "Moved");
    EXPECT_EQ(Texts::VxReadData.Get(), "Przeczytaj dane");
    EXPECT_EQ(Texts::Channel.Get(), "Czujnik");
    EXPECT_EQ(Texts::StatLowerLimit.Get(), "Granica dolna");
}

// Only language 0 gets the German text. Polish (2) receives English because the pair has no Polish
// text.
TEST_F(LStringTest, InlinePairsGiveGermanOnlyForLanguageZero) {
    const QString german = QStringLiteral("Logger nicht gefunden");
    const QString english = QStringLiteral("Logger not found");
    const QString expected[] = {german, english, english};
    for (int language = 0; language < 3; ++language) {
        SetLanguage(language);
        EXPECT_EQ(GermanEnglish(german, english), expected[language]) << language;
    }
}

// All AllCount captions of the Texts::All table are collected per language. Going from German to
// English and back must reproduce the first German list exactly.
TEST_F(LStringTest, SwitchingGermanEnglishGermanGivesBackTheFirstCaptions) {
    auto captions = [&] {
        std::vector<QString> all;
        for (int i = 0; i < Texts::AllCount; ++i)
            all.push_back(Texts::All[i]->Get());
        return all;
    };
    SetLanguage(LString::German);
    const std::vector<QString> german = captions();
    SetLanguage(LString::English);
    const std::vector<QString> english = captions();
    SetLanguage(LString::German);
    EXPECT_EQ(captions(), german);
    EXPECT_NE(english, german);
    EXPECT_EQ(Texts::MainOpen.Get(), QStringLiteral("Ö&ffnen..."));
}

// English must also be non-empty, since it is what Get returns when another language is missing.
TEST_F(LStringTest, EveryTableEntryHasGermanAndEnglish) {
    for (int i = 0; i < Texts::AllCount; ++i) {
        EXPECT_TRUE(Texts::All[i]->Has(LString::German)) << i;
        EXPECT_TRUE(Texts::All[i]->Has(LString::English)) << i;
        EXPECT_FALSE(Texts::All[i]->Get(LString::English).isEmpty()) << i;
    }
}

} // namespace
