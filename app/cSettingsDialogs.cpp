/*
 * Builds each shared dialog once and connects it to the main windows through the SharedDialogs()
 * entries. Each entry is a lambda that captures this and forwards to the owned dialog. The
 * destructor resets the entries, so none is left referring to destroyed dialogs.
 */
#include "app/cSettingsDialogs.h"

#include "app/TAboutForm.h"
#include "app/TFileDescForm.h"
#include "app/TFormulasForm.h"
#include "app/TGraphSettingsForm.h"
#include "app/TItemSettingsForm.h"
#include "app/TMainForm.h"
#include "app/TTThermoCalc.h"
#include "app/TToleranceForm.h"
#include "app/cSharedDialogs.h"

cSettingsDialogs::cSettingsDialogs()
    : item_(std::make_unique<TItemSettingsForm>()), tolerance_(std::make_unique<TToleranceForm>()),
      graph_(std::make_unique<TGraphSettingsForm>()), formulas_(std::make_unique<TFormulasForm>()),
      fileDesc_(std::make_unique<TFileDescForm>()), about_(std::make_unique<TAboutForm>()),
      thermoCalc_(std::make_unique<TTThermoCalc>()) {
    // tolerance_ is declared before graph_, so it is destroyed after it and outlives the pointer
    // handed over here.
    graph_->SetToleranceForm(tolerance_.get());
    cSharedDialogs& shared = SharedDialogs();
    shared.ItemSettings = [this](TMainForm&, cFile& document, int item, QPoint screenPos) {
        return item_->Execute(document, item, screenPos);
    };
    shared.GraphSettings = [this](TMainForm& window, cFile& document) {
        graph_->Execute(&window, document);
    };
    shared.Formulas = [this](TMainForm&, cFile& document) { formulas_->Execute(document); };
    shared.FileDescription = [this](TMainForm& window, cFile& document) {
        fileDesc_->Execute(&window, document);
    };
    shared.About = [this](TMainForm&) { about_->exec(); };
    shared.ThermoCalculator = [this](TMainForm&) {
        // exec is skipped while the calculator is already visible, so a second command does not
        // start it again.
        if (!thermoCalc_->isVisible())
            thermoCalc_->exec();
    };
}

cSettingsDialogs::~cSettingsDialogs() {
    // Assigning an empty set drops every lambda that captures this before the members are
    // destroyed.
    SharedDialogs() = cSharedDialogs();
}
