#pragma once
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace platform {

// The classes content may name. Registered once at start-up, before anything is loaded.
class TypeRegistry {
public:
    static void add(const ClassInfo& info);
    template <class T>
    static void add() {
        add(classInfoOf<T>());
    }
    // Content names a class by its simple name; a class that shares it with another is added
    // under its namespace instead ("Aerolith.UI.ProgressBarScript").
    template <class T>
    static void addAs(std::string name) {
        static ClassInfo info = classInfoOf<T>();
        info.name_ = std::move(name);
        add(info);
    }
    static const ClassInfo* find(std::string_view name);
};

}  // namespace platform
