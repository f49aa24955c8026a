// The page of a logger family the program cannot talk to yet: it says so and
// starts no device operation.
#pragma once

#include "loggers/pages/TLoggerFrame.h"

class QLabel;

class TPlaceholderFrame : public TLoggerFrame {
    Q_OBJECT

public:
    TPlaceholderFrame(const LoggerTypeInfo& family, QWidget* parent = nullptr);
    void SetLanguage(int language) override;

private:
    QLabel* note_ = nullptr;
};
