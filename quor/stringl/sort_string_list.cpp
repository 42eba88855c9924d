#include "quor/stringl/sort_string_list.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "quor/stringl/internal/text_search.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

using internal::TextSearch;

constexpr int kBadKey = -1;
constexpr int kBadOffset = -2;
constexpr int kBadArguments = -3;
constexpr size_t kNumberWidth = 15;

// Where the key is found in a line and where its sort text begins.
struct KeyFinder {
  const String& key;
  int occurrence;
  int offset;
  TextSearch forward, backward;

  KeyFinder(const String& k, int occ, int off, bool ignore_case)
      : key(k), occurrence(occ), offset(off), forward(k, ignore_case), backward(k, ignore_case, true) {}

  // The 0-based start of the sort text, or the failure status.
  int64_t SortTextStart(std::u16string_view line) const {
    // NumberedPos from the start, or NumberedPosBw from the line's end for a negative one.
    const size_t p = occurrence > 0 ? forward.FindNth(line, 0, uint64_t(occurrence))
                                    : backward.FindNthBack(line, line.size(), uint64_t(-int64_t(occurrence)));
    if (p == TextSearch::npos) return kBadKey;
    const int64_t cut = int64_t(p) + 1 + int64_t(key.size()) + offset - 2;
    if (cut < 1 || cut > int64_t(line.size())) return kBadOffset;
    return cut;
  }
};

// The decimal integer `s` begins with: its digit count, and its digits without leading zeros.
struct LeadingNumber {
  size_t digits = 0;
  std::u16string_view significant;

  explicit LeadingNumber(std::u16string_view s) {
    while (digits < s.size() && IsDigit(s[digits])) ++digits;
    significant = s.substr(0, digits);
    significant.remove_prefix(std::min(significant.find_first_not_of(u'0'), significant.size()));
  }
};

// `text` with its leading integer written with `width` digits and leading zeros.
String WidenNumber(std::u16string_view text, const LeadingNumber& number, size_t width) {
  String r(width - number.significant.size(), u'0');
  r.append(number.significant);
  r.append(text.substr(number.digits));
  return r;
}

}  // namespace

int SortStringList(TStringList* list, const String& key, int occurrence, int offset, bool IgnoreCase,
                   bool numeric) {
  if (occurrence == 0 || list == nullptr) return kBadArguments;
  const int count = list->Count();
  if (count < 2) return 0;

  // Every line is compared at least once by a sort of two or more lines, so finding each sort
  // text up front gives the status the comparisons would, and leaves the list untouched on
  // failure.
  const KeyFinder finder(key, occurrence, offset, IgnoreCase);
  std::vector<std::u16string_view> texts(static_cast<size_t>(count));
  size_t width = kNumberWidth;
  for (int i = 0; i < count; ++i) {
    const std::u16string_view line = list->Strings(i);
    const int64_t start = finder.SortTextStart(line);
    if (start < 0) return int(start);
    texts[size_t(i)] = line.substr(size_t(start));
    if (numeric) width = std::max(width, LeadingNumber(texts[size_t(i)]).significant.size());
  }

  // Numbers are widened to one common width so that they compare by value.
  std::vector<String> widened;
  if (numeric) {
    widened.resize(size_t(count));
    for (size_t i = 0; i < texts.size(); ++i) {
      const LeadingNumber number(texts[i]);
      if (number.digits == 0) continue;
      widened[i] = WidenNumber(texts[i], number, width);
      texts[i] = widened[i];
    }
  }
  list->CustomSort([&texts](TStringList*, int a, int b) {
    return texts[size_t(a)].compare(texts[size_t(b)]);
  });
  return 0;
}

}  // namespace quor
