#pragma once
// The loops over the rods of broadcast inputs: pieces of them shared out
// among threads with the GIL released, Ctrl-C acted on between pieces.

#include "arrays.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace rodtemp::python {

// As in rodtemp-cli --batch: a thread is worth starting for about a
// thousand rods, not for fewer.
constexpr Index kRodsPerThread = 1024;

// Rods a thread takes at a time: about a millisecond of work, so that
// Ctrl-C is acted on within about that, and cheap enough to hand out that
// threads which finish early take more rather than wait.
constexpr Index kRodsPerPiece = 16 * 1024;

inline double load(const char* at) {
    // memcpy: the element may be unaligned.
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Calls piece(begin, end) for consecutive pieces of [0, count) that together
// cover it, with the GIL released: nothing in `piece` may touch Python.
// Large inputs are shared out in pieces among `threads` threads, the calling
// one among them, which between its pieces takes the GIL for a moment to run
// Python's signal handlers; when one raises (KeyboardInterrupt for Ctrl-C) no
// further piece is started, every thread is joined, and the exception is
// thrown here.
template <class Piece>
void forEachPiece(Index count, unsigned threads, const Piece& piece) {
    if (count == 0) return;
    if (count <= kRodsPerPiece) {
        py::gil_scoped_release release;
        piece(0, count);
        return;
    }
    std::atomic<Index> next{0};
    std::atomic<bool> stop{false};
    // One piece if any is left; false when none is, or the run was stopped.
    auto onePiece = [&] {
        if (stop.load(std::memory_order_relaxed)) return false;
        const Index begin = next.fetch_add(kRodsPerPiece, std::memory_order_relaxed);
        if (begin >= count) return false;
        piece(begin, std::min(count, begin + kRodsPerPiece));
        return true;
    };
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        const Index used = std::clamp<Index>(count / kRodsPerThread, 1, threads);
        std::vector<std::jthread> workers;
        for (Index t = 1; t < used; ++t) {
            workers.emplace_back([&] {
                while (onePiece()) {}
            });
        }
        while (onePiece()) {
            const py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                // The exception stays set in this thread's state until it is
                // thrown below.
                interrupted = true;
                stop = true;
            }
        }
        workers.clear();  // joined, with the GIL still released
    }
    if (interrupted) throw py::error_already_set();
}

// Calls rod(i, q, R, Ts) for elements [begin, end) of the broadcast shape in
// C order.
template <class Rod>
void forRange(const Broadcast& b, Index begin, Index end, const Rod& rod) {
    const std::size_t ndim = b.shape.size();
    Shape index(ndim);
    std::array<Index, 3> offset{};
    Index rest = begin;
    for (std::size_t d = ndim; d-- > 0;) {
        index[d] = rest % b.shape[d];
        rest /= b.shape[d];
        for (std::size_t k = 0; k < 3; ++k) offset[k] += index[d] * b.operands[k].strides[d];
    }
    for (Index i = begin; i < end; ++i) {
        rod(i, load(b.operands[0].data + offset[0]), load(b.operands[1].data + offset[1]),
            load(b.operands[2].data + offset[2]));
        for (std::size_t d = ndim; d-- > 0;) {
            for (std::size_t k = 0; k < 3; ++k) offset[k] += b.operands[k].strides[d];
            if (++index[d] < b.shape[d]) break;
            for (std::size_t k = 0; k < 3; ++k) offset[k] -= b.operands[k].strides[d] * b.shape[d];
            index[d] = 0;
        }
    }
}

// Calls rod(i, q, R, Ts) for every element of the broadcast shape, shared
// out as forEachPiece shares it.
template <class Rod>
void forEachRod(const Broadcast& b, unsigned threads, const Rod& rod) {
    forEachPiece(b.count, threads, [&](Index begin, Index end) { forRange(b, begin, end, rod); });
}

}  // namespace rodtemp::python
