/*
 * Keeps an ordered vector of strings, with index checks that raise EStringListError and an
 * OnChange event fired after each change. Sort and CustomSort both go through SortBy, which orders
 * a list of indices first and moves the strings only after the last comparison. SetText and the
 * loaders split text with SplitLines, and Text and the savers join lines with CR LF.
 * LoadFromStream sets utf8_ from a leading byte-order mark, and SaveToStream reads the same flag
 * to pick UTF-8 or Windows-1252 output.
 */
#include "quor/host/string_list.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

namespace quor {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The lines of `text`, split at CR LF, LF or a lone CR; a final line end adds no empty line.
std::vector<String> SplitLines(std::u16string_view text) {
  std::vector<String> lines;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != u'\r' && text[j] != u'\n') ++j;
    lines.emplace_back(text.substr(i, j - i));
    // A CR directly followed by LF is one line end, so "a\r\nb" gives "a" and "b". A lone CR or LF
    // also ends a line, and "a\n" stops with i == n without adding an empty line.
    if (j < n && text[j] == u'\r' && j + 1 < n && text[j + 1] == u'\n') ++j;
    i = j + 1;
  }
  return lines;
}

}  // namespace

void TStringList::Changed() {
  if (on_change_) on_change_(this);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) {
    // The digits of std::to_string are ASCII, so widening each byte to Char gives the same text.
    const std::string digits = std::to_string(Index);
    throw EStringListError(u"List index out of bounds (" + String(digits.begin(), digits.end()) +
                           u")");
  }
}

int TStringList::Add(const String& S) {
  items_.push_back(S);
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int Index, const String& S) {
  // Index == Count() must bypass CheckIndex, which would reject it, so that Insert can append.
  if (Index != Count()) CheckIndex(Index);
  items_.insert(items_.begin() + Index, S);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an already empty list fires no OnChange.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

const String& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return items_[size_t(Index)];
}

void TStringList::SetStrings(int Index, const String& S) {
  CheckIndex(Index);
  items_[size_t(Index)] = S;
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (AnsiCompareText(items_[i], S) == 0) return int(i);
  }
  return -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(items_[size_t(Index1)], items_[size_t(Index2)]);
  Changed();
}

void TStringList::SortBy(const std::function<int(int, int)>& compare) {
  const size_t n = items_.size();
  if (n < 2) return;
  // Bottom-up merge sort of a permutation: every index is placed exactly once per pass whatever
  // `compare` answers, and ties take the left run first (stable).
  std::vector<int> from(n), to(n);
  std::iota(from.begin(), from.end(), 0);
  // Runs double each pass. With n = 5 the widths are 1, 2 and 4, and the last pass merges [0,4)
  // with [4,5).
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = compare(from[j], from[i]) < 0 ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    from.swap(to);
  }
  // The permutation covers the n strings that existed before sorting, so it cannot be applied once
  // a CustomSort callback has changed the count.
  if (items_.size() != n) throw EStringListError(u"List changed during sort");
  std::vector<String> sorted;
  sorted.reserve(n);
  // Each index appears exactly once in `from`, so each string is moved exactly once.
  for (const int index : from) sorted.push_back(std::move(items_[size_t(index)]));
  items_ = std::move(sorted);
  Changed();
}

void TStringList::Sort() {
  SortBy([this](int a, int b) { return AnsiCompareText(items_[size_t(a)], items_[size_t(b)]); });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // An empty comparison leaves the list unsorted and fires no OnChange.
  if (!Compare) return;
  SortBy([this, &Compare](int a, int b) { return Compare(this, a, b); });
}

String TStringList::Text() const {
  size_t total = 0;
  // The 2 extra units per string are the CR LF, so a single reserve covers the whole result.
  for (const String& s : items_) total += s.size() + 2;
  String text;
  text.reserve(total);
  for (const String& s : items_) {
    text += s;
    text += u"\r\n";
  }
  return text;
}

void TStringList::SetText(const String& Value) {
  items_ = SplitLines(Value);
  Changed();
}

void TStringList::LoadFromStream(TStream* Stream) {
  internal::RequireStream(Stream, "LoadFromStream");
  std::string bytes;
  std::string chunk(64 * 1024, '\0');
  for (;;) {
    const int32_t n = Stream->Read(chunk.data(), int32_t(chunk.size()));
    if (n <= 0) break;
    bytes.append(chunk.data(), size_t(n));
  }
  const std::string_view view(bytes);
  // Input shorter than the mark gives a shorter substring, so the comparison fails and the bytes
  // decode as Windows-1252.
  utf8_ = view.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  items_ = SplitLines(utf8_ ? FromUtf8(view.substr(kUtf8Bom.size())) : AnsiToString(view));
  Changed();
}

void TStringList::SaveToStream(TStream* Stream) {
  internal::RequireStream(Stream, "SaveToStream");
  const String text = Text();
  // The mark is written again so that a later LoadFromStream sets utf8_ back.
  const std::string bytes = utf8_ ? std::string(kUtf8Bom) + ToUtf8(text) : StringToAnsi(text);
  internal::WriteAll(Stream, bytes.data(), int64_t(bytes.size()));
}

void TStringList::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStringList::SaveToFile(const String& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
  f.Flush();  // report a late write failure here rather than lose it in the destructor
}

void TStringList::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TStringList*>(Source)) {
    // Self-assignment skips the copy but still fires OnChange.
    if (other != this) {
      items_ = other->items_;
      utf8_ = other->utf8_;
    }
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace quor
