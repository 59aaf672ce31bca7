/*
 * Mirrors a folder into an in-memory cache and sends local writes to it from one worker thread.
 * GetString and SetString touch only cache_ and pending_; Synchronize records the target folder
 * and wakes the worker, whose RunPass writes the pending entries, reads the folder back and, on
 * success, replaces the cache. The result waits in completions_ until TakeCompletion hands it
 * over. mutex_ guards this shared state and is not held during file work, so reading or storing a
 * value does not wait for the disk.
 */
#include "engine/services/FolderCloudStore.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"

namespace ember {

FolderCloudStore::FolderCloudStore(std::string folder)
    : fixedFolder_(std::move(folder)), worker_([this] { WorkerLoop(); }) {}

FolderCloudStore::FolderCloudStore(const SettingsStore& settings)
    : settings_(&settings), worker_([this] { WorkerLoop(); }) {}

FolderCloudStore::~FolderCloudStore() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. A request not yet started is dropped.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Applied to callers' keys and also to the file names found in the folder, so both directions
// accept the same names.
bool FolderCloudStore::IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > 128 || key.front() == '.') return false;
    if (key.find("..") != std::string_view::npos) return false;
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

const std::string& FolderCloudStore::FolderRef() const {
    return settings_ ? settings_->GetString(kFolderSetting) : fixedFolder_;
}

std::string FolderCloudStore::folder() const {
    return FolderRef();
}

std::optional<std::string> FolderCloudStore::GetString(std::string_view key) const {
    if (!IsValidKey(key)) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool FolderCloudStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidKey(key)) {
        Log::Warning("cloud: refused the key \"" + std::string(key) + "\"");
        return false;
    }
    std::lock_guard lock(mutex_);
    Pending& p = pending_[std::string(key)];
    p.value.assign(value);
    // Each write gets a new number, by which RunPass tells whether the entry changed while it was
    // being sent.
    p.generation = ++generation_;
    cache_[std::string(key)].assign(value);
    return true;
}

void FolderCloudStore::Synchronize() {
    // Resolved here on the calling thread, so the worker never reads the settings object.
    std::string target = folder();
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
        requestedFolder_ = std::move(target);
    }
    wake_.notify_all();
}

// The cloud window asks every frame: two system calls and no copy of the path.
bool FolderCloudStore::IsReachable() const {
    return platform::IsWritableFolder(FolderRef());
}

bool FolderCloudStore::WaitForCompletion(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [this] { return !completions_.empty(); });
}

bool FolderCloudStore::TakeCompletion(CloudSyncResult& out) {
    std::lock_guard lock(mutex_);
    if (completions_.empty()) return false;
    out = std::move(completions_.front());
    completions_.pop_front();
    return true;
}

void FolderCloudStore::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || requested_; });
        if (stop_) return;
        // Cleared before the pass, so a request made while it runs leads to another pass
        // afterwards.
        requested_ = false;
        const std::string target = requestedFolder_;
        lock.unlock();
        CloudSyncResult result = RunPass(target);
        lock.lock();
        completions_.push_back(std::move(result));
        done_.notify_all();
    }
}

CloudSyncResult FolderCloudStore::RunPass(const std::string& target) {
    if (target.empty() || !platform::IsWritableFolder(target)) return {false, kNoNetwork};

    std::vector<std::pair<std::string, Pending>> outgoing;
    {
        std::lock_guard lock(mutex_);
        outgoing.assign(pending_.begin(), pending_.end());
    }
    CloudSyncResult result{true, {}};
    std::vector<std::pair<std::string, std::uint64_t>> sent;
    for (const auto& [key, entry] : outgoing) {
        std::string error;
        if (!platform::WriteFileAtomically(target + "/" + key, entry.value, "", error)) {
            result = {false, "cannot write " + key + ": " + error};
            // Entries written before the failure are already in `sent` and leave pending_ below;
            // this one and the later ones wait for the next pass.
            break;
        }
        sent.emplace_back(key, entry.generation);
    }

    std::vector<std::string> names;
    std::map<std::string, std::string, std::less<>> incoming;
    // Other programs fill this folder: only its own regular files count, and a link
    // is never followed, so nothing outside the folder is read as an entry.
    if (!platform::ListFiles(target, names, platform::Links::Refuse)) {
        result = {false, kNoNetwork};
    } else {
        for (const auto& name : names) {
            if (!IsValidKey(name)) continue;
            std::string text;
            if (platform::ReadWholeFile(target + "/" + name, text, kMaxEntryBytes, nullptr,
                                        platform::Links::Refuse) == platform::ReadStatus::Ok)
                incoming.emplace(name, std::move(text));
        }
    }

    std::lock_guard lock(mutex_);
    // A value written again while this pass ran is newer than what was sent: keep it pending.
    for (const auto& [key, generation] : sent) {
        const auto it = pending_.find(key);
        // If a key was sent at generation 5 and set again as 6 meanwhile, the numbers differ and
        // the entry stays.
        if (it != pending_.end() && it->second.generation == generation) pending_.erase(it);
    }
    if (result.success) {
        // The folder's contents replace the cache, so a key whose file is gone disappears; values
        // still pending go on top, or a local write would vanish from reads. After a failure the
        // old cache stays.
        cache_ = std::move(incoming);
        for (const auto& [key, entry] : pending_) cache_[key] = entry.value;
    }
    return result;
}

}  // namespace ember
