// The settings dialogs that all main windows share. Each entry is filled in
// once at program start by the unit that builds the dialog; a main window
// calls the entry with itself and its document. An empty entry makes the
// command do nothing (the about box falls back to a plain message box).
#pragma once

#include <QPoint>

#include <functional>

class TMainForm;
class cFile;

struct cSharedDialogs {
    // Item dialog for one item, its top-left corner at a screen position;
    // modal. Returns true when it was shown (false while it is already open).
    std::function<bool(TMainForm& window, cFile& document, int item, QPoint screenPos)>
        ItemSettings;
    // Graph settings dialog, modal.
    std::function<void(TMainForm& window, cFile& document)> GraphSettings;
    // Formulas dialog, modal.
    std::function<void(TMainForm& window, cFile& document)> Formulas;
    // Description / note dialog, not modal.
    std::function<void(TMainForm& window, cFile& document)> FileDescription;
    // About box, modal.
    std::function<void(TMainForm& window)> About;
    // Export dialog for the window's table and graph (TMainForm::Table(),
    // Graph(), TableGrid(), GraphPaintBox()), modal.
    std::function<void(TMainForm& window)> Export;
    // Thermocouple calculator on the WD page's calibration data, modal.
    std::function<void(TMainForm& window)> ThermoCalculator;
};

cSharedDialogs& SharedDialogs();
