/*
 * Parses command-line arguments against a fixed set of value options and flags, then converts the
 * stored values on request. Parse must run first: it fills the positionals, the set flags and the
 * option values that Has, Value, Number, Integer and PictureSize read afterwards. It stops at the
 * first argument it cannot place and leaves a message in error_. The converters also write error_
 * when a given value cannot be used, and return no value in that case.
 */
#include "CliArgs.h"

#include <QRegularExpression>

namespace cli {

CliArgs::CliArgs(const QStringList& valueOptions, const QStringList& flags)
    : valueOptions_(valueOptions.begin(), valueOptions.end()), flags_(flags.begin(), flags.end()) {}

bool CliArgs::Parse(const QStringList& args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Any argument not starting with "--", and a bare "--", becomes a positional. Parsing goes
        // on after it, so options that follow "--" are still read as options.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            positionals_.append(arg);
            continue;
        }
        QString name = arg;
        QString inlineValue;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // An "=" at index 0 or 1 is impossible here, because the argument starts with "--".
        // "--size=" gives an empty inline value that is still stored.
        const bool hasInline = eq > 0;
        if (hasInline) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        // A flag given as "--flag=x" skips this branch. Unless the same name is also a value
        // option, it ends as an unknown option.
        if (flags_.contains(name) && !hasInline) {
            setFlags_.insert(name);
        } else if (valueOptions_.contains(name)) {
            if (hasInline) {
                values_[name] = inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value even if it starts with "--". If an
                // option is repeated, the last value wins.
                values_[name] = args[++i];
            } else {
                error_ = QStringLiteral("option %1 needs a value").arg(name);
                return false;
            }
        } else {
            error_ = QStringLiteral("unknown option %1").arg(name);
            return false;
        }
    }
    return true;
}

bool CliArgs::Has(const QString& option) const {
    return setFlags_.contains(option) || values_.contains(option);
}

QString CliArgs::Value(const QString& option, const QString& fallback) const {
    return values_.value(option, fallback);
}

std::optional<double> CliArgs::Number(const QString& option) {
    if (!values_.contains(option))
        return std::nullopt;
    bool ok = false;
    const double value = values_[option].toDouble(&ok);
    if (!ok) {
        error_ = QStringLiteral("%1 needs a number, not '%2'").arg(option, values_[option]);
        return std::nullopt;
    }
    return value;
}

std::optional<long long> CliArgs::Integer(const QString& option) {
    if (!values_.contains(option))
        return std::nullopt;
    bool ok = false;
    const long long value = values_[option].toLongLong(&ok);
    if (!ok) {
        error_ = QStringLiteral("%1 needs a whole number, not '%2'").arg(option, values_[option]);
        return std::nullopt;
    }
    return value;
}

std::optional<QSize> CliArgs::PictureSize(const QString& option, QSize fallback) {
    constexpr int MinSide = 16;
    constexpr int MaxSide = 16384;
    if (!values_.contains(option))
        return fallback;
    // Accepts one to five digits on each side of an x or X. "640x480" passes the range check;
    // "10x480" fails MinSide; "99999x16" fails MaxSide. A failed match yields an invalid QSize of
    // -1 by -1, which the range check rejects too. The fallback is returned without this check.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(values_[option]);
    const QSize size =
        match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.width() < MinSide || size.height() < MinSide || size.width() > MaxSide ||
        size.height() > MaxSide) {
        error_ =
            QStringLiteral("%1 must be WxH, each %2 to %3").arg(option).arg(MinSide).arg(MaxSide);
        return std::nullopt;
    }
    return size;
}

} // namespace cli
