// A ring of values kept in segments of a fixed length, which copies share:
// a snapshot of a long record costs one pointer per segment, not a copy of
// its values, and the record goes on taking values while another thread
// reads the snapshot.
//
// A segment that a copy shares is never written again. A value appended to
// a shared last segment goes into a private copy of that segment (at most
// SegmentLength values); a segment dropped from the front is kept for reuse
// only when nothing else holds it. Copies must be made and dropped on the
// thread that changes the ring; other threads may read a copy meanwhile.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

template <typename T, std::size_t SegmentLength>
class TSegmentRing {
public:
    static_assert(SegmentLength > 0);

    TSegmentRing() = default;
    // Takes room for `values` values at once.
    explicit TSegmentRing(std::size_t values) { Reserve(values); }

    // A copy shares the segments; the room kept for reuse stays with the
    // original.
    TSegmentRing(const TSegmentRing& other) : FSegments(other.FSegments), FFirst(other.FFirst), FSize(other.FSize) {}
    TSegmentRing& operator=(const TSegmentRing& other) {
        if (this != &other) {
            FSegments = other.FSegments;
            FFirst = other.FFirst;
            FSize = other.FSize;
        }
        return *this;
    }
    TSegmentRing(TSegmentRing&& other) noexcept
        : FSegments(std::move(other.FSegments)),
          FSpare(std::move(other.FSpare)),
          FFirst(std::exchange(other.FFirst, 0)),
          FSize(std::exchange(other.FSize, 0)) {
        other.FSegments.clear();
        other.FSpare.clear();
    }
    TSegmentRing& operator=(TSegmentRing&& other) noexcept {
        if (this != &other) {
            FSegments = std::move(other.FSegments);
            FSpare = std::move(other.FSpare);
            FFirst = std::exchange(other.FFirst, 0);
            FSize = std::exchange(other.FSize, 0);
            other.FSegments.clear();
            other.FSpare.clear();
        }
        return *this;
    }

    // Room for `values` values in all without taking more.
    void Reserve(std::size_t values) {
        std::size_t room = (FSegments.size() + FSpare.size()) * SegmentLength;
        for (; room < values; room += SegmentLength) FSpare.push_back(NewSegment());
    }

    std::size_t Size() const { return FSize; }
    // Oldest first.
    const T& At(std::size_t index) const {
        const std::size_t at = FFirst + index;
        return (*FSegments[at / SegmentLength])[at % SegmentLength];
    }
    // Segments in use and kept for reuse: the ring's memory.
    std::size_t Segments() const { return FSegments.size() + FSpare.size(); }

    void PushBack(const T& value) {
        const std::size_t end = FFirst + FSize;
        if (end == FSegments.size() * SegmentLength) {
            FSegments.push_back(SpareSegment());
        } else if (FSegments.back().use_count() > 1) {
            FSegments.back() = std::make_shared<TSegment>(*FSegments.back());
        }
        (*FSegments.back())[end % SegmentLength] = value;
        ++FSize;
    }

    // The newest value, to change in place; the ring must not be empty. A
    // shared last segment is copied first, so that no copy sees the change.
    T& Back() {
        if (FSegments.back().use_count() > 1) FSegments.back() = std::make_shared<TSegment>(*FSegments.back());
        const std::size_t last = FFirst + FSize - 1;
        return (*FSegments.back())[last % SegmentLength];
    }

    // No values; the segments that no copy holds are kept for reuse.
    void Clear() {
        for (std::shared_ptr<TSegment>& segment : FSegments) {
            if (segment.use_count() == 1) FSpare.push_back(std::move(segment));
        }
        FSegments.clear();
        FFirst = 0;
        FSize = 0;
    }

    // The ring must not be empty.
    void PopFront() {
        ++FFirst;
        --FSize;
        if (FFirst == SegmentLength) {
            if (FSegments.front().use_count() == 1) FSpare.push_back(std::move(FSegments.front()));
            FSegments.pop_front();
            FFirst = 0;
        }
    }

private:
    using TSegment = std::vector<T>;

    static std::shared_ptr<TSegment> NewSegment() { return std::make_shared<TSegment>(SegmentLength); }

    std::shared_ptr<TSegment> SpareSegment() {
        if (FSpare.empty()) return NewSegment();
        std::shared_ptr<TSegment> segment = std::move(FSpare.back());
        FSpare.pop_back();
        return segment;
    }

    // The segments that hold the values, the first value at FFirst in the
    // first; the last segment may have room after the last value.
    std::deque<std::shared_ptr<TSegment>> FSegments;
    std::vector<std::shared_ptr<TSegment>> FSpare;
    std::size_t FFirst = 0;
    std::size_t FSize = 0;
};
