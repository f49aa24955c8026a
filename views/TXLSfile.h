// The small spreadsheet writer of the table export: a beginning-of-file and a
// dimensions record, then number and text cells in the order they are added.
#pragma once

#include "views/TDispatcher.h"

#include <QString>

class TXLSfile {
public:
    // A cell address is 16 bits: rows and columns 1..MaxAddress.
    static constexpr int MaxAddress = 65536;

    TXLSfile() { Clear(); }

    QString FileName;

    // Drops all records and adds a new beginning-of-file and dimensions record.
    void Clear();
    // Append a cell; column and row count from 1. False (and nothing added)
    // when the address does not fit into 16 bits.
    bool AddNumber(int column, int row, double value, int attributes = 0);
    bool AddText(int column, int row, const QString& text, int attributes = 0);
    // Creates (or replaces) FileName with all records and the end-of-file
    // record. False when the file cannot be written.
    bool Write() const;

    const TDispatcher& Dispatcher() const { return dispatcher_; }

private:
    static bool Fits(int column, int row);
    TDispatcher dispatcher_;
};
