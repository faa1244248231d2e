#pragma once
// Class descriptions: the designer-set fields and the named operations of components and data
// assets, so that content files can create them by class name and timers can call operations by
// name. A class describes itself in a static member, defined in its .cpp next to Fields.h:
//
//   void HelicopterStateScript::reflect(platform::ClassBuilder<HelicopterStateScript>& b) {
//       b.field("pitchForceMultiplier", &HelicopterStateScript::pitchForceMultiplier);
//       b.operation("afterDestroy", &HelicopterStateScript::afterDestroy);
//   }
//
// A class without reflect() has no fields or operations. Its name is the simple C++ class name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class GameObject;
class Asset;
class LoadContext;
class ContentValue;  // a value of a content file (platform/content/ContentValue.h)

struct FieldInfo {
    std::string name;
    // Reads a content value into the field of `target`; with no target it only checks the value.
    std::function<void(Object* target, ContentValue value, LoadContext& context)> read;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
};

class ClassInfo {
public:
    const std::string& name() const { return name_; }
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    bool isComponent() const { return static_cast<bool>(addToObject_); }
    bool isAsset() const { return static_cast<bool>(createAsset_); }
    // Set only for classes that can be made without arguments.
    std::function<Component*(GameObject&)> addToObject_;
    std::function<std::shared_ptr<Asset>()> createAsset_;
    uint8_t hooks_ = 0;
    std::string name_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    const std::type_info* type_ = nullptr;
};

std::string simpleClassName(const std::type_info& type);

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // Defined in Fields.h, which knows how to read each field type.
    template <class V>
    ClassBuilder& field(std::string name, V T::*member);

    template <class Fn>
    ClassBuilder& operation(std::string name, Fn T::*method) {
        info_.operations_.push_back({std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }

    // Takes over the fields and operations a base class describes.
    template <class Base>
    ClassBuilder& inherit();

private:
    ClassInfo& info_;
};

template <class T>
concept Reflected = requires(ClassBuilder<T>& b) { T::reflect(b); };

template <class T>
const ClassInfo& classInfoOf();

}  // namespace platform
