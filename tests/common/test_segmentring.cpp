// The segmented ring under the records: what a snapshot holds while the
// ring goes on, and the room it keeps.
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "segmentring.h"

namespace {

// Short segments, so that a few values cross their bounds.
using TRing = TSegmentRing<int, 4>;

void ExpectHolds(const TRing& ring, const std::deque<int>& values, const char* what) {
    ASSERT_EQ(ring.Size(), values.size()) << what;
    for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(ring.At(i), values[i]) << what << " at " << i;
}

TEST(SegmentRing, SnapshotsKeepWhatTheRingHeldWhileTheRingGoesOn) {
    // Pushes, pops and snapshots in a random order, against plain queues:
    // the ring and its copies write after a copy into shared last segments
    // and reuse dropped ones, and no other copy may see any of it.
    for (const unsigned seed : {1u, 2u, 3u}) {
        TRing ring(8);
        std::deque<int> values;
        std::vector<std::pair<TRing, std::deque<int>>> snapshots;
        std::mt19937 random(seed);
        int next = 0;
        for (int step = 0; step < 4000; ++step) {
            const unsigned action = random() % 22;
            if (action < 10 || values.empty()) {
                ring.PushBack(next);
                values.push_back(next++);
            } else if (action == 20) {
                // The newest value changed in place, as the history does
                // with its newest reference.
                ring.Back() = -next;
                values.back() = -next++;
            } else if (action == 21 && random() % 8 == 0) {
                ring.Clear();
                values.clear();
            } else if (action < 18) {
                ring.PopFront();
                values.pop_front();
            } else if (action == 18 && snapshots.size() < 4) {
                snapshots.emplace_back(ring, values);
            } else if (action == 19 && !snapshots.empty() && random() % 2 == 0) {
                // A copy is a ring of its own: what it takes reaches
                // neither the original nor the other copies.
                auto& [snapshot, held] = snapshots[random() % snapshots.size()];
                snapshot.PushBack(-next);
                held.push_back(-next);
            } else if (!snapshots.empty()) {
                snapshots.erase(snapshots.begin() + std::ptrdiff_t(random() % snapshots.size()));
            }
            ASSERT_NO_FATAL_FAILURE(ExpectHolds(ring, values, "ring")) << "seed " << seed << " step " << step;
            for (const auto& [snapshot, held] : snapshots) {
                ASSERT_NO_FATAL_FAILURE(ExpectHolds(snapshot, held, "snapshot")) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(SegmentRing, RoundAndRoundWithinItsRoomTakesNoMore) {
    TRing ring(10);
    const std::size_t room = ring.Segments();
    EXPECT_EQ(room, 3u);
    int next = 0;
    for (int round = 0; round < 100; ++round) {
        while (ring.Size() < 8) ring.PushBack(next++);
        while (ring.Size() > 1) ring.PopFront();
        ASSERT_EQ(ring.Segments(), room) << round;
    }
    ASSERT_EQ(ring.Size(), 1u);
    EXPECT_EQ(ring.At(0), next - 1);

    // A snapshot holds its segments: the ring takes new room meanwhile, and
    // keeps to its room again once the snapshot is gone.
    std::deque<int> held;
    for (std::size_t i = 0; i < ring.Size(); ++i) held.push_back(ring.At(i));
    {
        const TRing snapshot = ring;
        for (int i = 0; i < 8; ++i) {
            ring.PushBack(next++);
            ring.PopFront();
        }
        ExpectHolds(snapshot, held, "snapshot");
    }
    // A cleared ring keeps its room for what comes next.
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_GE(ring.Segments(), room);
    for (int round = 0; round < 100; ++round) {
        while (ring.Size() < 8) ring.PushBack(next++);
        while (ring.Size() > 1) ring.PopFront();
        ASSERT_LE(ring.Segments(), room) << round;
    }
}

}  // namespace
