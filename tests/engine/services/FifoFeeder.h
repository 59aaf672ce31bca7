#pragma once
// A FIFO at a path, with a thread that feeds it text as soon as anything opens it
// for reading. A loader that opens the FIFO would hang without a writer; with the
// feeder it comes back and `fed()` tells the test it opened what it must refuse.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ember::testing {

class FifoFeeder {
public:
    FifoFeeder(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {
        made_ = ::mkfifo(path_.c_str(), 0644) == 0;
        if (made_) thread_ = std::thread([this] { Feed(); });
    }
    ~FifoFeeder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (made_) ::unlink(path_.c_str());
    }
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

    bool made() const { return made_; }
    bool fed() const { return fed_; }

private:
    void Feed() {
        // A non-blocking open for writing succeeds only while a reader has it open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fed_ = true;
                [[maybe_unused]] const ssize_t n = ::write(fd, text_.data(), text_.size());
                ::close(fd);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string path_;
    std::string text_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> fed_{false};
    std::thread thread_;
};

}  // namespace ember::testing
