// The face the table and the graph write with: Verdana where installed,
// otherwise the system's sans-serif face.
#pragma once

#include <QFont>
#include <QString>

constexpr int DefaultViewFontPoints = 8;

QString ViewFontFamily();
QFont MakeViewFont(int pointSize = DefaultViewFontPoints);
