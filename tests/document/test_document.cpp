/*
 * Exercises the cFile document model. The tests cover the defaults a new document takes from the
 * settings, rows out of range, which setters clear Saved, cutting texts to their field lengths,
 * moving item descriptors, channel and formula ranges, formula compile errors, items with invalid
 * sources, and Clear. Each test changes settings() from the DocumentTest fixture before it builds
 * its cFile, because construction reads those settings: the visible channel, formula and digit
 * counts and the formula texts.
 */
#include "DocumentFixtures.h"

#include "common/base/DayTime.h"
#include "document/cFile.h"

#include <cmath>
#include <functional>
#include <limits>

using fixtures::DocumentTest;

namespace {
// NaN goes into SetValue to show that range scans skip non-numbers, except in row 0.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEST_F(DocumentTest, NewDocumentShowsTheConfiguredChannelsAndFormulas) {
    // These must be set before the cFile is built, because the constructor lays out the 16 channel
    // items, then the 8 formula items, all with 3 digits.
    settings().VisibleChannels = 16;
    settings().VisibleFormulas = 8;
    settings().VisibleDigits = 3;
    cFile file;
    for (int i = 0; i < 16; ++i) {
        const ItemDesc& item = file.GetItem(i);
        EXPECT_EQ(item.ItemKind, ItemChannel);
        EXPECT_EQ(item.Source, i);
        // Channel titles count from M0, while formula titles count from F1, so formula 0 (item 16)
        // is titled F1.
        EXPECT_EQ(item.Title, QStringLiteral("M%1").arg(i));
        EXPECT_EQ(item.Colour, 0u);
        EXPECT_EQ(item.Axis, 0);
        EXPECT_EQ(item.Digits, 3);
        EXPECT_EQ(item.Visible, 1);
    }
    for (int k = 0; k < 8; ++k) {
        const ItemDesc& item = file.GetItem(16 + k);
        EXPECT_EQ(item.ItemKind, ItemFormula);
        EXPECT_EQ(item.Source, k);
        EXPECT_EQ(item.Title, QStringLiteral("F%1").arg(k + 1));
        EXPECT_EQ(item.Colour, 0xFF0000u);
        EXPECT_EQ(item.Axis, 2);
    }
    // There are 288 item slots; every slot after the 24 configured items is empty and has the
    // default width 112.
    for (int i = 24; i < 288; ++i) {
        EXPECT_EQ(file.GetItem(i).ItemKind, ItemEmpty) << i;
        EXPECT_TRUE(file.GetItem(i).Title.isEmpty());
        EXPECT_EQ(file.GetItem(i).Width, 112);
    }
    // Each of the four axes defaults to the name Y1 to Y4, the range 0 to 100 and 2 digits.
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(file.GetAxisName(axis), QStringLiteral("Y%1").arg(axis + 1));
        EXPECT_EQ(file.GetAxisMin(axis), 0.0);
        EXPECT_EQ(file.GetAxisMax(axis), 100.0);
        EXPECT_EQ(file.GetAxisDigits(axis), 2);
    }
    EXPECT_TRUE(file.GetColoredTable());
    EXPECT_TRUE(file.Saved);
    EXPECT_TRUE(file.FileName.isEmpty());
    EXPECT_EQ(file.GetRowCount(), 0);
}

TEST_F(DocumentTest, NegativeRowsChangeNothingAndReadAsNowOrZero) {
    cFile file;
    ASSERT_TRUE(file.Saved);
    // A negative row is refused with false, and Saved stays untouched.
    EXPECT_FALSE(file.SetTime(-1, 1.0));
    EXPECT_FALSE(file.SetValue(0, -1, 1.0));
    EXPECT_TRUE(file.Saved);
    const double before = daytime::Now();
    // A negative row's time reads as the current time (within 1/24 day, one hour, of the call),
    // not 0; its values read as 0.
    const double now = file.GetTime(-1);
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1.0 / 24);
    EXPECT_EQ(file.GetValue(0, -1), 0.0);
    EXPECT_EQ(file.GetItemValue(0, -1), 0.0);
    // Past the stored times the answer is "now" too, not 0.
    ASSERT_TRUE(file.SetTime(0, 100.0));
    EXPECT_GE(file.GetTime(1), before);
}

TEST_F(DocumentTest, OnlyDataChangesClearSaved) {
    // Each case applies one setter to a fresh document, and marks says whether that setter must
    // clear Saved. Data, texts and axis settings count as changes; colouring, column widths, item
    // order, the view and RowCount do not.
    struct Case {
        const char* name;
        std::function<void(cFile&)> change;
        bool marks;
    };
    const Case cases[] = {
        {"SetTime", [](cFile& f) { f.SetTime(0, 1.0); }, true},
        {"SetValue", [](cFile& f) { f.SetValue(3, 0, 1.0); }, true},
        {"SetItem", [](cFile& f) { f.SetItem(0, 2, 1, 0, 1, true, 0, "x"); }, true},
        {"SetDescription", [](cFile& f) { f.SetDescription("d"); }, true},
        {"SetComment", [](cFile& f) { f.SetComment("c"); }, true},
        {"SetAxisDigits", [](cFile& f) { f.SetAxisDigits(1, 3); }, true},
        {"SetAxisMin", [](cFile& f) { f.SetAxisMin(1, -3); }, true},
        {"SetAxisMax", [](cFile& f) { f.SetAxisMax(1, 3); }, true},
        {"SetAxisName", [](cFile& f) { f.SetAxisName(1, "T"); }, true},
        {"SetColoredTable", [](cFile& f) { f.SetColoredTable(false); }, false},
        {"SetItemWidth", [](cFile& f) { f.SetItemWidth(0, 50); }, false},
        {"MoveItem", [](cFile& f) { f.MoveItem(1, 3); }, false},
        {"SetViewStart", [](cFile& f) { f.SetViewStart(5); }, false},
        {"SetViewEnd", [](cFile& f) { f.SetViewEnd(9); }, false},
        {"SetRowCount", [](cFile& f) { f.SetRowCount(9); }, false},
    };
    for (const Case& c : cases) {
        cFile file;
        c.change(file);
        EXPECT_EQ(file.Saved, !c.marks) << c.name;
    }
}

TEST_F(DocumentTest, TextsAreCutToTheirFields) {
    cFile file;
    // Titles and axis names keep at most 31 characters, the description 127 and the comment 1023;
    // longer input is cut. The width argument, 80, is stored as given.
    file.SetItem(0, ItemChannel, 0, 0, 1, true, 0, QString(40, QLatin1Char('t')), 80);
    file.SetDescription(QString(200, QLatin1Char('d')));
    file.SetComment(QString(2000, QLatin1Char('c')));
    file.SetAxisName(0, QString(40, QLatin1Char('a')));
    EXPECT_EQ(file.GetItem(0).Title.size(), 31);
    EXPECT_EQ(file.GetItem(0).Width, 80);
    EXPECT_EQ(file.GetDescription().size(), 127);
    EXPECT_EQ(file.GetComment().size(), 1023);
    EXPECT_EQ(file.GetAxisName(0).size(), 31);
    // Called without a title, SetItem leaves the title empty.
    file.SetItem(1, ItemChannel, 1, 0, 1, true, 0);
    EXPECT_TRUE(file.GetItem(1).Title.isEmpty());
}

TEST_F(DocumentTest, MoveItemShiftsTheDescriptorsBetween) {
    cFile file;
    for (int i = 0; i < 4; ++i)
        file.SetItem(i, ItemChannel, i, 0, 1, true, 0, QString(QChar('A' + i)));
    auto order = [&file] {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += file.GetItem(i).Title;
        return s;
    };
    // Positions are one above item indices, because position 0 is the time column. MoveItem(1, 3)
    // takes item 0 (A) to item 2 and shifts B and C down one index, giving BCAD.
    file.MoveItem(1, 3);
    EXPECT_EQ(order(), QStringLiteral("BCAD"));
    file.MoveItem(3, 1);
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    file.MoveItem(0, 2); // position 0 is the time column: nothing moves
    // Position 289 lies past the 288 items, so the call is ignored.
    file.MoveItem(1, 289);
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    // Moving position 1 to 288 sends A to the last item, 287, and shifts every item between down
    // one index. The old item 4, titled M4 in a new document, becomes item 3.
    file.MoveItem(1, 288); // all descriptors keep existing
    EXPECT_EQ(file.GetItem(287).Title, QStringLiteral("A"));
    EXPECT_EQ(order(), QStringLiteral("BCDM4")); // item 4 of a new document
}

TEST_F(DocumentTest, ChannelRangesSkipNumbersThatAreNot) {
    cFile file;
    // Row 0 starts both limits; NaN in later rows is skipped.
    file.SetValue(0, 0, 5.0);
    file.SetValue(0, 1, NaN);
    file.SetValue(0, 2, NaN);
    // A NaN in row 0 starts them at 0.0.
    file.SetValue(1, 0, NaN);
    file.SetValue(1, 1, 2.0);
    file.SetValue(1, 2, 3.0);
    // Ranges run over the channel's own count, not RowCount.
    file.SetValue(2, 0, -1.0);
    file.SetValue(2, 5, -7.0);
    // RowCount 1 does not shorten the scan: channel 2 is scanned over its own stored values, so it
    // reaches -7 at row 5. Channel 3 was never set and reads 0 to 0.
    file.SetRowCount(1);
    file.CalcRanges();
    EXPECT_EQ(file.GetChannelMin(0), 5.0);
    EXPECT_EQ(file.GetChannelMax(0), 5.0);
    EXPECT_EQ(file.GetChannelMin(1), 0.0);
    EXPECT_EQ(file.GetChannelMax(1), 3.0);
    EXPECT_EQ(file.GetChannelMin(2), -7.0);
    EXPECT_EQ(file.GetChannelMax(2), 0.0);
    EXPECT_EQ(file.GetChannelMin(3), 0.0);
    EXPECT_EQ(file.GetItemMin(2), -7.0); // item 2 shows channel 2
}

TEST_F(DocumentTest, FormulaItemsAreEvaluatedAndTheirRangesIncludeZero) {
    // Formula texts count channels from M1, so M1 here is channel 0, whereas item titles count
    // from M0.
    settings().FormulaTexts[0] = QStringLiteral("M1*2");
    settings().FormulaTexts[1] = QStringLiteral("M1+100");
    cFile file; // compiles the formulas of the settings
    for (int row = 0; row < 11; ++row)
        file.SetValue(0, row, 5.0 + row / 2.0); // 5..10
    file.SetRowCount(11);
    const int formulaItem = settings().VisibleChannels; // first formula item shows F1
    ASSERT_EQ(file.GetItem(formulaItem).ItemKind, ItemFormula);
    // Channel 0 holds 6.0 at row 2, so F1 = M1*2 gives 12; formula 1 at row 0 gives 5 + 100 = 105.
    EXPECT_EQ(file.GetItemValue(formulaItem, 2), 12.0);
    EXPECT_EQ(file.GetFormulaValue(1, 0), 105.0);

    // With FormulaMinMax off, CalcRanges does not scan formulas, and the formula item's maximum
    // stays 0.
    settings().FormulaMinMax = false;
    file.CalcRanges();
    EXPECT_EQ(file.GetItemMax(formulaItem), 0.0);

    settings().FormulaMinMax = true;
    file.CalcRanges();
    EXPECT_EQ(file.GetItemMin(formulaItem), 0.0); // values 10..20, range 0..20
    EXPECT_EQ(file.GetItemMax(formulaItem), 20.0);
    EXPECT_EQ(file.GetItemMax(formulaItem + 1), 110.0);

    // A formula shown by no item keeps its range.
    file.SetItem(formulaItem + 1, ItemEmpty, 0, 0, 0, false, 0);
    // Once row 0 holds 1000, formula 0, still shown by an item, rises to 2000. Formula 1, now
    // shown by no item, keeps 110 instead of 1100.
    file.SetValue(0, 0, 1000.0);
    file.CalcRanges();
    EXPECT_EQ(file.GetFormulaMax(1), 110.0);
    EXPECT_EQ(file.GetFormulaMax(0), 2000.0);
}

TEST_F(DocumentTest, CompileFormulasReportsTheFirstFailingText) {
    cFile file;
    // A result of -1 means every text compiled. Otherwise the result is the index of the first
    // failing text: 3 here, although text 7 fails as well.
    EXPECT_EQ(file.CompileFormulas(), -1);
    settings().FormulaTexts[3] = QStringLiteral("1.");
    settings().FormulaTexts[7] = QStringLiteral("1E");
    EXPECT_EQ(file.CompileFormulas(), 3);
}

TEST_F(DocumentTest, ItemsWithAForeignSourceReadAsZero) {
    settings().ChannelNames[4] = QStringLiteral("Innen");
    settings().FormulaNames[0] = QStringLiteral("Taupunkt");
    cFile file;
    file.SetValue(4, 0, 9.0);
    file.CalcRanges();
    file.SetItem(0, ItemChannel, 4, 0, 1, true, 0, "in");
    file.SetItem(1, ItemFormula, 0, 0, 1, true, 0, "tp");
    // Channel 64 and formula -1 lie outside their ranges, and kind 7 is no known kind. All three
    // read as zero and have empty source names.
    file.SetItem(2, ItemChannel, 64, 0, 1, true, 0, "bad");
    file.SetItem(3, ItemFormula, -1, 0, 1, true, 0, "bad");
    file.SetItem(4, 7, 4, 0, 1, true, 0, "odd kind");
    EXPECT_EQ(file.GetSourceName(0), QStringLiteral("Innen"));
    EXPECT_EQ(file.GetSourceName(1), QStringLiteral("Taupunkt"));
    EXPECT_EQ(file.GetItemValue(0, 0), 9.0);
    EXPECT_EQ(file.GetItemMax(0), 9.0);
    for (int item : {2, 3, 4}) {
        EXPECT_EQ(file.GetItemValue(item, 0), 0.0) << item;
        EXPECT_EQ(file.GetItemMin(item), 0.0) << item;
        EXPECT_EQ(file.GetItemMax(item), 0.0) << item;
        EXPECT_TRUE(file.GetSourceName(item).isEmpty()) << item;
    }
    EXPECT_EQ(file.GetItem(2).Source, 64); // stored fields stay as they are
    // An index outside 0 to 287 returns an empty descriptor instead of failing.
    EXPECT_EQ(file.GetItem(-1).ItemKind, ItemEmpty);
    EXPECT_EQ(file.GetItem(288).ItemKind, ItemEmpty);
}

TEST_F(DocumentTest, ClearStartsANewDocument) {
    cFile file;
    file.SetTime(0, 1.0);
    file.SetValue(0, 0, 2.0);
    file.SetRowCount(1);
    file.SetDescription("d");
    file.SetAxisName(0, "T");
    file.FileName = "x.zlv";
    file.CalcRanges();
    // Clear returns data, ranges, texts, axes, the file name and Saved to those of a new document.
    file.Clear();
    EXPECT_TRUE(file.Saved);
    EXPECT_TRUE(file.FileName.isEmpty());
    EXPECT_EQ(file.GetRowCount(), 0);
    EXPECT_EQ(file.GetValue(0, 0), 0.0);
    EXPECT_EQ(file.GetDatas().Count(0), 0);
    EXPECT_EQ(file.GetChannelMax(0), 0.0);
    EXPECT_EQ(file.GetAxisName(0), QStringLiteral("Y1"));
    EXPECT_TRUE(file.GetDescription().isEmpty());
}
