/*
 * Finds a class's fields and operations by exact name, scanning in list order, so the first of two
 * equal names wins and an unknown name gives null. Also cuts a C++ type's name down to its last
 * part.
 */
#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

const FieldInfo* ClassInfo::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields_) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view operationName) const {
    for (const OperationInfo& o : operations_) {
        if (o.name == operationName) return &o;
    }
    return nullptr;
}

std::string simpleClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    // The raw type name stands in when demangling fails. After demangling, platform::Component has
    // its last "::" at 8, so substr(10) leaves Component.
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace platform
