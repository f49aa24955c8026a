/*
 * Defines every text constant declared in Texts.h. Each is constructed from its German, English
 * and Polish wording, in that argument order, and their addresses are gathered in All so that code
 * can walk the whole set at once. Entries are grouped by the dialog, page or message family that
 * shows them, in the same groups as the header. Absent fills the Polish slot where no Polish
 * wording exists. An ampersand marks the next letter as the access key in that language, and %1
 * marks where a caller's value goes.
 */
#include "settings/Texts.h"

#include <iterator>
#include <optional>

namespace Texts {
namespace {
// A named nullopt kept local to this file by the anonymous namespace, so rows without a Polish
// wording read as Absent rather than a bare std::nullopt; that these rows compile shows LString's
// third constructor argument accepts an empty optional.
constexpr std::nullopt_t Absent = std::nullopt;
}

// Export dialog
const LString ExportClose{"&Schließen", "Cl&ose", "&Zamknij"};
const LString ExportCaption{"Export", "Export", "Wyslij"};
// Within each language the three export buttons keep distinct access keys: English o, A and S for
// Close, All and Selection; German S, l and w; Polish Z, W and y. A new button in this dialog must
// pick a letter not yet taken in each language.
const LString ExportAll{"A&lles", "&All", "&Wszystko"};
const LString ExportSelection{"Aus&wahl", "&Selection", "W&ybór"};
// Only the English wordings of this option and the next carry access keys, t and n.
const LString ExportXlsText{"Werte als Text exportieren (Excel 2003, 2007)",
                            "Export values as &text (cell format preserved) (Excel 2003,2007)",
                            "Wyslij wartosci jako tekst (Excel 2003, 2007)"};
const LString ExportXlsNumbers{"Werte als Zahlen exportieren (Excel 2000)",
                               "Export values as &numbers (Excel 2000)",
                               "Wyslij wartosci jako liczby (Excel 2003, 2007)"};
// The example in parentheses shows the effect: with text enclosed, 123,"Test",234 quotes only the
// text, and with numbers enclosed (next option) the numbers are quoted as "123","234". The escaped
// quotes are part of the displayed wording.
const LString ExportEncloseText{"Text umschließen (123,\"Test\",234)",
                                "Enclose text (e.g. 123,\"Test\",234)", "otocz tekst"};
const LString ExportEncloseNumbers{"Zahlen umschließen (\"123\",\"234\")",
                                   "Enclose numbers (e.g. \"123\",\"234\")",
                                   "Otocz liczby (np.\"123\",\"234\""};
const LString ExportEnclosingChar{"Umschließen mit", "Enclosing character", "Otocz z..."};
const LString ExportDelimiter{"Trennzeichen", "Delimiter", "Znak rozdzielajacy"};
const LString ExportDecimalSeparator{"Dezimaltrennzeichen", "Decimal separator",
                                     "Rozdzielajacy znak dziesietny"};
const LString ExportSystemDateTime{"Systemformat für Datum und Uhrzeit benutzen",
                                   "Use system date and time format",
                                   "Uzyj formatu systemowego dla daty i czasu"};
const LString ExportNoOptions{"Keine Optionen verfügbar", "No options available", "Brak opcji"};
// ExportButton ends in a space in every language, so text placed straight after it stays one space
// apart, and the ampersand before E gives it the access key E in all three.
const LString ExportButton{"&Export ", "&Export ", "&Eksportuj "};
const LString ExportAs{" als...", "as...", "jako..."};

// Shared dialog buttons and captions
const LString DialogCancel{"&Abbrechen", "&Cancel", "Przerwac"};
// DialogAbout is the plain caption; the menu command is the separate MainAbout, which adds an
// access key and an ellipsis, so the two can change independently.
const LString DialogAbout{"Über", "About", "Informacja"};
// The leading space is part of each wording, so it shows wherever the text is placed.
const LString DialogFileDesc{" Beschreibung / Notiz", " File description / note",
                             " Opis / notatka"};
// The description sits on its own line, between the first line break and a blank line, before the
// advice about saving. Every wording must keep %1, or the description has nowhere to appear. The
// literal is split across source lines and joined by the compiler, so the spaces at the split ends
// are part of the text.
const LString UnexpectedError{
    "Ein unerwarteter Fehler hat die letzte Aktion abgebrochen:\n%1\n\nDas Dokument ist noch "
    "geöffnet; speichern Sie es unter einem neuen Namen, um es zu sichern.",
    "An unexpected error stopped the last action:\n%1\n\nThe document is still open; save it "
    "under a new name to keep it safe.",
    "Nieoczekiwany blad przerwal ostatnia czynnosc:\n%1\n\nDokument jest nadal otwarty; zapisz "
    "go pod nowa nazwa, aby go zabezpieczyc."};

// Statistics: grid labels, printout and the heading line of the text copy
const LString StatMean{"Mittelwert ", "Mean ", "Wartosc srednia "};
// Each moment and spread label ends in a space that belongs to the text itself, so a value placed
// straight after a label stays apart from it; trimming the space changes every such output.
const LString StatVariance{"Varianz ", "Variance ", "Wariancja "};
// M3 and M4 read the same in all three languages, yet they remain LStrings, so they are reached
// through All and Get() like every other label.
const LString StatM3{"M3 ", "M3 ", "M3 "};
const LString StatM4{"M4 ", "M4 ", "M4 "};
const LString StatSkew{"Skew ", "Skew ", "Wspolczynnik skosnosci "};
const LString StatKurtosis{"Kurtosis ", "Kurtosis ", "Kurtoza "};
const LString StatStdDev{"Standardabweichung ", "Std. deviation ", "Odchylenie standardowe "};
const LString StatTotalVariance{"Totale Varianz ", "Total variance ", "Wariancja calkowita "};
const LString StatNorm{"Norm ", "Norm ", "Norma "};
const LString StatMin{"Min ", "Min ", "Min "};
const LString StatMax{"Max ", "Max ", "Max "};
const LString StatWeightedAvg{"Gew. Mittelwert ", "Weighted avg ", "Wartosc srednia wazona "};
// The histogram labels from here to StatPercent carry no trailing space, unlike the moment labels
// above.
const LString StatLowerLimit{"Untere Grenze", "Lower limit", "Granica dolna"};
const LString StatUpperLimit{"Obere Grenze", "Upper limit", "Granica gorna"};
const LString StatCount{"Anzahl", "Count", "Ilosc wartosci"};
const LString StatPercent{"Prozent", "Percent", "Wartosc procentowa"};
// StatPage ends in a space in German and English, so a page number placed after it stays apart.
const LString StatPage{"Seite ", "Page ", "Strona"};
// One heading line for the text copy: twelve column names joined by tabs and ended by CRLF, in the
// order of the labels from StatMean to StatWeightedAvg, so a copied table starts with one name per
// column. Adjacent literals are joined by the compiler, so the split inside the total-variance
// name relies on the space kept before the break. A new statistic needs its name added here in all
// three wordings.
const LString StatExportHeading{
    "Mittelwert\tVarianz\tM3\tM4\tSkew\tKurtosis\tStandardabweichung\tTotale "
    "Varianz\tNorm\tMin\tMax\tGew. Mittelwert\r\n",
    "Mean\tVariance\tM3\tM4\tSkew\tKurtosis\tStd. Deviation\tTotal "
    "variance\tNorm\tMin\tMax\tWeighted avg\r\n",
    "Wartosc srednia\tWariancja\tM3\tM4\tWspolczynnik skosnosci\tKurtoza\tOdchylenie "
    "standardowe\tWariancja calkowita\tNorma\tMin\tMax\ttWartosc srednia wazona\r\n"};

// Statistics page controls
const LString StatModuleGroup{"Modul/Formel", "Module/Formula", "Modul/Wzór"};
const LString StatDateTimeGroup{"Datum/Uhrzeit", "Date/Time", "Data/Czas"};
const LString StatRangeGroup{"Histogrammbereiche", "Histogram ranges", "Przedzialy histogramu"};
// Access keys on this page are chosen per language: B, u and b for Calculate; m, d and A for auto
// date/time; u and z for auto range in German and Polish, with none in English.
const LString StatCalculate{"&Berechnen", "Calc&ulate", "O&blicz"};
const LString StatAutoDateTime{"Auto Datu&m/Uhrzeit", "Auto &date/time", "&Auto data/czas"};
const LString StatUseSelection{"Auswahl für Auto Datum/Uhrzeit verwenden",
                               "Use selection for auto date/time",
                               "Uzyj zaznaczenia dla auto daty/czasu"};
const LString StatDateFrom{"Datum/Uhrzeit von", "Date/Time from", "Data/Czas od"};
const LString StatDateTo{"Datum/Uhrzeit bis", "Date/Time to", "Data/Czas do"};
const LString StatAutoRange{"A&uto Bereich", "Auto range", "Auto &zakres"};
const LString StatNumRanges{"Anzahl Bereiche", "Num ranges", "Liczba przedzialow"};
const LString StatMinValue{"Minimalwert", "Min value", "Wartosc min."};
const LString StatMaxValue{"Maximalwert", "Max value", "Wartosc max."};

// Formulas dialog
const LString FormulasCaption{" - Formeln", " - Formulas", " - Wzory"};
// FormulasName and ItemName have the same wordings but are separate constants, so either dialog's
// label can change without touching the other.
const LString FormulasFormula{"Formel", "Formula", "Wzór"};
const LString FormulasName{"Name", "Name", "Nazwa"};

// Graph settings dialog
const LString GraphCaption{" - Einstellungen des Graphen", " - Graph settings", " - Nastawy Grafu"};
const LString GraphLeftAxes{"Linke Y-Achsen", "Left y-axis", "Lewa  Os - Y"};
const LString GraphRightAxes{"Rechte Y-Achsen", "Right y-axis", "Prawa Os - Y"};
const LString GraphTimeDivisions{"Anzahl der Einteilungen auf der Zeitachse",
                                 "Number of time axis divisions",
                                 "Liczba przedzialów na osi czasu"};
const LString GraphMinima{"Minima", "Minima", "Minima"};
const LString GraphMaxima{"Maxima", "Maxima", "Maxima"};
const LString GraphDigits{"Stellen", "Digits", "Miejsca po przecinku"};
// Tolerance bands and guides take the access keys T and H in German and T and G in English; in
// Polish only the bands wording carries one, M.
const LString GraphToleranceBands{"&Toleranzbänder", "&Tolerance bands", "&Marginesy tolerancji"};
const LString GraphGuides{"&Hilfslinien", "&Guides", "Linie pomocnicze"};
const LString GraphAxesLeftRight{"Y-Achsen links und rechts", "Y-axis left and right",
                                 "Osie Y z lewej i prawej"};
const LString GraphAxesLeft{"Y-Achsen links", "Y-axis left", "Osie Y z lewej"};
const LString GraphAxesRight{"Y-Achsen rechts", "Y-axis right", "Osie Y z prawej"};
const LString GraphTimeHorizontal{"Zeit horizontal", "Time horizontal", "Czas poziomo"};
const LString GraphTimeVertical{"Zeit vertikal", "Time vertical", "Czas pionowo"};
// The four axis-name labels differ only in their number, in all three languages; a fifth axis
// would need its own constant, a declaration in Texts.h and an entry in All.
const LString GraphY1Name{"Y1 - Name", "Y1 - Name", "Y1 - Nazwa"};
const LString GraphY2Name{"Y2 - Name", "Y2 - Name", "Y2 - Nazwa"};
const LString GraphY3Name{"Y3 - Name", "Y3 - Name", "Y3 - Nazwa"};
const LString GraphY4Name{"Y4 - Name", "Y4 - Name", "Y4 - Nazwa"};

// Item settings dialog
const LString ItemCaption{" - Einstellungen", " - Settings", " - Ustawienia"};
// The wording itself names the side of each axis: Y1 and Y2 left, Y3 and Y4 right, in every
// language.
const LString ItemAxisY1{"Y1-Achse (links)", "Y1-Axis (left)", "Lewa Os - Y1"};
const LString ItemAxisY2{"Y2-Achse (links)", "Y2-Axis (left)", "Lewa Os - Y2"};
const LString ItemAxisY3{"Y3-Achse (rechts)", "Y3-Axis (right)", "Prawa Os - Y3"};
const LString ItemAxisY4{"Y4-Achse (rechts)", "Y4-Axis (right)", "Prawa Os - Y4"};
const LString ItemUnused{"Unbelegt", "Unused", "Nie uzyte"};
const LString ItemName{"Name", "Name", "Nazwa"};
// ItemSource names both kinds of source, a channel or a formula, in one label; its Polish wording
// uses the same word, Czujnik, as Channel below.
const LString ItemSource{"Kanal/Formel", "Channel/Formula", "Czujnik / Wzór"};
// ItemDigits and GraphDigits both label a digit count, in two dialogs with different wordings, so
// they stay separate constants.
const LString ItemDigits{"Anzahl der Stellen", "Number of digits", "Miejsc po przecinku"};
const LString ItemVisible{"Im Graphen anzeigen", "Displayed in graph", "w Grafie pokazac"};
const LString ItemColor{"Farbe im Graphen", "Color in graph", "Kolor w Grafie"};
const LString ItemAxis{"Y-Achse im Graphen", "Y-Axis in graph", "Os - Y w Grafie"};

// Discard question
const LString DiscardExitQuestion{
    "Die aktuellen Daten sind noch nicht abgespeichert worden!\n\nWollen Sie das Programm wirklich "
    "beenden und die Änderungen verwerfen?\n",
    "Do You really want do exit this application\nand discard all changes?",
    "Aktualny plik nie zostal zapisany!\n\nZamknac program bez zapisu zmian?"};
// The three wordings differ in form: German and Polish open with the unsaved-data sentence and a
// blank line, while English asks only the question. Line breaks are written into each wording.
const LString DiscardNewFileQuestion{
    "Die aktuelle Datei ist noch nicht abgespeichert worden!\n\nWollen Sie wirklich eine neue "
    "Datei öffnen und die Änderungen verwerfen?\n",
    "Do You really want do open a new file\nand discard all changes?",
    "Aktualny plik nie zostal zapisany!\n\nOtworzyc nowy plik pomijajac zmiany?"};
// Like the file captions further down, this caption starts with the program's name and a spaced
// dash before the action.
const LString DiscardCaption{"Revode - Änderungen verwerfen", "Revode - Discard changes",
                             "Revode-pomin zmiany"};

// Main window: tool-bar buttons, commands and pages
const LString MainFileButton{"&Datei", "&File", "Plik"};
// In these tool-bar button texts German and English mark an access key; the Polish wordings of
// this group carry no ampersand.
const LString MainEditButton{"&Bearbeiten", "&Edit", "Opcja"};
const LString MainSettingsButton{"&Einstellungen", "&Settings", "Nastawa"};
const LString MainWindowButton{"&Fenster", "&Window", "Okno"};
const LString MainHelpButton{"&Hilfe", "&Help", "Pomoc"};
// Commands ending in an ellipsis, such as Open..., Save... and Print..., follow the usual menu
// habit of marking a command that asks for more before it acts; New and Exit carry none.
const LString MainNew{"&Neu", "&New", "Nowy"};
// Opening a template also appears as VxOpenTemplate on the logger page, as a separate constant
// with a different wording.
const LString MainOpenTemplate{"Vor&lage öffnen...", "Open &template...", "Istniejacy otwórz..."};
const LString MainOpen{"Ö&ffnen...", "&Open...", "Otwórz"};
const LString MainImport{"&Importieren...", "&Import...", "&Import..."};
const LString MainSave{"&Speichern...", "&Save...", "Zapisz..."};
const LString MainSaveAs{"Speichern &als...", "Save &as...", "Zapisz jako..."};
const LString MainExport{"&Exportieren...", "&Export...", "Wyslij..."};
const LString MainPrinterSetup{"Druckereins&tellungen...", "Printer set&up...",
                               "Ustawienia drukarki..."};
const LString MainPrint{"&Drucken...", "&Print...", "Drukuj..."};
const LString MainExit{"&Beenden", "E&xit", "Koniec"};
const LString MainCopy{"&Kopieren", "&Copy", "Kopiuj"};
const LString MainSelectAll{"&Alles markieren", "Select &all", "Zaznacz wszystko"};
const LString MainReadData{"&Daten auslesen", "&Read data", "Przeczytaj dane"};
const LString MainColoredTable{"Farbverlauf", "Colored table", "Rozplyw kolorów"};
// MainTableSettings and MainTablePage, like MainGraphSettings and MainGraphPage, have identical
// wordings but are separate constants, so a settings command and a page tab can be renamed
// independently.
const LString MainTableSettings{"&Tabelle", "&Table", "Tablica"};
const LString MainGraphSettings{"&Graph", "&Graph", "Graf"};
const LString MainFormulas{"&Formeln...", "&Formulas...", "Wzory obliczeniowe..."};
const LString MainFileDesc{"&Beschreibung/Notiz", "Description / &note", "Opis / Notatka"};
const LString MainNewWindow{"&Neues Fenster...", "&New window...", "Nowe Okno..."};
const LString MainCloseWindow{"Fenster &schließen", "&Close window", "Okno zamknac"};
const LString MainHelp{"&Hilfe...", "&Help...", "Pomoc"};
const LString MainAbout{"Ü&ber...", "&About...", "Informacja"};
// Page tabs carry their own access keys: T, G, a and l in German, and T, G, a and L in English;
// the Polish tab wordings have none.
const LString MainTablePage{"&Tabelle", "&Table", "Tablica"};
const LString MainGraphPage{"&Graph", "&Graph", "Graf"};
const LString MainStatPage{"St&atistik", "St&atistics", "Statystyka"};
const LString MainLoggerPage{"Daten&logger", "Data&Logger", "Rejestrator"};

// Table heading and table printout
const LString Channel{"Kanal", "Channel", "Czujnik"};
// Polish has no wording for the moved and unmoved headings, so both pass Absent.
const LString TableMoved{"Bewegt", "Moved", Absent};
const LString TableUnmoved{"Unbewegt", "Unmoved", Absent};
// TablePage ends in a space in every language, so text set after it stays apart; StatPage is a
// separate constant used for the statistics printout.
const LString TablePage{"Seite ", "Page ", "Strona "};

// VX logger page (German and English only, apart from the read button)
const LString VxDevice{"Gerät", "Device", Absent};
// The one logger-page entry with a Polish wording; its Polish matches MainReadData, but unlike
// MainReadData none of its wordings carries an access key.
const LString VxReadData{"Daten auslesen", "Read data", "Przeczytaj dane"};
const LString VxSettings{"Einstellungen", "Settings", Absent};
const LString VxCalibration{"Kalibrierung", "Calibration", Absent};
// The German wording names both the measuring interval and the storage rate, the English only the
// interval; each language's text stands on its own.
const LString VxInterval{"Meßintervall/Speicherrate", "Interval", Absent};
const LString VxMode{"Modus", "Mode", Absent};
const LString VxStartLogger{"Logger einstellen/starten", "Start/set logger", Absent};
const LString VxStopLogger{"Logger anhalten", "Stop logger", Absent};
const LString VxStopAndErase{"Anhalten und Daten löschen", "Stop and erase data", Absent};
const LString VxChannelSetup{"Kanalsetup", "Channel setup", Absent};
const LString VxWarning{"Datenlogger muss zur Kalibrierung gestartet sein",
                        "Data logger must be started before calibrating/reading actual values!",
                        Absent};
// VxCalibrationSetup and VxCalibration share the German wording Kalibrierung and differ only in
// English, which is why they are two constants.
const LString VxCalibrationSetup{"Kalibrierung", "Calibration setup", Absent};
const LString VxActive{"Aktiv", "Active", Absent};
const LString VxActualGroup{"Momentanwerte", "Actual/raw readings", Absent};
const LString VxReadActual{"Momentanwerte einlesen", "Read actual values", Absent};
const LString VxAutoUpdate{"autom. einlesen", "auto update", Absent};
const LString VxReadCalSettings{"Kalibrierung einlesen", "Read calibration settings", Absent};
const LString VxWriteCalSettings{"Kalibrierung schreiben", "Write calibration settings", Absent};
const LString VxOpenTemplate{"Vorlage öffnen", "Open template", Absent};
const LString VxSaveAsTemplate{"Als Vorlage speichern", "Save as template", Absent};
const LString VxChannelDesc{"Kanalbezeichnung", "Channel desc.", Absent};
// The degree sign is written directly into the literal, so this source must be read in the
// encoding the compiler expects for non-ASCII text, as must every umlaut and Polish letter in this
// file.
const LString VxStartTemp{"Starttemperatur in °C", "Start temperature in °C", Absent};
const LString VxAutoStopAfter{"Autom. Messende nach n Minuten", "Autom. stop after n minutes",
                              Absent};
const LString VxReadStatus{"Status einlesen", "Read status", Absent};
// VxActualRow and VxActualColumn share the English wording Actual but differ in German (Momentan
// and Ist), so each keeps its own constant.
const LString VxActualRow{"Momentan", "Actual", Absent};
const LString VxActualColumn{"Ist", "Actual", Absent};
const LString VxRawValue{"Rohwert", "Raw value", Absent};
// Copying and pasting calibration take the access keys k and e in German and C and P in English.
const LString VxCopyCal{"Kal. &kopieren", "&Copy cal.", Absent};
const LString VxPasteCal{"Kal. &einfügen", "&Paste cal.", Absent};
// In German, Soll pairs with the Ist wording of VxActualColumn.
const LString VxNominal{"Soll", "Nominal", Absent};
const LString VxColdJunction{"Kaltstelle", "Cold junction", Absent};
const LString VxResetCalFields{"Kal-Felder zurücksetzen", "Reset cal. fields", Absent};

// File messages
const LString FileOpenCaption{"Revode - Datei öffnen", "Revode - Open file",
                              "Revode - Otwórz plik"};
const LString FileImportCaption{"Revode - Importieren", "Revode - Import", "Revode - Import"};
const LString FileSaveCaption{"Revode - Speichern", "Revode - Save", "Revode - Zapisz"};
// %1 is followed by a full stop, so a reason inserted there should carry none of its own; the
// Reason texts below are written that way.
const LString FileCannotRead{"Die Datei kann nicht gelesen werden: %1.",
                             "The file cannot be read: %1.", "Nie mozna odczytac pliku: %1."};
// After the reason, a second line states that the data were not saved; the line break is written
// into every wording.
const LString FileCannotWrite{
    "Die Datei kann nicht geschrieben werden: %1.\nDie Daten sind nicht gespeichert.",
    "The file cannot be written: %1.\nThe data are not saved.",
    "Nie mozna zapisac pliku: %1.\nDane nie zostaly zapisane."};
const LString FileNotDataFile{"Dies ist keine Revode-Datendatei.",
                              "This is not a Revode data file.", "To nie jest plik danych Revode."};
const LString FileUnsupportedVersion{"Version %1 wird nicht unterstützt.",
                                     "Version %1 is not supported.",
                                     "Wersja %1 nie jest obslugiwana."};
// A file that ends inside its header is reported as incomplete, while one that ends inside a row
// (next entry) names that row in %1 and tells the user the earlier rows were read.
const LString FileHeaderCutShort{"Die Datei endet in ihrem Kopf; sie ist unvollständig.",
                                 "The file ends inside its header; it is incomplete.",
                                 "Plik konczy sie w naglówku; jest niekompletny."};
const LString FileRowsCutShort{
    "Die Datei endet in Zeile %1 – die Zeilen davor wurden gelesen.",
    "The file ends inside row %1 — the rows before it were read.",
    "Plik konczy sie w wierszu %1 – wiersze przed nim zostaly odczytane."};
const LString FileNotImportFile{"Dies ist keine rozura-Datei (.mrt).",
                                "This is not a rozura file (.mrt).",
                                "To nie jest plik rozura (.mrt)."};
// Reason texts are clauses, lower-case and without a final stop, that fit the %1 of FileCannotRead
// or FileCannotWrite; for example, the English pair reads "The file cannot be read: the file does
// not exist."
const LString ReasonFileMissing{"die Datei existiert nicht", "the file does not exist",
                                "plik nie istnieje"};
const LString ReasonFolderMissing{"der Ordner existiert nicht", "the folder does not exist",
                                  "folder nie istnieje"};
const LString ReasonPermission{"keine Berechtigung", "permission denied", "brak uprawnien"};
const LString ReasonDiskFull{"der Datenträger ist voll", "the disk is full", "dysk jest pelny"};

// Const objects at namespace scope would otherwise have internal linkage; the extern declarations
// in the included Texts.h give All, AllCount and every LString here external linkage. A new text
// needs its declaration there, its definition here and an entry in this list, or code that walks
// All never sees it. The list holds addresses, so each entry points at the constant defined above.
const LString* const All[] = {
    &ExportClose,
    &ExportCaption,
    &ExportAll,
    &ExportSelection,
    &ExportXlsText,
    &ExportXlsNumbers,
    &ExportEncloseText,
    &ExportEncloseNumbers,
    &ExportEnclosingChar,
    &ExportDelimiter,
    &ExportDecimalSeparator,
    &ExportSystemDateTime,
    &ExportNoOptions,
    &ExportButton,
    &ExportAs,
    &DialogCancel,
    &DialogAbout,
    &DialogFileDesc,
    &UnexpectedError,
    &StatMean,
    &StatVariance,
    &StatM3,
    &StatM4,
    &StatSkew,
    &StatKurtosis,
    &StatStdDev,
    &StatTotalVariance,
    &StatNorm,
    &StatMin,
    &StatMax,
    &StatWeightedAvg,
    &StatLowerLimit,
    &StatUpperLimit,
    &StatCount,
    &StatPercent,
    &StatPage,
    &StatExportHeading,
    &StatModuleGroup,
    &StatDateTimeGroup,
    &StatRangeGroup,
    &StatCalculate,
    &StatAutoDateTime,
    &StatUseSelection,
    &StatDateFrom,
    &StatDateTo,
    &StatAutoRange,
    &StatNumRanges,
    &StatMinValue,
    &StatMaxValue,
    &FormulasCaption,
    &FormulasFormula,
    &FormulasName,
    &GraphCaption,
    &GraphLeftAxes,
    &GraphRightAxes,
    &GraphTimeDivisions,
    &GraphMinima,
    &GraphMaxima,
    &GraphDigits,
    &GraphToleranceBands,
    &GraphGuides,
    &GraphAxesLeftRight,
    &GraphAxesLeft,
    &GraphAxesRight,
    &GraphTimeHorizontal,
    &GraphTimeVertical,
    &GraphY1Name,
    &GraphY2Name,
    &GraphY3Name,
    &GraphY4Name,
    &ItemCaption,
    &ItemAxisY1,
    &ItemAxisY2,
    &ItemAxisY3,
    &ItemAxisY4,
    &ItemUnused,
    &ItemName,
    &ItemSource,
    &ItemDigits,
    &ItemVisible,
    &ItemColor,
    &ItemAxis,
    &DiscardExitQuestion,
    &DiscardNewFileQuestion,
    &DiscardCaption,
    &MainFileButton,
    &MainEditButton,
    &MainSettingsButton,
    &MainWindowButton,
    &MainHelpButton,
    &MainNew,
    &MainOpenTemplate,
    &MainOpen,
    &MainImport,
    &MainSave,
    &MainSaveAs,
    &MainExport,
    &MainPrinterSetup,
    &MainPrint,
    &MainExit,
    &MainCopy,
    &MainSelectAll,
    &MainReadData,
    &MainColoredTable,
    &MainTableSettings,
    &MainGraphSettings,
    &MainFormulas,
    &MainFileDesc,
    &MainNewWindow,
    &MainCloseWindow,
    &MainHelp,
    &MainAbout,
    &MainTablePage,
    &MainGraphPage,
    &MainStatPage,
    &MainLoggerPage,
    &Channel,
    &TableMoved,
    &TableUnmoved,
    &TablePage,
    &VxDevice,
    &VxReadData,
    &VxSettings,
    &VxCalibration,
    &VxInterval,
    &VxMode,
    &VxStartLogger,
    &VxStopLogger,
    &VxStopAndErase,
    &VxChannelSetup,
    &VxWarning,
    &VxCalibrationSetup,
    &VxActive,
    &VxActualGroup,
    &VxReadActual,
    &VxAutoUpdate,
    &VxReadCalSettings,
    &VxWriteCalSettings,
    &VxOpenTemplate,
    &VxSaveAsTemplate,
    &VxChannelDesc,
    &VxStartTemp,
    &VxAutoStopAfter,
    &VxReadStatus,
    &VxActualRow,
    &VxActualColumn,
    &VxRawValue,
    &VxCopyCal,
    &VxPasteCal,
    &VxNominal,
    &VxColdJunction,
    &VxResetCalFields,
    &FileOpenCaption,
    &FileImportCaption,
    &FileSaveCaption,
    &FileCannotRead,
    &FileCannotWrite,
    &FileNotDataFile,
    &FileUnsupportedVersion,
    &FileHeaderCutShort,
    &FileRowsCutShort,
    &FileNotImportFile,
    &ReasonFileMissing,
    &ReasonFolderMissing,
    &ReasonPermission,
    &ReasonDiskFull,
};
// std::size takes the element count from the array itself, so AllCount follows the list without a
// hand-kept number. Other files see All only through the header's declaration without a bound,
// where std::size cannot be applied, so they need this count.
const int AllCount = int(std::size(All));

} // namespace Texts
