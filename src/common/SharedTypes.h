/*
 * Pairs each enumeration with an EnumNames table holding the text of its values. The enumerators
 * count up from 0 without gaps, so a value's number is also the position of its name:
 * Islands::Forest is 3 and names[3] is "Forest". A new value therefore goes at the end of both
 * lists, and the array size grows with it.
 */
#pragma once
// Enumerations shared by several subsystems. Their numeric values are stored and compared, and
// their names form resource paths and stored keys: never reorder or rename them.
#include <array>
#include <string_view>

#include "platform/core/Enums.h"

enum class GameMode { Try = 0, Free = 1, Job = 2, LowFuel = 3, Mission = 4, Training = 5 };
enum class DeathReason {
    WATER = 0,
    WATER_CRASH = 1,
    BAD_LANDING = 2,
    BAD_LANDING_RUNWAY = 3,
    TIME = 4,
    HIT_CRASH_IN_AIR = 5,
    HIT_CRASH_ON_GROUND = 6,
    UNKOWN = 7
};
enum class HState { OnStart = 0, Takeoff = 1, Landed = 2, InAir = 3, Crashing = 4, Explosion = 5 };
// StoredKeys uses both forms of a value: for EC145 the current type is stored as 7, while the
// ownership key is "helicopter_bought_EC145".
enum class HelicopterType {
    Devezorad = 0,
    Bell407GXiPolice = 1,
    HC2Puma = 2,
    BellAH1Cobra = 3,
    AH64Apache = 4,
    MH6LittleBird = 5,
    Mi24Hind = 6,
    EC145 = 7,
    NewsCopter = 8,
    EasterHeli = 9
};
enum class ContractType { Checkpoints = 0, Transport = 1 };
enum class Scenes { Intro = 0, Menu = 1, World = 2, KavonWorld = 3, OrlenMenu = 4, World_New = 5 };
enum class TimeMode { REAL = 0, FAST_DAYS = 1, ALWAYS_DAY = 2, ALWAYS_NIGHT = 3 };
enum class SpeedType { KMH = 0, MPH = 1, KNOTS = 2 };
enum class InputMode { GYROSCOPE = 0, UI = 1 };
enum class Islands { City = 0, Port = 1, Airport = 2, Forest = 3, Rocky = 4 };
// The player's setting is stored as one of these numbers, Medium (1) by default; the automatic
// level has its own texts, such as "NORMAL".
enum class Quality { Low = 0, Medium = 1, High = 2 };

// A specialisation must be declared before its first use, so keeping it beside the enumeration
// means code that sees one sees the other.
template <>
struct platform::EnumNames<GameMode> {
    // The size is written out by hand: one name too many fails to compile, but one too few
    // silently leaves an empty name at the end.
    static constexpr std::array<std::string_view, 6> names{"Try", "Free", "Job", "LowFuel", "Mission", "Training"};
};
template <>
struct platform::EnumNames<DeathReason> {
    // Each text matches its enumerator letter for letter, UNKOWN included.
    static constexpr std::array<std::string_view, 8> names{"WATER",           "WATER_CRASH",         "BAD_LANDING",
                                                           "BAD_LANDING_RUNWAY", "TIME",             "HIT_CRASH_IN_AIR",
                                                           "HIT_CRASH_ON_GROUND", "UNKOWN"};
};
template <>
struct platform::EnumNames<HState> {
    static constexpr std::array<std::string_view, 6> names{"OnStart", "Takeoff", "Landed", "InAir", "Crashing", "Explosion"};
};
template <>
struct platform::EnumNames<HelicopterType> {
    static constexpr std::array<std::string_view, 10> names{"Devezorad",     "Bell407GXiPolice", "HC2Puma", "BellAH1Cobra",
                                                            "AH64Apache",    "MH6LittleBird",    "Mi24Hind", "EC145",
                                                            "NewsCopter",    "EasterHeli"};
};
template <>
struct platform::EnumNames<ContractType> {
    static constexpr std::array<std::string_view, 2> names{"Checkpoints", "Transport"};
};
template <>
struct platform::EnumNames<Scenes> {
    static constexpr std::array<std::string_view, 6> names{"Intro", "Menu", "World", "KavonWorld", "OrlenMenu", "World_New"};
};
template <>
struct platform::EnumNames<TimeMode> {
    static constexpr std::array<std::string_view, 4> names{"REAL", "FAST_DAYS", "ALWAYS_DAY", "ALWAYS_NIGHT"};
};
template <>
struct platform::EnumNames<SpeedType> {
    static constexpr std::array<std::string_view, 3> names{"KMH", "MPH", "KNOTS"};
};
template <>
struct platform::EnumNames<InputMode> {
    static constexpr std::array<std::string_view, 2> names{"GYROSCOPE", "UI"};
};
template <>
struct platform::EnumNames<Islands> {
    // These names end the stored island keys: Rocky gives "island_unlocked_Rocky".
    static constexpr std::array<std::string_view, 5> names{"City", "Port", "Airport", "Forest", "Rocky"};
};
template <>
struct platform::EnumNames<Quality> {
    static constexpr std::array<std::string_view, 3> names{"Low", "Medium", "High"};
};
