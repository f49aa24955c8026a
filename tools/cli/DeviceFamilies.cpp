// The logger families the device commands reach. A family joins with one
// entry here and one DeviceFamily<Name>.cpp.
#include "DeviceFamily.h"

#include "DeviceFamilyDuzaz.h"
#include "DeviceFamilyHGX3.h"
#include "DeviceFamilyHGX57S.h"
#include "DeviceFamilyKVR410.h"
#include "DeviceFamilyKVR420.h"
#include "DeviceFamilyKVR4XX.h"
#include "DeviceFamilyThermo.h"
#include "DeviceFamilyVX.h"
#include "DeviceFamilyWD.h"

#include "document/LoggerTypes.h"

#include <memory>
#include <vector>

namespace cli {

namespace {

// The list is built once, on the first call. Its order is the order of the supported names in
// error messages and the order FindDeviceFamily searches.
const std::vector<std::unique_ptr<DeviceFamily>>& Families() {
    static const std::vector<std::unique_ptr<DeviceFamily>> families = [] {
        std::vector<std::unique_ptr<DeviceFamily>> list;
        list.push_back(std::make_unique<cKVR410Family>());
        list.push_back(std::make_unique<cKVR420Family>());
        list.push_back(std::make_unique<cHGX57SFamily>());
        list.push_back(std::make_unique<cDuzazFamily>());
        list.push_back(std::make_unique<cThermoFamily>());
        list.push_back(std::make_unique<cWDFamily>());
        list.push_back(std::make_unique<cKVR4XXFamily>());
        list.push_back(std::make_unique<cVXFamily>());
        list.push_back(std::make_unique<cHGX3Family>());
        return list;
    }();
    return families;
}

// The names come in registration order; MissingFamilyText uses them to list the supported
// families.
QStringList Supported() {
    QStringList names;
    for (const auto& family : Families())
        names << family->Name();
    return names;
}

} // namespace

// By default a family adds no options of its own to any command.
FamilyOptions DeviceFamily::Options(const QString&) const {
    return {};
}

// An empty result means the family can run the command. The base class refuses only live and
// calibration, with the same texts Live and the calibration methods give.
QString DeviceFamily::Lacks(const QString& command) const {
    if (command == QLatin1String("live"))
        return QStringLiteral("the %1 has no live readings here").arg(Name());
    if (command == QLatin1String("calibration"))
        return QStringLiteral("the %1 keeps no calibration area").arg(Name());
    return QString();
}

// Collects every family's own options for the command, without duplicates and in first-seen order;
// ForeignOption checks arguments against this list.
QStringList AllFamilyOptions(const QString& command) {
    QStringList options;
    for (const auto& family : Families()) {
        const FamilyOptions own = family->Options(command);
        for (const QString& option : own.values + own.flags) {
            if (!options.contains(option))
                options << option;
        }
    }
    return options;
}

// By default every decode request is accepted.
QString DeviceFamily::CheckDecode(const DecodeRequest&) const {
    return QString();
}

// By default every context is accepted, so ContextFits passes.
QString DeviceFamily::CheckContext(const QString&, const DeviceContext&) const {
    return QString();
}

// The base Live always fails and names the family in the problem text.
bool DeviceFamily::Live(DeviceContext&, const FamilyOptionValues&, QStringList&,
                        QString& problem) const {
    problem = QStringLiteral("the %1 has no live readings here").arg(Name());
    return false;
}

bool DeviceFamily::ReadCalibration(DeviceContext&, const QString&, QString& problem) const {
    problem = QStringLiteral("the %1 keeps no calibration area").arg(Name());
    return false;
}

bool DeviceFamily::WriteCalibration(DeviceContext&, const QString&, QString& problem) const {
    problem = QStringLiteral("the %1 keeps no calibration area").arg(Name());
    return false;
}

// Both "--logger X" and "--logger=X" are read, and the first occurrence wins. For
// "--logger=kvr410", mid(9) gives "kvr410". A final "--logger" with nothing after it is skipped.
QString LoggerOption(const QStringList& args) {
    const QLatin1String option("--logger");
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(option + QLatin1Char('=')))
            return args[i].mid(option.size() + 1);
    }
    return QString();
}

const DeviceFamily* FindDeviceFamily(const QString& name) {
    for (const auto& family : Families()) {
        // Names match regardless of case, so "KVR410" and "kvr410" find the same family.
        if (family->Name().compare(name, Qt::CaseInsensitive) == 0)
            return family.get();
    }
    return nullptr;
}

QString MissingFamilyText(const QString& name) {
    // A name that is a known logger type but has no family here is reported as not supported yet
    // rather than unknown.
    for (const LoggerTypeInfo& type : loggertypes::All()) {
        if (name.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("logger family %1 is not supported yet").arg(name);
    }
    return QStringLiteral("unknown logger family '%1' (supported: %2)")
        .arg(name, Supported().join(QStringLiteral(", ")));
}

} // namespace cli
