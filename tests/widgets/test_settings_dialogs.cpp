// The shared settings dialogs as a user meets them: what the item dialog
// stores for each source entry, the graph settings' auto ranges, digits and
// red non-numbers, the formulas grid's OK rule, the description dialog and
// the about box. The dialogs are prepared and their OK handlers called
// directly, never run modally.
#include "app/TAboutForm.h"
#include "app/TFileDescForm.h"
#include "app/TFormulasForm.h"
#include "app/TGraphSettingsForm.h"
#include "app/TItemSettingsForm.h"
#include "views/widgets/UmRefresh.h"
#include "app/cSettingsDialogs.h"
#include "app/cSharedDialogs.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"

#include "TestSettings.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour every item is given before a dialog opens; the checks expect it back after OK for
// every entry except the empty one.
constexpr std::uint32_t Red = 0x0000FF;
// The width every item is given before a dialog opens; every case, including the empty entry,
// expects it unchanged after OK.
constexpr int KeptWidth = 203;

// Counts the refresh messages a window receives.
class RefreshCounter : public QWidget {
public:
    // The number of UM_REFRESH events delivered so far. The graph settings test reads it after
    // flushing posted events.
    int refreshes = 0;

protected:
    // Counts refresh events, then passes every event on to QWidget so that normal handling still
    // happens.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Type(UM_REFRESH))
            ++refreshes;
        return QWidget::event(event);
    }
};

// Each test gets its own settings in a temporary directory and a fresh empty document. Settings
// are changed directly on the installed object, before a dialog is prepared.
class SettingsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The assertion stops the test before any settings are installed in a directory that could
        // not be made.
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        // Language 1 gives the English captions that the description test expects. The item dialog
        // test switches to 0 for the German ones.
        settings_->Language = 1;
        // Eight channels and eight formulas are visible, so the item source combo lists 1 + 8 + 8
        // entries. Channels and formulas are named Chan0..Chan7 and Form0..Form7, and formula i
        // has the text M1+i.
        settings_->VisibleChannels = 8;
        settings_->VisibleFormulas = 8;
        settings_->VisibleColumns = 16;
        for (int i = 0; i < 8; ++i) {
            settings_->ChannelNames[size_t(i)] = QStringLiteral("Chan%1").arg(i);
            settings_->FormulaNames[size_t(i)] = QStringLiteral("Form%1").arg(i);
            settings_->FormulaTexts[size_t(i)] = QStringLiteral("M1+%1").arg(i);
        }
        // A new document per test, so items and axis values never carry over between tests.
        document_ = std::make_unique<cFile>();
    }
    void TearDown() override {
        // The document is released while the test settings are still installed; the settings are
        // removed after it.
        document_.reset();
        SetSettings(nullptr);
    }

    // Rows with channel 0 running 10..19 and channel 1 running -5..4.
    void FillRows() {
        // Ten rows, with times rising from the same start.
        for (int row = 0; row < 10; ++row) {
            document_->SetTime(row, 45000.0 + row / 1440.0);
            document_->SetValue(0, row, 10.0 + row);
            document_->SetValue(1, row, -5.0 + row);
        }
        // The row count is set after the values, and the ranges are calculated last. The auto
        // range button relies on these ranges: -5 and 19 for the two channels together.
        document_->SetRowCount(10);
        document_->CalcRanges();
    }
    // Rewrites every item with its own fields but invisible. The auto range then finds no visible
    // item on any axis.
    void HideAllItems() {
        for (int item = 0; item < cFile::ItemCount; ++item) {
            const ItemDesc desc = document_->GetItem(item);
            document_->SetItem(item, desc.ItemKind, desc.Source, desc.Colour, desc.Digits, false,
                               desc.Axis, desc.Title, desc.Width);
        }
    }

    // Finds a child by object name. When it is missing, the failure names it, and the null pointer
    // is still returned.
    template <typename T> static T* Child(QWidget& parent, const char* name) {
        T* child = parent.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> document_;
};

// ---- Item dialog ----

TEST_F(SettingsDialogsTest, ItemSourceEntriesStoreChannelFormulaOrNothing) {
    // entry is the source combo index. Index 0 is the unused entry, 1..8 are channels 0..7, and
    // 9..16 are formulas 0..7. For example, entry 10 is formula 1, which shows the text M1+1.
    struct Case {
        int entry;
        int kind;
        int source;
        bool formulaShown;
        QString formulaText;
    };
    const Case cases[] = {
        {0, ItemEmpty, 0, false, QString()},
        {1, ItemChannel, 0, false, QString()},
        {8, ItemChannel, 7, false, QString()},
        {9, ItemFormula, 0, true, QStringLiteral("M1+0")},
        {10, ItemFormula, 1, true, QStringLiteral("M1+1")},
        {16, ItemFormula, 7, true, QStringLiteral("M1+7")},
    };
    // One form serves all cases. Prepare is called again for each case.
    TItemSettingsForm form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Item 3 is reset before each case, so every case starts from the same channel descriptor.
        document_->SetItem(3, ItemChannel, 2, Red, 4, true, 2, QStringLiteral("Before"), KeptWidth);
        form.Prepare(*document_, 3);
        Child<QComboBox>(form, "mSourceComboBox")->setCurrentIndex(c.entry);
        QLineEdit* formula = Child<QLineEdit>(form, "mCurrentFormulaEdit");
        // isHidden is checked rather than isVisible, because the form is never shown.
        EXPECT_EQ(!formula->isHidden(), c.formulaShown);
        if (c.formulaShown) {
            EXPECT_EQ(formula->text(), c.formulaText);
        }
        // A new name is typed in every case. The empty entry ignores it and clears the title
        // instead.
        Child<QLineEdit>(form, "mNameEdit")->setText(QStringLiteral("After"));
        // The OK handler is called directly instead of running the dialog.
        form.mOkButtonClick();

        const ItemDesc& item = document_->GetItem(3);
        EXPECT_EQ(item.ItemKind, c.kind);
        EXPECT_EQ(item.Source, c.source);
        EXPECT_EQ(item.Width, KeptWidth);
        // Choosing the unused entry clears every field except the width.
        if (c.kind == ItemEmpty) {
            EXPECT_TRUE(item.Title.isEmpty());
            EXPECT_EQ(item.Colour, 0u);
            EXPECT_EQ(item.Digits, 0);
            EXPECT_EQ(item.Axis, 0);
            EXPECT_EQ(item.Visible, 0);
        } else {
            EXPECT_EQ(item.Title, QStringLiteral("After"));
            EXPECT_EQ(item.Colour, Red);
            EXPECT_EQ(item.Digits, 4);
            EXPECT_EQ(item.Axis, 2);
            EXPECT_EQ(item.Visible, 1);
        }
    }
}

TEST_F(SettingsDialogsTest, ItemDialogShowsTheDescriptorAndFollowsTheLanguage) {
    // German is set before Prepare, so the caption and combo texts come out in German.
    settings_->Language = 0;
    document_->SetItem(5, ItemFormula, 2, Red, 3, false, 1, QStringLiteral("Dew"), KeptWidth);
    TItemSettingsForm form;
    form.Prepare(*document_, 5);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Revode - Einstellungen"));
    QComboBox* source = Child<QComboBox>(form, "mSourceComboBox");
    // One unused entry, eight channels and eight formulas.
    ASSERT_EQ(source->count(), 1 + 8 + 8);
    EXPECT_EQ(source->itemText(0), QStringLiteral("Unbelegt"));
    EXPECT_EQ(source->itemText(1), QStringLiteral("Chan0"));
    EXPECT_EQ(source->itemText(9), QStringLiteral("Form0"));
    // Formula 2 maps to index 1 + 8 + 2 = 11.
    EXPECT_EQ(source->currentIndex(), 8 + 2 + 1);
    EXPECT_FALSE(Child<QLineEdit>(form, "mCurrentFormulaEdit")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(form, "mCurrentFormulaEdit")->text(), QStringLiteral("M1+2"));
    // Axis 1 is shown as the combo entry for Y2.
    EXPECT_EQ(Child<QComboBox>(form, "mAxisComboBox")->currentText(),
              QStringLiteral("Y2-Achse (links)"));
    EXPECT_EQ(Child<QSpinBox>(form, "mNumDigitsEdit")->value(), 3);
    EXPECT_EQ(form.ShapeColour(), Red);

    // A channel beyond the listed ones selects nothing, and OK changes nothing.
    document_->SetItem(6, ItemChannel, 20, Red, 1, true, 0, QStringLiteral("Far"), KeptWidth);
    // Channel 20 lies beyond the eight listed channels, so no combo entry matches and the index is
    // -1. OK then leaves the item unchanged.
    form.Prepare(*document_, 6);
    EXPECT_EQ(source->currentIndex(), -1);
    form.mOkButtonClick();
    EXPECT_EQ(document_->GetItem(6).ItemKind, ItemChannel);
    EXPECT_EQ(document_->GetItem(6).Source, 20);
    EXPECT_EQ(document_->GetItem(6).Title, QStringLiteral("Far"));
}

TEST_F(SettingsDialogsTest, ModalItemDialogStoresOnOkAndRefusesASecondOpening) {
    // The dialogs come from the set owned by cSettingsDialogs, which is the set that Execute runs
    // modally.
    cSettingsDialogs dialogs;
    TItemSettingsForm& form = dialogs.ItemSettings();
    document_->SetItem(2, ItemChannel, 1, Red, 2, true, 1, QStringLiteral("X"), KeptWidth);
    // nested starts as true, so the later check proves that the second Execute returned false.
    bool nested = true;
    // Runs inside the dialog's own event loop, then closes it with OK.
    QTimer::singleShot(0, &form, [&] {
        nested = form.Execute(*document_, 4, QPoint());
        Child<QComboBox>(form, "mSourceComboBox")->setCurrentIndex(TItemSettingsForm::UnusedEntry);
        Child<QPushButton>(form, "mOkButton")->click();
    });
    // The outer Execute returns true once OK closes the dialog. Item 2 is then empty but keeps its
    // width.
    EXPECT_TRUE(form.Execute(*document_, 2, QPoint(40, 50)));
    EXPECT_FALSE(nested);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(document_->GetItem(2).ItemKind, ItemEmpty);
    EXPECT_EQ(document_->GetItem(2).Width, KeptWidth);
}

// ---- Graph settings dialog ----

TEST_F(SettingsDialogsTest, AutoRangeUsesOnlyVisibleItemsPerAxis) {
    FillRows();
    // Each axis has its own number of digits, so the zero that auto range fills in is formatted
    // differently per axis.
    const int digits[] = {2, 1, 0, 3};
    for (int axis = 0; axis < 4; ++axis) {
        document_->SetAxisDigits(axis, digits[axis]);
        // -99 and 99 are stored first, so the later check can show that auto range does not write
        // to the document.
        document_->SetAxisMin(axis, -99);
        document_->SetAxisMax(axis, 99);
    }
    HideAllItems();
    TGraphSettingsForm form;
    // No window is given, so there is no window to refresh.
    form.Prepare(nullptr, *document_);
    // With no visible items, every axis gets 0, formatted with that axis's digits.
    form.mAutoButtonClick();
    const char* const zeros[] = {"0.00", "0.0", "0", "0.000"};
    for (int axis = 0; axis < 4; ++axis) {
        const QString prefix = QStringLiteral("mY%1").arg(axis + 1);
        for (const char* which : {"MinEdit", "MaxEdit"})
            EXPECT_EQ(form.findChild<QLineEdit*>(prefix + QLatin1String(which))->text(),
                      QLatin1String(zeros[axis]))
                << axis << which;
    }
    // Nothing is stored before OK.
    EXPECT_EQ(document_->GetAxisMin(0), -99);

    // Two visible channels on Y3, one invisible on Y1.
    document_->SetItem(0, ItemChannel, 0, 0, 1, true, 2);
    // Items 0 and 1 are visible on axis 2 (Y3). Item 2 shows channel 0 on axis 0 (Y1) but is
    // invisible.
    document_->SetItem(1, ItemChannel, 1, 0, 1, true, 2);
    document_->SetItem(2, ItemChannel, 0, 0, 1, false, 0);
    // Y3 spans channel 1's minimum (-5) to channel 0's maximum (19), with zero digits. Y1 stays at
    // zero because its only item is invisible.
    form.mAutoButtonClick();
    EXPECT_EQ(Child<QLineEdit>(form, "mY3MinEdit")->text(), QStringLiteral("-5"));
    EXPECT_EQ(Child<QLineEdit>(form, "mY3MaxEdit")->text(), QStringLiteral("19"));
    EXPECT_EQ(Child<QLineEdit>(form, "mY1MaxEdit")->text(), QStringLiteral("0.00"));
}

TEST_F(SettingsDialogsTest, DigitsReformatTheirAxisAndClearOnlyItsNonNumbers) {
    // Y1 and Y2 each start with one digit.
    document_->SetAxisDigits(0, 1);
    document_->SetAxisMin(0, 1.25);
    document_->SetAxisMax(0, 30);
    document_->SetAxisDigits(1, 1);
    document_->SetAxisMin(1, 0);
    document_->SetAxisMax(1, 7);
    TGraphSettingsForm form;
    form.Prepare(nullptr, *document_);
    // 1.25 shown with one digit reads 1.3.
    EXPECT_EQ(Child<QLineEdit>(form, "mY1MinEdit")->text(), QStringLiteral("1.3"));
    // Non-numbers are typed into Y1's maximum and Y2's maximum.
    Child<QLineEdit>(form, "mY1MaxEdit")->setText(QStringLiteral("abc"));
    Child<QLineEdit>(form, "mY2MaxEdit")->setText(QStringLiteral("xyz"));

    // Raising Y1 to three digits reformats the shown "1.3" as "1.300" rather than the stored 1.25
    // as "1.250". It also empties Y1's non-number, while Y2's fields keep their text.
    Child<QSpinBox>(form, "mY1DigitsEdit")->setValue(3);
    EXPECT_EQ(Child<QLineEdit>(form, "mY1MinEdit")->text(), QStringLiteral("1.300"));
    EXPECT_EQ(Child<QLineEdit>(form, "mY1MaxEdit")->text(), QString());
    EXPECT_EQ(Child<QLineEdit>(form, "mY2MaxEdit")->text(), QStringLiteral("xyz"));
    EXPECT_EQ(Child<QLineEdit>(form, "mY2MinEdit")->text(), QStringLiteral("0.0"));
}

TEST_F(SettingsDialogsTest, NonNumbersTurnRedBlockOkAndStopTheStoring) {
    // Serves as the dialog's window, so the refresh that OK posts can be counted.
    RefreshCounter window;
    TGraphSettingsForm form;
    form.Prepare(&window, *document_);
    QPushButton* ok = Child<QPushButton>(form, "mOkButton");
    QLineEdit* y2Max = Child<QLineEdit>(form, "mY2MaxEdit");
    QLineEdit* y4Min = Child<QLineEdit>(form, "mY4MinEdit");
    // The default axis values are all numbers, so OK starts enabled.
    EXPECT_TRUE(ok->isEnabled());

    // Neither "1x" nor a lone "-" counts as a number.
    y2Max->setText(QStringLiteral("1x"));
    y4Min->setText(QStringLiteral("-"));
    EXPECT_EQ(y2Max->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(ok->isEnabled());
    y2Max->setText(QStringLiteral("12.5"));
    // Once Y2's maximum is a number again, it turns black, but OK stays disabled.
    EXPECT_EQ(y2Max->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_FALSE(ok->isEnabled()) << "Y4's minimum is still no number";

    // OK at this moment stores the digits and the first three minima, then
    // stops at Y4's minimum and stays open.
    Child<QSpinBox>(form, "mY1DigitsEdit")->setValue(4);
    // These changes come before and after the point where storing stops, so the checks below show
    // how far OK got.
    Child<QLineEdit>(form, "mY3MinEdit")->setText(QStringLiteral("-7"));
    Child<QLineEdit>(form, "mY1NameEdit")->setText(QStringLiteral("Temperature"));
    // The failed OK stored the Y1 digits and Y3's minimum. It did not store Y2's maximum or Y1's
    // name.
    EXPECT_FALSE(form.mOkButtonClick());
    EXPECT_EQ(document_->GetAxisDigits(0), 4);
    EXPECT_EQ(document_->GetAxisMin(2), -7.0);
    EXPECT_NE(document_->GetAxisMax(1), 12.5);
    EXPECT_NE(document_->GetAxisName(0), QStringLiteral("Temperature"));
    // Posted events are delivered first, so the count is final. A failed OK posts no refresh.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.refreshes, 0);

    // With every field a number, OK is enabled again.
    y4Min->setText(QStringLiteral("2"));
    EXPECT_TRUE(ok->isEnabled());
    // The date-time format index and the tick count are stored in the application settings, not in
    // the document.
    Child<QComboBox>(form, "mGraphDateTimeCombo")->setCurrentIndex(5);
    Child<QSpinBox>(form, "mXDivisorsEdit")->setValue(24);
    EXPECT_TRUE(form.mOkButtonClick());
    EXPECT_EQ(document_->GetAxisMax(1), 12.5);
    EXPECT_EQ(document_->GetAxisMin(3), 2.0);
    EXPECT_EQ(document_->GetAxisName(0), QStringLiteral("Temperature"));
    EXPECT_EQ(settings_->GraphDateTimeFormat, 5);
    EXPECT_EQ(settings_->VisibleTicks, 24);
    // A successful OK posts exactly one refresh to its window.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.refreshes, 1);
}

// ---- Formulas dialog ----

TEST_F(SettingsDialogsTest, OkFollowsWhetherAllFormulasCompile) {
    TFormulasForm form;
    form.Prepare(*document_);
    QTableWidget* grid = form.Grid();
    // One row per visible formula.
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->item(2, TFormulasForm::NameColumn)->text(), QStringLiteral("Form2"));
    EXPECT_EQ(grid->item(2, TFormulasForm::TextColumn)->text(), QStringLiteral("M1+2"));
    EXPECT_TRUE(form.OkEnabled());

    // "M1*2." does not compile, so OK is disabled, yet the text is written to the settings at
    // once.
    grid->item(2, TFormulasForm::TextColumn)->setText(QStringLiteral("M1*2."));
    EXPECT_FALSE(form.OkEnabled());
    EXPECT_EQ(settings_->FormulaTexts[2], QStringLiteral("M1*2.")) << "stored all the same";
    grid->item(2, TFormulasForm::TextColumn)->setText(QStringLiteral("M1*(2+M2)"));
    EXPECT_TRUE(form.OkEnabled());
    EXPECT_EQ(settings_->FormulaTexts[2], QStringLiteral("M1*(2+M2)"));

    // Name edits are also written to the settings as soon as they are made.
    grid->item(4, TFormulasForm::NameColumn)->setText(QStringLiteral("Dew2"));
    EXPECT_EQ(settings_->FormulaNames[4], QStringLiteral("Dew2"));
}

TEST_F(SettingsDialogsTest, FormulaNameMask) {
    // The cases show valid names of one to twelve letters or digits. Empty names, names of
    // thirteen characters, and names with a space, an underscore or a hyphen are refused.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"A", true},    {"Dew12", true},          {"abcdefghijkl", true},
                 {"", false},    {"abcdefghijklm", false}, {"dew point", false},
                 {"T_1", false}, {"Temp-2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TFormulasForm::ValidName(QString::fromUtf8(c.name)), c.valid) << c.name;
    // A non-ASCII letter is accepted.
    EXPECT_TRUE(TFormulasForm::ValidName(QStringLiteral("Wärme")));
}

// ---- Description dialog and about box ----

TEST_F(SettingsDialogsTest, DescriptionDialogEditsTheOpeningWindowsDocument) {
    document_->SetDescription(QStringLiteral("Cellar"));
    // The document keeps CR LF line ends. The memo shows plain newlines, and OK writes CR LF back.
    document_->SetComment(QStringLiteral("line 1\r\nline 2"));
    // The window is held so that the test can destroy it while the dialog is still prepared.
    auto window = std::make_unique<QWidget>();
    TFileDescForm form;
    form.Prepare(window.get(), *document_);
    EXPECT_EQ(form.Description()->text(), QStringLiteral("Cellar"));
    EXPECT_EQ(form.Comment()->toPlainText(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Revode File description / note"));

    form.Comment()->setPlainText(QStringLiteral("new\nnote"));
    form.Description()->setText(QStringLiteral("Attic"));
    form.mOkButtonClick();
    EXPECT_EQ(document_->GetComment(), QStringLiteral("new\r\nnote"));
    EXPECT_EQ(document_->GetDescription(), QStringLiteral("Attic"));

    // Once its window is gone the dialog no longer touches the document.
    form.Prepare(window.get(), *document_);
    form.Description()->setText(QStringLiteral("Garage"));
    // The window is destroyed before OK, so the description stays at "Attic".
    window.reset();
    form.mOkButtonClick();
    EXPECT_EQ(document_->GetDescription(), QStringLiteral("Attic"));

    // The memo holds no more than the document keeps, line ends counted twice.
    form.Comment()->setPlainText(QString(600, QLatin1Char('a')) + QLatin1Char('\n') +
                                 QString(600, QLatin1Char('b')));
    // 1201 characters are typed, and the memo keeps one fewer than MaxCommentLength, because its
    // newline counts as two characters in the document.
    EXPECT_EQ(form.Comment()->toPlainText().size(), TFileDescForm::MaxCommentLength - 1);
}

TEST_F(SettingsDialogsTest, AboutBoxShowsTheVersionAndMailsSupport) {
    TAboutForm form;
    // The version label shows VersionText, which has more than just its "V. " prefix.
    EXPECT_EQ(Child<QLabel>(form, "mVersionLabel")->text(), TAboutForm::VersionText());
    EXPECT_TRUE(TAboutForm::VersionText().startsWith(QStringLiteral("V. ")));
    EXPECT_GT(TAboutForm::VersionText().size(), 3);
    // The support link is a mailto URL with the support address as its path and a fixed subject.
    const QUrl mail = TAboutForm::MailUrl();
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QLatin1String(TAboutForm::SupportAddress));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Data logger software"));

    form.show();
    QLabel* version = Child<QLabel>(form, "mVersionLabel");
    // A left-button release on the version label closes the box as accepted. The global position
    // is mapped from the label.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2),
                        version->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(version, &release);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogsTest, DialogsAreSharedWhileTheirOwnerLives) {
    {
        cSettingsDialogs dialogs;
        const cSharedDialogs& shared = SharedDialogs();
        EXPECT_TRUE(shared.ItemSettings && shared.GraphSettings && shared.Formulas &&
                    shared.FileDescription && shared.About && shared.ThermoCalculator);
    }
    EXPECT_FALSE(SharedDialogs().ItemSettings);
    EXPECT_FALSE(SharedDialogs().About);
}

} // namespace
