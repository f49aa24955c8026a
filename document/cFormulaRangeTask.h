// The ranges of formulas over the rows of a document, computed on a thread of
// their own so that a large recording can be shown before they are known.
//
// The thread only reads the value store and the compiled formulas; the
// document keeps both unchanged while a task runs (it waits for the task
// before it changes them, and cancels it before it replaces them).
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class cDatas;
class cDocumentFormulas;

// Range of one formula over rows 0..rows-1, starting from 0.0 so that it
// always includes 0. A value that is not a number gives a limit of 0.
struct FormulaRange {
    int slot = 0;
    double minimum = 0.0;
    double maximum = 0.0;
};

// Computes the range of a formula; stops early (with an unfinished range)
// once *cancelled is set.
FormulaRange ComputeFormulaRange(const cDocumentFormulas& formulas, const cDatas& datas, int slot,
                                 int rows, const std::atomic<bool>* cancelled = nullptr);

class cFormulaRangeTask {
public:
    // Starts computing the ranges of the formulas `sources` over rows 0..rows-1. finished
    // runs on the task's thread once all are computed, not after Cancel.
    cFormulaRangeTask(const cDatas& datas, const cDocumentFormulas& formulas,
                      std::vector<int> sources, int rows, std::function<void()> finished);
    // Cancels and waits for the thread.
    ~cFormulaRangeTask();
    cFormulaRangeTask(const cFormulaRangeTask&) = delete;
    cFormulaRangeTask& operator=(const cFormulaRangeTask&) = delete;

    // Waits until all ranges are computed; one per source, in their order.
    const std::vector<FormulaRange>& Wait();
    // True once the ranges are computed (Wait then returns at once).
    bool Done() const { return done_.load(std::memory_order_acquire); }

private:
    void Run(const cDatas& datas, const cDocumentFormulas& formulas, int rows,
             const std::function<void()>& finished);

    std::vector<int> sources_;
    std::vector<FormulaRange> ranges_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};
