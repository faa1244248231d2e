#pragma once
// Formatted lines for UI texts, built in a stack buffer so that texts rewritten every frame or
// every refresh do not allocate once the text has held a line that long. Lines longer than the
// buffer are cut.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/gui/Widgets.h"

namespace Aerolith::UI {

struct TextLine {
    char data[96];
    size_t size = 0;
    std::string_view view() const { return {data, size}; }
    void toUpper() {
        std::transform(data, data + size, data, [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
};

template <class... Args>
TextLine formatLine(fmt::format_string<Args...> format, Args&&... args) {
    TextLine line;
    line.size = fmt::format_to_n(line.data, sizeof line.data, format, std::forward<Args>(args)...).size;
    line.size = std::min(line.size, sizeof line.data);
    return line;
}

inline void writeText(platform::Text* text, const TextLine& line) {
    if (text) text->setText(line.view());
}

template <class... Args>
void writeText(platform::Text* text, fmt::format_string<Args...> format, Args&&... args) {
    writeText(text, formatLine(format, std::forward<Args>(args)...));
}

}  // namespace Aerolith::UI
