// What the VX page's settings tab shows and what a set-up writes into the
// SETTINGS block: the interval list, the channel type list, the timed start
// and end, the name, and (VXRT7M) the channel description, start temperature
// and automatic end. Pure conversions between the controls and the block.
#pragma once

#include "transport/VxBlocks.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace vx {

constexpr int IntervalItems = 22;
constexpr int DefaultIntervalItem = 3; // "1 sec "
// Written when no interval is selected.
constexpr FixedTime NoIntervalSelected{0, 4};
constexpr int TypeItems = 10;
constexpr int StartTempItems = 101; // 0 .. 100 degC
constexpr int DefaultStartTempItem = 35;
constexpr int AutoStopItems = 240; // 1 .. 240 minutes
constexpr int DefaultAutoStopItem = 4;

// The interval list ("0.125 sec" ... "10 min") and its fixed-point values.
QStringList IntervalTexts();
FixedTime IntervalValue(int item);
// The item whose value equals the block's interval; -1 when none does.
int IntervalItemOf(FixedTime interval);

// The channel type list ("Aus/Off" ... "Typ T") and the codes behind it.
QStringList TypeTexts();
std::int16_t TypeCodeOfItem(int item);
int TypeItemOfCode(int code);

struct LoggerSetup {
    int intervalItem = DefaultIntervalItem; // -1: none selected
    bool timed = false;                     // timed start and end ticked and shown
    double start = 0;                       // day counts of the pickers
    double end = 0;
    QString name;
    QString channelDesc;
    int startTempItem = DefaultStartTempItem;
    int autoStopItem = DefaultAutoStopItem;
    std::array<int, TypeCodeChannels> typeItems{};
};

// What a status read shows in the controls.
struct StatusView {
    int intervalItem = -1; // -1: keep the selection
    bool timed = false;    // false: start now, end in two hours, pickers off
    double start = 0;
    double end = 0;
    QString name;
    QString channelDesc;
    int startTempItem = 0;
    int autoStopItem = 0;
    std::array<int, TypeCodeChannels> typeItems{};
    QStringList memo; // "S/N: ...", "Batt: ...", "Flash: ...", "DT: ..."
};

// Seconds since 2000-01-01 00:00:00 of a day count (whole seconds, rounded
// down; 0 before 2000), and the day count of such seconds.
std::uint32_t SecondsSince2000(double dayCount);
double DayCountOf2000Seconds(std::uint32_t seconds);

// The status of a SETTINGS block; `now` is the computer's clock (the pickers
// of a logger without timed start).
StatusView ReadStatusView(const std::uint8_t* settings, double now);

// Writes the set-up into the SETTINGS block (other bytes stay): magic words,
// name, description, start temperature, automatic end, clock and date bytes
// of `now`, timed start and end, interval and the 32 type codes.
void FillSettings(std::uint8_t* settings, const LoggerSetup& setup, double now);

} // namespace vx
