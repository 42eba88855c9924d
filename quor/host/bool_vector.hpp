// `BoolVector`: a growable array of `bool` stored one `bool` per element, the storage of
// `TBoolArray`. Unlike std::vector<bool> its elements are real `bool` objects, so it passes to
// functions taking std::span<const bool> and its elements bind to `bool&` out parameters.
//
//   BoolVector b(3);                  // {false, false, false}
//   b[1] = true;
//   CreateParList(b, false, 0, true)  // a std::span<const bool> parameter
//   bool& flag = b[2];
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>

namespace quor {

class BoolVector {
 public:
  using value_type = bool;
  using size_type = std::size_t;
  using iterator = bool*;
  using const_iterator = const bool*;

  BoolVector() = default;
  explicit BoolVector(size_type n, bool value = false) { resize(n, value); }
  BoolVector(std::initializer_list<bool> values) { assign(values.begin(), values.end()); }
  BoolVector(std::span<const bool> values) { assign(values.begin(), values.end()); }  // NOLINT
  template <std::input_iterator It>
  BoolVector(It first, It last) {
    for (; first != last; ++first) push_back(bool(*first));
  }
  BoolVector(const BoolVector& other) { assign(other.begin(), other.end()); }
  BoolVector(BoolVector&& other) noexcept { swap(other); }
  BoolVector& operator=(const BoolVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  BoolVector& operator=(BoolVector&& other) noexcept {
    BoolVector(std::move(other)).swap(*this);
    return *this;
  }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_type capacity() const { return capacity_; }
  bool* data() { return data_.get(); }
  const bool* data() const { return data_.get(); }
  bool* begin() { return data_.get(); }
  bool* end() { return data_.get() + size_; }
  const bool* begin() const { return data_.get(); }
  const bool* end() const { return data_.get() + size_; }

  bool& operator[](size_type i) { return data_[i]; }
  const bool& operator[](size_type i) const { return data_[i]; }
  // Element `i`; raises std::out_of_range past the end.
  bool& at(size_type i) { return data_[Checked(i)]; }
  const bool& at(size_type i) const { return data_[Checked(i)]; }
  bool& front() { return data_[0]; }
  bool& back() { return data_[size_ - 1]; }
  const bool& front() const { return data_[0]; }
  const bool& back() const { return data_[size_ - 1]; }

  void reserve(size_type n) {
    if (n <= capacity_) return;
    std::unique_ptr<bool[]> grown(new bool[n]);
    std::copy(begin(), end(), grown.get());
    data_ = std::move(grown);
    capacity_ = n;
  }
  // New elements get `value`.
  void resize(size_type n, bool value = false) {
    if (n > capacity_) reserve(std::max(n, capacity_ * 2));
    if (n > size_) std::fill(data_.get() + size_, data_.get() + n, value);
    size_ = n;
  }
  void clear() { size_ = 0; }
  void push_back(bool value) {
    if (size_ == capacity_) reserve(std::max<size_type>(16, capacity_ * 2));
    data_[size_++] = value;
  }
  bool& emplace_back(bool value) {
    push_back(value);
    return back();
  }
  void pop_back() { --size_; }
  template <std::input_iterator It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(bool(*first));
  }
  void assign(size_type n, bool value) {
    clear();
    resize(n, value);
  }
  // Inserts `value` before `pos`; returns the position of the new element.
  bool* insert(const bool* pos, bool value) {
    const size_type at = size_type(pos - begin());
    push_back(value);
    std::rotate(begin() + at, end() - 1, end());
    return begin() + at;
  }
  // Removes [first, last); returns the position behind the removed elements.
  bool* erase(const bool* first, const bool* last) {
    const size_type at = size_type(first - begin()), n = size_type(last - first);
    std::copy(begin() + at + n, end(), begin() + at);
    size_ -= n;
    return begin() + at;
  }
  bool* erase(const bool* pos) { return erase(pos, pos + 1); }
  void swap(BoolVector& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  friend bool operator==(const BoolVector& a, const BoolVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  size_type Checked(size_type i) const {
    if (i >= size_) throw std::out_of_range("BoolVector index out of range");
    return i;
  }

  std::unique_ptr<bool[]> data_;
  size_type size_ = 0;
  size_type capacity_ = 0;
};

}  // namespace quor
