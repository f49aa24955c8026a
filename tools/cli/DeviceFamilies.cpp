// The logger families the device commands reach. A family joins with one
// entry here and one DeviceFamily<Name>.cpp.
#include "DeviceFamily.h"

#include "DeviceFamilyHGX3.h"
#include "DeviceFamilyKVR410.h"
#include "DeviceFamilyVX.h"

#include "document/LoggerTypes.h"

#include <memory>
#include <vector>

namespace cli {

namespace {

const std::vector<std::unique_ptr<DeviceFamily>>& Families() {
    static const std::vector<std::unique_ptr<DeviceFamily>> families = [] {
        std::vector<std::unique_ptr<DeviceFamily>> list;
        list.push_back(std::make_unique<cKVR410Family>());
        list.push_back(std::make_unique<cVXFamily>());
        list.push_back(std::make_unique<cHGX3Family>());
        return list;
    }();
    return families;
}

QStringList Supported() {
    QStringList names;
    for (const auto& family : Families())
        names << family->Name();
    return names;
}

} // namespace

const DeviceFamily* FindDeviceFamily(const QString& name) {
    for (const auto& family : Families()) {
        if (family->Name().compare(name, Qt::CaseInsensitive) == 0)
            return family.get();
    }
    return nullptr;
}

QStringList AllSetupOptions() {
    QStringList options;
    for (const auto& family : Families()) {
        for (const QString& option : family->SetupOptions()) {
            if (!options.contains(option))
                options << option;
        }
    }
    return options;
}

QString MissingFamilyText(const QString& name) {
    for (const LoggerTypeInfo& type : loggertypes::All()) {
        if (name.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("logger family %1 is not supported yet").arg(name);
    }
    return QStringLiteral("unknown logger family '%1' (supported: %2)")
        .arg(name, Supported().join(QStringLiteral(", ")));
}

} // namespace cli
