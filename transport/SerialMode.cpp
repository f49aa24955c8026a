/*
 * Parses blank-separated key=value fields into a SerialMode, starting from `base`. Each key is
 * lowercased and passed to ParseField, which stores the value and then checks its range. One bad
 * field makes the whole parse return nullopt. An empty text gives `base` unchanged.
 */
#include "transport/SerialMode.h"

#include <QStringList>

namespace {

bool ParseField(const QString& key, const QString& value, SerialMode& mode) {
    bool ok = false;
    if (key == QLatin1String("baud")) {
        mode.baud = value.toInt(&ok);
        // The value is stored before the check, but a failed field discards the whole mode.
        return ok && mode.baud > 0;
    }
    if (key == QLatin1String("parity")) {
        // Uppercasing accepts "e" and "o". Anything other than a single N, E or O fails.
        const QString p = value.toUpper();
        if (p != QLatin1String("N") && p != QLatin1String("E") && p != QLatin1String("O"))
            return false;
        mode.parity = p.at(0).toLatin1();
        return true;
    }
    if (key == QLatin1String("data")) {
        mode.dataBits = value.toInt(&ok);
        return ok && mode.dataBits >= 5 && mode.dataBits <= 8;
    }
    if (key == QLatin1String("stop")) {
        mode.stopBits = value.toInt(&ok);
        return ok && (mode.stopBits == 1 || mode.stopBits == 2);
    }
    // Unknown keys fail the parse. A repeated key keeps its last value.
    return false;
}

} // namespace

std::optional<SerialMode> SerialMode::Parse(const QString& text, const SerialMode& base) {
    SerialMode mode = base;
    const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        // Rejects a field with no '=' and one with an empty key, such as "=8".
        if (equals <= 0)
            return std::nullopt;
        if (!ParseField(field.left(equals).toLower(), field.mid(equals + 1), mode))
            return std::nullopt;
    }
    return mode;
}

std::optional<SerialMode> SerialMode::Parse(const QString& text) {
    // The base is the struct's defaults: 4800 baud, parity N, 8 data bits, 1 stop bit.
    return Parse(text, SerialMode{});
}
