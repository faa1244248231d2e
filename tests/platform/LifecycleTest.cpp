// The order in which the engine calls components, and which components it visits.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace platform;

namespace {

// Records component hooks as "label.hook" strings in one shared journal, then compares the journal
// with exact lists after the engine has been stepped frame by frame. Tests clear the journal
// between stages, so each comparison covers only what happened since the last clear. Other cases
// hold Ref handles across destruction, read the world's hook lists, search for inactive objects
// and compare a transform's stored pose with one computed from its parents. A destroy is carried
// out inside engine.frame, so the frame between a destroy and its check is needed.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    std::string label = "r";
    void awake() override { journal.push_back(label + ".awake"); }
    void onEnable() override { journal.push_back(label + ".onEnable"); }
    void start() override { journal.push_back(label + ".start"); }
    void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
    void update() override { journal.push_back(label + ".update"); }
    void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
    void onGUI() override { journal.push_back(label + ".onGUI"); }
    void onDisable() override { journal.push_back(label + ".onDisable"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
};

// Overrides no hook at all, so it must appear in no hook list; the search test also uses it as a
// type to look for.
class Quiet : public Component {};

// Overrides update alone, so it belongs in the update list and in no other.
class OnlyUpdates : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// Destroys another object and spawns a new one from inside update.
class Meddler : public Component {
public:
    // A Ref rather than a raw pointer: update runs again in later frames, and once the victim is
    // gone the Ref reads empty, so destroy is not called on it a second time.
    Ref<GameObject> victim;
    void update() override {
        if (victim) destroy(victim.get());
        // On an active object addComponent runs awake and onEnable before it returns, so those two
        // entries carry the default label "r"; only start and later hooks are written as
        // "spawned". Each update makes one more such object.
        GameObject::create("spawned")->addComponent<Recorder>()->label = "spawned";
    }
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    // The journal is a global that outlives a single test, so entries left by the test before must
    // go first.
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, HooksRunInTheEngineOrder) {
    GameObject* object = GameObject::create("a");
    object->addComponent<Recorder>();
    // No frame has run yet, so both entries must come from addComponent itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.awake", "r.onEnable"}));

    journal.clear();
    // A frame of 0.02 s is expected to hold exactly one fixed step, which is why fixedUpdate
    // appears once in the lists below.
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.fixedUpdate", "r.update", "r.lateUpdate", "r.onGUI"}));

    journal.clear();
    object->setActive(false);
    object->setActive(true);
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.onDisable", "r.onEnable", "r.fixedUpdate", "r.update",
                                                 "r.lateUpdate", "r.onGUI"}))
        << "start runs once in a component's life";

    journal.clear();
    destroy(object);
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    engine.frame(0.02);
    // The object still gets its full last frame; only then is it torn down, with onDisable ahead
    // of onDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.fixedUpdate", "r.update", "r.lateUpdate", "r.onGUI", "r.onDisable",
                                                 "r.onDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsSleepUntilActivated) {
    GameObject* parent = GameObject::create("parent");
    parent->setActive(false);
    GameObject* child = GameObject::create("child");
    // The child goes under the inactive parent before it gets its Recorder. With the component
    // added first, the child would still be active and would wake at once.
    child->transform().setParent(&parent->transform());
    // Because awake is held back here, the label is already set when it runs, and the journal
    // later shows "child.awake" instead of "r.awake".
    child->addComponent<Recorder>()->label = "child";
    engine.frame(0.02);
    EXPECT_TRUE(journal.empty()) << "nothing runs under an inactive parent, not even awake";
    // The child was never switched off itself; it counts as inactive through its parent alone.
    EXPECT_FALSE(child->activeInHierarchy());

    // This is the component's first activation, so the list begins with awake and not merely with
    // onEnable.
    parent->setActive(true);
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.awake", "child.onEnable", "child.start", "child.fixedUpdate",
                                                 "child.update", "child.lateUpdate", "child.onGUI"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsStartAndFrames) {
    GameObject* object = GameObject::create("a");
    auto* recorder = object->addComponent<Recorder>();
    // Disabled before its first frame, so start is still owed. The clear that follows drops the
    // awake, onEnable and onDisable entries.
    recorder->setEnabled(false);
    journal.clear();
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{})) << "a disabled component neither starts nor ticks";
    recorder->setEnabled(true);
    engine.frame(0.02);
    EXPECT_EQ(journal.front(), "r.onEnable");
    // The start that was held back is made up for in the first enabled frame, right after
    // onEnable.
    EXPECT_EQ(journal[1], "r.start");
}

TEST_F(LifecycleTest, OnlyComponentsWithAFrameHookAreVisited) {
    for (int i = 0; i < 50; ++i) GameObject::create("quiet")->addComponent<Quiet>();
    auto* busy = GameObject::create("busy")->addComponent<OnlyUpdates>();
    engine.frame(0.02);
    // Of the 51 components added above, only the one that overrides update is listed; the 50 quiet
    // ones cost the frame loop no visit.
    EXPECT_EQ(engine.world().hookListSize(HookUpdate), 1u);
    EXPECT_EQ(engine.world().hookListSize(HookFixedUpdate), 0u);
    EXPECT_EQ(engine.world().hookListSize(HookGUI), 0u);
    EXPECT_EQ(busy->updates, 1);
}

TEST_F(LifecycleTest, ChangesDuringAFrameAreSafe) {
    GameObject* victim = GameObject::create("victim");
    victim->addComponent<Recorder>()->label = "victim";
    auto* meddler = GameObject::create("meddler")->addComponent<Meddler>();
    meddler->victim = victim;
    engine.frame(0.02);
    // The destroy was asked for from inside update and carried out before engine.frame returned.
    EXPECT_FALSE(meddler->victim) << "the victim is gone after the frame";
    EXPECT_NE(std::find(journal.begin(), journal.end(), "victim.onDestroy"), journal.end());
    journal.clear();
    // With the Meddler off, the second frame creates nothing new, so a start entry can only belong
    // to the object made in the first frame.
    meddler->setEnabled(false);
    engine.frame(0.02);
    // The journal was cleared after the first frame, so an object that started in the frame of its
    // creation would give a count of 0 here.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "spawned.start"), 1) << "objects made in update start next frame";
}

TEST_F(LifecycleTest, ReferencesReadEmptyOnceDestroyed) {
    GameObject* object = GameObject::create("a");
    auto* recorder = object->addComponent<Recorder>();
    Ref<GameObject> objectRef = object;
    Ref<Recorder> componentRef = recorder;
    // The transform is watched as well, since it must go together with its object.
    Ref<Transform> transformRef = &object->transform();

    destroy(object, 1.0f);
    run(0.5);
    EXPECT_TRUE(objectRef && componentRef && transformRef) << "a delayed destroy waits its time";
    // 0.5 s and 0.6 s make 1.1 s in all, just past the delay of 1 s.
    run(0.6);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);

    // A new object in the recycled slot must not revive the old references.
    GameObject* next = GameObject::create("b");
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(Ref<GameObject>(next).get(), next);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* object = GameObject::create("a");
    auto* recorder = object->addComponent<Recorder>();
    Ref<Recorder> ref = recorder;
    // Given a component instead of an object, destroy removes only that component, again at the
    // end of the frame.
    destroy(recorder);
    engine.frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(object));
}

TEST_F(LifecycleTest, FindsSeeInactiveObjectsOnlyWhenAsked) {
    GameObject* root = GameObject::create("Canvas");
    GameObject* page = GameObject::create("Pause");
    page->transform().setParent(&root->transform());
    page->setTag("Player");
    page->addComponent<Quiet>();
    // Only the page is switched off; its parent stays active, so the searches below must look at
    // the page's own state.
    page->setActive(false);

    EXPECT_EQ(GameObject::find("Pause"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Player"), nullptr);
    EXPECT_EQ(findObjectOfType<Quiet>(), nullptr);
    // Passing true lets inactive objects into the search.
    EXPECT_EQ(findObjectOfType<Quiet>(true), page->getComponent<Quiet>());
    // The world's lookup by path finds the inactive page without being asked to.
    EXPECT_EQ(engine.world().findByPath("Canvas/Pause"), page);
    EXPECT_EQ(root->getComponentInChildren<Quiet>(true), page->getComponent<Quiet>());
    page->setActive(true);
    // The same call takes a bare name or a path with slashes.
    EXPECT_EQ(GameObject::find("Canvas/Pause"), page);
    EXPECT_EQ(GameObject::findWithTag("Player"), page);
}

TEST_F(LifecycleTest, TransformsComposeInTheGameConventions) {
    GameObject* parent = GameObject::create("parent");
    parent->transform().setPosition({10.0f, 0.0f, 0.0f});
    parent->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    GameObject* child = GameObject::create("child");
    // With false the child keeps its local values and takes on the parent's pose, instead of
    // holding its place in the world.
    child->transform().setParent(&parent->transform(), false);
    child->transform().setLocalPosition({0.0f, 0.0f, 1.0f});

    // Turning 90 degrees about y takes forward (+z) to right (+x).
    const Vector3 p = child->transform().position();
    // The local (0, 0, 1) is turned to (1, 0, 0) and added to the parent's (10, 0, 0), which gives
    // (11, 0, 0).
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(parent->transform().forward().x, 1.0f, 1e-5f);

    // Angles are read back in the range 0 to 360: -30 becomes 330, 370 becomes 10 and 200 stays.
    const Vector3 euler = math::eulerAngles(math::euler(-30.0f, 200.0f, 370.0f));
    EXPECT_NEAR(euler.x, 330.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 200.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 10.0f, 1e-3f);

    child->transform().setParent(nullptr);
    // The child's local position was (0, 0, 1), so x would read 0 here if the local values had
    // been kept instead.
    EXPECT_NEAR(child->transform().position().x, 11.0f, 1e-5f) << "unparenting keeps the world position";
}

// The world matrix worked out afresh through the parents, as a reference for the kept one.
glm::mat4 walkedWorld(const Transform& t) {
    // A point is scaled first, then turned, then moved, because the rightmost matrix acts first.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    // The product is built from the root down. The test compares matrices exactly, and another
    // grouping of the same factors could round differently.
    return t.parent() ? walkedWorld(*t.parent()) * local : local;
}

// A transform keeps its world pose between reads; whatever moves it or anything above it, the
// next read is exactly what a walk through the parents gives.
TEST_F(LifecycleTest, AKeptWorldPoseFollowsEveryMoveAbove) {
    struct Case {
        const char* what;
        // Receives all three levels, so a case can move any of them or rehang one under another.
        std::function<void(Transform& top, Transform& middle, Transform& leaf)> change;
    };
    const std::vector<Case> cases = {
        {"the top's local position", [](Transform& t, Transform&, Transform&) { t.setLocalPosition({3.0f, -2.0f, 7.0f}); }},
        {"the top's scale", [](Transform& t, Transform&, Transform&) { t.setLocalScale({2.0f, 1.0f, 0.5f}); }},
        {"the top's world rotation", [](Transform& t, Transform&, Transform&) { t.setRotation(math::euler(10.0f, 50.0f, 0.0f)); }},
        {"the middle's Euler angles", [](Transform&, Transform& m, Transform&) { m.setLocalEulerAngles({0.0f, 0.0f, 45.0f}); }},
        {"the middle's world position", [](Transform&, Transform& m, Transform&) { m.setPosition({-4.0f, 1.0f, 2.0f}); }},
        {"the middle turned in world space", [](Transform&, Transform& m, Transform&) { m.rotate({0.0f, 30.0f, 0.0f}, Space::World); }},
        {"the top moved along its own axes", [](Transform& t, Transform&, Transform&) { t.translate({0.0f, 0.0f, 5.0f}); }},
        {"the top looking elsewhere", [](Transform& t, Transform&, Transform&) { t.lookAt({20.0f, 5.0f, -3.0f}); }},
        {"the leaf hung under the top", [](Transform& t, Transform&, Transform& l) { l.setParent(&t, false); }},
        {"the middle let go of", [](Transform&, Transform& m, Transform&) { m.setParent(nullptr, false); }},
    };
    // Each case builds its own chain of three, so one change cannot carry over into the next.
    for (const Case& c : cases) {
        GameObject* top = GameObject::create("top");
        GameObject* middle = GameObject::create("middle");
        GameObject* leaf = GameObject::create("leaf");
        middle->transform().setParent(&top->transform(), false);
        leaf->transform().setParent(&middle->transform(), false);
        top->transform().setLocalPosition({1.0f, 2.0f, 3.0f});
        top->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        middle->transform().setLocalPosition({0.0f, 0.0f, 2.0f});
        middle->transform().setLocalScale({1.5f, 1.5f, 1.5f});
        leaf->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
        leaf->transform().setLocalEulerAngles({20.0f, 0.0f, 0.0f});
        Transform& t = leaf->transform();
        // Read everything once, so every level holds its pose.
        (void)t.localToWorldMatrix();
        (void)t.rotation();
        (void)t.inverseTransformPoint({0.0f, 0.0f, 0.0f});

        // The change comes after every level has been read; a level that failed to drop its stored
        // pose would now return the old one.
        c.change(top->transform(), middle->transform(), t);
        const glm::mat4 walked = walkedWorld(t);
        EXPECT_EQ(t.localToWorldMatrix(), walked) << c.what;
        // The local position goes through the parent's matrix with w = 1, so that the parent's own
        // translation counts.
        const Vector3 position = t.parent() ? Vector3(walkedWorld(*t.parent()) * glm::vec4(t.localPosition(), 1.0f)) : t.localPosition();
        EXPECT_EQ(t.position(), position) << c.what;
        EXPECT_EQ(t.inverseTransformPoint({1.0f, 2.0f, 3.0f}), Vector3(glm::inverse(walked) * glm::vec4(1.0f, 2.0f, 3.0f, 1.0f)))
            << c.what;
        Quaternion rotation = t.localRotation();
        // Walks upwards from the leaf, putting each parent's rotation on the left.
        for (const Transform* p = t.parent(); p; p = p->parent()) rotation = p->localRotation() * rotation;
        const Quaternion kept = t.rotation();
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1. The grouping of the products may differ, hence a tolerance.
        EXPECT_NEAR(glm::abs(glm::dot(kept, rotation)), 1.0f, 1e-6f) << c.what;
        // All three are destroyed one by one because the last cases break the chain, so top no
        // longer stands above both others in the same way.
        for (GameObject* o : {leaf, middle, top}) destroy(o);
        engine.frame(0.02);
    }
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneUnload) {
    GameObject* kept = GameObject::create("kept");
    dontDestroyOnLoad(*kept);
    GameObject* scene = GameObject::create("scene");
    Ref<GameObject> keptRef = kept, sceneRef = scene;
    // Acts at once: the references are read straight afterwards, with no frame in between.
    engine.world().unloadScenes();
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(sceneRef);
}

}  // namespace
