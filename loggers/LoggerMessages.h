// The messages the serial logger pages share, in German (language 0) and
// English (any other language), chosen when the message is shown.
#pragma once

#include <QString>

namespace loggermessages {

// German for language 0, English otherwise.
QString Pick(int language, const char* german, const char* english);

// Memo line when the port cannot be opened.
QString PortNotOpened(int language, const QString& port);
// Memo lines when the logger does not answer the status or version request.
QString StatusNotRead(int language);
QString VersionNotRead(int language);
// Status bar after a read-out that could not start.
QString ReadOutFailed(int language);
// Status bar progress: the bytes received so far.
QString BytesRead(int language, long long bytes);

QString SetUpTitle(int language);
QString SetUpQuestion(int language);
QString DeleteTitle(int language);
QString DeleteQuestion(int language);

QString SettingUp(int language);
QString ReadingStatus(int language);
QString ReadingData(int language);

} // namespace loggermessages
