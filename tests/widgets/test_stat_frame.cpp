// The statistics page: item choice, window and range edits, the results
// grid with its histogram bars, and the language of its captions.
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/widgets/TStatFrame.h"

#include "TestSettings.h"
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Times are day counts with the fraction as time of day, so Hour is one twenty-fourth of a day and
// the four rows fall at 00:00, 01:00, 02:00 and 03:00.
constexpr double Day0 = 45299.0; // 2024-01-08
constexpr double Hour = 1.0 / 24;

class StatFrameTest : public ::testing::Test {
protected:
    // Language 1 gives the English captions. VisibleDigits 1 is why the range edits read "1.0" and
    // "4.0", and the two formats produce texts like "2024-01-08 00:00:00". Item 0 gets the values
    // 1 to 4, one hour apart. The row count and CalcRanges follow the filling so the item's range
    // exists before SetDocument and SelectFirstModule fill the edits from it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->Language = 1;
        settings_->FullStat = true;
        settings_->VisibleDigits = 1;
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        file_ = std::make_unique<cFile>();
        for (int row = 0; row < 4; ++row) {
            file_->SetTime(row, Day0 + row * Hour);
            file_->SetValue(0, row, row + 1);
        }
        file_->SetRowCount(4);
        file_->CalcRanges();
        frame_ = std::make_unique<TStatFrame>();
        frame_->resize(900, 700);
        frame_->SetDocument(file_.get());
        frame_->SelectFirstModule();
    }
    // The frame was handed a raw pointer to the document, so it is destroyed first. The global
    // settings pointer is cleared here, before the fixture's settings object is destroyed after
    // TearDown.
    void TearDown() override {
        frame_.reset();
        file_.reset();
        SetSettings(nullptr);
    }

    // A cell without an item reads as an empty string, so blank summary rows pass whether they
    // were cleared or never filled.
    QString Cell(int row, int column) const {
        const QTableWidgetItem* item = frame_->mStatGrid->item(row, column);
        return item ? item->text() : QString();
    }
    // The frame shows an edit it cannot read by setting this palette role to red, and sets it back
    // to black once the text reads.
    static QColor TextColour(const QLineEdit* edit) {
        return edit->palette().color(QPalette::Text);
    }

    // Two ranges over 0..4 for the values 1, 2, 3, 4.
    void CalculateTwoRanges() {
        // With the bounds 0 and 4 the lower limits are 0 and 2. The values 1 to 4 fall as one
        // value in the first range and three (2, 3, 4) in the second.
        frame_->mStatNumRanges->setValue(2);
        frame_->mStatMinEdit->setText("0");
        frame_->mStatMaxEdit->setText("4");
        frame_->mStatCalcButton->click();
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> file_;
    std::unique_ptr<TStatFrame> frame_;
};

TEST_F(StatFrameTest, ChoosingAModuleFillsRangeAndWindowFromTheDocument) {
    EXPECT_EQ(frame_->mStatModuleComboBox->count(), settings_->VisibleColumns);
    EXPECT_EQ(frame_->mStatModuleComboBox->itemText(0),
              file_->GetItem(0).Title + " / " + file_->GetSourceName(0));
    EXPECT_EQ(frame_->mStatMinEdit->text(), "1.0");
    EXPECT_EQ(frame_->mStatMaxEdit->text(), "4.0");
    EXPECT_EQ(frame_->mStatDateFromEdit->text(), "2024-01-08 00:00:00");
    EXPECT_EQ(frame_->mStatDateToEdit->text(), "2024-01-08 03:00:00");
    EXPECT_TRUE(frame_->mStatCalcButton->isEnabled());

    // "Use selection": the window of the table's selected rows.
    frame_->SetSelectionSource([] { return std::optional<std::pair<int, int>>({1, 2}); });
    frame_->mStatUseSelection->setChecked(true);
    frame_->mStatAutoDateTime->click();
    EXPECT_DOUBLE_EQ(frame_->Values().from, Day0 + Hour);
    EXPECT_DOUBLE_EQ(frame_->Values().to, Day0 + 2 * Hour);
}

TEST_F(StatFrameTest, CalculateShowsCountsPercentsAndSummary) {
    CalculateTwoRanges();
    // There is one label column, one summary column and one column per range. Row 0 holds the
    // lower limits, row 2 the counts and row 3 the percentages: 1 of 4 values gives 25.0 and 3 of
    // 4 give 75.0. The mean and the weighted average both come to 2.5 here.
    EXPECT_EQ(frame_->mStatGrid->columnCount(), 4);
    EXPECT_EQ(Cell(0, 3), "2.0");
    EXPECT_EQ(Cell(2, 2), "1");
    EXPECT_EQ(Cell(2, 3), "3");
    EXPECT_EQ(Cell(3, 2), "25.0");
    EXPECT_EQ(Cell(3, 3), "75.0");
    EXPECT_EQ(frame_->mStatWAvgEdit->text(), "2.5");
    EXPECT_EQ(Cell(5, 0), "Mean ");
    EXPECT_EQ(Cell(5, 1), "2.5");
    EXPECT_EQ(Cell(16, 1), "2.5"); // weighted average

    // FullStat is read at each calculation. With it off, every summary row of column 1 stays
    // empty, while the range percentages and the weighted-average edit are still filled.
    settings_->FullStat = false;
    frame_->mStatCalcButton->click();
    for (int row = TStatFrame::FirstSummaryRow; row < TStatFrame::GridRows; ++row)
        EXPECT_TRUE(Cell(row, 1).isEmpty()) << row;
    EXPECT_EQ(Cell(3, 3), "75.0");
    EXPECT_EQ(frame_->mStatWAvgEdit->text(), "2.5");
}

TEST_F(StatFrameTest, UnreadableEditsTurnRed) {
    QLineEdit* from = frame_->mStatDateFromEdit;
    // An unreadable date disables Calculate and leaves Values().from at the last time that did
    // read, here the time of row 0.
    from->setText("2024-02-31 00:00:00"); // no 31st of February
    EXPECT_EQ(TextColour(from), QColor(Qt::red));
    EXPECT_FALSE(frame_->mStatCalcButton->isEnabled());
    EXPECT_DOUBLE_EQ(frame_->Values().from, Day0); // time of row 0
    from->setText("2024-01-08 01:00:00");
    EXPECT_EQ(TextColour(from), QColor(Qt::black));
    EXPECT_TRUE(frame_->mStatCalcButton->isEnabled());
    EXPECT_DOUBLE_EQ(frame_->Values().from, Day0 + Hour);

    // Likewise an unreadable maximum keeps rangeMax at the item's maximum of 4 until a number is
    // typed.
    frame_->mStatMaxEdit->setText("ten");
    EXPECT_EQ(TextColour(frame_->mStatMaxEdit), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(frame_->Values().rangeMax, 4); // the item's maximum
    frame_->mStatMaxEdit->setText("10");
    EXPECT_EQ(TextColour(frame_->mStatMaxEdit), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(frame_->Values().rangeMax, 10);
}

TEST_F(StatFrameTest, HistogramBarsRiseByPercentFromTheBottomOfRow13) {
    CalculateTwoRanges();
    QTableWidget* grid = frame_->mStatGrid;
    // The grab is in device pixels, so the helper scales the logical position by devicePixelRatio
    // before reading. x is the middle of the column and dy is an offset from the top of the row.
    const QImage image = grid->viewport()->grab().toImage();
    auto pixel = [&](int column, int row, int dy) {
        const int x = grid->columnViewportPosition(column) + grid->columnWidth(column) / 2;
        const int y = grid->rowViewportPosition(row) + dy;
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(x * ratio), int(y * ratio));
    };
    // This samples three pixels above the bottom of the last bar row, where both bars are present.
    // Each bar is painted in the ramp colour of its own percentage.
    const int barBottom = grid->rowHeight(TStatFrame::LastBarRow) - 3;
    EXPECT_EQ(pixel(2, TStatFrame::LastBarRow, barBottom), ToQColor(ValueColour(25, 0, 100)));
    EXPECT_EQ(pixel(3, TStatFrame::LastBarRow, barBottom), ToQColor(ValueColour(75, 0, 100)));
    // 75 % of ten rows reaches into row 6, 25 % stays below row 11.
    EXPECT_EQ(pixel(3, 7, 9), ToQColor(ValueColour(75, 0, 100)));
    EXPECT_NE(pixel(2, 9, 9), ToQColor(ValueColour(25, 0, 100)));
    EXPECT_NE(pixel(3, 4, 9), ToQColor(ValueColour(75, 0, 100)));
}

TEST_F(StatFrameTest, LanguageSwitchRecaptionsControlsAndGridLabels) {
    // Each SetLanguage rebuilds the grid labels and control captions from the Language setting, so
    // switching back to 1 restores the English texts. Grid labels keep their trailing space and
    // button texts their ampersand shortcut.
    settings_->Language = 0;
    frame_->SetLanguage();
    EXPECT_EQ(Cell(0, 0), "Untere Grenze");
    EXPECT_EQ(Cell(5, 0), "Mittelwert ");
    EXPECT_EQ(frame_->mStatCalcButton->text(), "&Berechnen");
    settings_->Language = 2;
    frame_->SetLanguage();
    EXPECT_EQ(Cell(2, 0), "Ilosc wartosci");
    settings_->Language = 1;
    frame_->SetLanguage();
    EXPECT_EQ(Cell(0, 0), "Lower limit");
    EXPECT_EQ(frame_->mStatCalcButton->text(), "Calc&ulate");
}

} // namespace
