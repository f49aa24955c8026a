// The document's formula store: compiles the formula texts of the settings and
// evaluates a formula for one row against the document's value store.
#pragma once

#include <QString>

class cDatas;

class cDocumentFormulas {
public:
    cDocumentFormulas();
    ~cDocumentFormulas();
    cDocumentFormulas(const cDocumentFormulas&) = delete;
    cDocumentFormulas& operator=(const cDocumentFormulas&) = delete;

    // Compiles text into slot 0..63; false on a syntax error or a bad slot.
    bool Compile(int slot, const QString& text);
    // Value of slot at row; 0.0 for an undefined result or a bad slot.
    double Evaluate(const cDatas& datas, int slot, int row) const;
};
