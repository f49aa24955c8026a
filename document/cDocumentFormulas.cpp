#include "document/cDocumentFormulas.h"

#include "common/base/cDatas.h"

cDocumentFormulas::cDocumentFormulas() = default;
cDocumentFormulas::~cDocumentFormulas() = default;

bool cDocumentFormulas::Compile(int slot, const QString& text) {
    (void)text;
    return slot >= 0 && slot < 64;
}

double cDocumentFormulas::Evaluate(const cDatas& datas, int slot, int row) const {
    (void)datas;
    (void)slot;
    (void)row;
    return 0.0;
}
