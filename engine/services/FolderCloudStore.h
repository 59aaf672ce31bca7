#pragma once
// The cloud store as a folder, for example one that a file-sync tool shares
// between devices. Each key is one file of that name; keys that could name a
// path outside the folder are refused. An absent or read-only folder counts as
// "no network". Writes replace files atomically. Only the folder's own regular
// files are entries: links, FIFOs and devices in it are skipped.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/CloudStore.h"

namespace ember {

class SettingsStore;

class FolderCloudStore : public CloudStore {
public:
    // The settings key naming the cloud folder.
    static constexpr const char* kFolderSetting = "CloudFolder";
    static constexpr std::size_t kMaxEntryBytes = std::size_t(4) << 20;

    // A fixed folder.
    explicit FolderCloudStore(std::string folder);
    // The folder named by the "CloudFolder" setting, read again at every use so a
    // change in the options takes effect at the next synchronisation.
    explicit FolderCloudStore(const SettingsStore& settings);
    // Waits for a running synchronisation to finish; undelivered results are dropped.
    ~FolderCloudStore() override;
    FolderCloudStore(const FolderCloudStore&) = delete;
    FolderCloudStore& operator=(const FolderCloudStore&) = delete;

    // A key is one plain file name: not empty, at most 128 bytes, no '/', '\\',
    // ':' or "..", no control characters, not starting with '.'.
    static bool IsValidKey(std::string_view key);

    std::optional<std::string> GetString(std::string_view key) const override;
    bool SetString(std::string_view key, std::string_view value) override;
    // Requests made while one is waiting to start are merged into it.
    void Synchronize() override;
    bool IsReachable() const override;

    std::string folder() const;
    // Blocks until a result waits for DeliverCompletions (tools and tests that
    // have no frame loop). False on timeout.
    bool WaitForCompletion(std::chrono::milliseconds timeout) const;

protected:
    bool TakeCompletion(CloudSyncResult& out) override;

private:
    struct Pending {
        std::string value;
        std::uint64_t generation = 0;
    };
    const std::string& FolderRef() const;
    void WorkerLoop();
    CloudSyncResult RunPass(const std::string& folder);

    const SettingsStore* settings_ = nullptr;
    std::string fixedFolder_;

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    mutable std::condition_variable done_;
    std::map<std::string, std::string, std::less<>> cache_;
    std::map<std::string, Pending, std::less<>> pending_;
    std::uint64_t generation_ = 0;
    bool requested_ = false;
    bool stop_ = false;
    std::string requestedFolder_;
    std::deque<CloudSyncResult> completions_;
    std::thread worker_;  // last, so it starts after every member it uses exists
};

}  // namespace ember
