#pragma once
// The batch's output: rows written in place into buffers, and the buffers
// written to the output file in UTF-8, or in UTF-16 when that is what the
// input was, each write checked.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "csv/batch_error.hpp"
#include "csv/utf16.hpp"

namespace rodtemp::csv {

// Text written in place: a row makes room for itself once, then writes.
class OutputBuffer {
public:
    // Room for n more bytes, at the returned place; commit what was written.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return data_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void clear() { size_ = 0; }
    std::string_view text() const { return {data_.get(), size_}; }

private:
    void grow(std::size_t n) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + n, std::size_t{64} << 10});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class BatchWriter {
public:
    explicit BatchWriter(std::FILE* out) : out_(out) {}

    // From now on, write UTF-16 in this byte order (or UTF-8 with none).
    void setEncoding(std::optional<ByteOrder> order) { order_ = order; }

    // Writes UTF-8 text in the output's encoding; false with `error` set.
    bool write(std::string_view text, std::optional<BatchError>& error);

    // Writes `count` empty lines, a few kilobytes at a time.
    bool writeBlankLines(long count, bool crlf, std::optional<BatchError>& error);

    bool flush(std::optional<BatchError>& error);

private:
    bool writeUtf16(std::string_view text, ByteOrder order, std::optional<BatchError>& error);

    std::FILE* out_;
    std::optional<ByteOrder> order_;
    std::string encoded_;  // UTF-16 on its way out
};

}  // namespace rodtemp::csv
