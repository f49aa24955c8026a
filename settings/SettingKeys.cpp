/*
 * Declares the application's settings keys as one static table. Each entry names a section and
 * key, a typed descriptor pointing at a cAppSettings member with its default values, and
 * optionally flags for whether it is written back and where it is read from. Text entries for the
 * date and time patterns carry a check that rejects a pattern unless it formats the current time.
 * Table hands the array out as a span, and ListKey derives the numbered key names used by list
 * entries.
 */
#include "settings/SettingKeys.h"

#include "common/DateTimeFormat.h"
#include "common/base/DayTime.h"

namespace settingkeys {

namespace {

// These constants are the section strings as written in the settings. Several constants differ
// from their strings: WD maps to section Zodiv and Thermo to uThermoI, so both PostFIR keys stay
// apart despite having the same key name.
constexpr const char* App = "App";
// KVR410 and KVR420 entries use the same key names but different cAppSettings members; only the
// section tells them apart.
constexpr const char* KVR410 = "KVR410";
constexpr const char* KVR420 = "KVR420";
constexpr const char* KVR = "KVR";
constexpr const char* Thermo = "uThermoI";
constexpr const char* WD = "Zodiv";
constexpr const char* VX = "VXRT7X";

// A date or time pattern is usable when it formats the current time.
bool FormatsTheCurrentTime(const QString& pattern) {
    // FormatDateTime reports through `ok` whether the pattern could be used. The formatted text
    // itself is discarded; only the flag decides whether the pattern is kept.
    bool ok = false;
    FormatDateTime(pattern, daytime::Now(), &ok);
    return ok;
}

using S = cAppSettings;

// Written keys first, in write-back order; then the keys that are only read.
const Key Keys[] = {
    {App, "AppName", Text{&S::AppName, "Revode", "Revode"}, Written::Yes, ReadFrom::MasterFile},
    {App, "Language", Integer{&S::Language, 0, 0, 2, 1, 1}},
    {App, "VisibleChannels", Integer{&S::VisibleChannels, 8, 8, 64, 8, 8}},
    {App, "VisibleFormulas", Integer{&S::VisibleFormulas, 8, 8, 64, 8, 8}},
    {App, "VisibleColumns", Integer{&S::VisibleColumns, 16, 8, 288, 16, 16}},
    {App, "VisibleTicks", Integer{&S::VisibleTicks, 10, 4, 24, 10, 10}},
    {App, "VisibleDigits", Integer{&S::VisibleDigits, 1, 0, 8, 1, 1}},
    {App, "LoggerType", Integer{&S::LoggerType, 0, 0, 9, 0, 0}},
    {App, "CommPortName", Text{&S::CommPortName, "USB", "USB"}},
    {App, "DateFormat", Text{&S::DateFormat, "yyyy-mm-dd", "yyyy-mm-dd", FormatsTheCurrentTime}},
    {App, "GraphDateTimeFormat", Integer{&S::GraphDateTimeFormat, 0, 0, 11, 0}},
    {App, "TimeFormat",
     Text{&S::TimeFormat, "hh:nn:sszzzz", "hh:nn:sszzzz", FormatsTheCurrentTime}},
    {App, "FullStat", Boolean{&S::FullStat, true, true}},
    {App, "FormulaMinMax", Boolean{&S::FormulaMinMax, true, true}},
    {App, "ToleranceVisible", Boolean{&S::ToleranceVisible, true, true}},
    {App, "Guides", Boolean{&S::Guides, false, false}},
    {App, "YAxisPos", Integer{&S::YAxisPos, 0, INT_MIN, INT_MAX, 0, 0}},
    {App, "TAxisPos", Integer{&S::TAxisPos, 0, INT_MIN, INT_MAX, 0, 0}},
    {App, "DataRate", Integer{&S::DataRate, 250000, INT_MIN, INT_MAX, 0, 250000}},
    {App, "UseDataRate", Boolean{&S::UseDataRate, false, false}},
    {KVR410, "TCalVisible", Boolean{&S::TCalVisible, false, false}},
    {KVR410, "HCal2Visible", Boolean{&S::HCal2Visible, false, false}},
    {KVR410, "OffsetVisible", Boolean{&S::OffsetVisible, false, false}},
    {KVR410, "HCalSingleUsesP2", Boolean{&S::HCalSingleUsesP2, false, false}},
    {KVR420, "TCalVisible", Boolean{&S::TCalVisible420, false, false}},
    {KVR420, "HCal2Visible", Boolean{&S::HCal2Visible420, false, false}},
    {KVR420, "OffsetVisible", Boolean{&S::OffsetVisible420, false, false}},
    {KVR420, "HCalSingleUsesP2", Boolean{&S::HCalSingleUsesP2420, false, false}},
    {KVR, "HighDataRate", Boolean{&S::HighDataRate, true, true}},
    {"ChannelNames", "Channel", TextList{&S::ChannelNames, "M", &S::VisibleChannels}},
    {"FormulaNames", "Formula", TextList{&S::FormulaNames, "F", &S::VisibleFormulas}},
    {"Formulas", "Formula", TextList{&S::FormulaTexts, "", &S::VisibleFormulas}},
    {VX, "UseCal", Boolean{&S::UseCal, true, true}},
    {VX, "TestCal", Boolean{&S::TestCal, false, false}},

    {App, "DumpRaw", Boolean{&S::DumpRaw, false, false}, Written::No},
    {App, "YAxisVisible", Integer{&S::YAxisVisible, 15, 0, 15, 15}, Written::No},
    {App, "VisibleLanguages", Integer{&S::VisibleLanguages, 3, 1, 7, 1}, Written::No},
    {KVR, "KVR4xxKey", Text{&S::KVR4xxKey, ""}, Written::No},
    {Thermo, "PostFIR", Boolean{&S::ThermoPostFIR, true, true}, Written::No},
    {WD, "PostFIR", Boolean{&S::WDPostFIR, false}, Written::No},
};

} // namespace

// The span covers the static array, so it stays valid for the whole run and keeps the table's
// order of written keys first.
std::span<const Key> Table() {
    return Keys;
}

QString ListKey(const Key& key, int index) {
    // List keys are numbered from one. For example, key name "Channel" at index 0 gives
    // "Channel1", and at index 7 gives "Channel8".
    return QString::fromLatin1(key.name) + QString::number(index + 1);
}

} // namespace settingkeys
