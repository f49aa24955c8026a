// Owner of the settings dialogs that all main windows share. The program
// creates one after the application object and before the first window; it
// builds every dialog once, hidden, and enters them in SharedDialogs(). Its
// destruction clears those entries again.
#pragma once

#include <memory>

class TAboutForm;
class TFileDescForm;
class TFormulasForm;
class TGraphSettingsForm;
class TItemSettingsForm;
class TTThermoCalc;
class TToleranceForm;

class cSettingsDialogs {
public:
    cSettingsDialogs();
    ~cSettingsDialogs();
    cSettingsDialogs(const cSettingsDialogs&) = delete;
    cSettingsDialogs& operator=(const cSettingsDialogs&) = delete;

    TItemSettingsForm& ItemSettings() { return *item_; }
    TGraphSettingsForm& GraphSettings() { return *graph_; }
    TToleranceForm& Tolerance() { return *tolerance_; }
    TFormulasForm& Formulas() { return *formulas_; }
    TFileDescForm& FileDescription() { return *fileDesc_; }
    TAboutForm& About() { return *about_; }
    TTThermoCalc& ThermoCalc() { return *thermoCalc_; }

private:
    std::unique_ptr<TItemSettingsForm> item_;
    std::unique_ptr<TToleranceForm> tolerance_;
    std::unique_ptr<TGraphSettingsForm> graph_;
    std::unique_ptr<TFormulasForm> formulas_;
    std::unique_ptr<TFileDescForm> fileDesc_;
    std::unique_ptr<TAboutForm> about_;
    std::unique_ptr<TTThermoCalc> thermoCalc_;
};
