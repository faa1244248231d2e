#pragma once
// A list of listeners called in the order they were added: the change notifications of widgets
// (a button's onClick, a toggle's onValueChanged) and anything else that wants a multicast.
//
//   auto id = toggle->onValueChanged.addListener([this](bool on) { setSound(on); });
//   ...
//   toggle->onValueChanged.removeListener(id);
//
// Changing the list while it is being invoked is safe: a listener removed during an invoke (by
// itself or by another) is not called again, and one added during an invoke is first called by
// the next invoke. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Names one listener of one event; the default value names none.
struct ListenerId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ListenerId, ListenerId) = default;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // An event belongs to its owner: copying a widget must not copy who listens to it.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    ListenerId addListener(Listener listener) {
        if (!listener) return {};
        const ListenerId id{++lastId_};
        entries_.push_back({id, std::make_unique<Listener>(std::move(listener))});
        return id;
    }

    // False when no listener has that id (already removed, or never added here).
    bool removeListener(ListenerId id) {
        if (!id) return false;
        for (Entry& entry : entries_) {
            if (entry.id == id) {
                drop(entry);
                return true;
            }
        }
        return false;
    }

    void removeAllListeners() {
        for (Entry& entry : entries_) drop(entry);
    }

    size_t listenerCount() const {
        size_t count = 0;
        for (const Entry& entry : entries_) count += entry.id ? 1 : 0;
        return count;
    }

    void invoke(Args... args) {
        ++invoking_;
        // Also when a listener throws, so the event keeps working afterwards.
        struct Done {
            Event& event;
            ~Done() {
                if (--event.invoking_ == 0 && event.holes_) event.compact();
            }
        } done{*this};
        // Only the listeners present now. The vector may grow during the loop, so it is indexed;
        // each function lives on the heap and a removed one is freed only after the outermost
        // invoke, so the function being run stays where it is.
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!entries_[i].id) continue;
            Listener* call = entries_[i].listener.get();
            (*call)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::unique_ptr<Listener> listener;
    };

    void drop(Entry& entry) {
        if (!entry.id) return;
        entry.id = {};
        if (invoking_ > 0) {
            holes_ = true;  // closed once the outermost invoke is done
        } else {
            compact();
        }
    }

    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.id; });
        holes_ = false;
    }

    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
    int invoking_ = 0;
    bool holes_ = false;
};

}  // namespace platform
