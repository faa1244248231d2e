#pragma once
// Pushes a side group of the in-flight display (the balances on the left, the buttons on the
// right) out to the screen's edge, however wide the screen is, but never further from the middle
// than maxDistance.
//
// Distances are in canvas units of one screen height, measured from the middle of the screen:
// the edge of a screen lies ratio / 2 units from the middle. Before its first frame the anchor
// centres its RectTransform's horizontal anchors and moves it ±clamp(ratio / 2, 0, maxDistance)
// units sideways (`left` wins when both are set); the pivot decides which side of the group
// touches the edge, and the designer's horizontal position stays as a margin from it. An object
// without a RectTransform is left alone.
//
// The ratio is taken again whenever the screen changes size (a window resized or made full
// screen), so the groups stay at the edges.
//
// Main thread only.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class GameUIAnchor : public platform::Component {
public:
    static constexpr float kDefaultMaxDistance = 5.0f;

    bool right = false;
    bool left = false;
    float ratio = 1.0f;        // screen width / height, taken at start
    float maxDistance = 0.0f;  // largest sideways position, canvas units; 0 means 5

    void start() override;
    void update() override;
    // Canvas units from the middle of the screen (negative to the left), from ratio and maxDistance.
    float sidewaysPosition() const;

    static void reflect(platform::ClassBuilder<GameUIAnchor>& b);

private:
    void place();

    float margin_ = 0.0f;  // the designer's horizontal position
    int placedWidth_ = 0, placedHeight_ = 0;
};
