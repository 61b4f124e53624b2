#pragma once
// Standard output written in pieces as it grows, each checked, so that a long
// profile neither piles up in memory nor runs on after a write has failed.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace rodtemp::cli {

class PiecewiseOutput {
public:
    std::string& text() { return text_; }

    // Writes the text once it has grown to a piece; false when writing failed.
    bool writeWhenFull() { return text_.size() < kPieceBytes || write(); }

    bool write() {
        if (std::fwrite(text_.data(), 1, text_.size(), stdout) != text_.size()) {
            error_ = errno;
            return false;
        }
        text_.clear();
        return true;
    }

    int error() const { return error_; }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
    std::string text_;
    int error_ = 0;
};

}  // namespace rodtemp::cli
