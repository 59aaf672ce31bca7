#pragma once
// A cloud key-value store of text entries. Reads and writes work on a local copy
// and never block; Synchronize() exchanges that copy with the cloud on a worker
// thread, and its outcome reaches the listeners only from DeliverCompletions(),
// which the main loop calls once per frame (CloudStoreSystem does it in PreUpdate).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace ember {

struct CloudSyncResult {
    bool success = false;
    std::string reason;  // empty on success; "no network" when the cloud cannot be reached
};

class CloudStore {
public:
    static constexpr const char* kNoNetwork = "no network";
    using Listener = std::function<void(const CloudSyncResult&)>;

    virtual ~CloudStore() = default;

    // The text last stored under the key (written here, or received by the last
    // synchronisation), or nothing.
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    // Stores the text locally; it is sent at the next synchronisation. False for
    // a key the store cannot hold.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    // Starts a synchronisation in the background and returns at once.
    virtual void Synchronize() = 0;
    // Whether the cloud can be reached now.
    virtual bool IsReachable() const = 0;

    // Main thread: hands finished synchronisations to the listeners.
    void DeliverCompletions();
    // Listeners are called on the thread that calls DeliverCompletions.
    int AddListener(Listener listener);
    void RemoveListener(int id);

protected:
    // Worker side: queues a result for the next DeliverCompletions.
    virtual bool TakeCompletion(CloudSyncResult& out) = 0;

private:
    struct Entry {
        int id = 0;
        bool removed = false;  // the function itself may be running, so it is freed later
        Listener fn;
    };
    void Compact();
    std::vector<Entry> listeners_;
    std::vector<Entry> added_;  // added while delivering; joins after the current call round
    int nextId_ = 1;
    bool delivering_ = false;
};

// Delivers the cloud store's completions at the start of each frame's update.
class CloudStoreSystem : public SceneSystem {
public:
    explicit CloudStoreSystem(CloudStore& store) : store_(store) {}
    void PreUpdate(Scene&) override { store_.DeliverCompletions(); }

private:
    CloudStore& store_;
};

}  // namespace ember
