/*
 * Builds each shared logger message by choosing the German text for language 0 and the English
 * text for any other value; only the port and byte-count messages insert a value.
 */
#include "loggers/LoggerMessages.h"

namespace loggermessages {

QString Pick(int language, const char* german, const char* english) {
    // The chosen text is decoded as UTF-8, so the umlauts and ß in the German literals come
    // through.
    return QString::fromUtf8(language == 0 ? german : english);
}

QString PortNotOpened(int language, const QString& port) {
    // The port name fills %1 in whichever sentence is chosen.
    return language == 0
               ? QStringLiteral("Schnittstelle %1 konnte nicht geöffnet werden!").arg(port)
               : QStringLiteral("Serial port %1 could not be opened!").arg(port);
}

QString StatusNotRead(int language) {
    // The CR LF puts the hint about the missing logger on a second line.
    return Pick(language, "Fehler beim Einlesen der Statusinformation\r\nKein Logger angeschlossen",
                "Error while reading status information\r\nLogger not connected");
}

QString VersionNotRead(int language) {
    return Pick(language,
                "Fehler beim Einlesen der Versionsinformation\r\nKein Logger angeschlossen",
                "Error while reading version information\r\nLogger not connected");
}

QString ReadOutFailed(int language) {
    return Pick(language, "Fehler beim Auslesen des Datenloggers",
                "Error reading datas from device");
}

QString BytesRead(int language, long long bytes) {
    // The count comes first and unpadded: 1536 in English gives "1536 Bytes read".
    return QString::number(bytes) + Pick(language, " Bytes gelesen", " Bytes read");
}

QString SetUpTitle(int language) {
    return Pick(language, "Datenlogger einstellen", "Data logger settings");
}

QString SetUpQuestion(int language) {
    // The \n breaks the question into two lines.
    return Pick(
        language,
        "Sind Sie sicher, daß Sie den Datenlogger einstellen und\nalle Daten löschen wollen?",
        "Are you sure that you want to initialize the data logger\nand to delete all datas?");
}

QString DeleteTitle(int language) {
    return Pick(language, "Datenlogger löschen", "Data logger delete");
}

QString DeleteQuestion(int language) {
    return Pick(language, "Wollen Sie jetzt die Daten im Gerät löschen?",
                "Do you now want to delete all datas?");
}

QString SettingUp(int language) {
    return Pick(language, "Datenlogger wird eingestellt", "Initializing data logger");
}

QString ReadingStatus(int language) {
    return Pick(language, "Loggerstatus wird eingelesen", "Reading logger status");
}

QString ReadingData(int language) {
    return Pick(language, "Datenlogger wird ausgelesen", "Reading logger datas");
}

} // namespace loggermessages
