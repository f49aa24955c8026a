// Keyboard mnemonics: in every window and on every page, in German, English
// and Polish, no two controls shown together answer to the same Alt+letter,
// and no control takes the Alt+letter of a window command (Qt would then
// treat the key as ambiguous and do nothing). Each menu is checked on its
// own, as its entries are shown together.
#include "app/TAboutForm.h"
#include "app/TFileDescForm.h"
#include "app/TFormulasForm.h"
#include "app/TGraphSettingsForm.h"
#include "app/TItemSettingsForm.h"
#include "app/TMainForm.h"
#include "app/TTThermoCalc.h"
#include "app/TToleranceForm.h"
#include "app/cSettingsDialogs.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "settings/LString.h"
#include "settings/cAppSettings.h"
#include "views/widgets/TExportForm.h"

#include "TestSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The controls of one group (a window state or a menu) by the key they answer to.
using KeyOwners = std::map<QString, QStringList>;

QString KeyText(const QKeySequence& key) {
    return key.toString(QKeySequence::PortableText);
}

// An Alt+letter key, the only kind a mnemonic gives.
bool IsAltLetter(const QKeySequence& key) {
    return key.count() == 1 && KeyText(key).startsWith(QLatin1String("Alt+")) &&
           KeyText(key).size() == 5;
}

void Add(KeyOwners& owners, const QKeySequence& key, const QString& owner) {
    if (IsAltLetter(key))
        owners[KeyText(key)] << owner;
}

QString Name(const QObject* object, const QString& text) {
    return object->objectName() + QLatin1Char('"') + text + QLatin1Char('"');
}

// Everything shown in `window` as it stands: buttons, labels with a buddy,
// group boxes, every tab of a shown tab bar, and the window's commands.
KeyOwners ShownKeys(QWidget* window) {
    KeyOwners owners;
    for (QAction* action : window->actions())
        if (action->isVisible())
            Add(owners, action->shortcut(), Name(action, action->text()));
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            Add(owners, button->shortcut(), Name(button, button->text()));
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            Add(owners, QKeySequence::mnemonic(label->text()), Name(label, label->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            Add(owners, QKeySequence::mnemonic(group->title()), Name(group, group->title()));
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                Add(owners, QKeySequence::mnemonic(tabs->tabText(i)), Name(tabs, tabs->tabText(i)));
    }
    return owners;
}

QStringList Clashes(const KeyOwners& owners, const QString& where) {
    QStringList clashes;
    for (const auto& [key, names] : owners)
        if (names.size() > 1)
            clashes << where + QStringLiteral(": ") + key + QStringLiteral(" ") + names.join(", ");
    return clashes;
}

// Makes the page of `tabs` visible in its window: every tab widget around
// it shows the page that holds it.
void Reveal(QTabWidget* tabs) {
    for (QWidget* inner = tabs; inner; inner = inner->parentWidget()) {
        auto* outer = qobject_cast<QTabWidget*>(
            inner->parentWidget() ? inner->parentWidget()->parentWidget() : nullptr);
        if (outer && outer->indexOf(inner) >= 0)
            outer->setCurrentWidget(inner);
    }
}

// The window on each page of each of its tab widgets, and each menu.
QStringList WindowClashes(QWidget* window, const QString& where) {
    QApplication::processEvents();
    QStringList clashes = Clashes(ShownKeys(window), where);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        Reveal(tabs);
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            clashes << Clashes(ShownKeys(window),
                               where + QStringLiteral(" page ") + tabs->tabText(page));
        }
        tabs->setCurrentIndex(0);
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        KeyOwners owners;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                Add(owners, QKeySequence::mnemonic(action->text()), Name(action, action->text()));
        clashes << Clashes(owners, where + QStringLiteral(" menu ") + menu->objectName());
    }
    return clashes;
}

class MnemonicTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->VisibleLanguages = 7;
    }
    void TearDown() override {
        for (TMainForm* window : cWindowList::Windows())
            window->Document().Saved = true;
        SetSettings(nullptr);
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
};

TEST_F(MnemonicTest, NoTwoControlsShownTogetherShareAnAltKey) {
    cSettingsDialogs dialogs;
    TMainForm window;
    window.show();
    TExportForm exportForm(&window);
    const std::vector<std::pair<QWidget*, QString>> dialogWindows = {
        {&dialogs.ItemSettings(), "item settings"},
        {&dialogs.GraphSettings(), "graph settings"},
        {&dialogs.Tolerance(), "tolerance bands"},
        {&dialogs.Formulas(), "formulas"},
        {&dialogs.FileDescription(), "description"},
        {&dialogs.About(), "about"},
        {&dialogs.ThermoCalc(), "thermocouple calculator"},
        {&exportForm, "export"}};
    const char* const languages[] = {"German", "English", "Polish"};
    for (const int language : {LString::German, LString::English, LString::Polish}) {
        window.SetLanguage(language);
        const QString name = QString::fromLatin1(languages[language]);
        QStringList clashes = WindowClashes(&window, name + QStringLiteral(" main window"));
        for (const auto& [dialog, title] : dialogWindows) {
            dialog->show(); // the dialogs take their captions when shown
            clashes << WindowClashes(dialog, name + QLatin1Char(' ') + title);
            dialog->hide();
        }
        EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
