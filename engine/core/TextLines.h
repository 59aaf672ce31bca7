#pragma once
// The game's line-by-line text files (replays, ghosts, scenarios) are read alike: a
// line ends at '\n' (a '\r' before it is dropped, for files saved on Windows), and
// words part at spaces and tabs.
#include <cstddef>
#include <string_view>
#include <vector>

namespace ember {

class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // The next line, false once the text is used up.
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', pos_);
        line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    // The number of the line Next gave last, from 1.
    int number() const { return number_; }
    // Where the line after it starts.
    std::size_t next() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// The words of a line, parted at spaces and tabs.
inline void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
}

}  // namespace ember
