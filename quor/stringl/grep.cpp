#include "quor/stringl/grep.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "quor/host/numbers.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {
namespace {

constexpr int32_t kMaxTokens = 64;
constexpr int32_t kMaxChars = 255;
// Longer texts never match: positions, plus a literal's length, must stay within 32 bits.
constexpr size_t kMaxText = size_t(std::numeric_limits<int32_t>::max()) - 2 * kMaxChars;

constexpr Char kMember = u'*';
constexpr Char kNoMember = u' ';

// Compile error codes; their texts are kErrorTexts[code - 1].
enum : int32_t {
  kBadStart = 1,
  kCircumflex = 2,
  kAfterEol = 3,
  kEmptySet = 4,
  kSetCircumflex = 5,
  kSetBrackets = 6,
  kMinus = 7,
  kGroupBrackets = 8,
  kQuantifier = 9,
  kTooManyTokens = 10,
  kGroupTooLong = 11,
  kSetMemberCode = 12,
  kTrailingBackslash = 13,
};

constexpr std::u16string_view kErrorTexts[] = {
    u"reg.exp. must not start with $, *, ?, or +",
    u"circumflex not allowed here",
    u"no character allowed after end of line",
    u"empty set",
    u"circumflex has to be quoted in set",
    u"mismatch of set brackets",
    u"minus not allowed here",
    u"mismatch of group brackets",
    u"*, ?, + have to be applied to groups or sets only",
    u"more than 64 tokens",
    u"group longer than 255 characters",
    u"character code above 255 in set",
    u"backslash at end of reg.exp.",
};

// A token as every compile starts it: an empty literal whose map has no member.
const TGrepToken& BlankToken() {
  static const TGrepToken blank = [] {
    TGrepToken t{};
    t.Action = taNormal;
    std::fill(t.Params.begin(), t.Params.end(), kNoMember);
    return t;
  }();
  return blank;
}

bool IsQuantified(TGrepTokenAct a) { return a == taMult0 || a == taMult1 || a == taOpti; }

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Folds the pattern to lower case when asked, then replaces every "\#hh" (not directly behind
// a "\") by the character of code hh. The replaced character is folded as well, so that
// "\#41" still matches "A" and "a" when case is ignored.
String Preprocess(std::u16string_view pattern, bool ignore_case) {
  String out;
  out.reserve(pattern.size());
  const auto fold = [ignore_case](Char c) { return ignore_case ? LowCase(c) : c; };
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\' && i + 3 < pattern.size() && pattern[i + 1] == u'#' &&
        (i == 0 || pattern[i - 1] != u'\\')) {
      const int hi = HexDigitValue(pattern[i + 2]);
      const int lo = HexDigitValue(pattern[i + 3]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(fold(Char(hi * 16 + lo)));
        i += 3;
        continue;
      }
    }
    out.push_back(fold(pattern[i]));
  }
  return out;
}

// The compiler's state machine: reads the preprocessed pattern and appends tokens.
class Compiler {
 public:
  Compiler(TRegExp& tokens, int32_t& count) : t_(tokens), n_(count) {}

  int32_t Run(std::u16string_view s) {
    s_ = s;
    for (i_ = 0; i_ < s_.size(); ++i_) {
      const int32_t err = Step(s_[i_]);
      if (err != 0) return err;
      if (done_) break;
    }
    return 0;
  }

 private:
  enum class State { kStart, kItem, kSetOpen, kSetBody, kAfterSet, kGroup, kAfterGroup, kEnd };

  TGrepToken& Cur() { return t_[n_]; }

  // Consumes the character after the current one into `c`; false at the end of the pattern.
  bool TakeNext(Char& c) {
    if (i_ + 1 >= s_.size()) return false;
    c = s_[++i_];
    return true;
  }

  int32_t Step(Char c) {
    switch (st_) {
      case State::kSetOpen:
      case State::kSetBody:
        return SetChar(c);
      case State::kGroup:
        return GroupChar(c);
      case State::kEnd:
        return kAfterEol;
      default:
        return ItemChar(c);
    }
  }

  // The states between items: start, item, after-set and after-group.
  int32_t ItemChar(Char c) {
    const bool start = st_ == State::kStart;
    switch (c) {
      case u'$':
        if (start) return kBadStart;
        st_ = State::kEnd;
        return NewToken(taEol, 0);
      case u'*':
      case u'+':
      case u'?':
        if (start) return kBadStart;
        return Quantify(c == u'*' ? taMult0 : c == u'+' ? taMult1 : taOpti);
      case u'(':
        // "(ab)(cd)" is one group token; a quantified group starts a new one.
        if (st_ == State::kAfterGroup && Cur().Action == taNormal) {
          st_ = State::kGroup;
          return 0;
        }
        st_ = State::kGroup;
        return NewToken(taNormal, 0);
      case u')':
        return kGroupBrackets;
      case u'.':
        st_ = State::kItem;
        return NewToken(taAnyByte, 0);
      case u'[':
        st_ = State::kSetOpen;
        complement_ = false;
        last_member_ = -1;
        return NewToken(taSet, -1);
      case u']':
        return kSetBrackets;
      case u'^':
        if (!start) return kCircumflex;
        st_ = State::kItem;
        return NewToken(taBol, 0);
      case u'\\':
        if (!TakeNext(c)) return kTrailingBackslash;
        break;
      case u'-':
        if (st_ == State::kAfterSet) return kMinus;
        break;
      default:
        break;
    }
    const bool append = st_ == State::kItem;
    st_ = State::kItem;
    return append ? Append(c) : NewLiteral(c);
  }

  int32_t SetChar(Char c) {
    const bool open = st_ == State::kSetOpen;
    st_ = State::kSetBody;
    switch (c) {
      case u'-': {
        if (open || last_member_ < 0) return kMinus;
        Char end = 0;
        if (!TakeNext(end)) {  // the pattern ends inside the set: keep the set as it stands
          done_ = true;
          return 0;
        }
        return AddRange(Char(last_member_), end);
      }
      case u'\\':
        if (!TakeNext(c)) return kTrailingBackslash;
        return AddRange(c, c);
      case u']':
        if (open) return kEmptySet;
        if (complement_) {
          for (Char& m : Cur().Params) m = m == kMember ? kNoMember : kMember;
        }
        st_ = State::kAfterSet;
        return 0;
      case u'^':
        if (!open) return kSetCircumflex;
        complement_ = true;
        return 0;
      default:
        return AddRange(c, c);
    }
  }

  int32_t GroupChar(Char c) {
    switch (c) {
      case u')':
        st_ = State::kAfterGroup;
        return 0;
      case u'^':
        return kCircumflex;
      case u'\\':
        if (!TakeNext(c)) return kTrailingBackslash;
        break;
      default:
        break;
    }
    TGrepToken& g = Cur();
    if (g.NumChars >= kMaxChars) return kGroupTooLong;
    g.Params[++g.NumChars] = c;
    return 0;
  }

  int32_t NewToken(TGrepTokenAct action, int32_t num_chars) {
    if (n_ >= kMaxTokens) return kTooManyTokens;
    ++n_;
    Cur().Action = action;
    Cur().NumChars = num_chars;
    return 0;
  }

  int32_t NewLiteral(Char c) {
    const int32_t err = NewToken(taNormal, 1);
    if (err == 0) Cur().Params[1] = c;
    return err;
  }

  // Adds `c` to the current literal run; a run of 255 characters continues in a new token,
  // which matches the same texts. A surrogate pair is never split between two tokens, so that
  // a quantifier after it takes the whole character.
  int32_t Append(Char c) {
    TGrepToken& t = Cur();
    if (t.Action != taNormal) return NewLiteral(c);
    if (t.NumChars >= kMaxChars) {
      const Char last = t.Params[t.NumChars];
      if (!(IsLowSurrogate(c) && IsHighSurrogate(last) && t.NumChars > 1)) return NewLiteral(c);
      t.Params[t.NumChars--] = kNoMember;
      const int32_t err = NewLiteral(last);
      if (err == 0) Cur().Params[++Cur().NumChars] = c;
      return err;
    }
    t.Params[++t.NumChars] = c;
    return 0;
  }

  int32_t Quantify(TGrepTokenAct action) {
    TGrepToken& t = Cur();
    switch (t.Action) {
      case taNormal:
        if (st_ == State::kAfterGroup) {
          // An empty group would read as the any-character operand (NumChars 0).
          if (t.NumChars == 0) return kQuantifier;
          t.Action = action;
          return 0;
        }
        {
          // "abc*": the quantifier takes the last character of the run only, which is two
          // code units when it is a surrogate pair (a character outside the BMP).
          const int32_t width =
              t.NumChars >= 2 && IsLowSurrogate(t.Params[t.NumChars]) && IsHighSurrogate(t.Params[t.NumChars - 1]) ? 2 : 1;
          if (t.NumChars == width) {
            t.Action = action;
            return 0;
          }
          if (n_ >= kMaxTokens) return kTooManyTokens;
          Char last[2];
          for (int32_t k = width - 1; k >= 0; --k) {
            last[k] = t.Params[t.NumChars];
            t.Params[t.NumChars--] = kNoMember;
          }
          NewToken(action, width);
          for (int32_t k = 0; k < width; ++k) Cur().Params[k + 1] = last[k];
          return 0;
        }
      case taAnyByte:
        t.Action = action;
        t.NumChars = 0;
        return 0;
      case taSet:
        t.Action = action;
        t.NumChars = -1;
        return 0;
      default:
        return kQuantifier;
    }
  }

  int32_t AddRange(Char a, Char b) {
    if (a > 255 || b > 255) return kSetMemberCode;
    const auto [lo, hi] = std::minmax(a, b);
    for (int c = lo; c <= hi; ++c) Cur().Params[c] = kMember;
    last_member_ = b;
    return 0;
  }

  TRegExp& t_;
  int32_t& n_;
  std::u16string_view s_;
  size_t i_ = 0;
  State st_ = State::kStart;
  bool done_ = false;
  bool complement_ = false;
  int last_member_ = -1;
};

// The first `c` in [p, end), or end.
const Char* FindChar(const Char* p, const Char* end, Char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
  for (; end - p >= 16; p += 16) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), needle);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), needle);
    const unsigned mask = unsigned(_mm_movemask_epi8(a)) | (unsigned(_mm_movemask_epi8(b)) << 16);
    if (mask != 0) return p + (__builtin_ctz(mask) >> 1);
  }
#endif
  for (; p < end; ++p) {
    if (*p == c) return p;
  }
  return end;
}

// The first character in [p, end) with a code in lo..hi, or end.
const Char* FindInRange(const Char* p, const Char* end, Char lo, Char hi) {
  const Char span = Char(hi - lo);
#if defined(__SSE2__)
  const __m128i vlo = _mm_set1_epi16(static_cast<short>(lo));
  const __m128i vspan = _mm_set1_epi16(static_cast<short>(span));
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 8; p += 8) {
    // c - lo <= span, unsigned: the saturating difference to span is 0.
    const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), vlo);
    const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(d, vspan), zero)));
    if (mask != 0) return p + (__builtin_ctz(mask) >> 1);
  }
#endif
  for (; p < end; ++p) {
    if (Char(*p - lo) <= span) return p;
  }
  return end;
}

bool IsMember(const TGrepToken& t, Char c) { return c <= 255 && t.Params[c] == kMember; }

// The backtracking matcher over one text. Positions are 1-based; match(p, k) tells whether
// tokens k..n match from p on. With `memo` set, failed attempts are remembered in a bit per
// (token, position): for a plain token "match(p, k) failed", for a "*" or "+" token "no
// continuation from its candidate list starting at p succeeded"; both depend on p and k only,
// so they hold for every start position of the search.
class Matcher {
 public:
  // `first_range` is lo * 256 + hi when token 1's set holds exactly the codes lo..hi, else -1.
  Matcher(TRegExp& tokens, int32_t n, std::u16string_view text, uint64_t* memo, int32_t first_range)
      : t_(tokens), n_(n), text_(text.data()), len_(int32_t(text.size())), memo_(memo),
        words_((size_t(len_) + 2 + 63) / 64), first_range_(first_range) {}

  // The leftmost match from `start`; its start is token 1's ValidFrom. The position behind
  // the last character is tried too, so an empty match at the end (or in an empty text) is
  // found; a position inside a surrogate pair is not a start.
  bool Search(int32_t start) {
    const TGrepToken& first = t_[1];
    if (first.Action == taBol) return start <= len_ + 1 && Match(start, 1);
    for (int32_t p = start; p <= len_ + 1; ++p) {
      p = NextCandidateStart(first, p);
      if (p > len_ + 1) break;
      if (InsidePair(p)) continue;
      if (Match(p, 1)) return true;
    }
    return false;
  }

  int32_t EndPos() const { return end_; }

  // Whether q is the second half of a surrogate pair.
  bool InsidePair(int32_t q) const { return q > 1 && q <= len_ && IsLow(At(q)) && IsHigh(At(q - 1)); }

  // Clears the bits this search set, so the memo is all zero for the next one.
  void ClearMemo() {
    if (memo_ == nullptr || touched_hi_ < touched_lo_) return;
    const size_t w0 = size_t(touched_lo_) / 64;
    const size_t w1 = size_t(touched_hi_) / 64;
    for (int32_t k = 0; k < n_; ++k) std::fill(memo_ + k * words_ + w0, memo_ + k * words_ + w1 + 1, 0);
  }

  // Characters in the longest run of consecutive occurrences of `t`'s operand from p
  // (at most one occurrence for "?").
  int32_t RunLength(const TGrepToken& t, int32_t p) const {
    if (t.NumChars == 0 && t.Action != taOpti) return len_ - p + 1;
    int32_t q = p;
    while (Occurs(t, q)) {
      q += Width(t, q);
      if (t.Action == taOpti) break;
    }
    return q - p;
  }

 private:
  // Code units of one occurrence of `t`'s operand at q: a string's length; for any character
  // 2 at a surrogate pair (one character outside the BMP), else 1. A set never holds a pair.
  int32_t Width(const TGrepToken& t, int32_t q) const {
    return t.NumChars > 0 ? t.NumChars : t.NumChars == 0 ? CharWidth(q) : 1;
  }

  static bool IsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
  static bool IsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

  // 2 when a surrogate pair starts at q, else 1.
  int32_t CharWidth(int32_t q) const { return q < len_ && IsHigh(At(q)) && IsLow(At(q + 1)) ? 2 : 1; }

  // The character at position p (1 <= p <= len).
  Char At(int32_t p) const { return text_[p - 1]; }

  // Whether the literal Params[1..NumChars] occurs at p.
  bool StrAt(const TGrepToken& t, int32_t p) const {
    const int32_t m = t.NumChars;
    return p + m - 1 <= len_ && (m == 0 || std::memcmp(text_ + p - 1, &t.Params[1], size_t(m) * sizeof(Char)) == 0);
  }

  // Whether the operand of a quantified token occurs at q.
  bool Occurs(const TGrepToken& t, int32_t q) const {
    if (t.NumChars == 0) return q <= len_;
    if (t.NumChars < 0) return q <= len_ && IsMember(t, At(q));
    return StrAt(t, q);
  }

  // The first position >= p at which token 1 can match, skipping positions where its first
  // character cannot occur (len + 1 when there is none).
  int32_t NextCandidateStart(const TGrepToken& t, int32_t p) const {
    if ((t.Action == taNormal || t.Action == taMult1) && t.NumChars > 0) {
      const Char* end = text_ + len_;
      const Char* at = text_ + p - 1;
      while ((at = FindChar(at, end, t.Params[1])) != end) {
        const int32_t q = int32_t(at - text_) + 1;
        if (StrAt(t, q)) return q;
        ++at;
      }
      return len_ + 1;
    }
    if (t.Action == taSet || (t.Action == taMult1 && t.NumChars < 0)) {
      if (first_range_ >= 0) {
        const Char* at = FindInRange(text_ + p - 1, text_ + len_, Char(first_range_ >> 8), Char(first_range_ & 255));
        return int32_t(at - text_) + 1;
      }
      while (p <= len_ && !IsMember(t, At(p))) ++p;
    }
    return p;
  }

  bool Failed(int32_t k, int32_t p) const {
    return (memo_[size_t(k - 1) * words_ + size_t(p) / 64] >> (p % 64)) & 1;
  }

  void Mark(int32_t k, int32_t p) {
    memo_[size_t(k - 1) * words_ + size_t(p) / 64] |= uint64_t(1) << (p % 64);
    touched_lo_ = std::min(touched_lo_, p);
    touched_hi_ = std::max(touched_hi_, p);
  }

  void MarkRange(int32_t k, int32_t lo, int32_t hi) {
    for (int32_t p = lo; p <= hi; ++p) {
      if (p % 64 == 0 && hi - p >= 63) {
        memo_[size_t(k - 1) * words_ + size_t(p) / 64] = ~uint64_t(0);
        p += 63;
      } else {
        memo_[size_t(k - 1) * words_ + size_t(p) / 64] |= uint64_t(1) << (p % 64);
      }
    }
    touched_lo_ = std::min(touched_lo_, lo);
    touched_hi_ = std::max(touched_hi_, hi);
  }

  // match(q, k) for a token reached from token k - 1: a literal's first character is checked
  // in place, failures are remembered.
  bool Next(int32_t q, int32_t k) {
    const TGrepToken& t = t_[k];
    if (t.Action == taNormal && t.NumChars > 0 && (q > len_ || At(q) != t.Params[1])) return false;
    if (memo_ == nullptr || t.Action == taMult0 || t.Action == taMult1) return Match(q, k);
    if (Failed(k, q)) return false;
    if (Match(q, k)) return true;
    Mark(k, q);
    return false;
  }

  bool Match(int32_t p, int32_t k) {
    TGrepToken& t = t_[k];
    const bool last = k == n_;
    switch (t.Action) {
      case taNormal:
        if (!StrAt(t, p)) return false;
        t.ValidFrom = p;
        if (last) end_ = p + t.NumChars - 1;
        return last || Next(p + t.NumChars, k + 1);
      case taAnyByte:
      case taSet: {
        if (p > len_ || (t.Action == taSet && !IsMember(t, At(p)))) return false;
        const int32_t w = t.Action == taAnyByte ? CharWidth(p) : 1;
        t.ValidFrom = p;
        if (last) end_ = p + w - 1;
        return last || Next(p + w, k + 1);
      }
      case taEol:
        if (p != len_ + 1 || !last) return false;
        t.ValidFrom = p;
        end_ = len_;
        return true;
      case taBol:
        if (p != 1) return false;
        t.ValidFrom = p;
        if (last) end_ = 0;  // an empty match at 1
        return last || Next(1, k + 1);
      case taMult0:
      case taMult1:
        if (t.Action == taMult1 && !Occurs(t, p)) return false;
        t.ValidFrom = p;
        if (last) {
          end_ = p - 1 + RunLength(t, p);
          return true;
        }
        return Tail(t, t.Action == taMult0 ? p : p + Width(t, p), k);
      case taOpti: {
        t.ValidFrom = p;
        const bool occurs = Occurs(t, p);
        if (last) {
          end_ = p - 1 + (occurs ? Width(t, p) : 0);
          return true;
        }
        return Next(p, k + 1) || (occurs && Next(p + Width(t, p), k + 1));
      }
    }
    return false;
  }

  // Tries match(q, k + 1) for the candidates of "*"/"+" token k from p on: p, then behind each
  // further consecutive occurrence of its operand, shortest first.
  bool Tail(const TGrepToken& t, int32_t p, int32_t k) {
    const int32_t w = t.NumChars > 0 ? t.NumChars : 1;
    const bool any = t.NumChars == 0;
    const TGrepToken& next = t_[k + 1];
    const bool literal_next = next.Action == taNormal && next.NumChars > 0;
    int32_t q = p;
    for (;;) {
      if (memo_ != nullptr && Failed(k, q)) break;
      if (Next(q, k + 1)) return true;
      if (any) {
        if (q > len_) break;
        // Only positions holding the literal's first character can continue.
        q = literal_next ? int32_t(FindChar(text_ + q, text_ + len_, next.Params[1]) - text_) + 1 : q + CharWidth(q);
      } else {
        if (!Occurs(t, q)) break;
        q += w;
      }
    }
    // Every candidate from p to q failed, and with them the candidate lists that start there.
    if (memo_ != nullptr) {
      if (w == 1) {
        MarkRange(k, p, q);
      } else {
        for (int32_t x = p; x <= q; x += w) Mark(k, x);
      }
    }
    return false;
  }

  TRegExp& t_;
  const int32_t n_;
  const Char* text_;
  const int32_t len_;
  uint64_t* memo_;
  const size_t words_;
  const int32_t first_range_;
  int32_t end_ = 0;
  int32_t touched_lo_ = std::numeric_limits<int32_t>::max();
  int32_t touched_hi_ = -1;
};

// The character written for `c` in the listing: codes 0..255 as the byte of that code.
Char ListingChar(Char c) { return c <= 255 ? Cp1252ToChar(uint8_t(c)) : c; }

void AppendMembers(String& line, const TGrepToken& t) {
  for (int c = 0; c <= 255; ++c) {
    if (t.Params[c] == kMember) line.push_back(ListingChar(Char(c)));
  }
}

void AppendString(String& line, const TGrepToken& t) {
  for (int32_t i = 1; i <= t.NumChars; ++i) line.push_back(ListingChar(t.Params[i]));
}

void WriteListing(TextFile& f, const TRegExp& tokens, int32_t n, int32_t error) {
  static constexpr std::u16string_view kLabels[] = {
      u" taNormal: ", u"taAnyByte: ", u"    taEol: ", u"    taBol: ",
      u"    taSet: ", u"  taMult0: ", u"  taMult1: ", u"   taOpti: ",
  };
  String line;
  for (int32_t k = 1; k <= n; ++k) {
    const TGrepToken& t = tokens[k];
    line.assign(kLabels[t.Action]);
    if (t.Action == taNormal) {
      AppendString(line, t);
    } else if (t.Action == taSet) {
      AppendMembers(line, t);
    } else if (IsQuantified(t.Action)) {
      if (t.NumChars == 0) {
        line += u"(anychar) ";
      } else if (t.NumChars < 0) {
        line += u"(set) ";
        AppendMembers(line, t);
      } else {
        line += u"(string) ";
        AppendString(line, t);
      }
    }
    f.WriteLn(line);
  }
  f.WriteLn(error == 0 ? String(u"no errors") : GrepErrorText(error));
}

}  // namespace

String GrepErrorText(int32_t Code) {
  const int32_t count = int32_t(std::size(kErrorTexts));
  return String(kErrorTexts[(Code >= 2 && Code <= count) ? Code - 1 : 0]);
}

TGrep::TGrep(TComponent* AOwner) : TComponent(AOwner) { CompileRegExp(FRegExpStr); }

void TGrep::SetIgnoreCase(bool Value) {
  FIgnoreCase = Value;
  CompileRegExp(FRegExpStr);
}

void TGrep::SetRegExp(const String& Value) {
  FRegExpStr = Value;
  CompileRegExp(FRegExpStr);
  if (FError != 0 && FStopOnError) {
    RaiseComponentError<EQUORStringlError>(this, u"error in regular expression - " + GrepErrorText(FError));
  }
}

TGrepToken TGrep::GetRegExpToken(int32_t regix) const {
  return FregExp[std::clamp(regix, 1, std::max(FLengRegExp, 1))];
}

int32_t TGrep::CompileRegExp(const String& RegExp) {
  std::fill(FregExp.begin(), FregExp.end(), BlankToken());
  FLengRegExp = 0;
  FError = Compiler(FregExp, FLengRegExp).Run(Preprocess(RegExp, FIgnoreCase));
  AfterCompile();
  return FError;
}

void TGrep::AfterCompile() {
  branching_ = false;
  for (int32_t k = 1; k < FLengRegExp; ++k) branching_ = branching_ || IsQuantified(FregExp[k].Action);
  // A first set that is one range of codes is searched for many characters at a time.
  first_range_ = -1;
  const TGrepToken& first = FregExp[1];
  if (FLengRegExp > 0 && first.NumChars < 0 && (first.Action == taSet || first.Action == taMult1)) {
    const Char* map = first.Params.begin();
    const Char* lo = std::find(map, first.Params.end(), kMember);
    const Char* hi = std::find(lo, first.Params.end(), kNoMember);
    if (lo != first.Params.end() && std::find(hi, first.Params.end(), kMember) == first.Params.end()) {
      first_range_ = int32_t(lo - map) * 256 + int32_t(hi - map) - 1;
    }
  }
}

bool TGrep::MatchString(std::u16string_view Instring, int32_t& MatchPos) {
  FMatchStartPos = 0;
  MatchPos = 0;
  if (FLengRegExp == 0 || Instring.size() > kMaxText) return false;
  std::u16string_view text = Instring;
  const int32_t len = int32_t(text.size());
  const int32_t start = std::max(FSrcStartPos, 1);
  const bool memo = branching_;
  try {
    if (FIgnoreCase) {
      folded_.resize(Instring.size());
      std::transform(Instring.begin(), Instring.end(), folded_.begin(), LowCase);
      text = folded_;
    }
    if (memo) {
      const size_t need = size_t(FLengRegExp) * ((size_t(len) + 2 + 63) / 64);
      if (failed_.size() < need) failed_.resize(need, 0);
    }
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORStringlError>(this, u"not enough memory on heap");
  }
  Matcher m(FregExp, FLengRegExp, text, memo ? failed_.data() : nullptr, first_range_);

  TGrepToken& first = FregExp[1];
  bool found = false;
  if (FLengRegExp == 1 && first.Action == taMult0) {
    // Matches every text, at SearchStartPos (at 1 in an empty text), also behind its end.
    if (len == 0 || start <= len + 1) {
      int32_t at = len == 0 ? 1 : start;
      if (m.InsidePair(at)) ++at;  // a match starts on a whole character
      first.ValidFrom = at;
      FMatchEndPos = first.ValidFrom - 1 + m.RunLength(first, first.ValidFrom);
      found = true;
    }
  } else {
    found = m.Search(start);
    m.ClearMemo();
    if (found) FMatchEndPos = m.EndPos();
  }
  if (found) FMatchStartPos = MatchPos = first.ValidFrom;
  return found;
}

void TGrep::PrintRegExp(const String& FName) {
  TextFile f;
  f.Assign(FName);
  f.Rewrite();
  WriteListing(f, FregExp, FLengRegExp, FError);
  f.Close();
}

void TGrep::PrintRegExp(TStream* Stream) {
  internal::RequireStream(Stream, "PrintRegExp");
  TextFile f;
  f.AssignStream(Stream);
  f.Rewrite();
  WriteListing(f, FregExp, FLengRegExp, FError);
  f.Close();
}

}  // namespace quor
