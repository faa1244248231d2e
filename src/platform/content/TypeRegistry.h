#pragma once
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
    static const ClassInfo* find(std::string_view name);
};

}  // namespace platform
