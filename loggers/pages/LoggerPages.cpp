#include "loggers/pages/LoggerPages.h"

#include "document/LoggerTypes.h"
#include "loggers/pages/TPlaceholderFrame.h"
#include "loggers/pages/hgx3/THGX3Frame.h"
#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "loggers/pages/vx/TVXFrame.h"

TLoggerFrame* CreateLoggerPage(int loggerType, QWidget* parent) {
    switch (loggerType) {
    case 0:
        return new TKVR410Frame(parent);
    case 8:
        return new TVXFrame(parent);
    case 9:
        return new THGX3Frame(parent);
    default:
        return new TPlaceholderFrame(loggertypes::Of(loggerType), parent);
    }
}
