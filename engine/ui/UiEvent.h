#pragma once
/// A list of listeners (std::function) that a widget calls in order: a button's onClick, a slider's
/// onValueChanged. A listener may add or remove listeners while it runs; ones added then are called from the
/// next Invoke on.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Appends a listener; returns an id for RemoveListener.
    int AddListener(Listener listener) {
        entries_.push_back(std::make_unique<Entry>(Entry{nextId_, std::move(listener), false}));
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto& e : entries_)
            if (e->id == id && !e->removed) {
                e->removed = true;
                break;
            }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& e : entries_) n += e->removed ? 0 : 1;
        return n;
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i)
            if (Entry* e = entries_[i].get(); !e->removed)
                e->fn(args...);
        --depth_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    void Compact() {
        if (depth_ > 0)
            return;  // entries stay in place while a call walks them
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: a running listener may add others
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
