// The one list of logger pages: the main window builds its page for every
// logger family from here, in LoggerType order.
#pragma once

class QWidget;
class TLoggerFrame;

// The page of a LoggerType (0..9); families without a page of their own yet
// get a placeholder that knows its LoggerType.
TLoggerFrame* CreateLoggerPage(int loggerType, QWidget* parent);
