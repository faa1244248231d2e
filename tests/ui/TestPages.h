#pragma once
// Small pages for the page engine's tests. Each writes its show and hide calls to one shared
// list, so a test can check the order in which an engine calls them.
#include <string>
#include <vector>

#include "ui/AbstractUIScript.h"

namespace ui_test {

inline std::vector<std::string>& pageCalls() {
    static std::vector<std::string> calls;
    return calls;
}

class RecordingPage : public Aerolith::UI::AbstractUIScript {
public:
    void show() override {
        AbstractUIScript::show();
        pageCalls().push_back("show " + name());
    }
    void hide() override {
        AbstractUIScript::hide();
        pageCalls().push_back("hide " + name());
    }
};

class HomeTestPage : public RecordingPage {};
class ShopTestPage : public RecordingPage {};
class ShopPopupTestPage : public ShopTestPage {};
class MapTestPage : public RecordingPage {};
// Placed on no object.
class AbsentTestPage : public Aerolith::UI::AbstractUIScript {};

}  // namespace ui_test
