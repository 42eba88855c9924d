// The string toolbox: trimming, padding and ensuring; character classes and whole-text tests;
// counting and searching; replacing and removing; re-casing; the word separators `WordSeps`.
//
//   StripLTBlanks(u"  a b  ")                       // u"a b"
//   NumberedPos(u"a", u"banana", 3, 2, false)        // 6 (1-based; 0 means not found)
//   PosLast(u".", u"a.b.c")                          // 4
//   ReplaceStringInString(u"aaa", u"a", u"aa", false) // u"aaaaaa"
//   StringContains(u"x7", u"//dig")                  // true
//   DetectCSVDelimiter(u"a;b;c,d")                   // csvSemicolon
//
// Positions are 1-based and 0 means "not found". A blank is the space character (code 32)
// only; a control character has a code below 32. Case-insensitive operations fold only A-Z/a-z
// unless a comment says "locale folding" (the full simple case mapping of AnsiUpperCase).
// Every function here is reentrant and linear in the length of its input; none throws except
// for exhausted memory.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "quor/host/strings.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// The word separators of CountWords and ExtractWordFromString, bit n for character code n;
// writable, read on every call. Initially code 0, LF, CR, blank and
// " # % ' ( ) * + , - . / : ; < = > [ \ ] { }. A character above 255 is never a separator,
// whatever the set holds. Not synchronised: change it before other threads use it.
extern std::bitset<256> WordSeps;

// ---- Trimming, padding and ensuring.

// Leading and trailing blanks removed; a text of blanks only gives "".
String StripLTBlanks(const String& s);
// Leading blanks removed; a text of blanks only keeps one blank.
String StripLeadingBlanks(const String& s);
// Trailing blanks removed; a text of blanks only keeps one blank.
String StripTrailingBlanks(const String& s);
// All leading copies of `c` removed (a text made only of `c` gives "").
String StripLeadingChars(Char c, const String& s);
// Trailing copies of `c` removed, but the first character is always kept ("xxx" gives "x").
String StripTrailingChars(Char c, const String& s);
// "\" appended unless the text is empty or already ends with it.
String EnsureTrailingBkSlash(const String& s);
// `c` appended unless the text is empty or already ends with it.
String EnsureTrailingChar(Char c, const String& s);
// `c` put in front unless the text is empty or already starts with it.
String EnsureLeadingChar(Char c, const String& s);
// The text when it has at most `n` characters, else its first n - 2 characters and ".."
// ("abcdefgh", 5 gives "abc.."); for n below 2 that is just "..".
String AbbrevString(const String& s, int n);
// The characters in reverse order; a surrogate pair stays one character, in its order.
String ReverseString(const String& s);

// ---- Character classes and whole-text tests.

constexpr bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsLetter(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
constexpr bool IsDigitLetter(Char c) { return IsDigit(c) || IsLetter(c); }
constexpr bool IsHexChar(Char c) {
  return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
// One of ä ö ü Ä Ö Ü ß.
constexpr bool IsUmlaut(Char c) {
  return c == u'\u00E4' || c == u'\u00F6' || c == u'\u00FC' || c == u'\u00C4' || c == u'\u00D6' ||
         c == u'\u00DC' || c == u'\u00DF';
}
// Every character is a hex digit (true for "").
bool IsAllHex(const String& s);
// Every character is a decimal digit (true for "").
bool IsAllDec(const String& s);
// The text is not empty and every character equals `c`.
bool TestAllChar(const String& s, Char c);
// Some character of `s` is in `set`. The set is a list of characters in which the words
// "//dig" (0-9), "//lc" (a-z), "//uc" (A-Z), "//31dwn" (codes 0-31) and "//128up" (codes
// 128-255) stand for their ranges. Only codes 0-255 can be members: characters above 255 in
// the set are ignored and such a character in `s` is never in the set.
bool StringContains(const String& s, const String& set);
// Some character of `s` is not in `set` (set as for StringContains; so a character above 255
// in `s` always counts as not in it).
bool StringContainsOtherThan(const String& s, const String& set);
// The longest run of capitals A-Z is at least 2 and longer than the number of lower-case
// letters a-z and digits in the text ("XY-ABCD" is, "XYZ-Team" is not).
bool IsAbbreviation(const String& s);
// Equal under locale folding.
bool EqualAnsiStrings(const String& a, const String& b);

// ---- Counting and searching.

// Occurrences of `c`; when not case-sensitive, both sides are ASCII upper-cased.
int CountCharInString(Char c, const String& s, bool CaseSensitive);
// Non-overlapping occurrences of `sub`, left to right, ASCII folding when not case-sensitive;
// 0 for an empty `sub`.
int CountStringInString(const String& sub, const String& s, bool CaseSensitive);
// Characters with a code below 32.
int CountControlChars(const String& s);
// Runs of two or more non-separators (WordSeps) that a separator ends: a run at the very end
// of the text and one-character runs do not count ("one two three" gives 2, "a bb ccc." 2).
int CountWords(const String& s);
// The position of the n-th non-overlapping occurrence of `sub` at or after `start` (below 1
// counts as 1); 0 when there are fewer, when n <= 0 or `sub` is empty. ASCII folding when
// IgnoreCase. NumberedPos("a", "banana", 3, 2, false) gives 6.
int NumberedPos(const String& sub, const String& s, int start, int n, bool IgnoreCase);
// The first position of the n-th non-overlapping occurrence counted backwards among those
// ending at or before `start` (clamped to 1..length); 0 when there are fewer. "bc" in
// "abcabc" from 6 gives 5 for n = 1 and 2 for n = 2.
int NumberedPosBw(const String& sub, const String& s, int start, int n, bool IgnoreCase);
// The position of the last occurrence found scanning from the left and resuming behind each
// match ("aa" in "aaa" gives 1); 0 when absent or `sub` is empty.
int PosLast(const String& sub, const String& s);
// The 1-based index of the first element equal to `s`, 0 when none.
int StringIx(const String& s, std::span<const String> arr);
int StringIx(const String& s, std::initializer_list<String> arr);
// As above; when not case-sensitive the comparison folds ASCII case.
int StringIx(const String& s, bool CaseSensitive, std::span<const String> arr);
int StringIx(const String& s, bool CaseSensitive, std::initializer_list<String> arr);
// The position of the first non-blank character, 0 when none.
int FindFirstNonBlank(const String& s);
// The position of the first digit 0-9, 0 when none.
int FindFirstDigit(const String& s);
// The delimiter whose character (CSVDELIMITERS) occurs most often, case-sensitively; ties go
// to the lower value and a text without any of them gives csvUnknown.
TCSVDelimiters DetectCSVDelimiter(const String& s);

// ---- Replacing and removing.

// Every `OldChar` replaced by `NewChar`.
String ReplaceCharInString(const String& s, Char OldChar, Char NewChar);
// Every non-overlapping occurrence of `OldStr`, left to right, replaced by `NewStr`; inserted
// text is never searched again. An empty `OldStr` replaces nothing. ASCII folding when
// IgnoreCase.
String ReplaceStringInString(const String& s, const String& OldStr, const String& NewStr,
                             bool IgnoreCase);
// Every copy of `c` removed.
String RemoveCharInString(const String& s, Char c);
// Every run of `c` shortened to one copy.
String RemoveMultiChars(const String& s, Char c);
// Control characters removed.
String RemoveControlChars(const String& s);
// Each control character replaced by `c`.
String ReplaceControlChars(const String& s, Char c);
// Every character other than 0-9, A-Z, a-z replaced by "_".
String ReduceStringToAZ09(const String& s);
// Every character other than 0-9, A-Z, a-z and ! # $ % & ' ( ) - . @ ^ _ ` { } ~ replaced by
// "_" (blank and codes above 127 included).
String ReduceStringToFN83CompliantChars(const String& s);
// In this order: every run of two or more blanks becomes one tab; when `colons`, ":" and the
// blanks behind it become ":" and a tab; when `PlusMinus`, " +/-" and the blanks behind it
// become a tab and "+/-".
String ConvertToTabs(const String& s, bool colons, bool PlusMinus);
// Resolves "\#hh" to the character with hex code hh (only leading hex digits count: "\#4x" is
// code 4, "\#xy" code 0) and "\\" to "\"; scanning resumes behind the produced character. Any
// other "\", also one with fewer than two characters behind "\#", stays as it is.
String ProcessHexChars(const String& s);
// ä ö ü ß µ become "ae" "oe" "ue" "ss" "u"; Ä Ö Ü become "A" "O" "U" followed by "e" before a
// letter a-z and "E" otherwise.
String ExpandDiphthongs(const String& s);
// Upper-cases a-z at the start of each word. Words are made of A-Z, a-z, digits and
// characters above 127; a digit ends the start of a word without being changed
// ("hello wORLD 3d" gives "Hello WORLD 3d").
String CapitalizeString(const String& s);
// Swaps the case of every character under locale folding: a character that upper-casing
// leaves unchanged is lower-cased, every other one upper-cased.
String ChangeCase(const String& s);

}  // namespace quor
