/*
 * Builds the Knuth-Morris-Pratt failure table once per pattern, then scans each text in a single
 * pass: forward for Find, Count and MarkStarts, and leftwards for FindBack. The pattern is folded,
 * and reversed for a backward searcher, in the constructor. Each scan therefore folds only the
 * text characters and always compares against pat_ from index 0.
 */
#include "quor/stringl/internal/text_search.hpp"

#include <algorithm>

namespace quor::internal {

TextSearch::TextSearch(std::u16string_view pattern, bool ignore_case, bool backward)
    : pat_(pattern), fail_(pattern.size(), 0), ignore_case_(ignore_case) {
  if (backward) std::reverse(pat_.begin(), pat_.end());
  for (Char& c : pat_) c = Fold(c);
  uint32_t k = 0;
  for (size_t j = 1; j < pat_.size(); ++j) {
    while (k > 0 && pat_[j] != pat_[k]) k = fail_[k - 1];
    if (pat_[j] == pat_[k]) ++k;
    fail_[j] = k;
  }
}

size_t TextSearch::Find(std::u16string_view text, size_t from) const {
  const size_t m = pat_.size(), n = text.size();
  if (m == 0 || from >= n || n - from < m) return npos;
  if (m == 1 && !ignore_case_) return text.find(pat_[0], from);  // a single character: no state
  const Char first = pat_[0];
  size_t j = 0;
  for (size_t i = from; i < n; ++i) {
    const Char c = Fold(text[i]);
    if (j == 0) {
      if (c != first) continue;  // the common case: skip quickly to a possible start
    } else {
      while (j > 0 && c != pat_[j]) j = fail_[j - 1];
      if (c != pat_[j]) continue;
    }
    if (++j == m) return i + 1 - m;
  }
  return npos;
}

size_t TextSearch::FindBack(std::u16string_view text, size_t end) const {
  const size_t m = pat_.size();
  end = std::min(end, text.size());
  if (m == 0 || end < m) return npos;
  size_t j = 0;
  // Walks leftwards from end - 1. Once the reversed pattern is fully matched, i is the match's
  // leftmost character and so its start.
  for (size_t i = end; i-- > 0;) {
    const Char c = Fold(text[i]);
    while (j > 0 && c != pat_[j]) j = fail_[j - 1];
    if (c == pat_[j] && ++j == m) return i;
  }
  return npos;
}

size_t TextSearch::FindNth(std::u16string_view text, size_t from, uint64_t n) const {
  if (n == 0) return npos;
  size_t p = Find(text, from);
  while (p != npos && --n > 0) p = Find(text, p + pat_.size());
  return p;
}

size_t TextSearch::FindNthBack(std::u16string_view text, size_t end, uint64_t n) const {
  if (n == 0) return npos;
  size_t p = FindBack(text, end);
  while (p != npos && --n > 0) p = FindBack(text, p);
  return p;
}

size_t TextSearch::Count(std::u16string_view text) const {
  size_t count = 0;
  for (size_t p = Find(text, 0); p != npos; p = Find(text, p + pat_.size())) ++count;
  return count;
}

void TextSearch::MarkStarts(std::u16string_view text, std::vector<bool>& starts) const {
  starts.assign(text.size(), false);
  const size_t m = pat_.size();
  if (m == 0) return;
  size_t j = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Char c = Fold(text[i]);
    while (j > 0 && c != pat_[j]) j = fail_[j - 1];
    if (c == pat_[j] && ++j == m) {
      starts[i + 1 - m] = true;
      // Resuming from the border instead of 0 finds overlapping matches too; "aa" in "aaa" marks
      // both 0 and 1.
      j = fail_[m - 1];
    }
  }
}

}  // namespace quor::internal
