#pragma once
// Every engine object (scene object, transform, component, asset) has a generational id. A Ref
// holds only the id, so a reference to something that has been destroyed reads as empty instead
// of dangling: the game tests "does it still exist" in many places.
//
// Main thread only: objects are created, resolved and destroyed on the game loop's thread.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct ObjectId {
    uint32_t index = 0;  // 0 is never used, so a zero id is null
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

protected:
    Object();

private:
    ObjectId id_;
};

class ObjectTable {
public:
    static Object* resolve(ObjectId id) {
        auto& slots = table();
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t liveCount();

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& table();
    static ObjectId add(Object* object);
    static void remove(ObjectId id);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}  // NOLINT: implicit by design

    T* get() const { return static_cast<T*>(ObjectTable::resolve(id_)); }
    T* operator->() const {
        T* object = get();
        assert(object && "dereferenced an empty Ref");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    ObjectId id_;
};

}  // namespace platform
