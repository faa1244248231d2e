#pragma once
// Pages and the engine that switches between them.
//
// Every screen is a page: an AbstractUIScript (or a subclass) on a UI object. The page engine at
// the root of a scene's UI owns every page below it and switches by page class: change<T>() shows
// the pages that are a T (their class is T or derives from it) and hides every other one. A page
// is "visible" when its own object is marked active, whatever its parents say, so a page whose
// parent is hidden can count as visible; scene designs keep pages as siblings to avoid that.
//
// Switching, with "in order" meaning the order of pages() (depth first, parents before children,
// siblings in their order):
//   change<T>()  lastPage := currentPage; then for each page in order: a T becomes current and is
//                shown (also when it was visible already, so its refresh runs again), any other
//                page is hidden (also when it was hidden already). Several T pages are all shown
//                and the last of them is current; with no T page every page is hidden and
//                currentPage keeps its old value (a warning names the missing class).
//   goBack()     with a lastPage: that very page is shown and made current, every other page is
//                hidden, and lastPage becomes the page that was current. Two calls swap back.
//                Without a lastPage it does nothing.
//   show<T>()    shows the first T and touches nothing else, currentPage and lastPage included.
//   hide<T>()    hides the first T; hideAll() hides every page. Neither touches currentPage or
//                lastPage.
//
// Each time change or goBack makes a page current (the same page again included, as it has been
// shown afresh), and when the engine is created with a visible page, the trace gets
//   {"type":"page","name":<page class name>}
// and shownWidgets() lists the object paths of the buttons, toggles and sliders a player (or an
// automation script) can press on that page now.
//
// The page list is fixed when the engine is created; pages added later are not managed, and a
// destroyed page drops out. Main thread only. Page show() and hide() overrides must not switch
// pages themselves: the switch that called them would carry on over the result.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith::UI {

class PageEngineScript;

class AbstractUIScript : public platform::Component {
public:
    // The engine that owns this page; set by the engine when it is created.
    platform::Ref<PageEngineScript> pageEngine;

    // The page's own object is marked active (its own flag, regardless of its parents).
    virtual bool isVisible() const;
    // Overrides call the base first, then do their own work (refresh texts, pause the clock).
    virtual void show();
    virtual void hide();
    // The engine's goBack(); nothing without an engine.
    virtual void goBack();

    void setPageEngine(PageEngineScript* pageEngineScript);

    // Through the owning engine; without one they do nothing (isPageVisible reads false, as it
    // does when the engine has no page of that class).
    template <class T>
    bool isPageVisible() const;
    template <class T>
    void showPage();
    template <class T>
    void hidePage();
    template <class T>
    void changePage();

    // Named operations "show", "hide" and "goBack", so a page can schedule its own hide.
    static void reflect(platform::ClassBuilder<AbstractUIScript>& b);
};

class PageEngineScript : public platform::Component {
public:
    template <class T>
    void change() {
        changeTo(&isA<T>, typeid(T));
    }
    // The first page in order that is a T; nullptr when there is none.
    template <class T>
    T* getPage() const {
        return static_cast<T*>(firstPage(&isA<T>));
    }
    template <class T>
    T* show() {
        T* page = getPage<T>();
        if (page) page->show();
        return page;
    }
    template <class T>
    void hide() {
        if (T* page = getPage<T>()) page->hide();
    }
    void hideAll();
    void goBack();

    AbstractUIScript* currentPage() const { return currentPage_.get(); }
    AbstractUIScript* lastPage() const { return lastPage_.get(); }
    const std::vector<platform::Ref<AbstractUIScript>>& pages() const { return pages_; }
    // Object paths from the scene root ("Canvas/Pause/Continue") of the active, enabled and
    // interactable buttons, toggles and sliders on the current page, as the last switch left them.
    const std::vector<std::string>& shownWidgets() const { return shownWidgets_; }

    // Collects the pages on this object and every descendant, inactive ones included.
    void awake() override;

private:
    using PageTest = bool (*)(const AbstractUIScript&);
    template <class T>
    static bool isA(const AbstractUIScript& page) {
        if constexpr (std::is_base_of_v<T, AbstractUIScript>) {
            return true;  // every page is one
        } else {
            return dynamic_cast<const T*>(&page) != nullptr;
        }
    }

    void changeTo(PageTest isTarget, const std::type_info& target);
    AbstractUIScript* firstPage(PageTest test) const;
    void pageMadeCurrent();

    std::vector<platform::Ref<AbstractUIScript>> pages_;
    platform::Ref<AbstractUIScript> currentPage_;
    platform::Ref<AbstractUIScript> lastPage_;
    std::vector<std::string> shownWidgets_;
};

template <class T>
bool AbstractUIScript::isPageVisible() const {
    PageEngineScript* engine = pageEngine.get();
    T* page = engine ? engine->getPage<T>() : nullptr;
    return page && page->isVisible();
}

template <class T>
void AbstractUIScript::showPage() {
    if (PageEngineScript* engine = pageEngine.get()) engine->show<T>();
}

template <class T>
void AbstractUIScript::hidePage() {
    if (PageEngineScript* engine = pageEngine.get()) engine->hide<T>();
}

template <class T>
void AbstractUIScript::changePage() {
    if (PageEngineScript* engine = pageEngine.get()) engine->change<T>();
}

}  // namespace Aerolith::UI
