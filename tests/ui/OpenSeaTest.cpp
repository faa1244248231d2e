// Where the open sea begins and which way home is from there.
#include "ui/OpenSeaScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Aerolith::UI::OpenSeaScript;
using platform::Vector3;
using Turn = OpenSeaScript::Turn;

// Checks OpenSeaScript's static functions on tables of points, with no scene or engine. beyond
// tells whether a point is past the reach of a list of islands, and nearest picks the island to
// head for. turnTowards gives the direction from position and heading, and message puts the
// results into the line the player reads.
TEST(OpenSea, BeginsPastTheReachOfTheOutermostIslands) {
    // The limit is a box around all islands widened by the reach of 1500: x from -1500 to 5000, z
    // from -1500 to 3500. The middle point is about 2016 from either island, yet inside.
    const std::vector<OpenSeaScript::Island> islands = {{Islands::City, {0.0f, 0.0f, 0.0f}},
                                                        {Islands::Port, {3500.0f, 0.0f, 2000.0f}}};
    struct Row {
        Vector3 position;
        bool beyond;
    } rows[] = {
        {{0.0f, 300.0f, 0.0f}, false},        // over an island, however high
        {{1750.0f, 0.0f, 1000.0f}, false},    // between the two
        {{-1499.0f, 0.0f, 0.0f}, false},      // just inside the reach
        {{-1501.0f, 0.0f, 0.0f}, true},
        {{5001.0f, 0.0f, 0.0f}, true},        // beyond the far one
        {{1000.0f, 0.0f, 3600.0f}, true},
        {{1000.0f, 0.0f, -1600.0f}, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OpenSeaScript::beyond(row.position, islands, 1500.0f), row.beyond)
            << row.position.x << " " << row.position.z;
    }
    EXPECT_FALSE(OpenSeaScript::beyond({1e6f, 0.0f, 0.0f}, {}, 1500.0f)) << "no islands shown, no open sea";
    // Port is about 1118 away and City about 4243.
    EXPECT_EQ(OpenSeaScript::nearest({3000.0f, 0.0f, 3000.0f}, islands)->island, Islands::Port);
}

// The direction depends on the heading too: from the same point south of home, facing north gives
// Ahead and facing east gives Left.
TEST(OpenSea, TheWayHomeTurnsFromTheHeading) {
    const Vector3 home{0.0f, 0.0f, 0.0f};
    const Vector3 north{0.0f, 0.0f, 1.0f}, east{1.0f, 0.0f, 0.0f};
    struct Row {
        Vector3 position, forward;
        Turn turn;
    } rows[] = {
        {{0.0f, 0.0f, -2000.0f}, north, Turn::Ahead},
        {{0.0f, 0.0f, 2000.0f}, north, Turn::Back},
        {{-2000.0f, 0.0f, 0.0f}, north, Turn::Right},  // x is to the right of z
        {{2000.0f, 0.0f, 0.0f}, north, Turn::Left},
        {{0.0f, 0.0f, -2000.0f}, east, Turn::Left},
        {{-2000.0f, 50.0f, -1000.0f}, north, Turn::Right},  // 63 degrees off
        {{-500.0f, 0.0f, -2000.0f}, north, Turn::Ahead},    // 14 degrees off
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OpenSeaScript::turnTowards(row.position, row.forward, home), row.turn)
            << row.position.x << " " << row.position.z;
    }
    EXPECT_EQ(OpenSeaScript::message(Islands::Port, 12, "km", Turn::Right), "Open sea \u2014 turn right for Port, 12 km");
}

}  // namespace
