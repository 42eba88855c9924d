// A plain model of TGrep's matching rules, for checking the real matcher (which skips start
// positions and remembers failed attempts) on small inputs: every candidate of every
// quantified token is tried in the documented order, with no shortcuts, so it may take
// exponential time. It reads the tokens through the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "quor/stringl/grep.hpp"

namespace quor::test_support {

struct GrepOutcome {
  bool found = false;
  int32_t start = 0;
  int32_t end = 0;
  std::vector<int32_t> valid_from;  // tokens 1..n, on success

  bool operator==(const GrepOutcome&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const GrepOutcome& r) {
    os << (r.found ? "match " : "no match ") << r.start << ".." << r.end << " from";
    for (int32_t v : r.valid_from) os << ' ' << v;
    return os;
  }
};

class GrepReference {
 public:
  explicit GrepReference(const TGrep& g)
      : n_(g.NrOfRegExpTokens()), ignore_case_(g.IgnoreCase()), from_(std::max(g.SearchStartPos(), 1)) {
    for (int32_t k = 1; k <= n_; ++k) tokens_.push_back(g.GetRegExpToken(k));
  }

  GrepOutcome Run(std::u16string_view text) {
    text_ = ignore_case_ ? LowerCase(text) : String(text);
    len_ = int32_t(text_.size());
    valid_.assign(size_t(n_), 0);
    GrepOutcome r;
    if (n_ == 0) return r;
    const TGrepToken& first = tokens_[0];
    if (n_ == 1 && first.Action == taMult0) {
      if (len_ > 0 && from_ > len_ + 1) return r;
      const int32_t p = len_ == 0 ? 1 : from_;
      valid_[0] = p;
      return Found(p, p - 1 + Run(first, p));
    }
    // Every start up to the one behind the last character.
    const int32_t last_start = first.Action == taBol ? std::min(from_, len_ + 1) : len_ + 1;
    for (int32_t s = from_; s <= last_start; ++s) {
      if (Match(s, 1)) return Found(valid_[0], end_);
    }
    return r;
  }

 private:
  GrepOutcome Found(int32_t start, int32_t end) const { return {true, start, end, valid_}; }

  static int32_t Width(const TGrepToken& t) { return t.NumChars > 0 ? t.NumChars : 1; }

  bool Member(const TGrepToken& t, int32_t q) const {
    return q <= len_ && text_[size_t(q - 1)] <= 255 && t.Params[text_[size_t(q - 1)]] == u'*';
  }

  bool StringAt(const TGrepToken& t, int32_t q) const {
    if (q + t.NumChars - 1 > len_) return false;
    for (int32_t i = 1; i <= t.NumChars; ++i) {
      if (text_[size_t(q + i - 2)] != t.Params[i]) return false;
    }
    return true;
  }

  bool Occurs(const TGrepToken& t, int32_t q) const {
    if (t.NumChars == 0) return q <= len_;
    if (t.NumChars < 0) return Member(t, q);
    return StringAt(t, q);
  }

  // Characters of the longest run of operand occurrences from p ("?": at most one).
  int32_t Run(const TGrepToken& t, int32_t p) const {
    int32_t q = p;
    while (Occurs(t, q)) {
      q += Width(t);
      if (t.Action == taOpti) break;
    }
    return q - p;
  }

  bool Match(int32_t p, int32_t k) {
    const TGrepToken& t = tokens_[size_t(k - 1)];
    bool ok = false;
    switch (t.Action) {
      case taNormal: ok = StringAt(t, p); break;
      case taAnyByte: ok = p <= len_; break;
      case taSet: ok = Member(t, p); break;
      case taEol: ok = p == len_ + 1 && k == n_; break;
      case taBol: ok = p == 1; break;
      case taMult0:
      case taOpti: ok = true; break;
      case taMult1: ok = Occurs(t, p); break;
    }
    if (!ok) return false;
    valid_[size_t(k - 1)] = p;
    if (k == n_) {
      switch (t.Action) {
        case taNormal: end_ = p + t.NumChars - 1; break;
        case taAnyByte:
        case taSet: end_ = p; break;
        case taEol: end_ = len_; break;
        case taBol: end_ = 0; break;
        default: end_ = p - 1 + Run(t, p); break;
      }
      return true;
    }
    std::vector<int32_t> candidates;
    switch (t.Action) {
      case taNormal: candidates = {p + t.NumChars}; break;
      case taAnyByte:
      case taSet: candidates = {p + 1}; break;
      case taBol: candidates = {1}; break;
      case taOpti:
        candidates = {p};
        if (Occurs(t, p)) candidates.push_back(p + Width(t));
        break;
      default: {  // "*" from p, "+" from behind the first occurrence
        int32_t q = t.Action == taMult0 ? p : p + Width(t);
        candidates.push_back(q);
        while (Occurs(t, q)) candidates.push_back(q += Width(t));
        break;
      }
    }
    for (int32_t q : candidates) {
      if (Match(q, k + 1)) return true;
    }
    return false;
  }

  int32_t n_;
  bool ignore_case_;
  int32_t from_;
  std::vector<TGrepToken> tokens_;
  String text_;
  int32_t len_ = 0;
  std::vector<int32_t> valid_;
  int32_t end_ = 0;
};

}  // namespace quor::test_support
