// A growable array whose elements are numbered from 1, as the tree's branches, nodes,
// iterations, branch specs and leaves are everywhere the program speaks of them.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace grove {

template <class T>
class OneBased {
 public:
  T& operator[](int i) {
    assert(i >= 1 && i <= size());
    return items_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator[](int i) const {
    assert(i >= 1 && i <= size());
    return items_[static_cast<std::size_t>(i - 1)];
  }
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  void resize(int n) { items_.resize(static_cast<std::size_t>(n)); }
  void reserve(std::size_t n) { items_.reserve(n); }
  void shrink_to_fit() { items_.shrink_to_fit(); }
  std::size_t capacity() const { return items_.capacity(); }
  void push_back(const T& x) { items_.push_back(x); }
  void push_back(T&& x) { items_.push_back(std::move(x)); }
  template <class... A>
  T& emplace_back(A&&... a) {
    return items_.emplace_back(std::forward<A>(a)...);
  }
  void pop_back() { items_.pop_back(); }
  T& back() { return items_.back(); }
  const T& back() const { return items_.back(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The underlying storage, element i at position i - 1.
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  bool operator==(const OneBased&) const = default;

 private:
  std::vector<T> items_;
};

}  // namespace grove
