/*
 * Tests TGrep, a small regular-expression matcher. The tests cover compiling into at most 64
 * tokens with numbered error codes, and how literals, sets, groups and quantifiers become tokens.
 * They also cover 1-based match positions (empty matches and surrogate pairs included),
 * SearchStartPos, the PrintRegExp listing, running time on inputs that backtrack heavily, and
 * agreement with GrepReference on random patterns. QuietGrep turns StopOnError off so errors
 * arrive in LastError. Outcome collects found, start, end and every token's ValidFrom into a
 * GrepOutcome that compares directly with the model's result.
 */
#include "quor/stringl/grep.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/quorbase/errors.hpp"
#include "tests/host/scratch_dir.hpp"
#include "tests/stringl/grep_reference.hpp"

namespace quor {
namespace {

using test_support::GrepOutcome;
using test_support::GrepReference;

// A matcher that reports compile errors through LastError instead of raising.
struct QuietGrep : TGrep {
  // With StopOnError off, a bad pattern leaves its code in LastError instead of throwing
  // EQUORStringlError.
  QuietGrep() : TGrep(nullptr) { SetStopOnError(false); }
  QuietGrep(const String& pattern, bool ignore_case = false) : QuietGrep() {
    // IgnoreCase is set first, so the compile done by SetRegExp already uses it.
    SetIgnoreCase(ignore_case);
    SetRegExp(pattern);
  }
};

GrepOutcome Outcome(TGrep& g, std::u16string_view text) {
  GrepOutcome r;
  // pos starts at -1, so a MatchString that leaves it untouched shows up in the check below, which
  // requires it to equal MatchStartPos.
  int32_t pos = -1;
  r.found = g.MatchString(text, pos);
  EXPECT_EQ(pos, g.MatchStartPos());
  // The start is recorded even without a match, where every table expects 0.
  r.start = g.MatchStartPos();
  if (r.found) {
    // End and ValidFrom are read only on success, which matches GrepReference filling valid_from
    // only for a match.
    r.end = g.MatchEndPos();
    for (int32_t k = 1; k <= g.NrOfRegExpTokens(); ++k) r.valid_from.push_back(g.GetRegExpToken(k).ValidFrom);
  }
  return r;
}

// Captures the listing in memory as raw bytes; TokenListing shows that codes up to 255 are written
// as single bytes, not UTF-16.
std::string Listing(TGrep& g) {
  TMemoryStream m;
  g.PrintRegExp(&m);
  return std::string(reinterpret_cast<const char*>(m.Memory()), size_t(m.Size()));
}

String Repeat(std::u16string_view s, int n) {
  String r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// A fresh component has no pattern and no tokens, positions 0, search start 1, case-sensitive
// matching, and raises on errors.
TEST(Grep, StartsEmptyWithDocumentedDefaults) {
  TGrep g(nullptr);
  EXPECT_FALSE(g.IgnoreCase());
  EXPECT_TRUE(g.StopOnError());
  EXPECT_EQ(g.SearchStartPos(), 1);
  EXPECT_EQ(g.RegExp(), u"");
  EXPECT_EQ(g.NrOfRegExpTokens(), 0);
  EXPECT_EQ(g.LastError(), 0);
  EXPECT_EQ(g.MatchStartPos(), 0);
  EXPECT_EQ(g.MatchEndPos(), 0);
  EXPECT_EQ(g.ClassName(), u"TGrep");
}

TEST(Grep, CompileErrorCodes) {
  // code is LastError after compiling, and tokens is the count built before the error stopped
  // compilation. For example, a$b keeps a and $ and fails on b with code 3.
  struct Case { String pattern; int32_t code; int32_t tokens; };
  const Case cases[] = {
      {u"*abc", 1, 0}, {u"+a", 1, 0}, {u"$", 1, 0}, {u"ab)", 8, 1}, {u"a^b", 2, 1},
      {u"a$b", 3, 2}, {u"[]", 4, 1}, {u"[a^b]", 5, 1}, {u"a]", 6, 1}, {u"[-a]", 7, 1},
      {u"[a]-", 7, 1}, {u"^*", 9, 1}, {u"a**", 9, 1}, {u"(a^)", 2, 1}, {u"[a]??", 9, 1},
      {u"(ab)*+", 9, 1},
      // Beyond the fixed arrays and other cases the language leaves open.
      {Repeat(u".", 65), 10, 64}, {u"(" + Repeat(u"x", 256) + u")", 11, 1},
      {u"[a\u0100]", 12, 1}, {u"[a-\u0100]", 12, 1}, {u"ab\\", 13, 1}, {u"[a\\", 13, 1},
      {u"(a\\", 13, 1}, {u"\\", 13, 0}, {u"[^-z]", 7, 1}, {u"()*", 9, 1}, {u"a$\\", 3, 2},
      // Accepted as they stand.
      {u"", 0, 0}, {Repeat(u".", 64), 0, 64}, {u"(" + Repeat(u"x", 255) + u")", 0, 1},
      {u"[a-", 0, 1}, {u"[^a", 0, 1}, {u"(ab", 0, 1}, {u"a-b", 0, 1}, {u"^$", 0, 2},
  };
  for (const Case& c : cases) {
    QuietGrep g(c.pattern);
    EXPECT_EQ(g.LastError(), c.code) << ToUtf8(c.pattern);
    EXPECT_EQ(g.NrOfRegExpTokens(), c.tokens) << ToUtf8(c.pattern);
    // Compiling the same pattern again through CompileRegExp must return the same code.
    EXPECT_EQ(g.CompileRegExp(c.pattern), c.code) << ToUtf8(c.pattern);
  }
}

// With StopOnError on, SetRegExp throws a message that names the component and gives the error's
// text. RegExp still returns the rejected pattern and LastError stays nonzero afterwards.
TEST(Grep, BadPatternRaisesWithTheComponentNameAndStaysStored) {
  TGrep g(nullptr);
  g.SetName(u"Grep1");
  struct Case { String pattern; String text; };
  const Case cases[] = {
      {u"a]", u"mismatch of set brackets"},
      {u"*x", u"reg.exp. must not start with $, *, ?, or +"},
      {u"a**", u"*, ?, + have to be applied to groups or sets only"},
      {Repeat(u"a.", 33), u"more than 64 tokens"},
      {u"(" + Repeat(u"x", 300) + u")", u"group longer than 255 characters"},
      {u"[\u20AC]", u"character code above 255 in set"},
      {u"x\\", u"backslash at end of reg.exp."},
  };
  for (const Case& c : cases) {
    try {
      g.SetRegExp(c.pattern);
      ADD_FAILURE() << ToUtf8(c.pattern);
    } catch (const EQUORStringlError& e) {
      EXPECT_EQ(e.Message(), u"Component \"Grep1\": error in regular expression - " + c.text);
    }
    EXPECT_EQ(g.RegExp(), c.pattern);
    EXPECT_NE(g.LastError(), 0);
  }
  // Codes without a text of their own read as code 1.
  EXPECT_EQ(GrepErrorText(0), u"reg.exp. must not start with $, *, ?, or +");
  EXPECT_EQ(GrepErrorText(14), GrepErrorText(1));
  EXPECT_EQ(GrepErrorText(9), u"*, ?, + have to be applied to groups or sets only");

  // IgnoreCase recompiles without raising; a good pattern clears the error.
  g.SetStopOnError(true);
  EXPECT_NO_THROW(g.SetIgnoreCase(true));
  EXPECT_EQ(g.LastError(), 13);
  g.SetRegExp(u"ok");
  EXPECT_EQ(g.LastError(), 0);
}

// In abc* the quantifier takes only c, so the literal run splits into ab and a c* token; literal
// characters sit in Params from index 1.
TEST(Grep, TokenShapes) {
  QuietGrep g(u"abc*");
  ASSERT_EQ(g.NrOfRegExpTokens(), 2);
  TGrepToken t = g.RegExpToken(1);
  EXPECT_EQ(t.Action, taNormal);
  EXPECT_EQ(t.NumChars, 2);
  EXPECT_EQ(t.Params[1], u'a');
  EXPECT_EQ(t.Params[2], u'b');
  t = g.RegExpToken(2);
  EXPECT_EQ(t.Action, taMult0);
  EXPECT_EQ(t.NumChars, 1);
  EXPECT_EQ(t.Params[1], u'c');

  // Adjacent unquantified groups merge into one literal token.
  g.SetRegExp(u"(ab)(cd)");
  ASSERT_EQ(g.NrOfRegExpTokens(), 1);
  t = g.RegExpToken(1);
  EXPECT_EQ(t.Action, taNormal);
  EXPECT_EQ(String(&t.Params[1], size_t(t.NumChars)), u"abcd");

  // A set token has NumChars -1 and a table Params[0..255] holding '*' for members and a blank
  // otherwise; ^ inverts the table.
  g.SetRegExp(u"[^0-9]");
  ASSERT_EQ(g.NrOfRegExpTokens(), 1);
  t = g.RegExpToken(1);
  EXPECT_EQ(t.Action, taSet);
  EXPECT_EQ(t.NumChars, -1);
  for (int c = 0; c <= 255; ++c) EXPECT_EQ(t.Params[c], (c >= '0' && c <= '9') ? u' ' : u'*') << c;

  // For quantified tokens, NumChars tells the operand kind: 0 for any character, -1 for a set, and
  // the literal length otherwise.
  struct Case { String pattern; TGrepTokenAct action; int32_t num_chars; };
  const Case quantified[] = {
      {u".+", taMult1, 0}, {u"[ab]?", taOpti, -1}, {u"(abc)*", taMult0, 3}, {u"x?", taOpti, 1},
  };
  for (const Case& c : quantified) {
    g.SetRegExp(c.pattern);
    ASSERT_EQ(g.NrOfRegExpTokens(), 1) << ToUtf8(c.pattern);
    EXPECT_EQ(g.RegExpToken(1).Action, c.action) << ToUtf8(c.pattern);
    EXPECT_EQ(g.RegExpToken(1).NumChars, c.num_chars) << ToUtf8(c.pattern);
  }

  // A quantified group ends its token: the next group starts a new one.
  g.SetRegExp(u"(ab)*(cd)");
  ASSERT_EQ(g.NrOfRegExpTokens(), 2);
  EXPECT_EQ(g.RegExpToken(1).Action, taMult0);
  EXPECT_EQ(g.RegExpToken(1).NumChars, 2);
  EXPECT_EQ(g.RegExpToken(2).NumChars, 2);

  // Ranges in either order; "\" quotes in sets and groups.
  g.SetRegExp(u"[z-x\\]](\\)\\()");
  ASSERT_EQ(g.NrOfRegExpTokens(), 2);
  t = g.RegExpToken(1);
  for (int c = 0; c <= 255; ++c) EXPECT_EQ(t.Params[c] == u'*', c == 'x' || c == 'y' || c == 'z' || c == ']') << c;
  t = g.RegExpToken(2);
  EXPECT_EQ(String(&t.Params[1], size_t(t.NumChars)), u")(");
}

TEST(Grep, LongLiteralsContinueInFurtherTokens) {
  // 300 literal characters split into 255 + 45, and z* follows as its own token. The match starts
  // at 3 and ends at 3 + 300 + 2 - 1 = 304.
  const String lit = Repeat(u"abcdefghij", 30);  // 300 characters
  QuietGrep g(lit + u"z*");
  EXPECT_EQ(g.LastError(), 0);
  ASSERT_EQ(g.NrOfRegExpTokens(), 3);
  EXPECT_EQ(g.RegExpToken(1).NumChars, 255);
  EXPECT_EQ(g.RegExpToken(2).NumChars, 45);
  EXPECT_EQ(g.RegExpToken(3).Action, taMult0);
  int32_t pos = 0;
  ASSERT_TRUE(g.MatchString(u"--" + lit + u"zz!", pos));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(g.MatchEndPos(), 304);
  // Without the literal's first character nothing can match.
  EXPECT_FALSE(g.MatchString(u"--" + lit.substr(1), pos));
}

TEST(Grep, HexEscapes) {
  struct Case { String pattern; String literal; };
  const Case cases[] = {
      {u"\\#41b", u"Ab"},       {u"\\#7e\\#7E", u"~~"},   {u"a\\#", u"a#"},
      {u"\\#4", u"#4"},         {u"\\#4g", u"#4g"},       {u"\\\\#41", u"\\#41"},
      {u"x\\#e9", u"x\u00E9"},
  };
  for (const Case& c : cases) {
    QuietGrep g(c.pattern);
    ASSERT_EQ(g.LastError(), 0) << ToUtf8(c.pattern);
    ASSERT_EQ(g.NrOfRegExpTokens(), 1) << ToUtf8(c.pattern);
    const TGrepToken t = g.RegExpToken(1);
    EXPECT_EQ(String(&t.Params[1], size_t(t.NumChars)), c.literal) << ToUtf8(c.pattern);
  }
}

TEST(Grep, MatchPositions) {
  struct Case { String pattern; bool ignore_case; String text; bool found; int32_t start, end; };
  // Positions count UTF-16 code units from 1, and an empty match ends one before its start. A
  // quantifier inside the pattern tries its shortest run first, so a.*c on abcbc ends at the first
  // c. A quantified last token takes its longest run, so a[0-9]* on xa123y ends at 5.
  const Case cases[] = {
      {u"\\#41b", false, u"Ab", true, 1, 2},
      {u"AB", true, u"xaby", true, 2, 3},
      {u"AB", true, u"xABy", true, 2, 3},
      {u"\\#41", true, u"xa", true, 2, 2},  // the escaped character is folded too
      {u"b.d", false, u"abcde", true, 2, 4},
      {u"^b", false, u"abc", false, 0, 0},
      {u"c$", false, u"abc", true, 3, 3},
      {u"a[0-9]*", false, u"xa123y", true, 2, 5},
      {u"a[0-9]*", false, u"xa", true, 2, 2},
      {u"a.*c", false, u"abcbc", true, 1, 3},
      {u"x*", false, u"", true, 1, 0},
      {u"a+", false, u"baaab", true, 2, 4},
      {u"(ab)+", false, u"xababa", true, 2, 5},
      {u"(ab)?c", false, u"abxabc", true, 4, 6},
      {u"ab?", false, u"xa", true, 2, 2},
      {u"ab?", false, u"xab", true, 2, 3},
      {u"[^a-c]", false, u"abcd", true, 4, 4},
      {u"\\*", false, u"a*b", true, 2, 2},
      {u"[A-C]+", true, u"xBcA", true, 2, 4},
      {u"a$", false, u"", false, 0, 0},
      // Empty matches behind the last character, and in an empty text.
      {u"^$", false, u"", true, 1, 0},
      {u"^", false, u"", true, 1, 0},
      {u"^x*$", false, u"", true, 1, 0},
      {u"a?", false, u"", true, 1, 0},
      {u"x?$", false, u"abc", true, 4, 3},
      {u"b*$", false, u"abc", true, 4, 3},
      {u"c?$", false, u"ab", true, 3, 2},
      {u"^$", false, u"x", false, 0, 0},
      {u"^", false, u"abc", true, 1, 0},     // an empty match ends before it starts
      {u"()", false, u"abc", true, 1, 0},
      {u"a*", false, u"bbb", true, 1, 0},    // one "*" token: the run from the start
      {u"a*", false, u"aab", true, 1, 2},
      {u".*", false, u"abc", true, 1, 3},
      {u"", false, u"abc", false, 0, 0},     // the empty pattern matches nothing
      {u"b.*$", false, u"abcd", true, 2, 4},
      {u"[ab]*c", false, u"xxabac", true, 3, 6},
      // Characters above 255: equal only to themselves, never set members.
      {u"\u0142", false, u"a\u0142", true, 2, 2},
      {u"B", false, u"\u0142", false, 0, 0},
      {u"[B]", false, u"\u0142", false, 0, 0},
      {u"[^B]", false, u"\u0142", false, 0, 0},
      {u".", false, u"\u0142", true, 1, 1},
      {u"\u0141", true, u"\u0142", false, 0, 0},  // no folding beyond ASCII
      {u"[a-c]+", false, u"\u0161\u0162\u0263xyzxyzxyzxyzxyzxyzbca\u0161", true, 22, 24},
      {u"[^a-c]", false, u"abcabcabcabcabcabcabc\u0161d", true, 23, 23},
      // A surrogate pair (U+1F600) is one character for "." and never a set member.
      {u"^.x$", false, u"\U0001F600x", true, 1, 3},
      {u".", false, u"\U0001F600", true, 1, 2},
      {u"a.b", false, u"a\U0001F600b", true, 1, 4},
      {u"a.?b", false, u"a\U0001F600b", true, 1, 4},
      {u"a.+b", false, u"a\U0001F600\U0001F600b", true, 1, 6},
      {u"^..$", false, u"\U0001F600", false, 0, 0},
      {u"[^a]", false, u"\U0001F600", false, 0, 0},
      {u"\xDE00", false, u"\U0001F600", false, 0, 0},  // no match starts inside a pair
      {u".", false, u"\xD83D", true, 1, 1},             // a lone surrogate is one character
      // A quantifier after a pair takes the whole character, never its second half.
      {u"\U0001F600?", false, u"\U0001F601", true, 1, 0},
      {u"x\U0001F600?", false, u"x\U0001F601", true, 1, 1},
      {u"x\U0001F600*y", false, u"x\U0001F600\U0001F600y", true, 1, 6},
      {u"x\U0001F600+", false, u"x\xD83D", false, 0, 0},
      {u"\U0001F600+", false, u"a\U0001F600\U0001F600", true, 2, 5},
  };
  for (const Case& c : cases) {
    QuietGrep g(c.pattern, c.ignore_case);
    ASSERT_EQ(g.LastError(), 0) << ToUtf8(c.pattern);
    const GrepOutcome r = Outcome(g, c.text);
    EXPECT_EQ(r.found, c.found) << ToUtf8(c.pattern) << " / " << ToUtf8(c.text);
    EXPECT_EQ(r.start, c.start) << ToUtf8(c.pattern) << " / " << ToUtf8(c.text);
    if (c.found) {
      EXPECT_EQ(r.end, c.end) << ToUtf8(c.pattern) << " / " << ToUtf8(c.text);
    }
  }
}

// A pair at the end of a literal run of 255 code units starts the next token whole, so a
// quantifier after it still takes the whole character.
TEST(Grep, PairAtTheEndOfAFullLiteralRun) {
  // 254 code units plus the two-unit U+1F600 would exceed a 255-unit run, so the pair opens the
  // next token with ? applied to the whole pair. The other emoji matches 1..254, and the same one
  // extends the match to 256.
  const String run(254, u'a');
  QuietGrep g(run + u"\U0001F600?", false);
  ASSERT_EQ(g.LastError(), 0);
  GrepOutcome r = Outcome(g, run + u"\U0001F601");
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.end, 254);
  r = Outcome(g, run + u"\U0001F600");
  EXPECT_EQ(r.end, 256);
}

TEST(Grep, SearchStartPos) {
  struct Case { String pattern; String text; int32_t from; bool found; int32_t start, end; };
  // Starts below 1 act as 1, and a start beyond the text length plus one finds nothing. The
  // exception is an empty text, which still gives its empty match at 1. ^ matches only when the
  // search starts at 1.
  const Case cases[] = {
      {u"a", u"aXa", 2, true, 3, 3},      {u"a", u"aXa", 4, false, 0, 0},
      {u"^a", u"aXa", 2, false, 0, 0},    {u"^a", u"aXa", 1, true, 1, 1},
      {u"a", u"aXa", 0, true, 1, 1},      {u"a", u"aXa", -7, true, 1, 1},
      {u".*", u"abc", 2, true, 2, 3},     {u".*", u"abc", 4, true, 4, 3},
      {u".*", u"abc", 5, false, 0, 0},
      {u"x*", u"", 5, true, 1, 0},        {u"c$", u"abc", 3, true, 3, 3},
      {u"x*", u"ab", 3, true, 3, 2},      {u"x*", u"ab", 4, false, 0, 0},
      // A start inside a surrogate pair moves to the next whole character (found by fuzzing:
      // the one-token "x*" pattern started its empty match between the two halves).
      {u"x*", u"a\U0001F600b", 3, true, 4, 3}, {u".", u"a\U0001F600b", 3, true, 4, 4},
      {u"b?$", u"ab", 3, true, 3, 2},      {u"^", u"ab", 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    QuietGrep g(c.pattern);
    g.SetSearchStartPos(c.from);
    const GrepOutcome r = Outcome(g, c.text);
    EXPECT_EQ(r.found, c.found) << ToUtf8(c.pattern) << " from " << c.from;
    EXPECT_EQ(r.start, c.start) << ToUtf8(c.pattern) << " from " << c.from;
    if (c.found) {
      EXPECT_EQ(r.end, c.end) << ToUtf8(c.pattern) << " from " << c.from;
    }
  }
}

TEST(Grep, ValidFromRecordsWhereEachTokenMatched) {
  QuietGrep g(u"a.*c[0-9]+");
  const GrepOutcome r = Outcome(g, u"xabc12cd");
  ASSERT_TRUE(r.found);
  // a matched at 2, and .* from 3 covers b. c matched at 4, and [0-9]+ from 5 covers 12, so the
  // match ends at 6.
  EXPECT_EQ(r.valid_from, (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(r.end, 6);
}

TEST(Grep, GetRegExpTokenClampsTheIndex) {
  QuietGrep g(u"a.b");
  ASSERT_EQ(g.NrOfRegExpTokens(), 3);
  // Indices above the count give the last token, and 0 or negative ones the first.
  EXPECT_EQ(g.GetRegExpToken(99).Action, taNormal);
  EXPECT_EQ(g.GetRegExpToken(99).Params[1], u'b');
  EXPECT_EQ(g.GetRegExpToken(2).Action, taAnyByte);
  EXPECT_EQ(g.GetRegExpToken(0).Params[1], u'a');
  EXPECT_EQ(g.GetRegExpToken(-5).Params[1], u'a');
  g.SetRegExp(u"");
  // With no tokens, any index yields a reset token: taNormal with NumChars 0.
  EXPECT_EQ(g.GetRegExpToken(3).Action, taNormal);  // token 1, reset
  EXPECT_EQ(g.GetRegExpToken(3).NumChars, 0);
}

TEST(Grep, TokenListing) {
  struct Case { String pattern; std::string listing; };
  // Each line right-aligns the action name in nine characters, then writes ": " and the operand.
  // Quantified tokens tag the operand as (string), (set) or (anychar), and sets list their members
  // in code order. The last line is the error text or no errors.
  const Case cases[] = {
      {u"^ab.[d-b]x*(yz)+.?$",
       "    taBol: \r\n taNormal: ab\r\ntaAnyByte: \r\n    taSet: bcd\r\n  taMult0: (string) x\r\n"
       "  taMult1: (string) yz\r\n   taOpti: (anychar) \r\n    taEol: \r\nno errors\r\n"},
      {u"[ba]+c", "  taMult1: (set) ab\r\n taNormal: c\r\nno errors\r\n"},
      {u"a]", " taNormal: a\r\nmismatch of set brackets\r\n"},
      {u"", "no errors\r\n"},
      // Codes 0..255 are written as the byte of that code.
      {u"[\\#E9\\#80\\#09]\u00E9\u20AC", "    taSet: \x09\x80\xE9\r\n taNormal: \xE9\x80\r\nno errors\r\n"},
  };
  for (const Case& c : cases) {
    QuietGrep g(c.pattern);
    EXPECT_EQ(Listing(g), c.listing) << ToUtf8(c.pattern);
  }
}

TEST(Grep, PrintRegExpWritesAFileAndReportsFileErrors) {
  test_support::ScratchDir dir;
  QuietGrep g(u"a+b");
  // Writes the same listing as the stream form, replacing any existing file.
  g.PrintRegExp(dir.U("tokens.txt"));
  EXPECT_EQ(dir.Get("tokens.txt"), "  taMult1: (string) a\r\n taNormal: b\r\nno errors\r\n");
  g.SetRegExp(u"c");
  g.PrintRegExp(dir.U("tokens.txt"));  // overwritten
  EXPECT_EQ(dir.Get("tokens.txt"), " taNormal: c\r\nno errors\r\n");
  // A path in a directory that does not exist raises EInOutError, unlike pattern errors, which
  // only appear in the listing.
  EXPECT_THROW(g.PrintRegExp(dir.U("missing/tokens.txt")), EInOutError);
}

// Inputs that would take exponential time, or quadratic time per start position, without
// remembering failed attempts; each must finish at once.
TEST(Grep, AdversarialInputsStayFast) {
  struct Case { String pattern; String text; bool found; int32_t start, end; };
  const String a10k = Repeat(u"a", 10000);
  const Case cases[] = {
      {u".*.*.*.*x", a10k, false, 0, 0},
      {u".*.*.*.*a", a10k, true, 1, 1},
      {u"a*a*a*a*a*a*a*b", a10k, false, 0, 0},
      {u"[ab]*[ab]*[ab]*c", Repeat(u"ab", 5000), false, 0, 0},
      {u"(ab)*(ab)*(ab)*c", Repeat(u"ab", 5000), false, 0, 0},
      {u"(aa)*(aa)*a$", Repeat(u"a", 9999), true, 1, 9999},
      {Repeat(u"a?", 30) + Repeat(u"a", 30), Repeat(u"a", 30), true, 1, 30},
      {Repeat(u"a?", 30) + Repeat(u"a", 30), Repeat(u"a", 29), false, 0, 0},
      {u".+.+.+.+.+.+$", a10k, true, 1, 10000},
  };
  // A single component serves every case, so anything remembered from an earlier pattern or text
  // must not change a later result.
  QuietGrep g;
  for (const Case& c : cases) {
    g.SetRegExp(c.pattern);
    ASSERT_EQ(g.LastError(), 0) << ToUtf8(c.pattern);
    const GrepOutcome r = Outcome(g, c.text);
    EXPECT_EQ(r.found, c.found) << ToUtf8(c.pattern);
    EXPECT_EQ(r.start, c.start) << ToUtf8(c.pattern);
    if (c.found) {
      EXPECT_EQ(r.end, c.end) << ToUtf8(c.pattern);
    }
  }
}

// The matcher against a plain model of the rules on random small patterns (groups, sets,
// escapes, IgnoreCase, start positions) and texts; one component serves every case, so
// whatever it remembers from one text must not leak into the next.
TEST(Grep, AgreesWithThePlainModelOfTheRules) {
  // Uppercase A and \#61 test case folding under IgnoreCase, and U+0161 tests characters above 255
  // that are never set members.
  const std::u16string_view atoms[] = {u"a", u"b", u"ab", u"A", u".", u"[ab]", u"[^a]", u"[a-b]",
                                       u"(ab)", u"(a)", u"(ba)", u"\\#61", u"\\.", u"\u0161"};
  const std::u16string_view quantifiers[] = {u"", u"", u"*", u"+", u"?"};
  // a and b appear twice so most texts contain matches, while the characters above 255 still turn
  // up.
  const Char letters[] = {u'a', u'b', u'a', u'b', u'A', u'.', u'\u0161', u'\u0162'};
  std::mt19937 rng(20240611);
  QuietGrep g;
  for (int i = 0; i < 3000; ++i) {
    String pattern = rng() % 5 == 0 ? u"^" : u"";
    for (int n = 1 + int(rng() % 5); n > 0; --n) {
      pattern += atoms[rng() % std::size(atoms)];
      pattern += quantifiers[rng() % std::size(quantifiers)];
    }
    if (rng() % 5 == 0) pattern += u"$";
    g.SetIgnoreCase(rng() % 4 == 0);
    g.SetRegExp(pattern);
    // Patterns the compiler rejects are skipped, since the model reads only compiled tokens.
    if (g.LastError() != 0) continue;
    for (int t = 0; t < 4; ++t) {
      String text;
      for (int len = int(rng() % 13); len > 0; --len) text += letters[rng() % std::size(letters)];
      // Starts from 0 up to the length plus two include values below 1 and beyond the text plus
      // one.
      g.SetSearchStartPos(int32_t(rng() % (text.size() + 3)));
      // GrepReference reads the tokens, IgnoreCase and SearchStartPos from g, so it is built only
      // after all three are set.
      const GrepOutcome want = GrepReference(g).Run(text);
      EXPECT_EQ(Outcome(g, text), want) << ToUtf8(pattern) << " / " << ToUtf8(text) << " from "
                                        << g.SearchStartPos();
    }
  }
}

}  // namespace
}  // namespace quor
