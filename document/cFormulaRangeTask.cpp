/*
 * Finds the lowest and highest value of each formula over rows 0..rows-1, either in the caller
 * through ComputeFormulaRange or on a thread owned by cFormulaRangeTask. The constructor starts
 * the thread at once, and Run appends one range per source in their order. done_ is set and
 * finished is called only when no cancel was seen. The thread holds datas and formulas by
 * reference, so both must outlive the task.
 */
#include "document/cFormulaRangeTask.h"

#include "document/cDocumentFormulas.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows between two looks at the cancel flag: a cancelled task ends within a
// millisecond or two.
constexpr int RowsPerCancelCheck = 1 << 16;

} // namespace

// Not (v >= minimum) also takes a value that is not a number; such a limit
// ends up as 0.
FormulaRange ComputeFormulaRange(const cDocumentFormulas& formulas, const cDatas& datas, int slot,
                                 int rows, const std::atomic<bool>* cancelled) {
    FormulaRange range{slot, 0.0, 0.0};
    if (formulas.AlwaysZero(slot)) // an empty text: every row is 0
        return range;
    double minimum = 0.0;
    double maximum = 0.0;
    // The cancel flag is read once per block of RowsPerCancelCheck rows, so a cancel leaves the
    // range of the rows already evaluated.
    for (int first = 0; first < rows; first += RowsPerCancelCheck) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        const int end = std::min(rows, first + RowsPerCancelCheck);
        for (int row = first; row < end; ++row) {
            const double value = formulas.Evaluate(datas, slot, row);
            if (!(value >= minimum))
                minimum = value;
            if (value > maximum)
                maximum = value;
        }
    }
    range.minimum = std::isnan(minimum) ? 0.0 : minimum;
    range.maximum = std::isnan(maximum) ? 0.0 : maximum;
    return range;
}

cFormulaRangeTask::cFormulaRangeTask(const cDatas& datas, const cDocumentFormulas& formulas,
                                     std::vector<int> sources, int rows,
                                     std::function<void()> finished)
    : sources_(std::move(sources)) {
    ranges_.reserve(sources_.size());
    // Started in the body, after every member is built, so Run never sees an unbuilt vector or
    // flag.
    thread_ = std::thread([this, &datas, &formulas, rows, finished = std::move(finished)] {
        Run(datas, formulas, rows, finished);
    });
}

cFormulaRangeTask::~cFormulaRangeTask() {
    cancelled_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

void cFormulaRangeTask::Run(const cDatas& datas, const cDocumentFormulas& formulas, int rows,
                            const std::function<void()>& finished) {
    for (int source : sources_) {
        ranges_.push_back(ComputeFormulaRange(formulas, datas, source, rows, &cancelled_));
        // After a cancel, the last range may be partial, done_ stays false and finished is never
        // called.
        if (cancelled_.load(std::memory_order_relaxed))
            return;
    }
    // Release pairs with the acquire in Done, so whoever reads true also sees every range in
    // ranges_.
    done_.store(true, std::memory_order_release);
    if (finished)
        finished();
}

const std::vector<FormulaRange>& cFormulaRangeTask::Wait() {
    if (thread_.joinable())
        thread_.join();
    return ranges_;
}
