#include "platform/core/Object.h"

namespace platform {
namespace {
// The table outlives every object, including the data-asset singletons that static destructors
// release at exit, so it is never destroyed.
std::vector<uint32_t>& freeSlots() {
    static auto* slots = new std::vector<uint32_t>();
    return *slots;
}
}  // namespace

Object::Object() : id_(ObjectTable::add(this)) {}
Object::~Object() { ObjectTable::remove(id_); }

std::vector<ObjectTable::Slot>& ObjectTable::table() {
    static auto* slots = new std::vector<Slot>(1);  // slot 0 stays empty: it is the null id
    return *slots;
}

ObjectId ObjectTable::add(Object* object) {
    auto& slots = table();
    auto& free = freeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::remove(ObjectId id) {
    auto& slots = table();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    slots[id.index].object = nullptr;
    // A new generation makes every Ref still holding the old id read empty.
    if (++slots[id.index].generation == 0) slots[id.index].generation = 1;
    freeSlots().push_back(id.index);
}

size_t ObjectTable::liveCount() {
    const auto& slots = table();
    return slots.size() - 1 - freeSlots().size();
}

}  // namespace platform
