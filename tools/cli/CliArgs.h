// Small option parser shared by the subcommands: "--name value" options,
// "--flag" switches and positional arguments, checked against what the
// command declares so that a typo is a usage error, not silently ignored.
#pragma once

#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

class CliArgs {
public:
    // valueOptions take one value ("--ini PATH"); flags take none ("--json").
    CliArgs(const QStringList& valueOptions, const QStringList& flags);

    // Parses args; on failure returns false and Error() says why.
    bool Parse(const QStringList& args);
    const QString& Error() const { return error_; }

    bool Has(const QString& option) const;
    QString Value(const QString& option, const QString& fallback = QString()) const;
    // Numeric values; nullopt when absent, error set when present but not a number.
    std::optional<double> Number(const QString& option);
    std::optional<long long> Integer(const QString& option);
    // A picture size "WxH" with each side 16..16384: fallback when absent;
    // nullopt with Error() set when present but not such a size.
    std::optional<QSize> PictureSize(const QString& option, QSize fallback);
    const QStringList& Positionals() const { return positionals_; }

private:
    QSet<QString> valueOptions_;
    QSet<QString> flags_;
    QMap<QString, QString> values_;
    QSet<QString> setFlags_;
    QStringList positionals_;
    QString error_;
};

} // namespace cli
