// Option helpers the simulated families share: whole numbers in a range,
// moments, lists of numbers.
#pragma once

#include "tools/cli/CliArgs.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sim {

// A whole-number option within [low, high]; absent leaves `value`. False
// with the reason otherwise.
bool Ranged(cli::CliArgs& parsed, const char* option, long long low, long long high,
            long long& value, QString& error);
// "yyyy-mm-dd hh:nn" or "yyyy-mm-dd hh:nn:ss" as a day count.
std::optional<double> ParseMoment(const QString& text);
// `count` numbers separated by commas.
std::optional<std::vector<double>> ParseNumbers(const QString& text, int count);

} // namespace sim
