#include "loggers/pages/LoggerPages.h"

#include "document/LoggerTypes.h"
#include "loggers/pages/TPlaceholderFrame.h"
#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "loggers/pages/thermo/TThermoFrame.h"
#include "loggers/pages/wd/TWDFrame.h"

TLoggerFrame* CreateLoggerPage(int loggerType, QWidget* parent) {
    switch (loggerType) {
    case 0:
        return new TKVR410Frame(parent);
    case 5:
        return new TThermoFrame(parent);
    case 6:
        return new TWDFrame(parent);
    default:
        return new TPlaceholderFrame(loggertypes::Of(loggerType), parent);
    }
}
