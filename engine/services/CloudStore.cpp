#include "engine/services/CloudStore.h"

#include <algorithm>

namespace ember {

int CloudStore::AddListener(Listener listener) {
    const int id = nextId_++;
    // Growing the list while a listener runs would move the function being called.
    (delivering_ ? added_ : listeners_).push_back({id, false, std::move(listener)});
    return id;
}

void CloudStore::RemoveListener(int id) {
    for (auto& e : listeners_)
        if (e.id == id) e.removed = true;
    for (auto& e : added_)
        if (e.id == id) e.removed = true;
    // A listener may remove itself (a window disabled by the event): compact after the round.
    if (!delivering_) Compact();
}

void CloudStore::DeliverCompletions() {
    CloudSyncResult result;
    while (TakeCompletion(result)) {
        delivering_ = true;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (!listeners_[i].removed) listeners_[i].fn(result);
        delivering_ = false;
        // Listeners added during delivery hear from the next completion on.
        for (auto& e : added_) listeners_.push_back(std::move(e));
        added_.clear();
        Compact();
    }
}

void CloudStore::Compact() {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Entry& e) { return e.removed || !e.fn; }),
                     listeners_.end());
}

}  // namespace ember
