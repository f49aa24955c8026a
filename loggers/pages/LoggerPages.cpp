/*
 * Maps a LoggerType number to a new page widget with the given parent. Each number from 0 to 9
 * gets its family's own frame class; any other number gets a TPlaceholderFrame built from that
 * number's family info.
 */
#include "loggers/pages/LoggerPages.h"

#include "document/LoggerTypes.h"
#include "loggers/pages/TPlaceholderFrame.h"
#include "loggers/pages/duzaz/TDuzazFrame.h"
#include "loggers/pages/hgx3/THGX3Frame.h"
#include "loggers/pages/hgx57s/THGX57SFrame.h"
#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "loggers/pages/kvr420/TKVR420Frame.h"
#include "loggers/pages/kvr4xx/TKVR4XXFrame.h"
#include "loggers/pages/p318/TP318Frame.h"
#include "loggers/pages/thermo/TThermoFrame.h"
#include "loggers/pages/vx/TVXFrame.h"
#include "loggers/pages/wd/TWDFrame.h"

// Every call builds a fresh page. The parent, when given, owns it as a child widget.
TLoggerFrame* CreateLoggerPage(int loggerType, QWidget* parent) {
    switch (loggerType) {
    case 0:
        return new TKVR410Frame(parent);
    case 1:
        return new TP318Frame(parent);
    case 2:
        return new TKVR420Frame(parent);
    case 3:
        return new THGX57SFrame(parent);
    case 4:
        return new TDuzazFrame(parent);
    case 5:
        return new TThermoFrame(parent);
    case 6:
        return new TWDFrame(parent);
    case 7:
        return new TKVR4XXFrame(parent);
    case 8:
        return new TVXFrame(parent);
    case 9:
        return new THGX3Frame(parent);
    // Only numbers outside 0..9 reach this branch; loggertypes::Of supplies the family info the
    // placeholder shows.
    default:
        return new TPlaceholderFrame(loggertypes::Of(loggerType), parent);
    }
}
