#pragma once
/// Runs a list of (id, shared callback) entries kept in ascending id order, such that a callback may add or
/// remove entries (itself included) while the list runs: every entry present when its turn comes runs once.

#include <algorithm>
#include <cstddef>

namespace engine {

template <class List, class... Args>
void RunCallbacks(const List& list, Args&... args) {
    for (std::size_t i = 0; i < list.size();) {
        const auto entry = list[i];  // holds the callback alive while it runs
        if (*entry.second)
            (*entry.second)(args...);
        // Resume after this entry's id: removals before or at it have shifted the list.
        i = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), entry.first,
                                                      [](int id, const auto& e) { return id < e.first; }) -
                                     list.begin());
    }
}

}  // namespace engine
