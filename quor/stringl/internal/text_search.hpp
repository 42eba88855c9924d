// Linear-time search for a fixed pattern (Knuth-Morris-Pratt), forward or backward, optionally
// folding ASCII case, shared by the string toolbox. Not part of the public interface.
//
//   internal::TextSearch ts(u"bc", false);
//   ts.Find(u"abcabc", 2)                  // 4 (0-based start)
//   internal::TextSearch back(u"bc", false, true);
//   back.FindBack(u"abcabc", 5)            // 1: the rightmost match ending at or before index 5
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "quor/host/strings.hpp"

namespace quor::internal {

class TextSearch {
 public:
  static constexpr size_t npos = std::u16string_view::npos;

  // A searcher for `pattern`; `ignore_case` folds A-Z to a-z on both sides; a `backward`
  // searcher serves FindBack only, a forward one Find and Count.
  TextSearch(std::u16string_view pattern, bool ignore_case, bool backward = false);

  size_t Size() const { return pat_.size(); }
  bool Empty() const { return pat_.empty(); }

  // The 0-based start of the first match beginning at or after `from`; npos when none or when
  // the pattern is empty.
  size_t Find(std::u16string_view text, size_t from) const;
  // The 0-based start of the rightmost match that ends at or before `end` (an exclusive index
  // into `text`); npos when none or when the pattern is empty.
  size_t FindBack(std::u16string_view text, size_t end) const;
  // The start of the n-th (n >= 1) non-overlapping match from `from` on, or npos.
  size_t FindNth(std::u16string_view text, size_t from, uint64_t n) const;
  // The start of the n-th (n >= 1) non-overlapping match counted leftwards among those ending
  // at or before `end`, or npos (backward searchers).
  size_t FindNthBack(std::u16string_view text, size_t end, uint64_t n) const;
  // Non-overlapping matches, left to right.
  size_t Count(std::u16string_view text) const;
  // starts[i] is set for every i at which a match begins, overlapping ones included.
  void MarkStarts(std::u16string_view text, std::vector<bool>& starts) const;

 private:
  Char Fold(Char c) const { return ignore_case_ ? LowCase(c) : c; }

  String pat_;                 // folded, in search order (reversed for a backward searcher)
  std::vector<uint32_t> fail_; // fail_[j]: longest proper border of pat_[0..j]
  bool ignore_case_;
};

}  // namespace quor::internal
