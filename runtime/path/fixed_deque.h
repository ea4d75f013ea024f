// The open list of a grid search: nodes ordered by f, taken from the back, which holds the lowest f and,
// among equal f, the node inserted earliest. An update counts as a new insertion. Kept as a four-ary heap
// keyed by (f, insertion number), with each node knowing its slot, so inserts, updates and removals cost
// O(log n) however long the list grows.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "path/node.h"

// T is a pointer to a node-like record with an `int32_t openSlot`. Sequence numbers the
// insertions; when it runs out, the numbers in use are packed down again, which keeps their order.
template <class T, class Sequence = uint32_t>
class FixedDeque {
    static_assert(std::numeric_limits<Sequence>::is_integer && !std::numeric_limits<Sequence>::is_signed &&
                  sizeof(Sequence) <= sizeof(uint32_t));

  public:
    static constexpr Sequence kLastSequence = std::numeric_limits<Sequence>::max();

    // Room for capacity items. False when the storage cannot be had, or the capacity leaves the insertion
    // numbers no room to go on after a packing.
    bool Allocate(int32_t capacity) {
        storage_.reset();
        entries_ = nullptr;
        capacity_ = size_ = 0;
        nextSequence_ = 0;
        if (capacity < 0 || static_cast<uint64_t>(capacity) > kLastSequence / 2) return false;
        // Slot s lives at entries_[s]; entries_ starts kSkew entries into a block aligned to a cache line,
        // so the four children of a slot share one line. The padding after the last slot holds keys
        // above every real one, letting the child search compare four keys without a bound check.
        const auto count = static_cast<std::size_t>(capacity) + kSkew + kArity;
        storage_.reset(
            static_cast<Entry*>(::operator new[](count * sizeof(Entry), kLineAlignment, std::nothrow)));
        if (storage_ == nullptr) return false;
        entries_ = storage_.get() + kSkew;
        for (std::size_t i = kSkew; i < count; ++i) storage_[i].key = kPaddingKey;
        capacity_ = capacity;
        return true;
    }

    int32_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // The item with the lowest f, the earliest inserted among equals.
    T Back() const { return entries_[0].item; }

    void PopBack() {
        entries_[0].item->openSlot = kNoSlot;
        const Entry last = TakeLast();
        if (size_ == 0) return;
        // The last entry nearly always belongs near the bottom: move the hole down along the smaller
        // children first, then bring the entry up from there.
        int32_t hole = 0;
        for (int32_t first = 1; first < size_; first = hole * kArity + 1) {
            const int32_t child = SmallestChild(first);
            Place(hole, entries_[child]);
            hole = child;
        }
        SiftUp(hole, last);
    }

    // Adds an item that is in no list, with priority f. False when the list is full.
    bool Insert(T item, float f) {
        if (size_ == capacity_) return false;
        SiftUp(size_++, Entry{NextKey(f), item});
        return true;
    }

    // Gives an item already in the list priority f, as if it were erased and inserted anew.
    void Reinsert(T item, float f) { Move(item->openSlot, Entry{NextKey(f), item}); }

    void Erase(T item) {
        const int32_t slot = item->openSlot;
        item->openSlot = kNoSlot;
        const Entry last = TakeLast();
        if (slot != size_) Move(slot, last);
    }

    void Clear() {
        for (int32_t i = 0; i < size_; ++i) {
            entries_[i].item->openSlot = kNoSlot;
            entries_[i].key = kPaddingKey;
        }
        size_ = 0;
        nextSequence_ = 0;
    }

  private:
    static constexpr int32_t kArity = 4;
    static constexpr std::size_t kSkew = kArity - 1;
    static constexpr uint64_t kPaddingKey = ~uint64_t{0};
    static constexpr std::align_val_t kLineAlignment{64};

    struct Entry {
        uint64_t key;  // f's order-keeping bit pattern above the insertion number
        T item;
    };

    struct AlignedDeleter {
        void operator()(Entry* p) const { ::operator delete[](p, kLineAlignment); }
    };

    // Float bits reordered so that unsigned comparison follows the numbers (f is never NaN).
    static uint64_t OrderedBits(float f) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    }

    uint64_t NextKey(float f) {
        if (nextSequence_ == kLastSequence) PackSequences();
        return OrderedBits(f) << 32 | nextSequence_++;
    }

    // Renumbers the entries 0, 1, ... in their present insertion order; the heap order stays as it is.
    void PackSequences() {
        std::vector<std::pair<uint32_t, int32_t>> order(static_cast<std::size_t>(size_));
        for (int32_t i = 0; i < size_; ++i) order[i] = {static_cast<uint32_t>(entries_[i].key), i};
        std::sort(order.begin(), order.end());
        for (int32_t rank = 0; rank < size_; ++rank) {
            uint64_t& key = entries_[order[rank].second].key;
            key = (key & ~uint64_t{0xFFFFFFFFu}) | static_cast<uint32_t>(rank);
        }
        nextSequence_ = static_cast<Sequence>(size_);
    }

    // Removes the last slot, leaving padding in its place.
    Entry TakeLast() {
        const Entry last = entries_[--size_];
        entries_[size_].key = kPaddingKey;
        return last;
    }

    // The smallest of the four children starting at `first`, chosen without branches.
    int32_t SmallestChild(int32_t first) const {
        const Entry* group = entries_ + first;
        const int32_t a = group[1].key < group[0].key ? 1 : 0;
        const int32_t b = group[3].key < group[2].key ? 3 : 2;
        return first + (group[b].key < group[a].key ? b : a);
    }

    void Place(int32_t slot, const Entry& entry) {
        entries_[slot] = entry;
        entry.item->openSlot = slot;
    }

    // Puts an entry into a slot whose old entry is gone, up or down to where its key belongs.
    void Move(int32_t slot, const Entry& entry) {
        if (slot > 0 && entry.key < entries_[(slot - 1) / kArity].key) {
            SiftUp(slot, entry);
        } else {
            SiftDown(slot, entry);
        }
    }

    void SiftUp(int32_t slot, const Entry& entry) {
        while (slot > 0) {
            const int32_t parent = (slot - 1) / kArity;
            if (entries_[parent].key < entry.key) break;
            Place(slot, entries_[parent]);
            slot = parent;
        }
        Place(slot, entry);
    }

    void SiftDown(int32_t slot, const Entry& entry) {
        for (int32_t first = slot * kArity + 1; first < size_; first = slot * kArity + 1) {
            const int32_t child = SmallestChild(first);
            if (entry.key < entries_[child].key) break;
            Place(slot, entries_[child]);
            slot = child;
        }
        Place(slot, entry);
    }

    std::unique_ptr<Entry[], AlignedDeleter> storage_;
    Entry* entries_ = nullptr;
    int32_t capacity_ = 0;
    int32_t size_ = 0;
    Sequence nextSequence_ = 0;
};
