/*
 * Table-driven checks of the string helpers: trimming, padding, abbreviating, character classes,
 * set membership with named classes, counting, numbered and last-position search, CSV delimiter
 * detection, replacing and rewriting, hex escapes and recasing. Most tests pair an input with its
 * expected output. TextCase and RunTextCases let helpers of different shapes share one loop by
 * wrapping each in a one-argument function. Positions are 1-based, with 0 meaning not found.
 */
#include "quor/stringl/string_tools.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quor {
namespace {

using TextFn = std::function<String(const String&)>;

// name labels the failure message; fn is the helper under test, bound to any extra arguments it
// needs.
struct TextCase {
  const char* name;
  TextFn fn;
  String in, want;
};

// Prints the input as UTF-8 so that a failing case shows which text broke.
void RunTextCases(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.fn(c.in), c.want) << c.name << "(\"" << ToUtf8(c.in) << "\")";
  }
}

TEST(StringTools, TrimmingBlankOnlyAndEmptyTexts) {
  const TextFn lt = StripLTBlanks, lead = StripLeadingBlanks, trail = StripTrailingBlanks;
  const TextFn lead_x = [](const String& s) { return StripLeadingChars(u'x', s); };
  const TextFn trail_x = [](const String& s) { return StripTrailingChars(u'x', s); };
  // Blank means only the space character. StripLTBlanks removes every blank from both ends, while
  // StripLeadingBlanks and StripTrailingBlanks leave one blank of an all-blank text. Likewise
  // StripTrailingChars keeps one 'x' of "xxx", but StripLeadingChars keeps none.
  RunTextCases({
      {"StripLTBlanks", lt, u"   ", u""},
      {"StripLTBlanks", lt, u"  a b  ", u"a b"},
      {"StripLTBlanks", lt, u"\ta\t", u"\ta\t"},  // tabs are not blanks
      {"StripLTBlanks", lt, u"", u""},
      {"StripLeadingBlanks", lead, u"   ", u" "},
      {"StripLeadingBlanks", lead, u"  a ", u"a "},
      {"StripLeadingBlanks", lead, u"", u""},
      {"StripTrailingBlanks", trail, u"   ", u" "},
      {"StripTrailingBlanks", trail, u" a  ", u" a"},
      {"StripTrailingBlanks", trail, u"", u""},
      {"StripLeadingChars", lead_x, u"xxx", u""},
      {"StripLeadingChars", lead_x, u"xxaxx", u"axx"},
      {"StripTrailingChars", trail_x, u"xxx", u"x"},
      {"StripTrailingChars", trail_x, u"xaxx", u"xa"},
      {"StripTrailingChars", trail_x, u"", u""},
  });
}

TEST(StringTools, EnsuringAbbreviatingReversing) {
  const TextFn slash = EnsureTrailingBkSlash;
  const TextFn semi = [](const String& s) { return EnsureTrailingChar(u';', s); };
  const TextFn lead = [](const String& s) { return EnsureLeadingChar(u'/', s); };
  const TextFn abbrev5 = [](const String& s) { return AbbrevString(s, 5); };
  const TextFn abbrev1 = [](const String& s) { return AbbrevString(s, 1); };
  const TextFn rev = ReverseString;
  // AbbrevString keeps the limit minus two characters and appends "..", so "abcdefgh" at 5 gives
  // "abc..". A text no longer than the limit comes back whole, and at limit 1 the result is ".."
  // alone. The Ensure helpers return an empty text unchanged.
  RunTextCases({
      {"EnsureTrailingBkSlash", slash, u"c:\\dir", u"c:\\dir\\"},
      {"EnsureTrailingBkSlash", slash, u"c:\\dir\\", u"c:\\dir\\"},
      {"EnsureTrailingBkSlash", slash, u"", u""},
      {"EnsureTrailingChar", semi, u"a", u"a;"},
      {"EnsureTrailingChar", semi, u"", u""},
      {"EnsureLeadingChar", lead, u"usr", u"/usr"},
      {"EnsureLeadingChar", lead, u"/usr", u"/usr"},
      {"EnsureLeadingChar", lead, u"", u""},
      {"AbbrevString", abbrev5, u"abcdefgh", u"abc.."},
      {"AbbrevString", abbrev5, u"abcde", u"abcde"},
      {"AbbrevString", abbrev1, u"abc", u".."},
      {"ReverseString", rev, u"abc", u"cba"},
      {"ReverseString", rev, u"", u""},
      {"ReverseString", rev, u"a\U0001F600b", u"b\U0001F600a"},  // the pair stays valid UTF-16
  });
}

TEST(StringTools, CharacterClassesAndWholeTextTests) {
  // The character classes cover only the ASCII ranges, so an Arabic-Indic digit and an accented
  // letter fail. IsAllHex and IsAllDec accept the empty text, but TestAllChar rejects it.
  EXPECT_TRUE(IsDigit(u'7'));
  EXPECT_FALSE(IsDigit(u'\u0663'));  // ARABIC-INDIC THREE: only 0-9 count
  EXPECT_TRUE(IsLetter(u'Z') && IsLetter(u'a'));
  EXPECT_FALSE(IsLetter(u'\u00E9'));
  EXPECT_TRUE(IsDigitLetter(u'0') && !IsDigitLetter(u'_'));
  EXPECT_TRUE(IsHexChar(u'f') && IsHexChar(u'F') && !IsHexChar(u'g'));
  for (Char c : std::u16string_view(u"\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF")) {
    EXPECT_TRUE(IsUmlaut(c)) << int(c);
  }
  EXPECT_FALSE(IsUmlaut(u'u'));
  EXPECT_TRUE(IsAllHex(u"") && IsAllHex(u"09afAF"));
  EXPECT_FALSE(IsAllHex(u"0x1"));
  EXPECT_TRUE(IsAllDec(u"") && IsAllDec(u"0123"));
  EXPECT_FALSE(IsAllDec(u"12a"));
  EXPECT_TRUE(TestAllChar(u"---", u'-'));
  EXPECT_FALSE(TestAllChar(u"", u'-'));
  EXPECT_FALSE(TestAllChar(u"--+", u'-'));
  EXPECT_TRUE(EqualAnsiStrings(u"\u00C9t\u00E9", u"\u00E9T\u00C9"));  // locale folding
  EXPECT_FALSE(EqualAnsiStrings(u"abc", u"abd"));
}

TEST(StringTools, StringContainsWithSetWordsAndWideCharacters) {
  struct Case {
    String text, set;
    bool contains, other_than;
  };
  // A set entry starting with "//" names a class: dig for digits, lc and uc for lower and upper
  // case, 31dwn for codes 0 to 31 and 128up for 128 to 255; any other character stands for itself.
  // An empty text contains nothing and nothing other. With an empty set, every character counts as
  // other.
  const Case cases[] = {
      {u"abc", u"//dig", false, true},
      {u"123", u"//dig", true, false},
      {u"a1", u"//lc//dig", true, false},
      {u"aB", u"//lc", true, true},
      {u"AB", u"//uc", true, false},
      {u"\t\r\n", u"//31dwn", true, false},
      {u"\u00E9\u00FF\u0080", u"//128up", true, false},
      {u"/dig", u"//dig", false, true},      // the word stands for digits only
      {u"/5", u"///dig", true, false},         // "/" then the word
      {u"x", u"", false, true},
      {u"", u"abc", false, false},
      // Characters above 255: never in the set, and ignored when given in it.
      {u"\u20AC", u"\u20AC", false, true},
      {u"\u0100", u"//128up", false, true},
      {u"a\u20AC", u"a", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringContains(c.text, c.set), c.contains) << ToUtf8(c.text) << " / " << ToUtf8(c.set);
    EXPECT_EQ(StringContainsOtherThan(c.text, c.set), c.other_than)
        << ToUtf8(c.text) << " / " << ToUtf8(c.set);
  }
}

TEST(StringTools, IsAbbreviation) {
  struct Case {
    String text;
    bool want;
  };
  // A single capital, two trailing digits or any lowercase letter make the text fail.
  const Case cases[] = {
      {u"ABC", true},   {u"XY-ABCD", true}, {u"XYZ-Team", false}, {u"A", false},
      {u"", false},     {u"AB1", true},     {u"AB12", false},     {u"ABCdef", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbbreviation(c.text), c.want) << ToUtf8(c.text);
}

TEST(StringTools, CountingCharactersSubstringsAndControls) {
  // A true flag means exact case, so 'a' counts once in "aAbA"; with false all three a's count.
  EXPECT_EQ(CountCharInString(u'a', u"aAbA", true), 1);
  EXPECT_EQ(CountCharInString(u'a', u"aAbA", false), 3);
  EXPECT_EQ(CountCharInString(u'\u00E9', u"\u00E9\u00C9", false), 1);  // ASCII folding only
  EXPECT_EQ(CountStringInString(u"aa", u"aaaa", true), 2);             // non-overlapping
  EXPECT_EQ(CountStringInString(u"aa", u"aaa", true), 1);
  EXPECT_EQ(CountStringInString(u"Ab", u"abABaB", false), 3);
  EXPECT_EQ(CountStringInString(u"Ab", u"abABaB", true), 0);
  // An empty substring counts as zero occurrences.
  EXPECT_EQ(CountStringInString(u"", u"abc", true), 0);
  // Codes below 32 count, so tab, CR, LF and 0x1F make 4; the blank does not.
  EXPECT_EQ(CountControlChars(u"a\tb\r\n\x1F "), 4);
}

TEST(StringTools, CountWordsRunRule) {
  struct Case {
    String text;
    int want;
  };
  // A word is a run of two or more characters followed by a separator from WordSeps. A run at the
  // end of the text with no separator behind it is not counted.
  const Case cases[] = {
      {u"one two three", 2},   // the final run has no separator behind it
      {u"one two three.", 3},
      {u"a bb ccc.", 2},       // one-character runs never count
      {u"", 0},
      {u"word", 0},
      {u"x,,yy;zz.", 2},
      {u"a\tb.", 1},            // a tab is no separator: "a\tb" is one run
      {u"\u00E9t\u00E9 \u20AC\u20AC ", 2},  // characters above 255 are never separators
  };
  for (const Case& c : cases) EXPECT_EQ(CountWords(c.text), c.want) << ToUtf8(c.text);
}

TEST(StringTools, WordSepsIsWritable) {
  // WordSeps is a shared, writable set, so the test saves it and restores it at the end for the
  // tests that follow.
  const std::bitset<256> saved = WordSeps;
  EXPECT_TRUE(WordSeps[0] && WordSeps['\n'] && WordSeps['\r'] && WordSeps[' '] && WordSeps['"'] &&
              WordSeps['\\'] && WordSeps['}']);
  // By default '_' is not a separator, so "ab_cd_" is one unfinished run until '_' is added.
  EXPECT_EQ(WordSeps.count(), 26u);
  EXPECT_EQ(CountWords(u"ab_cd_"), 0);
  WordSeps.set('_');
  EXPECT_EQ(CountWords(u"ab_cd_"), 2);
  WordSeps = saved;
}

TEST(StringTools, NumberedPosForwardAndBackward) {
  struct Case {
    String sub, text;
    int start, n;
    bool ignore_case;
    int fwd, bwd;
  };
  // Forward search takes the n-th non-overlapping match starting at or after start. Backward
  // search takes the n-th match ending at or before start. For "a" in "banana" from 3, the forward
  // matches are at 4 and 6, so n=2 gives 6; backward only the match at 2 qualifies, so n=1 gives 2
  // and n=3 gives 0.
  const Case cases[] = {
      {u"a", u"banana", 3, 2, false, 6, 0},
      {u"a", u"banana", 3, 3, false, 0, 0},
      {u"a", u"banana", 3, 1, false, 4, 2},
      {u"bc", u"abcabc", 6, 1, false, 0, 5},
      {u"bc", u"abcabc", 6, 2, false, 0, 2},
      {u"bc", u"abcabc", 5, 1, false, 5, 2},
      {u"bc", u"abcabc", 1, 2, false, 5, 0},
      {u"bc", u"abcabc", 99, 1, false, 0, 5},   // start clamped to the length backwards
      {u"bc", u"abcabc", -5, 1, false, 2, 0},   // below 1 counts as 1
      {u"BC", u"abcabc", 1, 1, true, 2, 0},
      {u"BC", u"abcabc", 6, 1, false, 0, 0},
      {u"aa", u"aaaa", 1, 2, false, 3, 0},      // matches do not overlap
      {u"aa", u"aaaa", 4, 2, false, 0, 1},
      {u"a", u"banana", 1, 0, false, 0, 0},     // n <= 0
      {u"", u"banana", 1, 1, false, 0, 0},
      {u"a", u"", 1, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberedPos(c.sub, c.text, c.start, c.n, c.ignore_case), c.fwd)
        << ToUtf8(c.sub) << " in " << ToUtf8(c.text) << " from " << c.start << " n=" << c.n;
    EXPECT_EQ(NumberedPosBw(c.sub, c.text, c.start, c.n, c.ignore_case), c.bwd)
        << ToUtf8(c.sub) << " in " << ToUtf8(c.text) << " back from " << c.start << " n=" << c.n;
  }
}

TEST(StringTools, PosLastStringIxAndFirstPositions) {
  // PosLast reports the start of the last match, with 0 for no match or an empty pattern.
  EXPECT_EQ(PosLast(u".", u"a.b.c"), 4);
  EXPECT_EQ(PosLast(u"x", u"abc"), 0);
  EXPECT_EQ(PosLast(u"bc", u"abcabc"), 5);
  EXPECT_EQ(PosLast(u"aa", u"aaa"), 1);  // resumes behind each match
  EXPECT_EQ(PosLast(u"", u"abc"), 0);

  const TStrArray names = {u"red", u"Green", u"blue", u"green"};
  // Without a flag, StringIx matches exact case, like passing true. With false it takes the first
  // case-insensitive match, so "GREEN" finds "Green" at 2.
  EXPECT_EQ(StringIx(u"green", names), 4);
  EXPECT_EQ(StringIx(u"green", true, names), 4);
  EXPECT_EQ(StringIx(u"GREEN", false, names), 2);
  EXPECT_EQ(StringIx(u"\u00C9", false, {u"\u00E9", u"\u00C9"}), 2);  // ASCII folding only
  EXPECT_EQ(StringIx(u"pink", names), 0);
  EXPECT_EQ(StringIx(u"a", {}), 0);
  EXPECT_EQ(StringIx(u"b", {u"a", u"b"}), 2);

  // A tab counts as non-blank, so the first non-blank is at 3.
  EXPECT_EQ(FindFirstNonBlank(u"  \tx"), 3);
  EXPECT_EQ(FindFirstNonBlank(u"   "), 0);
  EXPECT_EQ(FindFirstNonBlank(u""), 0);
  EXPECT_EQ(FindFirstDigit(u"ab7c9"), 3);
  EXPECT_EQ(FindFirstDigit(u"abc"), 0);
}

TEST(StringTools, DetectCSVDelimiter) {
  struct Case {
    String text;
    TCSVDelimiters want;
  };
  // Each candidate delimiter is counted and the most frequent wins; "a;b;c,d" has two semicolons
  // to one comma. A text with none of the candidates gives csvUnknown.
  const Case cases[] = {
      {u"abc", csvUnknown},
      {u"", csvUnknown},
      {u"a;b;c,d", csvSemicolon},
      {u"a,b,c;d", csvComma},
      {u"a\tb\tc d", csvTab},
      {u"12:30 13:45 x", csvBlank},  // tie of 2 and 2: the lower value wins
      {u"a;b,c", csvSemicolon},
      {u"a b;c,d:e\tf", csvBlank},
      {u"1:2:3", csvColon},
      {String(u"a\0\0b;", 5), csvUnknown},  // code 0 counts for csvUnknown
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCSVDelimiter(c.text), c.want) << ToUtf8(c.text);
}

TEST(StringTools, ReplaceStringInStringNeverRescansInsertedText) {
  struct Case {
    String text, old_str, new_str;
    bool ignore_case;
    String want;
  };
  // Each match is replaced once and scanning resumes behind the inserted text. So "aaa" with a→aa
  // doubles to six characters, and "aaaa" with aa→a halves to "aa". An empty old string leaves the
  // text alone.
  const Case cases[] = {
      {u"aaa", u"a", u"aa", false, u"aaaaaa"},
      {u"abab", u"ab", u"b", false, u"bb"},
      {u"xAbyab", u"ab", u"-", true, u"x-y-"},
      {u"xAbyab", u"ab", u"-", false, u"xAby-"},
      {u"aaaa", u"aa", u"a", false, u"aa"},
      {u"abc", u"", u"x", false, u"abc"},
      {u"abc", u"abc", u"", false, u""},
      {u"", u"a", u"b", false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceStringInString(c.text, c.old_str, c.new_str, c.ignore_case), c.want)
        << ToUtf8(c.text) << " " << ToUtf8(c.old_str) << "->" << ToUtf8(c.new_str);
  }
}

TEST(StringTools, CharacterRewriting) {
  const TextFn repl = [](const String& s) { return ReplaceCharInString(s, u'.', u','); };
  const TextFn remove = [](const String& s) { return RemoveCharInString(s, u'-'); };
  const TextFn multi = [](const String& s) { return RemoveMultiChars(s, u' '); };
  const TextFn ctrl_out = RemoveControlChars;
  const TextFn ctrl_sub = [](const String& s) { return ReplaceControlChars(s, u'?'); };
  const TextFn az09 = ReduceStringToAZ09, fn83 = ReduceStringToFN83CompliantChars;
  // RemoveMultiChars collapses each run of the character to one. The control-character helpers act
  // on codes below 32, so 0x7F stays. ReduceStringToAZ09 turns anything outside a-z, A-Z and 0-9
  // into '_'. The 8.3 reducer keeps the listed punctuation but maps blank, '+', ',', ';', '=',
  // '[', ']' and 'é' to '_'.
  RunTextCases({
      {"ReplaceCharInString", repl, u"1.5.2", u"1,5,2"},
      {"RemoveCharInString", remove, u"-a--b-", u"ab"},
      {"RemoveMultiChars", multi, u"  a   b c  ", u" a b c "},
      {"RemoveMultiChars", multi, u"", u""},
      {"RemoveControlChars", ctrl_out, u"a\tb\r\nc\x7F", u"abc\x7F"},
      {"ReplaceControlChars", ctrl_sub, u"a\tb\r\n", u"a?b??"},
      {"ReduceStringToAZ09", az09, u"a-Z 9\u00E9", u"a_Z_9_"},
      {"ReduceStringToFN83CompliantChars", fn83, u"a b!#$%&'()-.@^_`{}~+,;=[]\u00E9",
       u"a_b!#$%&'()-.@^_`{}~_______"},
  });
}

TEST(StringTools, ConvertToTabs) {
  struct Case {
    String text;
    bool colons, plus_minus;
    String want;
  };
  // Runs of two or more blanks become a tab first. The colon step turns the blank after ':' into a
  // tab. The plus-minus step applies only where a single blank precedes "+/-": it turns that blank
  // into a tab and drops one blank after the sign. A lone blank elsewhere stays.
  const Case cases[] = {
      {u"x  y: z +/- 2", true, true, u"x\ty:\tz\t+/-2"},
      {u"x  y: z +/- 2", false, false, u"x\ty: z +/- 2"},
      {u"x  y: z +/- 2", true, false, u"x\ty:\tz +/- 2"},
      {u"x  y: z +/- 2", false, true, u"x\ty: z\t+/-2"},
      {u"a:   b", true, false, u"a:\tb"},         // step 1 already made ":" + tab
      {u"a:b :  ", true, false, u"a:b :\t"},
      {u"a +/- b", false, true, u"a\t+/-b"},
      {u"a +/-   b", false, true, u"a\t+/-\tb"},  // the run became a tab first
      {u"a  +/- b", false, true, u"a\t+/- b"},     // the run became a tab first
      {u"one blank", true, true, u"one blank"},
      {u"", true, true, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertToTabs(c.text, c.colons, c.plus_minus), c.want)
        << ToUtf8(c.text) << " " << c.colons << c.plus_minus;
  }
}

TEST(StringTools, ProcessHexChars) {
  const TextFn fn = ProcessHexChars;
  // Only "\#" followed by two characters, and a doubled backslash, are escapes; "\#42" gives the
  // character with code 0x42, 'B'.
  RunTextCases({
      {"ProcessHexChars", fn, u"A\\#42C\\\\D", u"ABC\\D"},
      {"ProcessHexChars", fn, u"\\#4a\\#4A", u"JJ"},
      {"ProcessHexChars", fn, u"\\#4xy", u"\x04y"},     // value of the leading hex digits
      {"ProcessHexChars", fn, u"\\#x4", String(1, 0)},    // no leading hex digit: code 0
      {"ProcessHexChars", fn, u"\\\\#41", u"\\#41"},      // resumes behind the produced "\"
      {"ProcessHexChars", fn, u"a\\n\\", u"a\\n\\"},      // other and final "\" stay
      {"ProcessHexChars", fn, u"\\#4", u"\\#4"},          // too short: kept
      {"ProcessHexChars", fn, u"\\#ff", u"\u00FF"},
      {"ProcessHexChars", fn, u"", u""},
  });
}

TEST(StringTools, Recasing) {
  const TextFn diph = ExpandDiphthongs, cap = CapitalizeString, swap = ChangeCase;
  // ExpandDiphthongs writes a capital umlaut as "Ae" before a lowercase a-z letter and as "AE"
  // otherwise; 'ß' becomes "ss" and 'µ' becomes "u". CapitalizeString raises an a-z letter that
  // starts a word, breaks words at '-' and ''', and never lowers the rest. A word starting with a
  // digit or 'é' stays as it is.
  RunTextCases({
      {"ExpandDiphthongs", diph, u"M\u00FCller", u"Mueller"},
      {"ExpandDiphthongs", diph, u"\u00C4rger \u00D6L \u00DC", u"Aerger OEL UE"},
      {"ExpandDiphthongs", diph, u"Stra\u00DFe \u00E4\u00F6 5\u00B5m", u"Strasse aeoe 5um"},
      {"ExpandDiphthongs", diph, u"\u00C4\u00E4", u"AEae"},  // "E" before a non a-z letter
      {"CapitalizeString", cap, u"hello wORLD 3d", u"Hello WORLD 3d"},
      {"CapitalizeString", cap, u"x-ray, o'neil", u"X-Ray, O'Neil"},
      {"CapitalizeString", cap, u"\u00E9t\u00E9 a\u00E9b", u"\u00E9t\u00E9 A\u00E9b"},
      {"ChangeCase", swap, u"aB\u00E9\u00C9 1\u00DF", u"Ab\u00C9\u00E9 1\u00DF"},
  });
}

}  // namespace
}  // namespace quor
