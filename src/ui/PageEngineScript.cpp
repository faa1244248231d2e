/*
 * Keeps the list of pages, decides which is current and lists what can be pressed on it. awake()
 * fills pages_ and gives each page its link back to the engine, through which a page's own
 * goBack() and page changes travel. changeTo() and goBack() walk the whole list, showing and
 * hiding as they go, and finish in pageMadeCurrent(), which rebuilds shownWidgets_ and writes the
 * trace. Entries of pages_ can become empty, so each walk tests them.
 */
#include "ui/PageEngineScript.h"

#include <span>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"

namespace Aerolith::UI {
namespace {

// Recurses to the root before adding its own name, so names come out from the top down, as in
// "Canvas/Pause/Continue", with no slash in front of the root.
void appendPath(std::string& out, const platform::Transform& transform) {
    if (const platform::Transform* parent = transform.parent()) {
        appendPath(out, *parent);
        out += '/';
    }
    out += transform.gameObject().name();
}

// What WidgetAutomation::click accepts, so every listed path can be pressed as it stands.
void collectPressable(platform::GameObject& object, std::vector<std::string>& out) {
    // An inactive object ends the whole branch, since nothing below it can be active in the
    // hierarchy.
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        const auto* widget = dynamic_cast<const platform::Selectable*>(component.get());
        if (widget && widget->enabled() && widget->interactable()) {
            std::string path;
            appendPath(path, object.transform());
            out.push_back(std::move(path));
            break;  // one entry per object: a click presses the object, not a widget on it
        }
    }
    for (platform::Transform* child : object.transform().children()) collectPressable(child->gameObject(), out);
}

}  // namespace

bool AbstractUIScript::isVisible() const { return gameObject().activeSelf(); }

// The test only spares a needless setActive(); the work in a subclass's override still runs on
// every call, also for a page already visible.
void AbstractUIScript::show() {
    if (!gameObject().activeSelf()) gameObject().setActive(true);
}

void AbstractUIScript::hide() {
    if (gameObject().activeSelf()) gameObject().setActive(false);
}

void AbstractUIScript::goBack() {
    if (PageEngineScript* engine = pageEngine.get()) engine->goBack();
}

void AbstractUIScript::setPageEngine(PageEngineScript* pageEngineScript) { pageEngine = pageEngineScript; }

void AbstractUIScript::reflect(platform::ClassBuilder<AbstractUIScript>& b) {
    b.operation("show", &AbstractUIScript::show);
    b.operation("hide", &AbstractUIScript::hide);
    b.operation("goBack", &AbstractUIScript::goBack);
}

// Every page gets its engine before one is made current. Only the first visible page becomes
// current, without a call to its show(); other visible pages are left as they are, and with none
// visible currentPage_ stays empty.
void PageEngineScript::awake() {
    std::vector<AbstractUIScript*> found;
    gameObject().getComponentsInChildren(found, true);
    pages_.assign(found.begin(), found.end());
    for (AbstractUIScript* page : found) page->setPageEngine(this);
    for (AbstractUIScript* page : found) {
        if (page->isVisible()) {
            currentPage_ = page;
            pageMadeCurrent();
            break;
        }
    }
}

AbstractUIScript* PageEngineScript::firstPage(PageTest test) const {
    for (const auto& ref : pages_) {
        AbstractUIScript* page = ref.get();
        if (page && test(*page)) return page;
    }
    return nullptr;
}

void PageEngineScript::changeTo(PageTest isTarget, const std::type_info& target) {
    // Saved first, because the walk overwrites currentPage_. Changing to the page that is already
    // current makes both the same, and goBack() then shows that page again.
    lastPage_ = currentPage_;
    bool found = false;
    // Indexed: show and hide overrides run game code, and the list must not be walked by an
    // iterator that code could invalidate.
    for (size_t i = 0; i < pages_.size(); ++i) {
        AbstractUIScript* page = pages_[i].get();
        if (!page) continue;
        if (isTarget(*page)) {
            currentPage_ = page;
            found = true;
            page->show();
        } else {
            page->hide();
        }
    }
    if (found) {
        pageMadeCurrent();
    } else {
        platform::Log::warning("\"" + name() + "\": no page is a " + platform::simpleClassName(target) +
                               "; every page is hidden");
    }
}

void PageEngineScript::goBack() {
    AbstractUIScript* back = lastPage_.get();
    if (!back) return;
    // Held back until the walk is over: with B current and A last, the walk makes A current, and B
    // then becomes the last page.
    const platform::Ref<AbstractUIScript> remembered = currentPage_;
    for (size_t i = 0; i < pages_.size(); ++i) {
        AbstractUIScript* page = pages_[i].get();
        if (!page) continue;
        // Compares the object, not the class, so of several pages of one class only the remembered
        // one returns.
        if (page == back) {
            currentPage_ = page;
            page->show();
        } else {
            page->hide();
        }
    }
    lastPage_ = remembered;
    pageMadeCurrent();
}

void PageEngineScript::hideAll() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (AbstractUIScript* page = pages_[i].get()) page->hide();
    }
}

// Must run after the pages have been shown and hidden, as inactive objects are not collected. The
// list is cleared before the null test, so without a current page it ends up empty instead of
// stale.
void PageEngineScript::pageMadeCurrent() {
    shownWidgets_.clear();
    AbstractUIScript* page = currentPage_.get();
    if (!page) return;
    collectPressable(page->gameObject(), shownWidgets_);
    platform::Trace::record("page", {{"name", page->classInfo().name()}, {"widgets", std::span<const std::string>(shownWidgets_)}});
}

}  // namespace Aerolith::UI
