#pragma once
// A map from name to value that keeps its entries in the order they were added. The level and
// vehicle catalogs number their entries by that order (index 0 is the first one added), so the
// order is part of the data and a sorted or hashed map would renumber them.
//
// Lookups walk the entries: the catalogs hold a few dozen entries and are read a few times per
// flight, so a second index would cost more than it saves.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class V>
class InsertionOrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // False, with the map unchanged, when the key is already present: the first entry keeps its
    // place and its index.
    bool add(std::string key, V value) {
        if (contains(key)) return false;
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }

    const V* find(std::string_view key) const {
        for (const Entry& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
