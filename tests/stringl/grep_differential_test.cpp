// TGrep against the C library's POSIX extended regular expressions: for patterns without
// groups and without IgnoreCase, whether some match starts at a position does not depend on
// the engine, so MatchStartPos must be the start of POSIX's leftmost match, an empty match at
// the very end (or in an empty text) included.
#include <regex.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "quor/stringl/grep.hpp"

namespace quor {
namespace {

// A compiled POSIX pattern.
class Posix {
 public:
  explicit Posix(const std::string& pattern) { ok_ = regcomp(&re_, pattern.c_str(), REG_EXTENDED) == 0; }
  ~Posix() {
    if (ok_) regfree(&re_);
  }
  Posix(const Posix&) = delete;
  Posix& operator=(const Posix&) = delete;
  bool ok() const { return ok_; }
  // The 0-based start of the leftmost match in `text`, or -1; with `not_bol` "^" cannot match.
  int Start(const std::string& text, bool not_bol) const {
    regmatch_t m[1];
    return regexec(&re_, text.c_str(), 1, m, not_bol ? REG_NOTBOL : 0) == 0 ? int(m[0].rm_so) : -1;
  }

 private:
  regex_t re_{};
  bool ok_ = false;
};

TEST(Grep, AgreesWithPosixRegexecOnTheLeftmostStart) {
  // Atoms written alike in both languages.
  const char* const atoms[] = {"a", "b", "c", "ab", ".", "[ab]", "[^b]", "[a-c]", "[bc]", "\\."};
  const char* const quantifiers[] = {"", "", "*", "+", "?"};
  const char letters[] = "aabbc.";
  std::mt19937 rng(8);
  TGrep g(nullptr);
  for (int i = 0; i < 4000; ++i) {
    std::string pattern = rng() % 6 == 0 ? "^" : "";
    for (int n = 1 + int(rng() % 4); n > 0; --n) {
      pattern += atoms[rng() % std::size(atoms)];
      pattern += quantifiers[rng() % std::size(quantifiers)];
    }
    if (rng() % 5 == 0) pattern += "$";
    g.SetRegExp(FromUtf8(pattern));
    const Posix posix(pattern);
    ASSERT_TRUE(posix.ok()) << pattern;
    for (int t = 0; t < 5; ++t) {
      std::string text;
      for (int len = int(rng() % 41); len > 0; --len) text += letters[rng() % (std::size(letters) - 1)];
      // From a start position on, POSIX sees the rest of the text, which does not begin a line.
      const int from = 1 + int(rng() % (text.size() + 1));
      const std::string rest = text.substr(size_t(from - 1));
      const int posix_start = posix.Start(rest, from > 1);
      g.SetSearchStartPos(from);
      int32_t pos = 0;
      const bool found = g.MatchString(FromUtf8(text), pos);
      EXPECT_EQ(found, posix_start >= 0) << pattern << " / " << text << " from " << from;
      if (found && posix_start >= 0) {
        EXPECT_EQ(pos, from + posix_start) << pattern << " / " << text << " from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace quor
