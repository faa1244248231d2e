// The page engine's switching rules, on a small UI built in code:
//   Canvas (engine)
//     Home   HomeTestPage
//     Shop   ShopTestPage
//       Popup  ShopPopupTestPage (a ShopTestPage too)
//     Map    MapTestPage
#include "ui/PageEngineScript.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/EngineFixture.h"
#include "TestPages.h"
#include "app/AppTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"

namespace {

using Aerolith::UI::AbstractUIScript;
using Aerolith::UI::PageEngineScript;
using platform::GameObject;
using namespace ui_test;

// Builds a small tree of test pages under a canvas, switches between them through the page engine,
// and compares the current page, the last page, the visible pages and the show and hide calls
// made. build makes the tree and apply turns words into engine calls, so the switching rules fit
// in a text table. The pages log into the shared pageCalls list, which has to be cleared before
// the calls of interest. The trace test builds its own tree with widgets and reads the records
// back from a file.
GameObject* child(GameObject* parent, const std::string& name) {
    GameObject* object = GameObject::create(name);
    object->transform().setParent(&parent->transform(), false);
    return object;
}

// Gives a missing page the name null, so the tables can expect one by word.
std::string nameOf(const AbstractUIScript* page) { return page ? page->gameObject().name() : "null"; }

class PageEngineTest : public testing_support::EngineTest {
protected:
    // These point into the tree made by build. They are stale once the canvas is destroyed, and
    // the next build replaces them all.
    GameObject* canvas = nullptr;
    PageEngineScript* engine = nullptr;
    std::vector<AbstractUIScript*> pages;

    void SetUp() override { pageCalls().clear(); }

    // The UI above, with exactly the `visible` pages marked active, and the engine created last
    // (as content creates it: every page is in place when the engine collects them).
    void build(const std::set<std::string>& visible) {
        canvas = GameObject::create("Canvas");
        GameObject* home = child(canvas, "Home");
        GameObject* shop = child(canvas, "Shop");
        GameObject* popup = child(shop, "Popup");
        GameObject* map = child(canvas, "Map");
        // Listed depth first, as the engine orders them. Tests use the positions: 0 is Home and 3
        // is Map.
        pages = {home->addComponent<HomeTestPage>(), shop->addComponent<ShopTestPage>(),
                 popup->addComponent<ShopPopupTestPage>(), map->addComponent<MapTestPage>()};
        // The flags are set before the engine exists, because it picks its first current page from
        // them when it is created.
        for (AbstractUIScript* page : pages) page->gameObject().setActive(visible.count(page->gameObject().name()) > 0);
        engine = canvas->addComponent<PageEngineScript>();
        // Drops what was logged while building, so the list holds just the calls a test causes.
        pageCalls().clear();
    }

    // Pages whose own object is marked active, in order, space separated.
    std::string visiblePages() const {
        std::string out;
        for (AbstractUIScript* page : pages) {
            if (page->isVisible()) out += (out.empty() ? "" : " ") + page->gameObject().name();
        }
        return out;
    }

    // The page class is a template argument and must be known when compiling, so each word needs
    // its own branch. An unknown word fails the test instead of passing as a step that does
    // nothing.
    void apply(const std::string& step) {
        if (step == "Home") engine->change<HomeTestPage>();
        else if (step == "Shop") engine->change<ShopTestPage>();
        else if (step == "Map") engine->change<MapTestPage>();
        else if (step == "Any") engine->change<AbstractUIScript>();
        else if (step == "Absent") engine->change<AbsentTestPage>();
        else if (step == "back") engine->goBack();
        else if (step == "show:Shop") engine->show<ShopTestPage>();
        else if (step == "hide:Map") engine->hide<MapTestPage>();
        else if (step == "hideAll") engine->hideAll();
        else FAIL() << "unknown step " << step;
    }
};

// Empty text gives an empty set, which build takes as no page visible.
std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.insert(word);
    return out;
}

TEST_F(PageEngineTest, SwitchingRules) {
    // One row traced, from Home with the steps Map Shop back back: Map leaves Home as last; Shop
    // makes Popup current and Map last; the first back swaps them, and the second swaps them
    // again. Popup is then shown alone, without Shop, because back shows a page and not a class.
    struct Row {
        const char* what;
        const char* visibleAtCreation;
        const char* steps;
        const char* current;
        const char* last;
        const char* visibleAfter;
    } rows[] = {
        {"nothing visible at creation: no current page, and the first change leaves nothing to go back to", "",
         "Home back", "Home", "null", "Home"},
        {"the first page in order whose own flag is on is current, even below a hidden parent", "Popup Map", "",
         "Popup", "null", "Popup Map"},
        {"going back with no last page changes nothing", "Home Map", "back", "Home", "null", "Home Map"},
        {"a change to the current page makes it the last page too; back then shows it alone", "Home",
         "Home show:Shop back", "Home", "Home", "Home"},
        {"a class no page has hides every page and keeps the current one", "Home", "Absent", "Home", "Home", ""},
        {"hidden pages stay hidden, visible ones that are not the target are hidden", "Home Popup", "Map", "Map", "Home",
         "Map"},
        {"a base class takes its subclasses: all shown, the last in order current", "Home", "Shop", "Popup", "Home",
         "Shop Popup"},
        {"every page is a page: all shown, the last in hierarchy order (depth first) current", "Home", "Any", "Map",
         "Home", "Home Shop Popup Map"},
        {"back twice swaps the last two pages; back shows that very page, not its class", "Home", "Map Shop back back",
         "Popup", "Map", "Popup"},
        {"show and hide of a class leave current and last alone", "Home", "Map show:Shop hide:Map", "Map", "Home",
         "Shop"},
        {"hideAll leaves current and last alone", "Home", "Map hideAll", "Map", "Home", ""},
    };
    platform::Log::setQuiet(true);  // the absent class is reported on purpose
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        build(words(row.visibleAtCreation));
        std::istringstream steps(row.steps);
        // An empty step list runs nothing, so such a row checks the state right after creation.
        for (std::string step; steps >> step;) apply(step);
        EXPECT_EQ(nameOf(engine->currentPage()), row.current);
        EXPECT_EQ(nameOf(engine->lastPage()), row.last);
        EXPECT_EQ(visiblePages(), row.visibleAfter);
        // Each row builds a new canvas; the frame after the destroy lets the old one go before the
        // next is made.
        platform::destroy(canvas);
        frames(1);
    }
    // The quiet setting is global, so it is undone for the tests that follow.
    platform::Log::setQuiet(false);
}

TEST_F(PageEngineTest, ShowAndHideRunOnEveryPageInOrderVisibleOrNot) {
    build({"Home"});
    // Four pages include Popup, which lies below Shop, so the engine collects deeper than its
    // direct children.
    ASSERT_EQ(engine->pages().size(), 4u);
    engine->change<HomeTestPage>();
    // Home was visible already and is shown again, so its refresh work runs; the hidden pages
    // get hide too, so their own hide work runs on every switch.
    EXPECT_EQ(pageCalls(), (std::vector<std::string>{"show Home", "hide Shop", "hide Popup", "hide Map"}));
    pageCalls().clear();
    engine->change<ShopTestPage>();
    // Popup's class derives from Shop's, so one change shows both, and each page still gets
    // exactly one call, in hierarchy order.
    EXPECT_EQ(pageCalls(), (std::vector<std::string>{"hide Home", "show Shop", "show Popup", "hide Map"}));
}

TEST_F(PageEngineTest, PagesOutsideTheEngineAndGonePages) {
    build({"Home"});
    auto* home = static_cast<HomeTestPage*>(pages[0]);
    EXPECT_TRUE(home->isPageVisible<HomeTestPage>());
    EXPECT_FALSE(home->isPageVisible<MapTestPage>());
    // A class that no page has is simply not visible.
    EXPECT_FALSE(home->isPageVisible<AbsentTestPage>());
    home->changePage<MapTestPage>();
    EXPECT_EQ(nameOf(engine->currentPage()), "Map") << "a page switches through its engine";

    // A page that is not below the engine, or came after it, has no engine and is not managed.
    GameObject* stray = GameObject::create("Stray");
    auto* strayPage = stray->addComponent<HomeTestPage>();
    GameObject* late = child(canvas, "Late");
    // Hidden at once, so that it would light up in the change to all pages below if the engine
    // managed it.
    late->addComponent<MapTestPage>()->hide();
    // Without an engine these calls must return quietly and leave the canvas's engine on Map.
    strayPage->changePage<HomeTestPage>();
    strayPage->goBack();
    EXPECT_FALSE(strayPage->isPageVisible<HomeTestPage>());
    EXPECT_EQ(nameOf(engine->currentPage()), "Map");
    // The base class matches every managed page, so Late staying off shows that it is not among
    // them.
    engine->change<AbstractUIScript>();
    EXPECT_FALSE(late->activeSelf());
    EXPECT_TRUE(stray->activeSelf());

    // A destroyed page drops out: neither shown nor current, and going back to it does nothing.
    engine->change<ShopTestPage>();  // last: Map
    // Map is the last page at this point, so goBack has a target that no longer exists and Popup
    // stays current.
    platform::destroy(&pages[3]->gameObject());
    frames(1);
    engine->goBack();
    EXPECT_EQ(nameOf(engine->currentPage()), "Popup");
    engine->change<AbstractUIScript>();
    // With Map gone, Popup is the last page in order and so becomes current again.
    EXPECT_EQ(nameOf(engine->currentPage()), "Popup");
}

// The trace tells a tester which page is up and what on it can be pressed.
TEST_F(PageEngineTest, PageRecordsAndTheirPressableWidgets) {
    app_test::TempDir dir;
    const auto file = dir / "trace.jsonl";
    platform::Trace trace(file);
    // Installs the trace for all code that records. It is a local object, so it must be taken out
    // of use before the test ends.
    platform::Trace::use(&trace);

    GameObject* canvasObject = GameObject::create("Canvas");
    GameObject* home = child(canvasObject, "Home");
    home->addComponent<HomeTestPage>();
    child(home, "Play")->addComponent<platform::Button>();
    // Locked cannot be interacted with, Hidden is inactive, Volume is disabled and Title is plain
    // text, so none of these may be listed. The button below Panel shows that nested widgets are
    // found.
    child(home, "Locked")->addComponent<platform::Button>()->setInteractable(false);
    child(home, "Sound")->addComponent<platform::Toggle>();
    GameObject* hidden = child(home, "Hidden");
    hidden->addComponent<platform::Slider>();
    hidden->setActive(false);
    child(home, "Volume")->addComponent<platform::Slider>()->setEnabled(false);
    child(home, "Title")->addComponent<platform::Text>();
    child(child(home, "Panel"), "Shop")->addComponent<platform::Button>();
    GameObject* map = child(canvasObject, "Map");
    map->addComponent<MapTestPage>();
    child(map, "Close")->addComponent<platform::Button>();
    map->setActive(false);
    auto* pageEngine = canvasObject->addComponent<PageEngineScript>();

    const std::vector<std::string> homeWidgets{"Canvas/Home/Play", "Canvas/Home/Sound", "Canvas/Home/Panel/Shop"};
    EXPECT_EQ(pageEngine->shownWidgets(), homeWidgets) << "the page visible at creation";
    pageEngine->change<MapTestPage>();
    EXPECT_EQ(pageEngine->shownWidgets(), (std::vector<std::string>{"Canvas/Map/Close"}));
    pageEngine->goBack();
    EXPECT_EQ(pageEngine->shownWidgets(), homeWidgets);
    for (const std::string& path : pageEngine->shownWidgets()) {
        EXPECT_TRUE(platform::WidgetAutomation::click(path)) << path << " is listed, so a script can press it";
    }
    platform::Log::setQuiet(true);
    pageEngine->change<AbsentTestPage>();  // nothing made current: no record
    platform::Log::setQuiet(false);

    // Recording stops first, then flush writes what is still held, so the file is complete before
    // it is read.
    platform::Trace::use(nullptr);
    trace.flush();
    std::vector<std::string> names;
    const auto records = app_test::ofType(app_test::readTrace(file), "page");
    // The records carry the page's class name, HomeTestPage, not the object name Home.
    for (const auto& record : records) names.push_back(record["name"].get<std::string>());
    // One record each for the page current at creation, the change to Map and the way back. The
    // change to the absent class adds none.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]["widgets"].get<std::vector<std::string>>(), (std::vector<std::string>{"Canvas/Map/Close"}));
    EXPECT_EQ(records[2]["widgets"].get<std::vector<std::string>>(), homeWidgets);
    EXPECT_EQ(names, (std::vector<std::string>{"HomeTestPage", "MapTestPage", "HomeTestPage"}));
}

}  // namespace
