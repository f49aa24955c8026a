/*
 * Keeps one fixed table of the logger families, indexed by LoggerType, and answers lookups into
 * it.
 */
#include "document/LoggerTypes.h"

namespace loggertypes {

namespace {

// Source channel of the KVR410's motion switch and of the KVR4XX's block
// numbers.
constexpr int KVR410MotionChannel = 4;
constexpr int KVR4XXBlockChannel = 6;

// Each entry's position must equal its type, since Of indexes by type. Fields left out keep -1, so
// only KVR410 has a motion channel and only KVR4XX has a block channel.
const LoggerTypeInfo Families[Count] = {
    {0, "KVR410", "standard.zlv", KVR410MotionChannel},
    {1, "P318", "standard318.zlv"},
    {2, "KVR420", "standard.zlv"},
    {3, "HGX57S", "standard.zlv"},
    {4, "Duzaz", "standardb.zlv"},
    {5, "Thermo", "standardb.zlv"},
    {6, "WD", "standardb.zlv"},
    {7, "KVR4XX", "standard.zlv", -1, KVR4XXBlockChannel},
    {8, "VX", "standard.zlv"},
    {9, "HGX3", "standard.zlv"},
};

} // namespace

std::span<const LoggerTypeInfo> All() {
    return Families;
}

const LoggerTypeInfo& Of(int loggerType) {
    return loggerType >= 0 && loggerType < Count ? Families[loggerType] : Families[0];
}

} // namespace loggertypes

QString LoggerTypeInfo::PageName() const {
    return QStringLiteral("m") + QString::fromLatin1(name) + QStringLiteral("Frame");
}
