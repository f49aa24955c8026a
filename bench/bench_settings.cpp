// Reading the settings file: every key the program reads, looked up in a
// file of 100 lines and in one of 100,000 lines (the same 100 lines after
// 99,900 lines of other sections, the worst place for a scan). Sections and
// keys are indexed once per read, so the time per key must not grow with the
// file: the 100-line file is the reference, the target at most 1.5 times.
//
// BM_SettingsRead is the whole read by the settings object (file loading
// and indexing included) for the absolute figures; BM_LoadOnly is loading
// and indexing alone, against BM_RawFileRead, reading the same bytes.
#include "common/cIniFile.h"
#include "settings/cAppSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int SmallLines = 100;
constexpr int LargeLines = 100000;
constexpr int FillerKeysPerSection = 99;

using SectionKey = std::pair<QString, QString>;

// The sections and keys the settings object reads.
std::vector<SectionKey> ProgramKeys() {
    std::vector<SectionKey> keys;
    for (const char* key :
         {"Language",        "YAxisVisible",     "VisibleLanguages", "VisibleChannels",
          "VisibleFormulas", "VisibleColumns",   "LoggerType",       "GraphDateTimeFormat",
          "VisibleTicks",    "VisibleDigits",    "YAxisPos",         "TAxisPos",
          "DataRate",        "DumpRaw",          "Guides",           "FullStat",
          "FormulaMinMax",   "ToleranceVisible", "UseDataRate",      "AppName",
          "CommPortName",    "DateFormat",       "TimeFormat"})
        keys.emplace_back(QStringLiteral("App"), QString::fromLatin1(key));
    for (const char* section : {"KVR410", "KVR420"})
        for (const char* key : {"TCalVisible", "HCal2Visible", "OffsetVisible", "HCalSingleUsesP2"})
            keys.emplace_back(QString::fromLatin1(section), QString::fromLatin1(key));
    keys.emplace_back(QStringLiteral("KVR"), QStringLiteral("HighDataRate"));
    keys.emplace_back(QStringLiteral("uThermoI"), QStringLiteral("PostFIR"));
    keys.emplace_back(QStringLiteral("Zodiv"), QStringLiteral("PostFIR"));
    keys.emplace_back(QStringLiteral("VXRT7X"), QStringLiteral("UseCal"));
    keys.emplace_back(QStringLiteral("VXRT7X"), QStringLiteral("TestCal"));
    for (int i = 1; i <= cAppSettings::ChannelCount; ++i)
        keys.emplace_back(QStringLiteral("ChannelNames"), QStringLiteral("Channel%1").arg(i));
    for (int i = 1; i <= cAppSettings::FormulaCount; ++i) {
        keys.emplace_back(QStringLiteral("FormulaNames"), QStringLiteral("Formula%1").arg(i));
        keys.emplace_back(QStringLiteral("Formulas"), QStringLiteral("Formula%1").arg(i));
    }
    return keys;
}

// The last 100 lines: the program's sections with the first of its keys.
QString SettingsLines() {
    QString text;
    QString section;
    int lines = 0;
    for (const SectionKey& key : ProgramKeys()) {
        if (key.first != section) {
            if (lines + 2 > SmallLines)
                break;
            section = key.first;
            text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
            ++lines;
        }
        if (lines == SmallLines)
            break;
        text += key.second + QStringLiteral("=1\r\n");
        ++lines;
    }
    return text;
}

QString SettingsText(int lines) {
    QString text;
    int filler = lines - SmallLines;
    for (int section = 0; filler > 0; ++section) {
        text += QStringLiteral("[Log%1]\r\n").arg(section);
        --filler;
        for (int key = 0; key < FillerKeysPerSection && filler > 0; ++key, --filler)
            text += QStringLiteral("Entry%1=%2\r\n").arg(key).arg(section * 7 + key);
    }
    return text + SettingsLines();
}

// One file per line count, written on first use and kept for the run.
const QString& SettingsFile(int lines) {
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    QString& path = files[lines];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("defaults-%1.ini").arg(lines));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(SettingsText(lines).toUtf8());
    }
    return path;
}

void BM_KeyLookups(benchmark::State& state) {
    cIniFile ini;
    if (!ini.Load(SettingsFile(static_cast<int>(state.range(0))))) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    const std::vector<SectionKey> keys = ProgramKeys();
    for (auto _ : state)
        for (const SectionKey& key : keys)
            benchmark::DoNotOptimize(ini.ReadString(key.first, key.second, QString()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_SettingsRead(benchmark::State& state) {
    const QString& path = SettingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const cAppSettings settings(cAppSettings::ToolPaths(path));
        benchmark::DoNotOptimize(settings.Language);
    }
}

void BM_LoadOnly(benchmark::State& state) {
    const QString& path = SettingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cIniFile ini;
        benchmark::DoNotOptimize(ini.Load(path));
    }
}

void BM_RawFileRead(benchmark::State& state) {
    const QString& path = SettingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        benchmark::DoNotOptimize(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
}

} // namespace

BENCHMARK(BM_KeyLookups)->Arg(SmallLines)->Arg(LargeLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsRead)->Arg(SmallLines)->Arg(LargeLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOnly)->Arg(LargeLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFileRead)->Arg(LargeLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
