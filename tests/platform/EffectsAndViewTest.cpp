// Smoke puffs on game time in fixed storage, and the renderer's lists of what to draw following
// the world as objects come, go and switch off.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/Effects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/render/Rendering.h"
#include "platform/window/Window.h"

using namespace platform;

namespace {

class PuffEmitterTest : public testing_support::EngineTest {
protected:
    PuffEmitter* makeEmitter(int burst, float rate, int maxPuffs) {
        GameObject* object = GameObject::create("Smoke");
        object->setActive(false);
        auto* emitter = object->addComponent<PuffEmitter>();
        emitter->burst = burst;
        emitter->rate = rate;
        emitter->maxPuffs = maxPuffs;
        emitter->lifetime = 1.0f;
        object->setActive(true);
        return emitter;
    }
};

TEST_F(PuffEmitterTest, BurstsAndStreamsWithinItsStorage) {
    PuffEmitter* emitter = makeEmitter(5, 40.0f, 12);
    EXPECT_EQ(emitter->puffs().size(), 5u) << "the burst comes at once";
    const auto* storage = emitter->puffs().data();
    run(3.0);
    EXPECT_EQ(emitter->puffs().size(), 12u) << "a steady stream fills up to the limit and no further";
    EXPECT_EQ(emitter->puffs().data(), storage) << "the puffs never moved to new storage";

    emitter->rate = 0.0f;
    run(1.3);  // the longest life is 1.25 lifetimes
    EXPECT_TRUE(emitter->puffs().empty());
}

TEST_F(PuffEmitterTest, PuffsHangStillWhileThePauseLasts) {
    PuffEmitter* emitter = makeEmitter(3, 0.0f, 8);
    run(0.2);
    const Vector3 before = emitter->puffs().front().position;
    const float age = emitter->puffs().front().age;
    Time::setTimeScale(0.0f);
    run(2.0);
    Time::setTimeScale(1.0f);
    ASSERT_EQ(emitter->puffs().size(), 3u);
    EXPECT_EQ(emitter->puffs().front().position, before);
    EXPECT_FLOAT_EQ(emitter->puffs().front().age, age);
}

// A real GL context, as the windowed driver has one; skipped where none can be made.
class RendererListsTest : public testing_support::EngineTest {
protected:
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string whyNot;
        window = Window::open({160, 120, false, 0, true, "lists"}, whyNot);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << whyNot;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->ready());
        GameObject* camera = GameObject::create("Camera");
        camera->transform().setPosition({0.0f, 0.0f, -10.0f});
        camera->addComponent<Camera>();
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    int drawn() {
        engine.frame(0.02);
        renderer->render(engine.world(), 160, 120);
        return renderer->stats().drawCalls;
    }
    static GameObject* box(const char* name) {
        GameObject* object = GameObject::create(name);
        object->addComponent<MeshRenderer>();
        return object;
    }
};

TEST_F(RendererListsTest, FollowsObjectsThatComeGoAndSwitchOff) {
    GameObject* first = box("First");
    EXPECT_EQ(drawn(), 1);
    GameObject* second = box("Second");
    EXPECT_EQ(drawn(), 2) << "a new object is drawn";
    second->setActive(false);
    EXPECT_EQ(drawn(), 1) << "an inactive one is not";
    second->setActive(true);
    first->getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(drawn(), 1) << "nor a disabled renderer";
    destroy(second);
    EXPECT_EQ(drawn(), 0) << "a destroyed one is forgotten";
    first->getComponent<MeshRenderer>()->setEnabled(true);
    first->transform().setPosition({0.0f, 0.0f, -30.0f});
    EXPECT_EQ(drawn(), 0) << "a move needs no new list, and behind the camera it is culled";
}

// A preset's shadow variants are made when a frame first needs them, so switching the quality in
// the middle of a run must draw exactly what a renderer started at that quality draws.
TEST_F(RendererListsTest, AShadowModeFirstUsedMidRunDrawsAsFromTheStart) {
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setRotation(math::euler({50.0f, 30.0f, 0.0f}));
    sun->addComponent<Light>();
    GameObject* ground = box("Ground");
    ground->transform().setLocalScale({12.0f, 0.2f, 12.0f});
    ground->transform().setPosition({0.0f, -1.5f, 0.0f});
    box("Block");
    engine.frame(0.02);
    auto picture = [&](Renderer& r) {
        r.render(engine.world(), 160, 120);
        return readFramebuffer(160, 120).rgba;
    };
    for (const auto& [first, then] : {std::pair{0, 2}, std::pair{2, 5}, std::pair{5, 0}}) {
        QualitySettings::setQualityLevel(first);
        Renderer switched;
        ASSERT_TRUE(switched.ready());
        picture(switched);
        QualitySettings::setQualityLevel(then);
        const std::vector<uint8_t> afterSwitch = picture(switched);
        const int shadowMap = switched.stats().shadowMapSize;
        Renderer fresh;
        EXPECT_EQ(picture(fresh), afterSwitch) << "quality " << first << " then " << then;
        EXPECT_EQ(fresh.stats().shadowMapSize, shadowMap);
    }
    QualitySettings::resetForTests();
}

}  // namespace
