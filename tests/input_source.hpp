#pragma once
// Input for a reader under test on a descriptor: from a file, or from a pipe
// written in pieces, as a terminal or another program writes it.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

namespace rodtemp::testing {

class InputSource {
public:
    // `input` from a file when `piece` is 0, else from a pipe that a thread
    // writes in pieces of `piece` bytes. `input` must outlive the source.
    InputSource(const std::string& input, std::size_t piece) {
        if (piece == 0) {
            fd_ = ::memfd_create("test-input", 0);
            EXPECT_EQ(::write(fd_, input.data(), input.size()), static_cast<ssize_t>(input.size()));
            ::lseek(fd_, 0, SEEK_SET);
            return;
        }
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        fd_ = ends[0];
        writer_ = std::thread([&input, piece, fd = ends[1]] {
            for (std::size_t at = 0; at < input.size(); at += piece) {
                const std::size_t n = std::min(piece, input.size() - at);
                if (::write(fd, input.data() + at, n) != static_cast<ssize_t>(n)) break;
            }
            ::close(fd);
        });
    }
    // Closed first: a writer still blocked on a full pipe then stops.
    ~InputSource() {
        ::close(fd_);
        if (writer_.joinable()) writer_.join();
    }
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    std::thread writer_;
};

}  // namespace rodtemp::testing
