#include "loggers/pages/LoggerPages.h"

#include "document/LoggerTypes.h"
#include "loggers/pages/TPlaceholderFrame.h"
#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "loggers/pages/kvr4xx/TKVR4XXFrame.h"

TLoggerFrame* CreateLoggerPage(int loggerType, QWidget* parent) {
    switch (loggerType) {
    case 0:
        return new TKVR410Frame(parent);
    case 7:
        return new TKVR4XXFrame(parent);
    default:
        return new TPlaceholderFrame(loggertypes::Of(loggerType), parent);
    }
}
