// The document's formula store: compiles the formula texts of the settings
// with the channel names of the settings and evaluates a formula for one row
// against the document's value store.
#pragma once

#include "formulas/cFormulas.h"

#include <QString>

class cDatas;

class cDocumentFormulas {
public:
    // Compiles text into slot 0..63, channels referred to by the names of
    // channels 0..VisibleChannels-1 of the settings. False on a syntax error
    // or a bad slot.
    bool Compile(int slot, const QString& text);
    // Value of slot at row; 0.0 for an undefined result or a bad slot.
    double Evaluate(const cDatas& datas, int slot, int row) const {
        return formulas_.Evaluate(datas, slot, row);
    }
    // True when the slot yields 0.0 for every row: an empty program, or one
    // whose last compilation failed.
    bool AlwaysZero(int slot) const { return formulas_.InstructionCount(slot) == 0; }

private:
    cFormulas formulas_;
};
