/*
 * Checks that the data and template folder names under a user folder depend on the language index,
 * and that each logger type 0 to 9 picks its standard template file name, with any other type
 * falling back to standard.zlv.
 */
#include "document/DataFolders.h"

#include <gtest/gtest.h>

TEST(DataFolders, FoldersFollowTheStartLanguageAndTemplatesTheLoggerType) {
    // Language 0 gives one pair of folder names, and languages 1 and 2 give the other.
    EXPECT_EQ(datafolders::DataFolder("/u", 0), QStringLiteral("/u/daten"));
    EXPECT_EQ(datafolders::DataFolder("/u", 2), QStringLiteral("/u/data"));
    EXPECT_EQ(datafolders::TemplateFolder("/u", 0), QStringLiteral("/u/vorlagen"));
    EXPECT_EQ(datafolders::TemplateFolder("/u", 1), QStringLiteral("/u/templates"));
    const char* names[] = {"standard.zlv",  "standard318.zlv", "standard.zlv",  "standard.zlv",
                           "standardb.zlv", "standardb.zlv",   "standardb.zlv", "standard.zlv",
                           "standard.zlv",  "standard.zlv"};
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(datafolders::StandardTemplateName(type), QString::fromLatin1(names[type]));
    // Type 42 lies past the ten listed types, so it gets the fallback name.
    EXPECT_EQ(datafolders::StandardTemplateName(42), QStringLiteral("standard.zlv"));
    // The path joins the template folder and the standard name; with 1 and 1 it ends in
    // templates/standard318.zlv.
    EXPECT_EQ(datafolders::StandardTemplatePath("/u", 1, 1),
              QStringLiteral("/u/templates/standard318.zlv"));
}
