// Formula ranges computed on a thread of their own: the same figures as
// those computed at once, whatever the document does in the meantime.
#include "DocumentFixtures.h"

#include "document/cFile.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using fixtures::DocumentTest;

namespace {

// Enough rows for one formula's range to go to the thread.
constexpr int Rows = 300000;

class BackgroundRangesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        settings().FormulaTexts[0] = QStringLiteral("M1*M1-M2");
        settings().FormulaTexts[1] = QStringLiteral("M2/2");
        formulaItem = settings().VisibleChannels; // shows formula 0
    }

    static void Fill(cFile& file) {
        for (int row = 0; row < Rows; ++row) {
            file.SetTime(row, 45000.0 + row / 86400.0);
            file.SetValue(0, row, 20.0 * std::sin(row * 0.001));
            file.SetValue(1, row, 50.0 + row % 7);
        }
        file.SetRowCount(Rows);
    }

    // A filled document whose ranges go to the thread; `ready` counts the
    // calls and notes the thread they came from.
    std::unique_ptr<cFile> BackgroundDocument() {
        auto file = std::make_unique<cFile>();
        Fill(*file);
        file->ComputeFormulaRangesInBackground([this] {
            readyThread = std::this_thread::get_id();
            ++readyCalls;
        });
        return file;
    }

    // The ranges of formulas 0 and 1 computed at once for the same rows.
    std::array<double, 4> RangesAtOnce() {
        cFile file;
        Fill(file);
        file.CalcRanges();
        EXPECT_FALSE(file.FormulaRangesPending());
        return Ranges(file);
    }

    static std::array<double, 4> Ranges(const cFile& file) {
        return {file.GetFormulaMin(0), file.GetFormulaMax(0), file.GetFormulaMin(1),
                file.GetFormulaMax(1)};
    }

    int formulaItem = 0;
    std::atomic<int> readyCalls{0};
    std::thread::id readyThread;
};

} // namespace

TEST_F(BackgroundRangesTest, GiveTheFiguresComputedAtOnceAndReportFromTheirThread) {
    const std::array<double, 4> expected = RangesAtOnce();
    ASSERT_LT(expected[0], -50.0); // the range really needs the rows
    ASSERT_GT(expected[1], 300.0);
    const auto file = BackgroundDocument();
    file->CalcRanges();
    EXPECT_TRUE(file->FormulaRangesPending());
    EXPECT_EQ(file->GetItemMin(0), file->GetChannelMin(0)); // a channel does not wait
    EXPECT_EQ(file->GetItemMax(formulaItem), expected[1]);  // a formula item waits
    EXPECT_FALSE(file->FormulaRangesPending());
    EXPECT_EQ(file->GetItemMinSoFar(formulaItem), expected[0]);
    EXPECT_EQ(Ranges(*file), expected);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_NE(readyThread, std::this_thread::get_id());
}

// Today's figures are those of the data at CalcRanges: a change waits for
// them first, so that the thread never reads data being changed.
TEST_F(BackgroundRangesTest, ChangesWaitForTheRangesOfTheDataBeforeThem) {
    const std::array<double, 4> expected = RangesAtOnce();
    const std::function<void(cFile&)> changes[] = {
        [](cFile& file) { file.SetValue(0, 10, 1e6); },
        [](cFile& file) { file.SetValue(1, Rows + 5000, 1.0); }, // grows the channel
        [](cFile& file) { file.SetTime(Rows, 46000.0); },
        [this](cFile& file) {
            settings().FormulaTexts[0] = QStringLiteral("M1*1000");
            file.CompileFormulas();
        },
    };
    for (const auto& change : changes) {
        const auto file = BackgroundDocument();
        file->CalcRanges();
        change(*file);
        EXPECT_FALSE(file->FormulaRangesPending());
        EXPECT_EQ(Ranges(*file), expected);
        settings().FormulaTexts[0] = QStringLiteral("M1*M1-M2");
    }
}

TEST_F(BackgroundRangesTest, ReplacingTheDocumentDropsThem) {
    {
        const auto file = BackgroundDocument();
        file->CalcRanges();
        file->Clear();
        EXPECT_FALSE(file->FormulaRangesPending());
        EXPECT_EQ(file->GetFormulaMin(0), 0.0);
        EXPECT_EQ(file->GetFormulaMax(0), 0.0);
    }
    {
        // Another file opened: its own ranges (few rows, computed at once).
        cFile small;
        small.SetValue(0, 0, 3.0);
        small.SetValue(1, 0, 1.0);
        small.SetRowCount(1);
        ASSERT_TRUE(small.SaveAs(Path(QStringLiteral("small.zlv"))));
        const auto file = BackgroundDocument();
        file->CalcRanges();
        ASSERT_TRUE(file->Open(Path(QStringLiteral("small.zlv"))));
        EXPECT_FALSE(file->FormulaRangesPending());
        EXPECT_EQ(file->GetFormulaMax(0), 8.0);
    }
    {
        // A failed open keeps the document, and so its coming ranges.
        const auto file = BackgroundDocument();
        file->CalcRanges();
        EXPECT_FALSE(file->Open(Path(QStringLiteral("missing.zlv"))));
        EXPECT_EQ(Ranges(*file), RangesAtOnce());
    }
    // A document destroyed while its ranges are computed just ends them.
    BackgroundDocument()->CalcRanges();
}

TEST_F(BackgroundRangesTest, FewRowsAreComputedAtOnce) {
    cFile file;
    file.ComputeFormulaRangesInBackground([this] { ++readyCalls; });
    for (int row = 0; row < 1000; ++row)
        file.SetValue(0, row, row);
    file.SetRowCount(1000);
    file.CalcRanges();
    EXPECT_FALSE(file.FormulaRangesPending());
    EXPECT_EQ(file.GetItemMaxSoFar(formulaItem), 999.0 * 999.0);
    EXPECT_EQ(readyCalls, 0);
}
