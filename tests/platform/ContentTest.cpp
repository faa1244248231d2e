// Content files: what a good file builds, and what a broken one reports.
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "platform/content/Fields.h"
#include "platform/content/SceneManager.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// The tests' own enum. The field readers know its values through the EnumNames specialization
// below, whose names stand in the enumerators' order, the order in which the "Sweet" case expects
// them listed.
enum class Flavour { Plain, Spicy };
}  // namespace
// A specialization has to stand in a namespace that encloses platform's template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct platform::EnumNames<Flavour> {
    static constexpr std::array<std::string_view, 2> names{"Plain", "Spicy"};
};

namespace {

// A data asset with a whole number, an enum and a list, so that the error cases can break one of
// each. The defaults differ from what Data/Soup holds (4, Spicy, two weights), so a field that was
// never read shows in the checks.
class Recipe : public Asset {
public:
    int servings = 1;
    Flavour flavour = Flavour::Plain;
    std::vector<float> weights;
    // The strings are the keys a file uses under "fields"; a key that is not listed here is
    // reported as an error.
    static void reflect(ClassBuilder<Recipe>& b) {
        b.field("servings", &Recipe::servings).field("flavour", &Recipe::flavour).field("weights", &Recipe::weights);
    }
};

// A component with a field of each kind that the Kitchen prefab fills: text, number, vector,
// colour, a reference to a transform, a reference to a component, and a shared asset.
class Cook : public Component {
public:
    std::string title;
    float speed = 0.0f;
    Vector3 offset{0.0f};
    Color tint;
    // Written in a file as an object path that starts at the prefab's root, not at the object
    // holding the Cook: "Stove/Pan" is found from Kitchen although the Cook sits on Chef.
    Ref<Transform> pan;
    // The file gives an object's path and the reference becomes that object's Cook. Kitchen's Chef
    // names itself, so its partner is the very component that holds the field.
    Ref<Cook> partner;
    std::shared_ptr<Recipe> recipe;
    bool sawRecipeInAwake = false;
    static void reflect(ClassBuilder<Cook>& b) {
        b.field("title", &Cook::title).field("speed", &Cook::speed).field("offset", &Cook::offset);
        b.field("tint", &Cook::tint).field("pan", &Cook::pan).field("partner", &Cook::partner);
        b.field("recipe", &Cook::recipe);
    }
    // Notes what was already set at this moment. Checks made after instantiate returns could not
    // tell fields set before awake from fields set after it.
    void awake() override { sawRecipeInAwake = recipe && pan; }
};

class ContentTest : public testing_support::EngineTest {
protected:
    // Declared before root, which is initialised from it; members are initialised in the order
    // they are declared.
    testing_support::TempDir dir;
    std::filesystem::path root = dir.path();
    // Read while the fixture is constructed, so before SetUp moves the content root; TearDown
    // needs the old value to put it back for the tests that follow.
    std::filesystem::path previousRoot = contentRoot();

    void SetUp() override {
        std::filesystem::create_directories(root / "Scenes");
        setContentRoot(root);
        // Both classes are registered before a test parses anything, since the files name them as
        // "Recipe" and "Cook", and a name the registry does not have is an error.
        TypeRegistry::add<Recipe>();
        TypeRegistry::add<Cook>();
        write("Data/Soup", R"({"asset": "Recipe", "fields": {"servings": 4, "flavour": "Spicy", "weights": [1, 2.5]}})");
        // The prefab most tests build on. Chef's fields cover references within the prefab and an
        // asset in another file, so loading Kitchen also needs Data/Soup.
        write("Kitchen", R"({"prefab": {"name": "Kitchen", "children": [
            {"name": "Stove", "children": [{"name": "Pan", "position": [0, 1, 0]}]},
            {"name": "Chef", "components": [{"class": "Cook", "fields": {
                "title": "head", "speed": 2.5, "offset": [1, 2, 3], "tint": "#ff000080",
                "pan": "Stove/Pan", "partner": "Chef", "recipe": "Data/Soup"}}]}]}})");
    }
    void TearDown() override {
        setContentRoot(previousRoot);
    }
    // Takes a resource path without its extension, as Resources::load does, and makes the folders
    // it needs. The stream is a temporary, closed at the end of its statement, so the file is
    // complete when this returns.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
};

TEST_F(ContentTest, PrefabsBuildWithFieldsReferencesAndAssets) {
    auto prefab = Resources::load<Prefab>("Kitchen");
    ASSERT_TRUE(prefab);
    GameObject* kitchen = instantiate(*prefab, {5.0f, 0.0f, 0.0f}, math::identity);
    ASSERT_TRUE(kitchen);
    Cook* cook = kitchen->getComponentInChildren<Cook>();
    ASSERT_TRUE(cook);
    EXPECT_EQ(cook->title, "head");
    EXPECT_FLOAT_EQ(cook->speed, 2.5f);
    EXPECT_EQ(cook->offset, Vector3(1, 2, 3));
    // The last two digits of "#ff000080" are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(cook->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(cook->pan.get(), kitchen->transform().find("Stove/Pan"));
    EXPECT_EQ(cook->partner.get(), cook);
    EXPECT_TRUE(cook->sawRecipeInAwake) << "fields and references are set before awake";
    ASSERT_TRUE(cook->recipe);
    EXPECT_EQ(cook->recipe->servings, 4);
    EXPECT_EQ(cook->recipe->flavour, Flavour::Spicy);
    EXPECT_EQ(cook->recipe->weights, (std::vector<float>{1.0f, 2.5f}));
    // Pan's own position is (0, 1, 0) under Stove, which has no offset, so its world x of 5 can
    // come only from the position given to instantiate.
    EXPECT_NEAR(cook->pan->position().x, 5.0f, 1e-6f);

    // A second copy is independent of the first.
    GameObject* second = instantiate(*prefab);
    second->getComponentInChildren<Cook>()->title = "other";
    EXPECT_EQ(cook->title, "head");
    // Compares the pointers, not the contents: a second load has to hand back the same object that
    // the Cook holds.
    EXPECT_EQ(Resources::load<Recipe>("Data/Soup"), cook->recipe) << "assets are shared, not copied";
}

TEST_F(ContentTest, BrokenFilesNameTheFileThePathAndTheFault) {
    // The pointer must match the error's JSON path exactly, and is empty when the fault lies with
    // the file as a whole; says need only occur somewhere in the message.
    struct Case {
        const char* text;
        const char* pointer;
        const char* says;
    };
    // The number cases each pass a different limit. 1e999 is beyond a double (about 1.8e308);
    // 1e300 fits a double but not the float speed (about 3.4e38); 3000000000 is an ordinary
    // integer but more than the int servings holds (2147483647); 18446744073709551615 is the
    // largest unsigned 64-bit value. Cook is registered, but as a component, so naming it as an
    // asset is still unknown.
    const Case cases[] = {
        {R"({"prefab": {"name": "x", )", "", "not valid JSON"},
        {R"([1, 2])", "", "expected a JSON object"},
        {R"({"thing": 1})", "", "expected a \"scene\", \"prefab\" or \"asset\""},
        {R"({"prefab": {"name": "x", "colour": "red"}})", "/prefab/colour", "unknown key"},
        {R"({"prefab": {"components": [{"class": "Chef"}]}})", "/prefab/components/0/class", "unknown component class \"Chef\""},
        {R"({"prefab": {"components": [{"class": "Cook", "fields": {"sped": 1}}]}})", "/prefab/components/0/fields/sped", "Cook has no field \"sped\""},
        {R"({"prefab": {"components": [{"class": "Cook", "fields": {"speed": "fast"}}]}})", "/prefab/components/0/fields/speed", "expected a number, got a text"},
        {R"({"prefab": {"components": [{"class": "Cook", "fields": {"offset": [1, 2]}}]}})", "/prefab/components/0/fields/offset", "a list of 3 numbers"},
        {R"({"prefab": {"components": [{"class": "Cook", "fields": {"tint": "#12"}}]}})", "/prefab/components/0/fields/tint", "#rrggbb"},
        {R"({"prefab": {"children": [{"name": "a", "tag": "Chef"}]}})", "/prefab/children/0/tag", "unknown tag \"Chef\""},
        {R"({"prefab": {"layer": "Lava"}})", "/prefab/layer", "unknown layer \"Lava\""},
        {R"({"prefab": {"name": "a/b"}})", "/prefab/name", "cannot contain '/'"},
        {R"({"asset": "Recipe", "fields": {"flavour": "Sweet"}})", "/fields/flavour", "unknown value \"Sweet\" (one of: Plain, Spicy)"},
        {R"({"asset": "Recipe", "fields": {"servings": 2.5}})", "/fields/servings", "expected a whole number"},
        {R"({"asset": "Recipe", "fields": {"weights": [1, "x"]}})", "/fields/weights/1", "expected a number"},
        {R"({"asset": "Cook"})", "/asset", "unknown data asset class \"Cook\""},
        // Numbers past what a double holds: the JSON library alone would throw without saying where.
        {R"({"asset": "Recipe", "fields": {"servings": 1e999}})", "/fields/servings", "1e999 is too large"},
        {R"({"asset": "Recipe", "fields": {"weights": [1, -1E+400]}})", "/fields/weights/1", "too large"},
        {R"({"prefab": {"components": [{"class": "Cook", "fields": {"speed": 1e300}}]}})", "/prefab/components/0/fields/speed", "too large"},
        {R"({"asset": "Recipe", "fields": {"servings": 18446744073709551615}})", "/fields/servings", "out of range"},
        {R"({"asset": "Recipe", "fields": {"servings": 3000000000}})", "/fields/servings", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Parsing alone has to find these faults; no object is built. An exception of another
            // type is not caught here and fails the test.
            parseContentText(c.text, "broken.json", "broken");
            // Does not end the test, so the remaining cases still run after one is wrongly
            // accepted.
            ADD_FAILURE() << "accepted a broken file";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "broken.json");
            EXPECT_EQ(e.jsonPath(), c.pointer);
            EXPECT_NE(e.message().find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos);
        }
    }
}

// Nesting that would take every recursive reader of the tree past the end of its stack.
TEST_F(ContentTest, NestingTooDeepIsAContentErrorWithItsPath) {
    // 300 levels are already past the limit, though a recursive reader might survive them; 300000
    // checks that the limit is applied before deep recursion can do harm.
    for (const size_t depth : {size_t{300}, size_t{300000}}) {
        SCOPED_TRACE(depth);
        // The brackets are balanced, so the text is valid JSON and its depth is what the parser
        // has to object to.
        const std::string text = R"({"asset": "Recipe", "fields": {"weights": )" + std::string(depth, '[') +
                                 std::string(depth, ']') + "}}";
        try {
            parseContentText(text, "deep.json", "deep");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "deep.json");
            // rfind with a start of 0 asks whether the path begins with this prefix. The full path
            // grows with the depth, so neither the check nor the failure message uses all of it.
            EXPECT_EQ(e.jsonPath().rfind("/fields/weights/0/0/0", 0), 0u) << e.jsonPath().substr(0, 60);
            EXPECT_NE(e.message().find("nested deeper than"), std::string::npos) << e.what();
        }
    }
    // Keys with the pointer's own escape characters are spelt as a JSON pointer spells them.
    try {
        // In a JSON pointer "/" is written ~1 and "~" is written ~0, so the key a/b~c becomes
        // a~1b~0c and cannot be mistaken for two steps of the path.
        parseContentText(R"({"asset": "Recipe", "fields": {"a/b~c": 1e999}})", "keys.json", "keys");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/fields/a~1b~0c");
    }
}

// A resource path no file system can hold (a name past 255 bytes) is a missing resource, and
// what refers to it fails to load with the usual error, not an exception out of the file system.
TEST_F(ContentTest, AResourcePathTooLongForTheFileSystemIsMissing) {
    testing_support::LogCapture log;
    const std::string longName = "Data/" + std::string(300, 'n');
    EXPECT_EQ(Resources::load(longName), nullptr);
    EXPECT_TRUE(log.mentions(longName));
    EXPECT_FALSE(SceneManager::sceneExists(std::string(300, 's')));

    write("LongKitchen", R"({"prefab": {"name": "K", "components": [{"class": "Cook", "fields": {"recipe": ")" +
                             longName + R"("}}]}})");
    // The first load has already logged the long name; without this the last check could pass on
    // that old entry rather than on one from loading LongKitchen.
    log.problems.clear();
    EXPECT_EQ(Resources::load<Prefab>("LongKitchen"), nullptr);
    EXPECT_TRUE(log.mentions(longName));
}

// The faults surface at different stages. Dangling loads, because "Nowhere" is looked up among the
// objects once they are built, and fails in instantiate; Missing and Loop, which contains itself,
// fail in the load.
TEST_F(ContentTest, ProblemsFoundWhileBuildingLeaveNothingBehind) {
    write("Dangling", R"({"prefab": {"name": "d", "components": [{"class": "Cook", "fields": {"pan": "Nowhere"}}]}})");
    write("Missing", R"({"prefab": {"name": "m", "components": [{"class": "Cook", "fields": {"recipe": "Data/None"}}]}})");
    write("Loop", R"({"prefab": {"name": "l", "children": [{"instance": "Loop"}]}})");
    Log::setQuiet(true);
    // Compared again at the end, with no frame run in between, so objects from a failed build must
    // already be gone by the time the call returns.
    const size_t before = engine.world().objectCount();
    auto dangling = Resources::load<Prefab>("Dangling");
    ASSERT_TRUE(dangling);
    EXPECT_EQ(instantiate(*dangling), nullptr);
    EXPECT_EQ(Resources::load<Prefab>("Missing"), nullptr);
    EXPECT_EQ(Resources::load<Prefab>("Loop"), nullptr);
    EXPECT_EQ(Resources::load<Prefab>("NoSuchFile"), nullptr);
    EXPECT_EQ(Resources::load<Prefab>("Data/Soup"), nullptr) << "an asset is not a prefab";
    Log::setQuiet(false);
    EXPECT_EQ(engine.world().objectCount(), before);
}

TEST_F(ContentTest, InstancesOverrideFieldsOfThePrefabsComponents) {
    write("Closed", R"({"prefab": {"name": "Closed", "active": false}})");
    // Four instances of two prefabs. Closed is inactive in its own file: the first instance turns
    // it on, while Shut says nothing and stays off, which is why Shut is absent from the active
    // roots below. Own changes two of Chef's fields, and Plain shows whether that change leaked
    // into the prefab.
    write("Scenes/Diner", R"({"scene": "Diner", "objects": [
        {"instance": "Closed", "active": true}, {"instance": "Closed", "name": "Shut"},
        {"instance": "Kitchen", "name": "Own", "overrides": [
            {"object": "Chef", "class": "Cook", "fields": {"title": "guest", "pan": "Stove"}}]},
        {"instance": "Kitchen", "name": "Plain"}]})");
    SceneManager::loadScene("Diner");
    frames(1);
    ASSERT_TRUE(GameObject::find("Own") && GameObject::find("Plain"));
    Cook* own = GameObject::find("Own")->getComponentInChildren<Cook>();
    Cook* plain = GameObject::find("Plain")->getComponentInChildren<Cook>();
    ASSERT_TRUE(own && plain);
    EXPECT_EQ(own->title, "guest");
    EXPECT_EQ(own->pan.get(), GameObject::find("Own")->transform().find("Stove")) << "a path inside the instance";
    EXPECT_FLOAT_EQ(own->speed, 2.5f) << "fields not overridden keep the prefab's value";
    EXPECT_EQ(plain->title, "head") << "the prefab itself is unchanged";
    std::vector<std::string> activeRoots;
    // Here root is a scene object; inside the loop it hides the fixture's root folder.
    for (GameObject* root : engine.world().roots()) {
        if (root->activeSelf()) activeRoots.push_back(root->name());
    }
    EXPECT_EQ(activeRoots, (std::vector<std::string>{"Closed", "Own", "Plain"}))
        << "the instance's own active flag wins over the prefab's, and the prefab's holds without one";

    struct Case {
        const char* overrides;
        const char* pointer;
        const char* says;
    };
    // A fault in a key or its value is reported at that key, while a target that cannot be found,
    // or that lacks the component, is reported at the override entry itself.
    const Case cases[] = {
        {R"([{"class": "Cook", "fields": {"sped": 1}}])", "/objects/0/overrides/0/fields/sped", "Cook has no field"},
        {R"([{"class": "Chef"}])", "/objects/0/overrides/0/class", "unknown component class"},
        {R"([{"object": "Sink", "class": "Cook", "fields": {}}])", "/objects/0/overrides/0", "no object at path \"Sink\""},
        {R"([{"object": "Stove", "class": "Cook", "fields": {}}])", "/objects/0/overrides/0", "has no Cook"},
        {R"([{"object": "Chef", "class": "Cook", "enabled": false}])", "/objects/0/overrides/0/enabled", "an override sets fields only"},
        {R"([{"object": "Chef", "class": "Cook", "colour": "red"}])", "/objects/0/overrides/0/colour", "unknown key \"colour\""},
        {R"([{"object": 3, "class": "Cook"}])", "/objects/0/overrides/0/object", "expected an object path inside the prefab"},
    };
    Log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        try {
            // The case holds just the list of overrides; this wraps it in a scene with one
            // Kitchen, which is why the paths begin with /objects/0/overrides.
            const ContentFile file = parseContentText(
                std::string(R"({"scene": "S", "objects": [{"instance": "Kitchen", "overrides": )") + c.overrides + "}]}",
                "broken.json", "broken");
            // Inside the same try as the parse, so a fault counts whether it is found while
            // reading the text or while building the instance.
            buildObjects(file, nullptr);
            ADD_FAILURE() << "accepted a broken override";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.pointer);
            EXPECT_NE(e.message().find(c.says), std::string::npos) << e.what();
        }
    }
    Log::setQuiet(false);
}

TEST_F(ContentTest, ScenesLoadInTheBackgroundAndCanBeHeldBack) {
    write("Scenes/Diner", R"({"scene": "Diner", "objects": [{"instance": "Kitchen", "name": "Main"}, {"name": "Door"}]})");
    GameObject* old = GameObject::create("leftover");
    // Turns false once its object is destroyed, so it can be asked about the old object after the
    // scene change, when the plain pointer must no longer be used.
    Ref<GameObject> oldRef = old;
    // Frames then wait for the loading work, so the frame counts below do not depend on how fast
    // the disk or the other thread is.
    engine.resources().setWaitForBackgroundWork(true);
    auto load = SceneManager::loadSceneAsync("Diner");
    // Set before the first frame runs, or the scene could be activated before the test looks.
    // While held, the load stays at a progress of 0.9 however many frames pass.
    load->allowSceneActivation = false;
    frames(3);
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_TRUE(oldRef) << "the old scene stays while activation is held";
    load->allowSceneActivation = true;
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Diner");
    EXPECT_FALSE(oldRef);
    EXPECT_NE(engine.world().findByPath("Main/Chef"), nullptr);
    EXPECT_NE(engine.world().findByPath("Door"), nullptr);
}

TEST_F(ContentTest, AsyncResourceRequestsAndUnloading) {
    auto request = Resources::loadAsync("Data/Soup");
    // Checked before waiting is switched on and before a frame has run: a request is finished by a
    // frame, not by the call that makes it.
    EXPECT_FALSE(request->isDone());
    engine.resources().setWaitForBackgroundWork(true);
    frames(1);
    ASSERT_TRUE(request->isDone());
    auto soup = std::dynamic_pointer_cast<Recipe>(request->asset());
    ASSERT_TRUE(soup);
    // The request holds the asset too. It is dropped first so that soup is the one holder left:
    // the first unload must then keep the asset, and the second, after soup is reset, must empty
    // the cache.
    request.reset();
    Resources::unloadUnusedAssets();
    EXPECT_EQ(engine.resources().cachedCount(), 1u) << "still held by us";
    soup.reset();
    Resources::unloadUnusedAssets();
    EXPECT_EQ(engine.resources().cachedCount(), 0u);
}

}  // namespace

namespace {

// A plain struct, neither asset nor component, read as a nested JSON object inside a component's
// field. It lists its keys through reflectRecord rather than reflect.
struct Tuning {
    float lift = 1.0f;
    int blades = 2;
    static void reflectRecord(RecordBuilder<Tuning>& b) { b.field("lift", &Tuning::lift).field("blades", &Tuning::blades); }
};

class Tuned : public Component {
public:
    Tuning tuning;
    static void reflect(ClassBuilder<Tuned>& b) { b.field("tuning", &Tuned::tuning); }
};

TEST_F(ContentTest, RecordsReadTheirOwnFields) {
    // Registered here because no other test uses it; the parse below would not know the class
    // otherwise.
    TypeRegistry::add<Tuned>();
    auto parsed = parseContentText(R"({"prefab": {"components": [{"class": "Tuned", "fields": {"tuning": {"blades": 4}}}]}})",
                                   "tuned.json", "tuned");
    // Builds straight from the parsed text, with no file written. The result lists the top
    // objects, and a prefab's root is the first.
    GameObject* object = buildObjects(parsed, nullptr).front();
    EXPECT_EQ(object->getComponent<Tuned>()->tuning.blades, 4);
    EXPECT_FLOAT_EQ(object->getComponent<Tuned>()->tuning.lift, 1.0f) << "unset fields keep their defaults";
    try {
        // The letters of "lift" are swapped. The error's path must go on into the record, to
        // tuning/lfit, rather than stop at the component's field.
        parseContentText(R"({"prefab": {"components": [{"class": "Tuned", "fields": {"tuning": {"lfit": 2}}}]}})",
                         "tuned.json", "tuned");
        ADD_FAILURE() << "accepted a misspelt record field";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/prefab/components/0/fields/tuning/lfit");
    }
}

}  // namespace
