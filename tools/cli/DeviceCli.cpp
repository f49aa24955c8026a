/*
 * Sets up and finishes the device commands. DeviceCommand::Start parses the common options, the
 * command's own options and the --logger family's own options. It then resolves the family and the
 * USB device choice, checks --simulate, installs the settings and creates the console UI. Context
 * then builds the real or simulated device set once and packs it with the port and device choice.
 * Offset, OnlyTaken, FamilyValues and NoPositionals read the parsed arguments, so they need a
 * successful Start first. The free functions parse dates, name the .zlv file, and prepare and save
 * the document the rows go into; every failure is printed and turned into an exit status.
 */
#include "DeviceCli.h"

#include "CliCommand.h"

#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"
#include "document/DataFolders.h"
#include "document/cFile.h"
#include "loggers/cLoggerDevices.h"
#include "settings/cAppSettings.h"
#include "sim/cSimulatedLoggers.h"
#include "transport/cTicks.h"

#include "common/base/DayTime.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace cli {

namespace {

// Both the test and the append in DataFilePath use this suffix.
const QLatin1String DataFileExtension(".zlv");

// "-o" is the documented short form of the output option.
QStringList Normalised(QStringList args) {
    // Only the exact argument "-o" is rewritten; "-o=x" or "-ofile" are passed on unchanged.
    for (QString& arg : args) {
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    }
    return args;
}

// The first argument that is an own option of another family for this
// command and not one of `own`; empty when there is none.
QString ForeignOption(const QStringList& args, const FamilyOptions& own, const QString& command) {
    const QStringList others = AllFamilyOptions(command);
    for (const QString& arg : args) {
        // The text before the first '=' is the option name, so "--opt=value" is compared as
        // "--opt"; an argument without '=' is compared whole.
        const QString option = arg.section(QLatin1Char('='), 0, 0);
        // An option that another family also has is not foreign when this family owns it as a
        // value or a flag.
        if (others.contains(option) && !own.values.contains(option) && !own.flags.contains(option))
            return option;
    }
    return QString();
}

} // namespace

bool CanWriteFile(const QString& path) {
    // The folder is taken from the absolute form of the path, so "out/a.zlv" checks the folder
    // "out" under the current directory.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable() && IsReplaceableTarget(path);
}

DeviceCommand::DeviceCommand(QString name) : name_(std::move(name)) {}

DeviceCommand::~DeviceCommand() = default;

std::optional<int> DeviceCommand::Start(const QStringList& args, QStringList valueOptions,
                                        QStringList flags) {
    // The lists are taken by value, so appending here leaves the caller's lists untouched.
    valueOptions << QStringLiteral("--ini") << QStringLiteral("--logger")
                 << QStringLiteral("--port") << QStringLiteral("--device")
                 << QStringLiteral("--serial") << QStringLiteral("--drive")
                 << QStringLiteral("--file");
    flags << QStringLiteral("--simulate");
    // The family's own options are known once the family is; those of
    // another family are refused by name.
    if (const DeviceFamily* family = FindDeviceFamily(LoggerOption(args))) {
        const FamilyOptions own = family->Options(name_);
        if (const QString foreign = ForeignOption(args, own, name_); !foreign.isEmpty())
            return Usage(
                QStringLiteral("%1 does not apply to %2 loggers").arg(foreign, family->Name()));
        valueOptions << own.values;
        flags << own.flags;
    }
    // From here on args_ holds a parser, which the accessors and helpers dereference.
    args_.emplace(valueOptions, flags);
    if (!args_->Parse(Normalised(args)))
        return Usage(args_->Error());
    // An absent --logger gives an empty value, which is refused as a usage error.
    const QString familyName = args_->Value(QStringLiteral("--logger"));
    if (familyName.isEmpty())
        return Usage(QStringLiteral("--logger FAMILY is required"));
    family_ = FindDeviceFamily(familyName);
    if (!family_)
        return Usage(MissingFamilyText(familyName));
    if (const QString missing = family_->Lacks(name_); !missing.isEmpty())
        return Usage(missing);
    // This step needs family_, because only families that choose among USB devices accept --device
    // or --serial.
    if (const auto failed = TakeDeviceChoice())
        return failed;
    if (args_->Has(QStringLiteral("--simulate")) && !cSimulatedLoggers::Known(family_->Name()))
        return Usage(QStringLiteral("there are no simulated %1 loggers").arg(family_->Name()));
    // The second argument tells Install whether --ini was given at all. A failure is an input
    // error, not a usage error.
    if (!settings_.Install(args_->Value(QStringLiteral("--ini")),
                           args_->Has(QStringLiteral("--ini"))))
        return InputError(settings_.Error());
    // The UI is made last, only after every check above has passed.
    ui_ = std::make_unique<cConsoleLoggerUi>(Verbose());
    return std::nullopt;
}

// --device N or --serial TYPE, only for a family chosen among USB loggers.
std::optional<int> DeviceCommand::TakeDeviceChoice() {
    const bool number = args_->Has(QStringLiteral("--device"));
    const bool serial = args_->Has(QStringLiteral("--serial"));
    if (!number && !serial)
        return std::nullopt;
    if (!family_->ChoosesUsbDevice())
        return Usage(QStringLiteral("--device and --serial choose a USB logger; %1 loggers are "
                                    "reached through --port")
                         .arg(family_->Name()));
    if (number && serial)
        return Usage(QStringLiteral("--device and --serial choose the same thing: give one"));
    if (serial) {
        device_.serial = args_->Value(QStringLiteral("--serial"));
        return std::nullopt;
    }
    const std::optional<long long> n = args_->Integer(QStringLiteral("--device"));
    // A parse error, a missing value or a number outside 1..64 gets the same message, so "0", "65"
    // and "x" are all refused.
    if (!args_->Error().isEmpty() || !n || *n < 1 || *n > 64)
        return Usage(QStringLiteral("--device must be a number from 1 to 64"));
    device_.number = int(*n);
    return std::nullopt;
}

DeviceContext DeviceCommand::Context() {
    // The devices are built only on the first call. With --simulate the virtual clock and the
    // simulated loggers are made first, because the simulated bus and the device set are built on
    // them.
    if (!devices_ && args_->Has(QStringLiteral("--simulate"))) {
        simulatedClock_ = std::make_unique<cVirtualTicks>();
        simulated_ = std::make_unique<cSimulatedLoggers>(family_->Name(), daytime::Now());
        devices_ = std::make_unique<cLoggerDevices>(
            Settings().WorkingFile(), simulated_->Bus(*simulatedClock_), *simulatedClock_);
    }
    // Without --simulate, or on a later call that reached here with nothing built, the real ports
    // and adapters are used with the settings' working file for the COMn mapping.
    if (!devices_)
        devices_ = std::make_unique<cLoggerDevices>(Settings().WorkingFile());
    // --port overrides the settings' CommPortName.
    const QString port = args_->Value(QStringLiteral("--port"), Settings().CommPortName);
    return {Settings(),
            devices_->Serial(),
            *ui_,
            port,
            *devices_,
            device_,
            args_->Value(QStringLiteral("--drive")),
            args_->Value(QStringLiteral("--file"))};
}

FamilyOptionValues DeviceCommand::FamilyValues() const {
    FamilyOptionValues values;
    const FamilyOptions own = family_->Options(name_);
    // Flags are collected too, so a given flag appears in the map even though it carries no value
    // text.
    for (const QString& option : own.values + own.flags) {
        if (args_->Has(option))
            values.insert(option, args_->Value(option));
    }
    return values;
}

std::optional<int> DeviceCommand::ContextFits(const DeviceContext& context) const {
    // An empty text from CheckContext means the family accepts the context; the base class always
    // returns empty.
    const QString problem = family_->CheckContext(name_, context);
    if (problem.isEmpty())
        return std::nullopt;
    return Usage(problem);
}

int DeviceCommand::Usage(const QString& message) const {
    return UsageError(name_, message);
}

std::optional<int> DeviceCommand::NoPositionals() const {
    if (args_->Positionals().isEmpty())
        return std::nullopt;
    return Usage(QStringLiteral("unexpected argument '%1'").arg(args_->Positionals().first()));
}

// On failure the exit status goes into `status` and the result is nullopt; an absent --offset
// gives 0. With 4 channel blocks, offsets 0 to 3 are accepted and 4 is refused.
std::optional<int> DeviceCommand::Offset(int& status) {
    const std::optional<long long> offset = args_->Integer(QStringLiteral("--offset"));
    if (!args_->Error().isEmpty()) {
        status = Usage(args_->Error());
        return std::nullopt;
    }
    // A family without channel blocks refuses every --offset, even 0.
    if (offset && family_->ChannelBlocks() == 0) {
        status = Usage(QStringLiteral("the %1 logger has no channel offset").arg(family_->Name()));
        return std::nullopt;
    }
    if (offset && (*offset < 0 || *offset >= family_->ChannelBlocks())) {
        status = Usage(QStringLiteral("--offset must be a channel block 0 to %1")
                           .arg(family_->ChannelBlocks() - 1));
        return std::nullopt;
    }
    return int(offset.value_or(0));
}

std::optional<int> DeviceCommand::OnlyTaken(const QStringList& options,
                                            const QStringList& taken) const {
    // The first option in `options` that was given but is not in `taken` stops the check. The
    // message lists `taken` together with the family's own options, or "no options" when both are
    // empty.
    for (const QString& option : options) {
        if (args_->Has(option) && !taken.contains(option)) {
            const FamilyOptions own = family_->Options(name_);
            const QStringList all = taken + own.values + own.flags;
            return Usage(QStringLiteral("the %1 logger takes no %2 (it takes: %3)")
                             .arg(family_->Name(), option,
                                  all.isEmpty() ? QStringLiteral("no options")
                                                : all.join(QStringLiteral(", "))));
        }
    }
    return std::nullopt;
}

std::optional<double> ParseDate(const QString& text, bool withMinutes) {
    // The static patterns are compiled once. A text that fits the pattern can still be refused
    // below, for example day 31 in month 04.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression dateAndMinute(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    // Surrounding spaces are trimmed off before matching, so " yyyy-mm-dd " is accepted.
    const QRegularExpressionMatch m = (withMinutes ? dateAndMinute : date).match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    daytime::DateTimeParts parts;
    parts.year = m.captured(1).toInt();
    parts.month = m.captured(2).toInt();
    parts.day = m.captured(3).toInt();
    // Without minutes the time is midnight, so the result is a whole day count.
    parts.hour = withMinutes ? m.captured(4).toInt() : 0;
    parts.minute = withMinutes ? m.captured(5).toInt() : 0;
    if (!daytime::IsValidDate(parts.year, parts.month, parts.day) ||
        !daytime::IsValidTime(parts.hour, parts.minute, 0, 0))
        return std::nullopt;
    return daytime::Encode(parts);
}

QString DataFilePath(const QString& out) {
    // The suffix may appear anywhere in the text, so "run" becomes "run.zlv" while "run.zlv.bak"
    // is kept as it is.
    return out.contains(DataFileExtension) ? out : out + DataFileExtension;
}

std::unique_ptr<cFile> TargetDocument(const cAppSettings& settings, int loggerType,
                                      const QString& path, bool append, int& status) {
    auto document = std::make_unique<cFile>();
    // When appending, the existing file must open first; a failure here is an input error and
    // nothing is written.
    if (append && !document->Open(path)) {
        status = InputError(QStringLiteral("cannot read the data file %1").arg(path));
        return nullptr;
    }
    // The write check comes before the template is loaded, so an unwritable target fails before
    // any logger is read.
    if (!CanWriteFile(path)) {
        status = WriteError(path);
        return nullptr;
    }
    if (!append) {
        const QString standard =
            datafolders::StandardTemplatePath(settings.UserFolder, settings.Language, loggerType);
        // A missing standard template leaves the new document empty. The logger type is set in
        // both cases, but only for a new document.
        if (IsRegularFile(standard))
            document->OpenTemplate(standard);
        document->SetLoggerType(loggerType);
    }
    return document;
}

int StoreRows(cFile& document, const cReadOut& rows, int loggerType, const QString& path) {
    // A refusal to append reports the row count and leaves the file on disk untouched, since
    // SaveAs is never reached.
    if (!rows.AppendTo(document, loggerType))
        return InputError(QStringLiteral("the document cannot take %1 more rows").arg(rows.Rows()));
    if (!document.SaveAs(path))
        return WriteError(document.FileName);
    // Only the number of rows is printed on success, so scripts can read it directly.
    Out(QString::number(rows.Rows()));
    return ExitOk;
}

} // namespace cli
