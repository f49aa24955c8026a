/*
 * Lays out the HGX57S page as the inherited port row above the logger group, which takes all
 * remaining height.
 */
#include "loggers/pages/hgx57s/THGX57SFrame.h"

#include "loggers/hgx57s/HGX57SFamily.h"

#include <QVBoxLayout>

namespace {

constexpr int LoggerType = 3;

} // namespace

THGX57SFrame::THGX57SFrame(QWidget* parent)
    : TAsciiLoggerFrame(hgx57s::Family, LoggerType, parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(CreatePortRow(0));
    column->addWidget(CreateLoggerGroup({}), 1);
}
