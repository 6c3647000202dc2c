// The draws and inputs of a recorded game in a compact form: a big file's
// millions of them are held in about a byte a draw and eight bytes an
// input, in blocks, so that reading one never copies what was read before.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine.h"

namespace vinelark {

// An input of the game at its game millisecond.
struct TimedInput {
  int64_t gameMs = 0;
  Input input;
  bool operator==(const TimedInput&) const = default;
};

// Random draws in the order they are taken. Draws below 255 (all a game
// records) take a byte; others are kept aside by their place.
class DrawList {
 public:
  DrawList() = default;
  DrawList(const std::vector<int64_t>& values) {  // NOLINT: a list from its values
    for (const int64_t v : values) push_back(v);
  }
  void push_back(int64_t v) {
    if (v >= 0 && v < kAside) {
      small_.push_back(static_cast<uint8_t>(v));
    } else {
      aside_.emplace_back(small_.size(), v);
      small_.push_back(kAside);
    }
  }
  size_t size() const { return small_.size(); }
  bool empty() const { return small_.empty(); }
  int64_t operator[](size_t i) const {
    if (small_[i] != kAside) return small_[i];
    size_t lo = 0, hi = aside_.size();
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      (aside_[mid].first <= i ? lo : hi) = mid;
    }
    return aside_[lo].second;
  }
  bool operator==(const DrawList& other) const { return small_ == other.small_ && aside_ == other.aside_; }

 private:
  static constexpr uint8_t kAside = 255;
  std::deque<uint8_t> small_;
  std::vector<std::pair<size_t, int64_t>> aside_;  // by place, in order
};

// Timed inputs in time order, eight bytes each.
class InputList {
 public:
  InputList() = default;
  InputList(const std::vector<TimedInput>& inputs) {  // NOLINT: a list from its inputs
    for (const TimedInput& t : inputs) push_back(t);
  }
  void push_back(const TimedInput& t) {
    packed_.push_back(static_cast<uint64_t>(t.gameMs) << 8 | static_cast<uint64_t>(t.input.kind) << 4 |
                      static_cast<uint64_t>(t.input.key));
  }
  size_t size() const { return packed_.size(); }
  bool empty() const { return packed_.empty(); }
  TimedInput operator[](size_t i) const {
    const uint64_t p = packed_[i];
    return {static_cast<int64_t>(p >> 8), {static_cast<Input::Kind>(p >> 4 & 0xF), static_cast<Key>(p & 0xF)}};
  }
  TimedInput back() const { return (*this)[size() - 1]; }
  bool operator==(const InputList& other) const { return packed_ == other.packed_; }

  class const_iterator {
   public:
    const_iterator(const InputList& list, size_t at) : list_(&list), at_(at) {}
    TimedInput operator*() const { return (*list_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    const InputList* list_;
    size_t at_;
  };
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

 private:
  std::deque<uint64_t> packed_;  // game millisecond << 8 | kind << 4 | key
};

}  // namespace vinelark
