/*
 * Holds the page's captions and messages as fixed triples of UTF-8 texts. Text3::In picks one text
 * by language number, falling back to English when no Polish text is set. Every text is a constant
 * object built once.
 */
#include "loggers/kvr4xx/KVR4xxTexts.h"

namespace kvr4xx {

namespace {
// These are the only language numbers with their own texts. Number 1 and any other value select
// English.
constexpr int German = 0;
constexpr int Polish = 2;
} // namespace

QString Text3::In(int language) const {
    if (language == German)
        return QString::fromUtf8(german);
    // A null Polish pointer falls back to English. An empty Polish string is not null, so it is
    // shown as it is.
    if (language == Polish && polish)
        return QString::fromUtf8(polish);
    return QString::fromUtf8(english);
}

namespace texts {

const Text3 DeviceLabel{"Gerät", "Device", "Rejestrator"};
const Text3 ReadDataButton{"Daten auslesen", "Read data", "Przeczytaj dane"};
const Text3 ReadStatusButton{"Status einlesen", "Read status", "Wczytaj stan"};
const Text3 IntervalLabel{"Interval in Sekunden", "Intervall in seconds", "Interwal w sekundach"};
const Text3 NameLabel{"Name/Einsatzort/Beschreibung", "Name Operating site/Description",
                      "Nazwa/Miejsce zastosowania/Opis"};
const Text3 StartStopGroup{"Start/Stopzeit", "Start/Stop time", "Czas startu/zatrzymania"};
const Text3 UseStartStop{"Start/Stopzeit verwenden", "Use start/stop time",
                         "Uzyj czasu startu/zatrzymania"};
// A one-letter column label, which is why both German and English use the same letter.
const Text3 EndLabel{"E", "E", "Z"};
const Text3 SetStartButton{"Logger einstellen/starten", "Start/set logger",
                           "Ustaw/uruchom rejestrator"};
const Text3 ShowBuoyancy{"Natürlichen Auftrieb anzeigen", "Show natural buoyancy",
                         "Depresja naturalna"};
const Text3 CalibrationSheet{"Kalibrierung", "Calibration", "Kalibracja"};
const Text3 OffsetHeader{"Versatz", "Offset", "Przesuniecie"};
const Text3 SlopeHeader{"Steigung", "Slope", "Wzrost"};
// The calibration rows. The German and English texts are short channel names, while the Polish
// texts spell them out.
const Text3 RowT1{"T1", "T1", "Temperatura powietrza"};
const Text3 RowRf1{"rF1", "rF1", "Wilgotnosc wzgledna"};
const Text3 RowT2{"T2", "T2", ""};
const Text3 RowRf2{"rF2", "rF2", ""};
const Text3 RowAirPressure{"Luftdruck", "Air pressure", "Cisnienie powietrza"};
const Text3 RowWindSpeed{"Luftgeschwindigkeit", "Wind speed", "Predkosc ponietrza"};
const Text3 ReadCalibrationButton{"Einlesen", "Read", "Wczytywanie"};
const Text3 WriteCalibrationButton{"Kalibrierung schreiben", "Write calibration",
                                   "Zapisz kalibracje?"};
const Text3 ClearCalibrationButton{"Löschen", "Clear calibration", "Skasuj kalibracje?"};
// Shown when a calibration entry is not a number.
const Text3 InvalidNumber{"Keine gültige Zahl", "Please enter a valid number", "Liczba niewazna"};

// The start of a read-out goes to the status bar before the transfer begins.
const Text3 ReadingStarted{"Auslesen gestartet. Bitte warten!", "Readout started. Please wait!",
                           "Read data. Prosze czekac!"};
const Text3 NoDataReceived{"Keine Daten empfangen!", "No data received!",
                           "Brak danych otrzymanych!"};
const Text3 DataReceived{"Daten wurden eingelesen!", "Data received!", "Dane odebrane!"};
// The driver appends the saved file's path to this text, so it ends in a space.
const Text3 RawSaved{"Rohdaten gespeichert!", "Raw data saved!", nullptr};
const Text3 RawNotSaved{"Rohdaten konnten nicht gespeichert werden!",
                        "Raw data could not be saved!", nullptr};
// Shown when the settings block did not come back even after the second try.
const Text3 PossiblyNotConnected{"Datenlogger möglicherweise nicht angeschlossen",
                                 "Data logger possibly not connected.",
                                 "Rejestrator nie moze podlaczony"};
const Text3 SetUpTitle{"Datenlogger einstellen", "Data logger settings",
                       "Inicjalizacji rejestratora danych"};
// The embedded line break splits the question in the dialog. The confirmation decides whether the
// logger is set up and its data deleted.
const Text3 SetUpQuestion{
    "Sind Sie sicher, daß Sie den Datenlogger einstellen und\nalle Daten löschen wollen?",
    "Are you sure that you want to initialize the data logger\nand to delete all datas?",
    "Czy na pewno chcesz zainicjowac rejestratora danych?\n"};
const Text3 Programmed{"Datenlogger wurde eingestellt!", "Data logger programmed!",
                       "Rejestrator programowany!"};
// These line prefixes end in ": ", and the driver appends the value read from the logger.
const Text3 VersionLine{"Version: ", "Version: ", "Wersja: "};
const Text3 TimeLine{"Zeit: ", "Time: ", "Czas: "};
const Text3 MemoryLine{"Speicher: ", "Memory: ", "Modul pamieci: "};
const Text3 MemoryFreeLine{"Speicher frei: ", "Memory free: ", "Pamieci do wykorzystania: "};
const Text3 BatteryLine{"Batteriespannung: ", "Battery voltage: ", "Napiecie akumulatora: "};
// Added to the memo below the battery line when the voltage is under the empty level.
const Text3 BatteryEmpty{"Batterie leer! Bitte laden.", "Battery empty! Please recharge.",
                         "Akumulator rozladowany! Prosze naladowac"};
const Text3 RenameFailed{"Der Name konnte nicht in den USB-Baustein geschrieben werden.",
                         "The name could not be written to the logger's USB chip.", nullptr};
// Read-out and decoding messages. The Polish text is null in each, so Polish users see English.
const Text3 ReadOutCancelled{"Auslesen abgebrochen; es wurde nichts übernommen.",
                             "Read-out cancelled; nothing was taken.", nullptr};
const Text3 NoReadings{"Der Speicher enthielt keine Messwerte.", "The memory held no readings.",
                       nullptr};
// Followed by the path of the file that kept the undecoded bytes.
const Text3 ReceivedKept{"Empfangene Daten gespeichert in ", "Received data saved in ", nullptr};

} // namespace texts
} // namespace kvr4xx
