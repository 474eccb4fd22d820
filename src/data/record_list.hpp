// The platform's generic list, as the save files hold it: the items, a capacity and a change
// counter that behave as the .NET list's do. A new list has capacity 0; adding to a full list
// grows it to 4, then doubles it; the counter goes up by one at each add, insert, removal,
// clear (even of an empty list) and item replacement, wrapping from the largest Int32 to the
// smallest as .NET's unchecked int does (a file may hold any counter). Changing a member of an
// item in place is not a change of the list. A loaded list keeps the capacity and counter it
// was read with; the capacity is only a number (no storage is reserved for it), so a file's
// spare room costs nothing to keep and is written back as it was.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hh {

template <class T>
class RecordList {
public:
    RecordList() = default;

    // A list as read from a file. `capacity` is at least the item count.
    static RecordList Loaded(std::vector<T> items, std::int32_t capacity, std::int32_t version) {
        RecordList list;
        list.items_ = std::move(items);
        list.capacity_ = capacity;
        list.version_ = version;
        return list;
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t capacity() const { return capacity_; }
    std::int32_t version() const { return version_; }
    const std::vector<T>& items() const { return items_; }
    bool InRange(std::int32_t i) const { return i >= 0 && i < Count(); }

    // The item at `i`, or nullptr when out of range.
    const T* Find(std::int32_t i) const { return InRange(i) ? &items_[static_cast<size_t>(i)] : nullptr; }
    T* Find(std::int32_t i) { return InRange(i) ? &items_[static_cast<size_t>(i)] : nullptr; }
    const T& operator[](std::int32_t i) const { return items_.at(Index(i)); }
    // In-place access to an item's members (not a change of the list).
    T& Item(std::int32_t i) { return items_.at(Index(i)); }

    void Set(std::int32_t i, T value) {
        items_.at(Index(i)) = std::move(value);
        Changed();
    }
    void Add(T value) {
        Grow();
        items_.push_back(std::move(value));
        Changed();
    }
    void Insert(std::int32_t i, T value) {
        if (i < 0 || i > Count()) throw std::out_of_range("RecordList::Insert: index out of range");
        Grow();
        items_.insert(items_.begin() + i, std::move(value));
        Changed();
    }
    void RemoveAt(std::int32_t i) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Index(i)));
        Changed();
    }
    void Clear() {
        items_.clear();
        Changed();
    }

private:
    size_t Index(std::int32_t i) const {
        if (!InRange(i)) throw std::out_of_range("RecordList: index out of range");
        return static_cast<size_t>(i);
    }
    void Changed() { version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u); }
    void Grow() {
        if (Count() < capacity_) return;
        // Doubling stops at the largest Int32, as an array's length does.
        constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
        capacity_ = capacity_ == 0 ? 4 : (capacity_ > kMax / 2 ? kMax : capacity_ * 2);
    }

    std::vector<T> items_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace hh
