#pragma once
// An on-screen log: lines handed to Log() are drawn at the top left while guiMode is on. Only the
// latest lines that fit the drawing area are kept, so a long run does not grow it without end.
//
// Designer fields: guiMode. Main thread only.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class Debuger : public platform::Component {
public:
    static constexpr int kMaxLines = 34;  // what fits in the 700 pixels of the area

    bool guiMode = false;
    static inline std::string text;

    // Appends a line break and `log`, dropping the oldest line beyond kMaxLines.
    static void Log(std::string_view log);

    void awake() override;
    void onGUI() override;

    static void reflect(platform::ClassBuilder<Debuger>& b);
};
