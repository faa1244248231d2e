// Rigid bodies, colliders, triggers, joints and wheels as the game's components see them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/content/Fields.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"

using namespace platform;

namespace {

// Builds small physics scenes, steps the engine at 0.02 s a frame and compares the result with
// values worked out from mechanics. Objects are mostly put together while inactive: components and
// fields are set first, and setActive(true) then wakes them with those values. Pusher feeds forces
// in from fixedUpdate, and Listener stores each collision, trigger and joint call as a Heard entry
// that the test reads afterwards. Derived fixtures add a trigger gate, a jointed weight and a
// wheeled cart. The last cases cover destruction during delivery, loading from JSON text and
// bit-exact repeatability.
constexpr float kDt = 0.02f;
// The size of gravity as a positive number; the formulas supply the minus sign. It has to agree
// with the gravity the engine applies.
constexpr float kG = 9.81f;

// What a component heard from the physics, in order.
struct Heard {
    // One of "collision", "enter", "stay", "exit" or "break".
    std::string kind;
    // Name of the object that carries the other collider; empty for a joint break.
    std::string other;
    int frame = 0;
    // Where the listener stood during the call, not at the end of the run; the trigger test works
    // out the moment of touch from it.
    Vector3 selfPosition{0.0f};
    Vector3 impulse{0.0f};
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
    // Stays null when the other side has no Rigidbody, as with the ground slab.
    const Rigidbody* otherBody = nullptr;
    const GameObject* otherObject = nullptr;
    // Filled in for a joint break only.
    float force = 0.0f;
};

class Listener : public Component {
public:
    std::vector<Heard> heard;
    int count(const std::string& kind) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching entries.
        for (const Heard& h : heard) n += h.kind == kind;
        return n;
    }
    void onCollisionEnter(const Collision& c) override {
        // The name comes from the object of the collider that was hit, which can be a child of the
        // body's object; the body and the reported object are noted separately below.
        Heard h = note("collision", c.collider->gameObject().name());
        h.impulse = c.impulse;
        h.relativeVelocity = c.relativeVelocity;
        // The contact points are copied into the entry so that tests can read them long after the
        // callback has returned.
        h.contacts.assign(c.contacts.begin(), c.contacts.end());
        h.otherBody = c.rigidbody;
        h.otherObject = c.gameObject;
        heard.push_back(h);
    }
    // Trigger calls bring only the other collider, so impulse, velocity and contacts keep their
    // defaults in these entries.
    void onTriggerEnter(Collider& other) override { heard.push_back(note("enter", other.gameObject().name())); }
    void onTriggerStay(Collider& other) override { heard.push_back(note("stay", other.gameObject().name())); }
    void onTriggerExit(Collider& other) override { heard.push_back(note("exit", other.gameObject().name())); }
    void onJointBreak(float force) override {
        Heard h = note("break", "");
        h.force = force;
        heard.push_back(h);
    }

private:
    Heard note(const char* kind, const std::string& other) const {
        Heard h;
        h.kind = kind;
        h.other = other;
        // The frame number lets two runs be compared step by step.
        h.frame = Time::frameCount();
        h.selfPosition = transform().position();
        return h;
    }
};

// Pushes its body every physics step.
class Pusher : public Component {
public:
    Vector3 force{0.0f};
    Vector3 torque{0.0f};
    // Applies to the force and the torque alike.
    ForceMode mode = ForceMode::Force;
    void fixedUpdate() override {
        // Looks on its own object, so the Rigidbody must sit beside the Pusher and not on a
        // parent.
        auto* body = getComponent<Rigidbody>();
        // A zero vector makes no call at all, so a Pusher with nothing set leaves its body truly
        // unpushed; the sleeping test depends on this.
        if (force != Vector3(0.0f)) body->addForce(force, mode);
        if (torque != Vector3(0.0f)) body->addTorque(torque, mode);
    }
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    // Built inactive so that components wake with their fields set, the way content builds them.
    static GameObject* make(const std::string& name, Vector3 position = Vector3(0.0f), GameObject* parent = nullptr) {
        GameObject* object = World::current().createObject(name, parent ? &parent->transform() : nullptr);
        // Under an inactive parent it wakes with the parent.
        if (!parent || parent->activeInHierarchy()) object->setActive(false);
        // The position is local, so for a child it is an offset from the parent.
        object->transform().setLocalPosition(position);
        return object;
    }
    // Writes plain fields, so it has to be called before the object wakes. On an object that is
    // already active, refreshShape must follow, as in the determinism test.
    static BoxCollider* box(GameObject* object, Vector3 size, bool trigger = false) {
        auto* c = object->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    static Rigidbody* body(GameObject* object, float mass, bool gravity = true) {
        auto* rb = object->addComponent<Rigidbody>();
        rb->mass = mass;
        // Spin is undamped unless a test sets this again, which keeps the angular formulas free of
        // a damping term.
        rb->angularDrag = 0.0f;
        rb->useGravity = gravity;
        return rb;
    }
    // A static slab whose top face is at y = top.
    static GameObject* ground(float top = 0.0f, Vector3 size = {40.0f, 1.0f, 40.0f}) {
        // The centre lies half a thickness below the top: for top = 1.5 and a height of 1.5 it is
        // at y = 0.75.
        GameObject* g = make("ground", {0.0f, top - size.y * 0.5f, 0.0f});
        box(g, size);
        g->setActive(true);
        return g;
    }
};

TEST_F(PhysicsTest, FreeFallIsOneEulerStepOfGravityPerFixedStep) {
    GameObject* falling = make("falling", {0.0f, 100.0f, 0.0f});
    box(falling, Vector3(1.0f));
    body(falling, 3.0f);
    GameObject* floating = make("floating", {5.0f, 100.0f, 0.0f});
    box(floating, Vector3(1.0f));
    body(floating, 3.0f, false);
    falling->setActive(true);
    floating->setActive(true);

    const int n = 50;
    frames(n);
    // 50 steps of 0.02 s make exactly 1 s.
    const float t = n * kDt;
    // Semi-implicit Euler: v += g dt, then x += v dt.
    const float stepped = 100.0f - kG * kDt * kDt * n * (n + 1) / 2.0f;
    // 9.81 x 0.0004 x 50 x 51 / 2 is about 5.003 m of fall, where the continuous formula gives
    // 4.905 m.
    EXPECT_NEAR(falling->transform().position().y, stepped, 1e-3f);
    // The stepped fall runs ahead of the true parabola by g dt t / 2, about 0.098 m here, so that
    // difference is the tolerance.
    EXPECT_NEAR(falling->transform().position().y, 100.0f - kG * t * t / 2.0f, kG * kDt * t / 2.0f + 1e-3f);
    EXPECT_NEAR(falling->getComponent<Rigidbody>()->velocity().y, -kG * t, 1e-3f);
    EXPECT_EQ(floating->transform().position(), Vector3(5.0f, 100.0f, 0.0f)) << "useGravity false";

    // The setter is for a body that is already awake. It has hung still for 50 frames and must now
    // begin to fall.
    floating->getComponent<Rigidbody>()->setUseGravity(true);
    frames(10);
    // Ten steps of 0.1962 m/s each, so -1.962 m/s.
    EXPECT_NEAR(floating->getComponent<Rigidbody>()->velocity().y, -kG * 10 * kDt, 1e-4f);
}

TEST_F(PhysicsTest, DragAndAngularDragScaleVelocityByOneMinusDragDtEachStep) {
    struct Row {
        float drag, angularDrag;
    };
    // The last row goes past the limit: 60 x 0.02 = 1.2 would make the factor negative, so the
    // body has to stop dead instead of reversing. 49 x 0.02 = 0.98 is just short of it.
    const Row rows[] = {{0.0f, 0.0f}, {0.5f, 0.05f}, {3.0f, 10.0f}, {49.0f, 20.0f}, {60.0f, 80.0f}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The boxes stand 10 m apart in z and move along x, so they never meet.
        GameObject* o = make("b" + std::to_string(i), {0.0f, 0.0f, 10.0f * static_cast<float>(i)});
        box(o, Vector3(1.0f));
        Rigidbody* rb = body(o, 2.0f, false);
        rb->drag = rows[i].drag;
        rb->angularDrag = rows[i].angularDrag;
        o->setActive(true);
        rb->setVelocity({10.0f, 0.0f, 0.0f});
        rb->setAngularVelocity({0.0f, 5.0f, 0.0f});
        bodies.push_back(rb);
    }
    const int n = 25;
    frames(n);
    for (size_t i = 0; i < std::size(rows); ++i) {
        // A drag of 0.5 gives a factor of 0.99 per step, and 10 x 0.99^25 is about 7.78 m/s. The
        // max holds the factor at 0 for drags above 50.
        const float v = 10.0f * std::pow(std::max(0.0f, 1.0f - rows[i].drag * kDt), static_cast<float>(n));
        const float w = 5.0f * std::pow(std::max(0.0f, 1.0f - rows[i].angularDrag * kDt), static_cast<float>(n));
        // The tolerance is a fraction of the starting speed, not of the remaining one, which may
        // be zero.
        EXPECT_NEAR(bodies[i]->velocity().x, v, 1e-4f * 10.0f) << "drag " << rows[i].drag;
        EXPECT_NEAR(bodies[i]->angularVelocity().y, w, 1e-4f * 5.0f) << "angular drag " << rows[i].angularDrag;
    }
}

TEST_F(PhysicsTest, DroppedBoxHitsOnceWithItsMomentumAndSettles) {
    GameObject* floor = ground(0.0f);
    // Both sides carry a Listener, because a contact must be reported to each of them from its own
    // point of view.
    auto* floorEars = floor->addComponent<Listener>();
    GameObject* crate = make("crate", {0.0f, 2.5f, 0.0f});  // 2 m of fall to the floor
    box(crate, Vector3(1.0f));
    body(crate, 1000.0f);
    auto* ears = crate->addComponent<Listener>();
    crate->setActive(true);

    run(3.0);
    // One entry in 3 s: a bounce, or a contact lost and found again while settling, would add a
    // second.
    ASSERT_EQ(ears->count("collision"), 1);
    ASSERT_EQ(floorEars->count("collision"), 1);
    const Heard& hit = ears->heard[0];
    // From v² = 2 g h with h = 2 m, about 6.26 m/s.
    const float impact = std::sqrt(2.0f * kG * 2.0f);
    // The velocity is the other side's minus one's own: 0 - (-6.26) is positive for the crate.
    EXPECT_NEAR(hit.relativeVelocity.y, impact, 0.05f * impact) << "the floor comes up at the crate";
    // m v to stop it, and the step's weight on top.
    EXPECT_NEAR(hit.impulse.y, 1000.0f * (hit.relativeVelocity.y + kG * kDt), 0.03f * 1000.0f * impact);
    // Straight down, the corners' friction cancels out but for the solver's rounding.
    EXPECT_NEAR(hit.impulse.x, 0.0f, 1e-3f * hit.impulse.y);
    EXPECT_NEAR(hit.impulse.z, 0.0f, 1e-3f * hit.impulse.y);
    ASSERT_FALSE(hit.contacts.empty());
    // Normals point towards the listener's own object, so up for the crate and down for the floor.
    for (const ContactPoint& p : hit.contacts) EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.other, "ground");
    EXPECT_EQ(hit.otherBody, nullptr);
    EXPECT_EQ(hit.otherObject, floor);

    const Heard& felt = floorEars->heard[0];
    // Compared exactly: the floor receives the same numbers with the sign turned, not a second
    // calculation.
    EXPECT_EQ(felt.impulse, -hit.impulse);
    EXPECT_EQ(felt.relativeVelocity, -hit.relativeVelocity);
    EXPECT_EQ(felt.otherBody, crate->getComponent<Rigidbody>());
    ASSERT_EQ(felt.contacts.size(), hit.contacts.size());
    EXPECT_NEAR(felt.contacts[0].normal.y, -1.0f, 1e-3f);

    // At rest the centre is half an edge above the floor, give or take a little sinking.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.0f, 0.01f);
}

// The impulse of a contact counts its friction too: a crate dropped while sliding is slowed along
// the floor in its first contact step, and a crate scraping along a wall is held back mostly by
// friction, so a glancing blow is not read as a touch.
TEST_F(PhysicsTest, TheImpulseOfAContactIncludesItsFriction) {
    GameObject* floor = ground(0.0f);
    auto* floorEars = floor->addComponent<Listener>();
    GameObject* crate = make("crate", {0.0f, 1.0f, 0.0f});
    box(crate, Vector3(1.0f));
    body(crate, 1000.0f);
    auto* ears = crate->addComponent<Listener>();
    crate->setActive(true);
    // The slide begins in the air, so the very first contact step has to deal with the fall and
    // the friction together.
    crate->getComponent<Rigidbody>()->setVelocity({8.0f, 0.0f, 0.0f});

    run(1.0);
    // More than one entry is allowed, since a sliding crate may leave the floor for a moment; only
    // the first contact is examined.
    ASSERT_GE(ears->count("collision"), 1);
    const Heard& hit = ears->heard[0];
    // A fall of 0.5 m ends at about 3.1 m/s, so the impulse is near 3100 and well above this
    // bound.
    EXPECT_GT(hit.impulse.y, 1000.0f * 2.0f) << "the fall is stopped";
    // Sliding, friction holds back a quarter of the normal impulse: 0.5 for either collider.
    EXPECT_NEAR(hit.impulse.x, -0.25f * hit.impulse.y, 0.01f * hit.impulse.y) << "friction works against the slide";
    EXPECT_NEAR(hit.impulse.z, 0.0f, 1.0f);
    EXPECT_EQ(floorEars->heard[0].impulse, -hit.impulse) << "and the floor feels the opposite";

    // A wall in the y-z plane, met at a shallow angle: 10 m/s along it, 1 m/s into it.
    GameObject* wall = make("wall", {10.0f, 5.0f, 0.0f});
    // The near face is at x = 9.5 and the scraper's leading face starts at 9.4, so at 1 m/s it
    // covers the 0.1 m gap in about five steps.
    box(wall, {1.0f, 10.0f, 40.0f});
    wall->setActive(true);
    GameObject* scraper = make("scraper", {8.9f, 5.0f, -10.0f});
    box(scraper, Vector3(1.0f));
    // Without gravity the wall is the only thing that acts on it.
    body(scraper, 1000.0f, false);
    auto* scraperEars = scraper->addComponent<Listener>();
    scraper->setActive(true);
    scraper->getComponent<Rigidbody>()->setVelocity({1.0f, 0.0f, 10.0f});
    run(0.5);
    ASSERT_GE(scraperEars->count("collision"), 1);
    const Heard& scrape = scraperEars->heard[0];
    EXPECT_NEAR(scrape.impulse.x, -1000.0f, 20.0f) << "pushed back off the wall: m v into it";
    // A quarter of -1000 is -250, directed against the motion along +z.
    EXPECT_NEAR(scrape.impulse.z, 0.25f * scrape.impulse.x, 10.0f) << "and held back along it";
    EXPECT_NEAR(scrape.impulse.y, 0.0f, 1.0f);
}

// A craft standing on its pad with the rotor pressing it down: each foot touches the pad once and
// the craft stays where it settled. On feet below a high centre of mass, the solver pushes one
// foot out of the pad while the other is already exactly touching, and a foot whose contact is
// lost for a step lets the press tip the craft, which shows as a dip, a slide and a second touch.
TEST_F(PhysicsTest, ABodyPressedOntoAStaticBoxTouchesItOnceAndStaysPut) {
    struct Part {
        Vector3 center, size;
        // Marks the parts that are meant to touch the pad; only these get a Listener.
        bool foot;
    };
    struct Row {
        const char* name;
        std::vector<Part> parts;  // the body's origin is at the bottom of its feet
    };
    // Its underside is at 1.2 - 0.5 = 0.7, well above the skids' top at 0.16, so the hull itself
    // never reaches the pad.
    const Part hull{{0.0f, 1.2f, 0.0f}, {2.0f, 1.0f, 3.0f}, false};
    const Row rows[] = {
        {"box", {{{0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 3.0f}, true}}},
        {"box on skids",
         {hull,
          {{-0.95f, 0.08f, 0.0f}, {0.16f, 0.16f, 3.0f}, true},
          {{0.95f, 0.08f, 0.0f}, {0.16f, 0.16f, 3.0f}, true}}},
    };
    const float mass = 1000.0f;
    const float top = 1.5f;
    GameObject* pad = ground(top, {12.0f, 1.5f, 12.0f});
    auto* padEars = pad->addComponent<Listener>();
    std::vector<GameObject*> craft;
    std::vector<std::vector<Listener*>> feet;
    for (const Row& row : rows) {
        // Side by side on the one pad, dropped from 1 cm.
        GameObject* o = make(row.name, {4.0f * static_cast<float>(craft.size()) - 2.0f, top + 0.01f, 0.0f});
        Rigidbody* rb = body(o, mass);
        rb->drag = 25.0f;
        rb->angularDrag = 10.0f;
        feet.emplace_back();
        for (const Part& part : row.parts) {
            // The parts are child colliders of one body. The parent is still inactive, so they
            // wake together with it.
            GameObject* p = make(part.foot ? "foot" : "hull", part.center, o);
            box(p, part.size);
            if (part.foot) feet.back().push_back(p->addComponent<Listener>());
        }
        // Pressed down with 12.5 times its weight, on top of the weight itself.
        o->addComponent<Pusher>()->force = {0.0f, -12.5f * mass * kG, 0.0f};
        o->setActive(true);
        craft.push_back(o);
    }

    // The drop of 1 cm and the settling are over before the reference poses are taken.
    run(1.0);
    std::vector<Vector3> settled;
    std::vector<Quaternion> facing;
    for (GameObject* o : craft) {
        settled.push_back(o->transform().position());
        facing.push_back(o->transform().rotation());
    }
    // The greatest departure over all the frames is kept, so a dip that recovers before the end
    // still counts.
    std::vector<float> worstShift(craft.size(), 0.0f), worstTurn(craft.size(), 0.0f);
    for (int i = 0; i < 450; ++i) {
        // 450 frames are another 9 s under the same press.
        engine.frame(kDt);
        for (size_t c = 0; c < craft.size(); ++c) {
            const Transform& t = craft[c]->transform();
            worstShift[c] = std::max(worstShift[c], glm::length(t.position() - settled[c]));
            // The rotation left over after undoing the settled one, as a single angle whatever its
            // axis.
            worstTurn[c] = std::max(worstTurn[c], glm::angle(t.rotation() * glm::inverse(facing[c])));
        }
    }
    size_t footCount = 0;
    for (size_t c = 0; c < craft.size(); ++c) {
        const char* name = rows[c].name;
        for (const Listener* foot : feet[c]) {
            // Exactly one touch, counted from the drop to the end of the run.
            EXPECT_EQ(foot->count("collision"), 1) << name;
            ++footCount;
        }
        EXPECT_NEAR(settled[c].y, top, 1e-3f) << name << " rests on the pad";
        EXPECT_LT(worstShift[c], 1e-3f) << name << " moved after it settled";
        // A millimetre at the ends of its 3 m.
        EXPECT_LT(worstTurn[c] * 1.5f, 1e-3f) << name << " turned after it settled";
    }
    // Contacts are reported per pair of colliders: one for the plain box and two for the skids, so
    // three.
    EXPECT_EQ(padEars->count("collision"), static_cast<int>(footCount)) << "once for each foot";
}

TEST_F(PhysicsTest, EveryForceModeOfWeightUpwardHovers) {
    const ForceMode modes[] = {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse,
                               ForceMode::VelocityChange};
    const float mass = 1500.0f;
    std::vector<GameObject*> hovering;
    for (ForceMode mode : modes) {
        GameObject* o =
            make("h" + std::to_string(hovering.size()), {10.0f * static_cast<float>(hovering.size()), 50.0f, 0.0f});
        box(o, {3.0f, 1.0f, 6.0f});
        // Drag opposes motion only, so it does not disturb a body that hovers at rest.
        body(o, mass)->drag = 0.3f;
        auto* pusher = o->addComponent<Pusher>();
        pusher->mode = mode;
        // Each mode takes a different unit for the same effect: 14715 as a force, 9.81 as an
        // acceleration, 294.3 as an impulse and 0.1962 as a change of velocity. Each cancels one
        // step's gravity, because Pusher applies it once per step.
        const float up = mode == ForceMode::Force          ? mass * kG
                         : mode == ForceMode::Acceleration ? kG
                         : mode == ForceMode::Impulse      ? mass * kG * kDt
                                                           : kG * kDt;
        pusher->force = {0.0f, up, 0.0f};
        o->setActive(true);
        hovering.push_back(o);
    }
    run(5.0);
    for (size_t i = 0; i < hovering.size(); ++i) {
        const Vector3 start{10.0f * static_cast<float>(i), 50.0f, 0.0f};
        // A millimetre after 250 steps leaves no room for an error that builds up, such as a
        // missing factor of mass or dt.
        EXPECT_LT(glm::length(hovering[i]->transform().position() - start), 1e-3f) << "mode " << i;
    }
}

// A steady push is part of what a resting body rests under: pressed onto the ground it sleeps
// like any resting body (a helicopter on its pad would otherwise cost a full solve every step),
// while a push in the open air, or a push that changes, keeps the body awake and moving.
TEST_F(PhysicsTest, ABodyRestingUnderASteadyPushSleepsAndAnyChangeWakesIt) {
    const float mass = 800.0f;
    struct Row {
        const char* name;
        float height;  // of the box's bottom above the ground
        Vector3 push;
        // Whether the body should be asleep after 4 s. The hovering row is the telling one: its
        // forces cancel and it does not move, yet it must stay awake because nothing supports it.
        bool sleeps;
    };
    const Row rows[] = {
        {"resting, no push", 0.0f, {0.0f, 0.0f, 0.0f}, true},
        {"pressed onto the ground", 0.0f, {0.0f, -0.5f * mass * kG, 0.0f}, true},
        {"hovering in the air", 20.0f, {0.0f, mass * kG, 0.0f}, false},
        {"pushed along the ground harder than friction holds it", 0.0f, {0.6f * mass * kG, 0.0f, 0.0f}, false},
    };
    ground();
    std::vector<GameObject*> boxes;
    for (const Row& row : rows) {
        // The boxes stand at x = -18, -6, 6 and 18, and half a box height is added so that the
        // row's height refers to the underside.
        GameObject* o = make(row.name, {12.0f * static_cast<float>(boxes.size()) - 18.0f, row.height + 0.5f, 0.0f});
        box(o, {2.0f, 1.0f, 2.0f});
        body(o, mass);
        // The Pusher calls addForce in every fixed step with the same value, so sleep has to
        // survive repeated calls that change nothing.
        o->addComponent<Pusher>()->force = row.push;
        o->setActive(true);
        boxes.push_back(o);
    }
    run(4.0);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->getComponent<Rigidbody>()->isSleeping(), rows[i].sleeps) << rows[i].name;

    // A new push on the sleeping box acts in the very step it is applied.
    GameObject* pressed = boxes[1];
    const float restingY = pressed->transform().position().y;
    // Twice the weight upwards leaves one g of lift, about 0.2 m/s after the first step.
    pressed->getComponent<Pusher>()->force = {0.0f, 2.0f * mass * kG, 0.0f};
    engine.frame(kDt);
    EXPECT_FALSE(pressed->getComponent<Rigidbody>()->isSleeping());
    EXPECT_GT(pressed->getComponent<Rigidbody>()->velocity().y, 0.0f) << "the lift acts at once";
    run(0.5);
    // Half a second at one g is more than a metre, so 0.2 m is a loose bound.
    EXPECT_GT(pressed->transform().position().y, restingY + 0.2f) << "and lifts it off";
}

TEST_F(PhysicsTest, TorqueAboutYSpinsByTheCollidersInertiaUpToTheCap) {
    GameObject* o = make("spinner", {0.0f, 10.0f, 0.0f});
    box(o, {2.0f, 1.0f, 4.0f});
    Rigidbody* rb = body(o, 100.0f, false);
    auto* pusher = o->addComponent<Pusher>();
    pusher->torque = {0.0f, 100.0f, 0.0f};
    o->setActive(true);

    frames(25);
    // A solid box about y: m (x² + z²) / 12 = 100 x 20 / 12, about 166.7. With 100 of torque for
    // 0.5 s that makes 0.3 rad/s.
    const float inertia = 100.0f * (2.0f * 2.0f + 4.0f * 4.0f) / 12.0f;
    EXPECT_NEAR(rb->angularVelocity().y, 100.0f * 25 * kDt / inertia, 1e-4f);

    // This adds 2.4 rad/s a step, so the cap of 7 is reached within three steps.
    pusher->torque = {0.0f, 20000.0f, 0.0f};
    float fastest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        engine.frame(kDt);
        // Checked after each frame, so a short overshoot before the cap takes hold would be
        // noticed.
        fastest = std::max(fastest, glm::length(rb->angularVelocity()));
    }
    EXPECT_NEAR(rb->angularVelocity().y, 7.0f, 1e-4f);
    EXPECT_LE(fastest, 7.0f + 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-5f);
    // The body turned at that rate too, not only reported it.
    const Quaternion before = o->transform().rotation();
    // One step at 7 rad/s turns the body by 0.14 rad, about 8 degrees.
    engine.frame(kDt);
    EXPECT_NEAR(glm::degrees(glm::angle(o->transform().rotation() * glm::inverse(before))), glm::degrees(7.0f * kDt),
                1e-2f);

    // Written to the plain field of a live body, so the cap has to be picked up while the body
    // runs.
    rb->maxAngularVelocity = 20.0f;
    frames(100);
    EXPECT_NEAR(rb->angularVelocity().y, 20.0f, 1e-3f);
}

TEST_F(PhysicsTest, ConstraintsFreezeTheirAxesAndReplaceEarlierOnes) {
    GameObject* o = make("frozen", {0.0f, 10.0f, 0.0f});
    box(o, {1.0f, 2.0f, 3.0f});
    Rigidbody* rb = body(o, 10.0f);
    // The flags are bits and can be joined with |.
    rb->constraints = FreezePositionY | FreezeRotation;
    auto* pusher = o->addComponent<Pusher>();
    pusher->force = {20.0f, 0.0f, 0.0f};
    // Torque about all three axes, so each frozen rotation is really put to the test.
    pusher->torque = {5.0f, 7.0f, 3.0f};
    o->setActive(true);

    frames(50);
    EXPECT_EQ(o->transform().position().y, 10.0f) << "gravity cannot move a frozen axis";
    // 20 N on 10 kg is 2 m/s², which gives 1 m after 1 s.
    EXPECT_NEAR(o->transform().position().x, 0.5f * 2.0f * 1.0f * 1.0f, 0.05f) << "the free axes move";
    EXPECT_EQ(o->transform().rotation(), math::identity);

    // FreezePositionY and FreezeRotationY are missing from the new set, so the body may now fall
    // and turn about y.
    rb->setConstraints(FreezeRotationX | FreezeRotationZ);
    frames(50);
    EXPECT_LT(o->transform().position().y, 10.0f - 1.0f) << "the new constraints replace the old";
    const Vector3 spin = rb->angularVelocity();
    // Exactly zero, not nearly: the torque about x is still applied in each step and must leave no
    // trace.
    EXPECT_EQ(spin.x, 0.0f);
    EXPECT_EQ(spin.z, 0.0f);
    EXPECT_GT(spin.y, 0.1f);
    const Vector3 up = o->transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "it only turned about y";
}

TEST_F(PhysicsTest, CenterOfMassIsTheCollidersCentroidUnlessSet) {
    // Two boxes on child objects, the far one eight times the volume of the near one.
    GameObject* craft = make("craft", {0.0f, 20.0f, 0.0f});
    Rigidbody* rb = body(craft, 90.0f, false);
    box(make("near", {-1.0f, 0.0f, 0.0f}, craft), Vector3(1.0f));
    box(make("far", {3.0f, 0.0f, 0.0f}, craft), Vector3(2.0f));
    craft->setActive(true);
    // The volumes 1 and 8 weigh the centres -1 and 3, so x = 23 / 9, about 2.56. A plain average
    // would give 1.
    EXPECT_NEAR(rb->centerOfMass().x, (-1.0f * 1.0f + 3.0f * 8.0f) / 9.0f, 1e-5f);
    // The craft stands at x = 0 and is not turned, so the local and the world x agree.
    EXPECT_NEAR(rb->worldCenterOfMass().x, rb->centerOfMass().x, 1e-5f);

    rb->addForceAtPosition({0.0f, 900.0f, 0.0f}, rb->worldCenterOfMass(), ForceMode::Impulse);
    frames(10);
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-5f) << "a push at the centre of mass turns nothing";
    // 900 of impulse on 90 kg is 10 m/s, and it stays so without gravity.
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-4f);

    // Set explicitly, behind the origin: the same push at the origin now turns the body, and the
    // centre stays put when another collider joins.
    GameObject* plank = make("plank", {50.0f, 20.0f, 0.0f});
    Rigidbody* offset = body(plank, 10.0f, false);
    box(plank, {1.0f, 0.2f, 4.0f});
    plank->setActive(true);
    offset->setCenterOfMass({0.0f, 0.0f, 1.0f});
    // Joins while the plank is already awake, which would move an automatic centre; the one set by
    // hand has to hold.
    GameObject* extra = make("extra", {0.0f, 0.0f, -3.0f}, plank);
    box(extra, Vector3(1.0f));
    extra->setActive(true);
    EXPECT_EQ(offset->centerOfMass(), Vector3(0.0f, 0.0f, 1.0f));
    offset->addForceAtPosition({0.0f, 10.0f, 0.0f}, plank->transform().position(), ForceMode::Impulse);
    // The impulse shows in the body's velocities once a step has run.
    frames(1);
    // (0, 0, -1) x (0, 10, 0) = (10, 0, 0) about the centre, against the inertia of both boxes
    // (mass shared by volume, 0.8 : 1) moved there by parallel axes.
    const float plankMass = 10.0f * 0.8f / 1.8f, extraMass = 10.0f * 1.0f / 1.8f;
    // The plank's centre is 1 m from the chosen centre of mass and the extra box, at z = -3, is 4
    // m from it. The sum is about 100.2, so the spin is near 0.1 rad/s.
    const float inertiaX = plankMass * ((0.2f * 0.2f + 4.0f * 4.0f) / 12.0f + 1.0f * 1.0f) +
                           extraMass * ((1.0f + 1.0f) / 12.0f + 4.0f * 4.0f);
    EXPECT_NEAR(offset->angularVelocity().x, 10.0f / inertiaX, 1e-3f * 10.0f / inertiaX);
    EXPECT_NEAR(offset->angularVelocity().y, 0.0f, 1e-6f);
    // Where the push lands does not matter for the linear part: 10 / 10 kg = 1 m/s.
    EXPECT_NEAR(offset->velocity().y, 1.0f, 1e-4f);
}

// A trigger box in the middle of a body's path.
class PhysicsTriggerTest : public PhysicsTest {
protected:
    GameObject* gate = nullptr;
    GameObject* ball = nullptr;
    Listener* gateEars = nullptr;
    Listener* ballEars = nullptr;

    // Places a fixed trigger box of 2 m at the origin and a weightless-flying ball of radius 0.5.
    // The turn is set before the gate wakes, and the ball's velocity after the ball does.
    void build(Vector3 ballStart, Vector3 ballVelocity, float gateTurn = 0.0f) {
        gate = make("gate");
        gate->transform().setEulerAngles({0.0f, gateTurn, 0.0f});
        box(gate, Vector3(2.0f), true);
        gateEars = gate->addComponent<Listener>();
        gate->setActive(true);
        ball = make("ball", ballStart);
        ball->addComponent<SphereCollider>()->radius = 0.5f;
        body(ball, 1.0f, false);
        ballEars = ball->addComponent<Listener>();
        ball->setActive(true);
        ball->getComponent<Rigidbody>()->setVelocity(ballVelocity);
    }
    // Writes the recorded kinds as one line with a run of stays folded into "stay+", so that the
    // number of steps spent inside does not matter.
    static std::string kinds(const Listener& l) {
        std::string s;
        for (const Heard& h : l.heard) {
            // For enter, stay, stay, stay, exit the second and third stay are skipped here, which
            // leaves "enter stay+ exit".
            if (!s.empty() && h.kind == "stay" && s.ends_with("stay+")) continue;
            s += (s.empty() ? "" : " ") + h.kind + (h.kind == "stay" ? "+" : "");
        }
        return s;
    }
};

TEST_F(PhysicsTriggerTest, EnterStayExitInOrderAsABodyPassesThrough) {
    // The gate turned 45°, the ball passing 1 m off its centre: their bounds overlap well before
    // the shapes do, at x = -(sqrt(2) - 1) - sqrt(2) / 2.
    build({-1.6f, 0.0f, 1.0f}, {0.25f, 0.0f, 0.0f}, 45.0f);
    // At 0.25 m/s the ball covers 3.25 m, from x = -1.6 to 1.65, and so clears the far side.
    run(13.0);
    EXPECT_EQ(kinds(*ballEars), "enter stay+ exit");
    EXPECT_EQ(kinds(*gateEars), "enter stay+ exit");
    EXPECT_EQ(ballEars->heard.front().other, "gate");
    EXPECT_EQ(gateEars->heard.front().other, "ball");
    // Both sides must get the same number of calls, so no stay is lost on either.
    EXPECT_EQ(ballEars->heard.size(), gateEars->heard.size());
    EXPECT_EQ(ball->getComponent<Rigidbody>()->velocity().x, 0.25f) << "a trigger does not push";

    // Contacts are found at the positions the step starts from, so each event comes one step
    // (5 mm) after the shapes meet or part. Slow enough that firing on bounds, or on Bullet's
    // points a little apart, would show as too early.
    const float touch = std::sqrt(2.0f) - 1.0f + std::sqrt(0.5f);
    // The touch distance follows from the turned face, the line |x| + |z| = sqrt(2). At z = 1 the
    // ball's centre is 0.5 away from it when |x| = sqrt(2) - 1 + sqrt(0.5), about 1.121.
    const float step = 0.25f * kDt;
    const float enterX = ballEars->heard.front().selfPosition.x;
    const float exitX = ballEars->heard.back().selfPosition.x;
    // The event may come one to two steps after the touch, with 1 mm of slack: between about
    // -1.117 and -1.110.
    EXPECT_GT(enterX, -touch + step - 1e-3f);
    EXPECT_LE(enterX, -touch + 2.0f * step + 1e-3f);
    EXPECT_GT(exitX, touch + step - 1e-3f);
    EXPECT_LE(exitX, touch + 2.0f * step + 1e-3f);
}

TEST_F(PhysicsTriggerTest, ExitWhenTheTriggerIsDisabledOrDestroyed) {
    // The ball rests at the gate's centre, so only changes to the gate can end the overlap.
    build(Vector3(0.0f), Vector3(0.0f));
    frames(5);
    ASSERT_EQ(kinds(*ballEars), "enter stay+");

    gate->getComponent<BoxCollider>()->setEnabled(false);
    // No frame has run since the collider was disabled, so the exit must be sent from setEnabled
    // itself.
    EXPECT_EQ(kinds(*ballEars), "enter stay+ exit") << "at once, not a step later";
    frames(3);
    EXPECT_EQ(kinds(*ballEars), "enter stay+ exit");
    // Enabled again, the overlap counts as a new one and begins with enter.
    gate->getComponent<BoxCollider>()->setEnabled(true);
    frames(3);
    EXPECT_EQ(kinds(*ballEars), "enter stay+ exit enter stay+");

    ballEars->heard.clear();
    // The object lives until the end of the next frame, so that frame's physics step still reports
    // a stay.
    destroy(gate);
    frames(5);
    EXPECT_EQ(kinds(*ballEars), "stay+ exit") << "the step of the destroy still stays, then it ends";
}

TEST_F(PhysicsTriggerTest, ATriggerOnABodysChildAlsoTellsTheBodysObject) {
    GameObject* pad = make("pad");
    box(pad, Vector3(2.0f));
    auto* padEars = pad->addComponent<Listener>();
    pad->setActive(true);
    GameObject* craft = make("craft", {-5.0f, 0.0f, 0.0f});
    body(craft, 1.0f, false);
    auto* craftEars = craft->addComponent<Listener>();
    GameObject* sensor = make("sensor", {0.0f, -0.5f, 0.0f}, craft);
    // The sensor is a trigger on a child, and the body sits on its parent; both objects have a
    // Listener of their own.
    box(sensor, Vector3(1.0f), true);
    auto* sensorEars = sensor->addComponent<Listener>();
    craft->setActive(true);
    craft->getComponent<Rigidbody>()->setVelocity({5.0f, 0.0f, 0.0f});
    run(2.0);
    EXPECT_EQ(kinds(*sensorEars), "enter stay+ exit");
    EXPECT_EQ(kinds(*craftEars), "enter stay+ exit") << "the body's object hears its trigger";
    EXPECT_EQ(kinds(*padEars), "enter stay+ exit");
    EXPECT_EQ(craftEars->heard.front().other, "pad");
    // The pad is told of the collider that touched it, the sensor, and not of the craft that
    // carries it.
    EXPECT_EQ(padEars->heard.front().other, "sensor");
    // The half sizes 1 and 0.5 meet with the craft at x = -1.5. It moves 0.1 m a step, so the
    // event is expected within two steps of that.
    EXPECT_NEAR(craftEars->heard.front().selfPosition.x, -1.5f + 0.1f, 0.1f + 1e-3f);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
    GameObject* lift = make("lift");
    box(lift, {4.0f, 1.0f, 4.0f});
    Rigidbody* rb = body(lift, 100.0f);
    rb->isKinematic = true;
    lift->setActive(true);
    // The lift's top is at 0.5, so a centre at 1.0 sets the crate right on it.
    GameObject* crate = make("crate", {0.0f, 1.0f, 0.0f});
    box(crate, Vector3(1.0f));
    body(crate, 10.0f);
    crate->setActive(true);
    run(0.5);
    EXPECT_EQ(lift->transform().position(), Vector3(0.0f)) << "no gravity on a kinematic body";
    ASSERT_NEAR(crate->transform().position().y, 1.0f, 0.02f);

    for (int i = 0; i < 50; ++i) {
        // 0.02 m a frame is 1 m/s, and 50 frames make 1 m.
        lift->transform().setPosition(lift->transform().position() + Vector3(0.0f, 1.0f * kDt, 0.0f));
        engine.frame(kDt);
    }
    EXPECT_NEAR(lift->transform().position().y, 1.0f, 1e-5f);
    // Nobody sets this velocity; it is worked out from the change of position.
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-3f) << "its velocity is its move";
    EXPECT_NEAR(crate->transform().position().y, 2.0f, 0.03f) << "it lifted the crate";
    EXPECT_NEAR(crate->getComponent<Rigidbody>()->velocity().y, 1.0f, 0.1f);

    // The other way to move a kinematic body: the target is handed over now and reached in the
    // next step.
    rb->movePosition({0.0f, 1.02f, 0.0f});
    engine.frame(kDt);
    EXPECT_EQ(lift->transform().position(), Vector3(0.0f, 1.02f, 0.0f));
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-3f);

    rb->setKinematic(false);
    run(0.5);
    // Dynamic again, it leaves at the speed it was moving (1 m/s up) and falls.
    EXPECT_NEAR(lift->transform().position().y, 1.02f + 1.0f * 0.5f - kG * 0.5f * 0.5f / 2.0f, 0.1f);
}

TEST_F(PhysicsTest, ALayerChangeTakesEffectPerCollider) {
    const int damaged = 9;
    // Turns off collisions between layer 0, where the ground is, and the damaged layer.
    Physics::ignoreLayerCollision(0, damaged);
    ground(0.0f);
    GameObject* craft = make("craft", {0.0f, 0.6f, 0.0f});
    body(craft, 500.0f);
    GameObject* hull = make("hull", Vector3(0.0f), craft);
    box(hull, Vector3(1.0f));
    craft->setActive(true);
    run(1.0);
    ASSERT_NEAR(craft->transform().position().y, 0.5f, 0.02f);

    // Changes the parent only; the collider's layer decides, and that is the child's.
    craft->setLayer(damaged);
    run(1.0);
    EXPECT_NEAR(craft->transform().position().y, 0.5f, 0.02f) << "the collider is on the child, still on layer 0";

    hull->setLayer(damaged);
    run(1.0);
    // The crate was resting in contact, so the change has to end a contact that already exists.
    // One second of free fall is about 4.9 m.
    EXPECT_LT(craft->transform().position().y, -2.0f) << "now it passes through the ground";
}

class PhysicsJointTest : public PhysicsTest {
protected:
    GameObject* weight = nullptr;
    FixedJoint* joint = nullptr;
    Listener* ears = nullptr;
    Pusher* pusher = nullptr;

    // Hangs a 100 kg box from a joint with no connected body, which fixes it to its place in the
    // world. The limits are set before it wakes.
    void hang(float breakForce, float breakTorque) {
        weight = make("weight", {0.0f, 10.0f, 0.0f});
        box(weight, Vector3(1.0f));
        body(weight, 100.0f);
        joint = weight->addComponent<FixedJoint>();
        joint->breakForce = breakForce;
        joint->breakTorque = breakTorque;
        ears = weight->addComponent<Listener>();
        pusher = weight->addComponent<Pusher>();
        weight->setActive(true);
    }
};

TEST_F(PhysicsJointTest, BreaksAboveItsForceAndRemovesItself) {
    // An infinite torque limit leaves the force as the only way to break it.
    hang(1500.0f, std::numeric_limits<float>::infinity());
    run(0.5);
    EXPECT_NEAR(weight->transform().position().y, 10.0f, 0.01f);
    // Positive y: this is the upward force of the joint on the body, 981 N.
    EXPECT_NEAR(joint->currentForce().y, 100.0f * kG, 0.02f * 100.0f * kG) << "it carries the weight";
    EXPECT_EQ(ears->count("break"), 0);

    pusher->force = {0.0f, -400.0f, 0.0f};  // 981 + 400 N: still holds
    run(0.5);
    EXPECT_EQ(ears->count("break"), 0);
    EXPECT_NEAR(weight->transform().position().y, 10.0f, 0.01f);

    pusher->force = {0.0f, -1000.0f, 0.0f};
    // Two frames are allowed for the heavier push to act and for the break to be reported.
    engine.frame(kDt);
    engine.frame(kDt);
    ASSERT_EQ(ears->count("break"), 1);
    EXPECT_GT(ears->heard[0].force, 1500.0f);
    // The reported force is the load at the break, 981 + 1000 N, not the limit of 1500.
    EXPECT_NEAR(ears->heard[0].force, 100.0f * kG + 1000.0f, 50.0f);
    EXPECT_EQ(weight->getComponent<FixedJoint>(), nullptr) << "the joint removed itself";
    run(1.0);
    EXPECT_LT(weight->transform().position().y, 10.0f - 3.0f);
    // The Pusher goes on pushing, but without a joint there is no second break.
    EXPECT_EQ(ears->count("break"), 1);
}

TEST_F(PhysicsJointTest, BreaksAboveItsTorque) {
    struct Row {
        float torque;
        bool breaks;
    };
    // One torque on each side of the limit of 300.
    for (const Row& row : {Row{200.0f, false}, Row{500.0f, true}}) {
        hang(std::numeric_limits<float>::infinity(), 300.0f);
        pusher->torque = {row.torque, 0.0f, 0.0f};
        run(1.0);
        EXPECT_EQ(ears->count("break"), row.breaks ? 1 : 0) << "torque " << row.torque;
        // The joint may only be read while it holds; after a break it has been removed and the
        // pointer is stale.
        if (!row.breaks) {
            // The joint answers the applied torque, so the sign is the opposite.
            EXPECT_NEAR(joint->currentTorque().x, -row.torque, 0.05f * row.torque);
        }
        // The next round hangs its weight at the same spot, so this one has to be gone first.
        destroy(weight);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsJointTest, JoinsTwoBodiesIntoOne) {
    GameObject* a = make("a", {0.0f, 5.0f, 0.0f});
    box(a, Vector3(1.0f));
    Rigidbody* bodyA = body(a, 10.0f);
    GameObject* b = make("b", {0.0f, 5.0f, 1.5f});
    box(b, Vector3(1.0f));
    body(b, 10.0f);
    auto* link = b->addComponent<FixedJoint>();
    // Set before b wakes, so the joint ties b to a and not to the world.
    link->connectedBody = bodyA;
    a->setActive(true);
    b->setActive(true);
    // Only a is pushed; whatever b gains has to come through the joint.
    bodyA->setVelocity({0.0f, 0.0f, 3.0f});
    run(0.5);
    // Both fall freely at the same rate, so gravity leaves the gap alone.
    const Vector3 gap = b->transform().position() - a->transform().position();
    EXPECT_NEAR(glm::length(gap - Vector3(0.0f, 0.0f, 1.5f)), 0.0f, 0.02f) << "they keep their relative pose";
    EXPECT_NEAR(b->getComponent<Rigidbody>()->velocity().z, bodyA->velocity().z, 0.05f);
    // Momentum is shared out: 10 x 3 over 20 kg is 1.5 m/s.
    EXPECT_NEAR(bodyA->velocity().z, 1.5f, 0.05f) << "the push is shared";
}

TEST_F(PhysicsTest, HeightfieldSurfaceMatchesItsHeightsAndBullet) {
    auto f = [](float x, float z) { return 3.0f * std::sin(0.2f * x) * std::cos(0.15f * z) + 0.05f * x; };
    // 65 samples over 64 m put the grid points exactly 1 m apart.
    const int n = 65;
    const Vector3 size{64.0f, 0.0f, 64.0f};
    const Vector3 origin{-32.0f, 2.0f, -20.0f};
    GameObject* land = make("land", origin);
    auto* field = land->addComponent<HeightfieldCollider>();
    field->resolution = n;
    field->size = size;
    // Heights are stored row by row, x running fastest, so a sample is at z * n + x. The function
    // works in world coordinates, while the stored heights are relative to the object.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) field->heights.push_back(f(origin.x + x * 1.0f, origin.z + z * 1.0f));
    land->setActive(true);

    // A coarse field of arbitrary heights, where the choice of diagonal in each cell shows.
    const int m = 5;
    GameObject* rocks = make("rocks", {100.0f, 0.0f, 100.0f});
    auto* rough = rocks->addComponent<HeightfieldCollider>();
    // Five samples over 20 m make cells of 5 m.
    rough->resolution = m;
    rough->size = {20.0f, 0.0f, 20.0f};
    // In the first cell the corners are 0 and 4, then 3 and 0. Cut one way its middle is at height
    // 0, cut the other way at 3.5, so a wrong diagonal cannot pass.
    rough->heights = {0, 4, -1, 2, 7, 3, 0, 5, -2, 1, 6, -3, 2, 8, 0, -1, 2, 9, 1, 4, 0, 3, -2, 5, 1};
    rocks->setActive(true);

    // On a grid point there is nothing to interpolate, so the match is exact: column 10 of row 7,
    // plus the object's own height.
    EXPECT_EQ(field->heightAt(origin.x + 10.0f, origin.z + 7.0f), origin.y + field->heights[7 * n + 10]);
    // A fixed seed gives the same points in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps around, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the quotient is at least 0 and below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        const float x = origin.x + next() * size.x, z = origin.z + next() * size.z;
        const float h = field->heightAt(x, z);
        // The surface is made of flat triangles and the function is curved, hence 5 cm of
        // tolerance here against 1 mm for the ray.
        EXPECT_NEAR(h, origin.y + f(x, z), 0.05f) << x << ", " << z;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({x, 50.0f, z}, {0.0f, -1.0f, 0.0f}, hit, 100.0f)) << x << ", " << z;
        EXPECT_EQ(hit.collider, field);
        // heightAt and the physics shape are separate answers to the same question, and this holds
        // them together.
        EXPECT_NEAR(hit.point.y, h, 1e-3f) << x << ", " << z;

        // The rocks begin at 100 in x and z, clear of the land, so each ray meets one field only.
        const float rx = 100.0f + next() * 20.0f, rz = 100.0f + next() * 20.0f;
        ASSERT_TRUE(Physics::raycast({rx, 50.0f, rz}, {0.0f, -1.0f, 0.0f}, hit, 100.0f));
        EXPECT_NEAR(hit.point.y, rough->heightAt(rx, rz), 1e-3f) << rx << ", " << rz;
    }

    // And a body comes to rest on it.
    GameObject* stone = make("stone", {0.0f, field->heightAt(0.0f, 0.0f) + 2.0f, 0.0f});
    stone->addComponent<SphereCollider>()->radius = 0.5f;
    // Strong angular drag keeps the ball from rolling far down the slope.
    body(stone, 5.0f)->angularDrag = 5.0f;
    stone->setActive(true);
    run(1.5);
    const Vector3 p = stone->transform().position();
    // On a slope the vertical distance to the surface is more than the radius, so 0.2 m is
    // allowed.
    EXPECT_LT(p.y - field->heightAt(p.x, p.z), 0.5f + 0.2f);
    EXPECT_GT(p.y - field->heightAt(p.x, p.z), 0.5f - 0.2f);
}

TEST_F(PhysicsTest, PauseFreezesBodiesBitForBit) {
    GameObject* o = make("tumbler", {0.0f, 30.0f, 0.0f});
    box(o, {1.0f, 2.0f, 3.0f});
    Rigidbody* rb = body(o, 4.0f);
    o->setActive(true);
    rb->setAngularVelocity({1.0f, 2.0f, 0.5f});
    frames(10);

    // Frames go on, but no game time passes in them.
    Time::setTimeScale(0.0f);
    const Vector3 position = o->transform().position();
    const Quaternion rotation = o->transform().rotation();
    const Vector3 velocity = rb->velocity();
    frames(30);
    const Vector3 stillAt = o->transform().position();
    // Compares the bytes, so even a change in the last bit, or of the sign of a zero, would fail.
    EXPECT_EQ(std::memcmp(&position, &stillAt, sizeof position), 0);
    const Quaternion now = o->transform().rotation();
    EXPECT_EQ(std::memcmp(&rotation, &now, sizeof rotation), 0);
    EXPECT_EQ(rb->velocity(), velocity);

    Time::setTimeScale(1.0f);
    frames(1);
    // The first step after the pause uses the velocity kept through it: gravity first, then the
    // move.
    EXPECT_NEAR(o->transform().position().y, position.y + (velocity.y - kG * kDt) * kDt, 1e-4f)
        << "on from where it stopped";
}

class PhysicsWheelTest : public PhysicsTest {
protected:
    GameObject* cart = nullptr;
    std::vector<WheelCollider*> wheels;
    static constexpr float kMass = 1500.0f;

    void SetUp() override {
        // The track runs from z = -200 to 200 and the cart starts at -150, so there is room to
        // drive towards +z.
        ground(0.0f, {60.0f, 1.0f, 400.0f});
        cart = make("cart", {0.0f, 1.0f, -150.0f});
        box(cart, {2.0f, 0.5f, 4.0f});
        body(cart, kMass)->angularDrag = 0.05f;
        for (float x : {-0.9f, 0.9f}) {
            for (float z : {-1.5f, 1.5f}) {
                // One wheel at each corner, its anchor 0.25 m below the body's origin.
                GameObject* w = make("wheel", {x, -0.25f, z}, cart);
                wheels.push_back(w->addComponent<WheelCollider>());
            }
        }
        cart->setActive(true);
    }
    // Takes the world's z axis, so it is the forward speed only while the cart points straight
    // along the track.
    float forwardSpeed() const { return cart->getComponent<Rigidbody>()->velocity().z; }
    // Changes the fields of wheels that are already running; the new values have to be picked up
    // without another call.
    void setAll(float motor, float brake) {
        for (WheelCollider* w : wheels) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }
};

TEST_F(PhysicsWheelTest, RestsAtTheSuspensionHeightThenDrivesAndBrakes) {
    run(3.0);
    const WheelCollider& w = *wheels[0];
    // Each spring carries a quarter of the weight, about 3679 N, and sinks by that load divided by
    // its stiffness.
    const float sag = kMass * kG / (4.0f * w.suspensionSpring);
    for (WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->isGrounded());
        const float anchor = wheel->transform().position().y;
        // The anchor sits a wheel radius plus the full suspension travel above the ground, less
        // the sag.
        EXPECT_NEAR(anchor, w.suspensionDistance + w.radius - sag, 0.001f);
    }
    EXPECT_LT(glm::length(cart->getComponent<Rigidbody>()->velocity()), 0.01f);

    setAll(600.0f, 0.0f);  // 4 x 1500 N on 1500 kg: 4 m/s²
    const float startZ = cart->transform().position().z;
    run(2.0);
    EXPECT_NEAR(forwardSpeed(), 8.0f, 0.8f);
    // 2 s at 4 m/s² would be 8 m; 6 m leaves room for losses at the start.
    EXPECT_GT(cart->transform().position().z - startZ, 6.0f);
    EXPECT_NEAR(cart->transform().position().x, 0.0f, 0.05f);
    // Rolling without slip: speed over radius is rad/s, and 60 / (2 pi) turns that into
    // revolutions per minute.
    EXPECT_NEAR(wheels[0]->rpm(), forwardSpeed() / w.radius * 60.0f / (2.0f * 3.14159265f), 0.05f * wheels[0]->rpm());

    setAll(0.0f, 3000.0f);
    run(3.0);
    EXPECT_LT(std::abs(forwardSpeed()), 0.05f);
    const float stoppedZ = cart->transform().position().z;
    run(1.0);
    EXPECT_NEAR(cart->transform().position().z, stoppedZ, 0.02f) << "the brake holds it";

    // Front wheels (+z) turned right: it drives round to the right (+x), turning clockwise from above.
    setAll(600.0f, 0.0f);
    for (WheelCollider* wheel : wheels) {
        // The front pair is told apart by its local z, which does not depend on where the cart has
        // driven.
        if (wheel->transform().localPosition().z > 0.0f) wheel->steerAngle = 15.0f;
    }
    const Vector3 before = cart->transform().position();
    run(2.0);
    EXPECT_GT(cart->transform().position().x - before.x, 1.0f);
    EXPECT_GT(cart->getComponent<Rigidbody>()->angularVelocity().y, 0.1f);

    // Lifted far out of reach of the suspension; after one step the wheels must no longer report
    // the ground.
    cart->transform().setPosition({0.0f, 20.0f, 0.0f});
    frames(1);
    for (WheelCollider* wheel : wheels) EXPECT_FALSE(wheel->isGrounded());
}

TEST_F(PhysicsTest, RaycastSeesLayersTriggersAndCompoundChildren) {
    // The veil covers x = 1.5 to 2.5, ahead of everything else on the ray.
    GameObject* veil = make("veil", {2.0f, 0.0f, 0.0f});
    box(veil, Vector3(1.0f), true);
    veil->setActive(true);
    // One body whose two colliders sit on different layers.
    GameObject* craft = make("craft", {5.0f, 0.0f, 0.0f});
    body(craft, 1.0f, false);
    GameObject* nose = make("nose", Vector3(0.0f), craft);
    nose->setLayer(8);
    BoxCollider* noseBox = box(nose, Vector3(1.0f));
    GameObject* tail = make("tail", {3.0f, 0.0f, 0.0f}, craft);
    tail->transform().setLocalScale({3.0f, 1.0f, 1.0f});  // 3 m long along x
    // Scaled by the object, the box is 3 m long and covers x = 6.5 to 9.5.
    BoxCollider* tailBox = box(tail, Vector3(1.0f));
    craft->setActive(true);

    RaycastHit hit;
    const Vector3 origin(0.0f), along(1.0f, 0.0f, 0.0f);
    // By default the ray passes through triggers, so it goes through the veil and meets the nose
    // at 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::raycast(origin, along, hit));
    EXPECT_EQ(hit.collider, noseBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    // The mask has a bit for each layer, and clearing bit 8 hides the nose. The layer is judged
    // per collider, so the tail of the same body is still hit.
    ASSERT_TRUE(Physics::raycast(origin, along, hit, 100.0f, ~(1u << 8)));
    EXPECT_EQ(hit.collider, tailBox);
    EXPECT_NEAR(hit.point.x, 8.0f - 1.5f, 1e-3f);

    // The last argument lets triggers count, and then the veil is the nearest.
    ASSERT_TRUE(Physics::raycast(origin, along, hit, 100.0f, ~0u, true));
    EXPECT_EQ(hit.collider, veil->getComponent<BoxCollider>());
    // The nose begins at 4.5 m, past the end of the ray.
    EXPECT_FALSE(Physics::raycast(origin, along, hit, 4.0f));
    EXPECT_FALSE(Physics::raycast(origin, -along, hit));
}

// Handlers that tear things down in the middle of a delivery.
std::vector<std::string> physicsJournal;

class Noting : public Component {
public:
    std::string label;
    void onCollisionEnter(const Collision&) override { physicsJournal.push_back(label); }
};

class Wrecker : public Component {
public:
    // One victim on the wrecker's own object and one on the object it hits. As Refs they read
    // empty once destroyed, so a second collision does nothing more.
    Ref<Component> victimHere, victimThere;
    void onCollisionEnter(const Collision&) override {
        physicsJournal.push_back("wrecker");
        // destroyNow removes the component on the spot, in the middle of the delivery, where
        // destroy would wait for the end of the frame.
        if (auto* v = victimHere.get()) World::current().destroyNow(*v);
        if (auto* v = victimThere.get()) World::current().destroyNow(*v);
    }
};

TEST_F(PhysicsTest, AComponentDestroyedDuringDeliveryIsNotCalled) {
    // This journal is not cleared by the fixture, so the test does it.
    physicsJournal.clear();
    GameObject* floor = ground(0.0f);
    auto* floorNote = floor->addComponent<Noting>();
    floorNote->label = "floor";
    GameObject* crate = make("crate", {0.0f, 1.0f, 0.0f});
    box(crate, Vector3(1.0f));
    body(crate, 1.0f);
    auto* wrecker = crate->addComponent<Wrecker>();
    // Added after the wrecker and before "later": the wrecker hears first, the victim is skipped,
    // and the delivery must still go on to the third.
    auto* victim = crate->addComponent<Noting>();
    victim->label = "victim";
    auto* later = crate->addComponent<Noting>();
    later->label = "later";
    crate->setActive(true);
    wrecker->victimHere = victim;
    wrecker->victimThere = floorNote;
    run(1.0);
    // The side of the collider with the smaller id hears first.
    const ObjectId floorId = floor->getComponent<BoxCollider>()->id(),
                   crateId = crate->getComponent<BoxCollider>()->id();
    // Ids are ordered by index, and the generation decides only between equal indices.
    const bool floorFirst =
        floorId.index != crateId.index ? floorId.index < crateId.index : floorId.generation < crateId.generation;
    // If the floor's side is served first, its note is written before the wrecker removes it.
    // Otherwise the floor is gone before its turn. The victim is missing either way.
    EXPECT_EQ(physicsJournal, floorFirst ? (std::vector<std::string>{"floor", "wrecker", "later"})
                                  : (std::vector<std::string>{"wrecker", "later"}));
}

TEST_F(PhysicsTest, ContentSetsPhysicsFieldsByName) {
    // The class names in the text are looked up when it is read, so the types must be registered
    // beforehand.
    registerPhysicsTypes();
    const ContentFile file = parseContentText(R"({"prefab": {"name": "Heli", "components": [
        {"class": "Rigidbody", "fields": {"mass": 1500, "drag": 0.4, "constraints": ["FreezeRotationX", "FreezeRotationZ"]}},
        {"class": "BoxCollider", "fields": {"size": [2, 1, 6], "center": [0, 0.5, 0]}},
        {"class": "FixedJoint", "fields": {"connectedBody": "Skid", "breakForce": 5000}}],
      "children": [{"name": "Skid", "position": [0, -1, 0], "components": [
        {"class": "Rigidbody", "fields": {"mass": 20, "isKinematic": true}},
        {"class": "CapsuleCollider", "fields": {"radius": 0.2, "height": 3, "direction": 2}},
        {"class": "WheelCollider", "fields": {"radius": 0.3, "suspensionSpring": 20000, "steerAngle": 10}}]}]}})",
                                              "Heli.json", "Heli");
    const std::vector<GameObject*> built = buildObjects(file, nullptr);
    // Only the root is returned; Skid is reached through it.
    ASSERT_EQ(built.size(), 1u);
    GameObject* heli = built[0];
    auto* rb = heli->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 1500.0f);
    EXPECT_EQ(rb->drag, 0.4f);
    // The list of names ends up as one value with both bits set.
    EXPECT_EQ(rb->constraints, static_cast<uint32_t>(FreezeRotationX | FreezeRotationZ));
    EXPECT_EQ(heli->getComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Only the box counts, centred at y = 0.5. The capsule below belongs to Skid, which has a body
    // of its own.
    EXPECT_NEAR(rb->centerOfMass().y, 0.5f, 1e-5f);
    GameObject* skid = &heli->transform().find("Skid")->gameObject();
    // The text names Skid before Skid is described, so the link has to be resolved after the
    // children exist.
    EXPECT_EQ(heli->getComponent<FixedJoint>()->connectedBody.get(), skid->getComponent<Rigidbody>());
    EXPECT_EQ(skid->getComponent<CapsuleCollider>()->attachedRigidbody(), skid->getComponent<Rigidbody>());
    EXPECT_EQ(skid->getComponent<WheelCollider>()->steerAngle, 10.0f);

    try {
        parseContentText(R"({"prefab": {"name": "Bad", "components": [
            {"class": "Rigidbody", "fields": {"constraints": ["FreezeRotationX", "FreezeSideways"]}}]}})",
                         "Bad.json", "Bad");
        // Reached only if parsing did not throw.
        FAIL() << "an unknown constraint must not load";
    } catch (const ContentError& e) {
        // Positions count from 0, so the second name in the list is constraints/1.
        EXPECT_NE(e.jsonPath().find("constraints/1"), std::string::npos) << e.jsonPath();
        EXPECT_NE(e.message().find("FreezeSideways"), std::string::npos) << e.message();
    }
}

// The same scene twice from scratch: every body ends bit for bit in the same place, and every
// object heard the same things in the same steps. (Within a step the order follows the colliders'
// ids, which depend on what this process freed before, so it is compared as a set.)
TEST(PhysicsDeterminismTest, TwoRunsOfASceneAgree) {
    struct Result {
        std::vector<Vector3> positions;
        std::vector<Quaternion> rotations;
        // Keyed by the object's name, which is the same in both runs, while ids may differ.
        std::map<std::string, std::vector<std::string>> heard;
    };
    auto runScene = [] {
        // Each run has an engine of its own, made first because the objects below are created in
        // its world and gone when the run returns.
        Engine engine;
        std::vector<GameObject*> objects;
        GameObject* floor = World::current().createObject("floor");
        floor->transform().setPosition({0.0f, -0.5f, 0.0f});
        floor->addComponent<BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
        // The object is already active, so its shape was built before the size was set and has to
        // be built again.
        floor->getComponent<BoxCollider>()->refreshShape();
        GameObject* zone = World::current().createObject("zone");
        zone->transform().setPosition({0.0f, 1.0f, 0.0f});
        auto* zoneBox = zone->addComponent<BoxCollider>();
        zoneBox->isTrigger = true;
        zoneBox->size = Vector3(3.0f);
        zoneBox->refreshShape();
        for (int i = 0; i < 12; ++i) {
            GameObject* o = World::current().createObject("box" + std::to_string(i));
            // Spaced 1.1 m in height with small sideways shifts and tilts, so the boxes fall onto
            // each other and make many contacts, where a difference in order would show.
            o->transform().setPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                        0.2f * static_cast<float>(i % 2)});
            o->transform().setEulerAngles({5.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0.0f});
            o->addComponent<BoxCollider>();
            // The setter is used because the body is already awake when the mass changes.
            o->addComponent<Rigidbody>()->setMass(1.0f + static_cast<float>(i));
            o->addComponent<Listener>();
            objects.push_back(o);
        }
        for (int i = 0; i < 150; ++i) engine.frame(kDt);
        Result r;
        for (GameObject* o : objects) {
            r.positions.push_back(o->transform().position());
            r.rotations.push_back(o->transform().rotation());
            auto& heard = r.heard[o->name()];
            // Adding 1000 gives the frame numbers the same number of digits, so sorting as text
            // keeps the steps in order; otherwise "10" would come before "9".
            for (const Heard& h : o->getComponent<Listener>()->heard)
                heard.push_back(std::to_string(h.frame + 1000) + " " + h.kind + " " + h.other);
            std::sort(heard.begin(), heard.end());
        }
        return r;
    };
    const Result first = runScene();
    const Result second = runScene();
    ASSERT_EQ(first.positions.size(), second.positions.size());
    for (size_t i = 0; i < first.positions.size(); ++i) {
        // Exact bytes, since a tolerance would hide a small difference that grows in a longer run.
        EXPECT_EQ(std::memcmp(&first.positions[i], &second.positions[i], sizeof(Vector3)), 0) << "box " << i;
        EXPECT_EQ(std::memcmp(&first.rotations[i], &second.rotations[i], sizeof(Quaternion)), 0) << "box " << i;
    }
    EXPECT_EQ(first.heard, second.heard);
    EXPECT_FALSE(first.heard.empty());
}

}  // namespace
