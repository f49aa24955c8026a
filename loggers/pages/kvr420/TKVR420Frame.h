// The KVR420 page (mKVR420Frame, LoggerType 2): the ASCII-family page with
// the five-channel offset, the display switch, the smaller sensor area (T1/F1
// internal, T2 external), the service buttons behind the key chord, and a
// memo that turns red when the port or the logger fails. Its read-out shows
// no hourglass.
#pragma once

#include "loggers/pages/ascii/TAsciiLoggerFrame.h"

class TKVR420Frame : public TAsciiLoggerFrame {
    Q_OBJECT

public:
    explicit TKVR420Frame(QWidget* parent = nullptr);

protected:
    PageSettings ReadPageSettings() const override;
    std::unique_ptr<ascii::cAsciiSensors> MakeSensors(cSerial& serial) override;
};
