// `TGrep`, a small pattern matcher: a pattern is compiled into at most 64 tokens and matched
// against strings by a backtracking matcher that reports the leftmost match.
//
//   TGrep grep(nullptr);
//   grep.SetRegExp(u"a[0-9]*");          // raises EQUORStringlError on a bad pattern
//   int32_t pos = 0;
//   grep.MatchString(u"xa123y", pos);    // true: pos == MatchStartPos() == 2, MatchEndPos() == 5
//
// The language: ordinary characters match themselves, "." any one character, "[a-z0-9]" a set
// ("[^...]" its complement over the codes 0..255), "(...)" a literal group; "*", "+" and "?"
// follow a character, ".", a set or a group (after a run of characters they take its last
// character only, a surrogate pair being one character); "^" may only open and "$" only close the pattern; "\" makes the next
// character literal and "\#hh" stands for the character with hexadecimal code hh.
//
// Limits: a pattern needing more than 64 tokens, a group of more than 255 characters, a set
// member above code 255 and a pattern ending in "\" are compile errors 10 to 13; a literal run
// of more than 255 characters continues in a further token. A "-" with no member before it
// in a set ("[^-z]") is error 7; a pattern ending inside a set or a group keeps what it
// collected ("[a-" is the set "a"). A text character above 255 equals only a pattern
// character of the same code and is never a set member; "." takes a surrogate pair (a
// character outside the BMP) as one character, and no match starts inside one. The empty
// pattern compiles to no tokens and matches nothing. Matching takes at worst time
// proportional to the text length times the pattern length (failed attempts are remembered)
// and recurses at most once per token.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "quor/host/array.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// What a token matches.
enum TGrepTokenAct : uint8_t { taNormal, taAnyByte, taEol, taBol, taSet, taMult0, taMult1, taOpti };

// 256 characters indexed 0..255.
using TCharArr256 = Array<Char, 0, 255>;

// One compiled token.
struct TGrepToken {
  TGrepTokenAct Action;
  // taNormal: length of the literal (0 for an empty group); taSet: -1; taMult0, taMult1,
  // taOpti: 0 for the any-character operand, -1 for the set in Params, n > 0 for the string
  // Params[1..n].
  int32_t NumChars;
  // The literal in elements 1..NumChars, or for sets element c is '*' when code c is a member
  // and a blank otherwise.
  TCharArr256 Params;
  // The text position at which the token last matched (written during matching).
  int32_t ValidFrom;
};

// The compiled pattern: tokens 1..64.
using TRegExp = Array<TGrepToken, 1, 64>;

// The matcher component. One instance serves one match at a time (matching writes its tokens).
class TGrep : public TComponent {
 public:
  // IgnoreCase false, StopOnError true, SearchStartPos 1, empty pattern, no tokens.
  explicit TGrep(TComponent* AOwner);

  String ClassName() const override { return u"TGrep"; }

  // Compiling folds the pattern to ASCII lower case and matching folds the text likewise.
  bool IgnoreCase() const { return FIgnoreCase; }
  // Stores the flag and recompiles the stored pattern; never raises (see LastError).
  void SetIgnoreCase(bool Value);

  // The pattern as assigned.
  const String& RegExp() const { return FRegExpStr; }
  // Stores and compiles the pattern. On a compile error with StopOnError set, raises
  // EQUORStringlError `Component "<Name>": error in regular expression - <error text>`; the
  // pattern stays stored and LastError holds the code either way.
  void SetRegExp(const String& Value);

  // The first text position MatchString tries (values below 1 count as 1).
  int32_t SearchStartPos() const { return FSrcStartPos; }
  void SetSearchStartPos(int32_t Value) { FSrcStartPos = Value; }

  // Whether SetRegExp raises on a compile error.
  bool StopOnError() const { return FStopOnError; }
  void SetStopOnError(bool Value) { FStopOnError = Value; }

  // A copy of token `regix`, the index clamped to 1..NrOfRegExpTokens (1 when there is none).
  TGrepToken RegExpToken(int32_t regix) const { return GetRegExpToken(regix); }
  TGrepToken GetRegExpToken(int32_t regix) const;

  // The position of the last character of the last match (start - 1 for an empty match).
  int32_t MatchEndPos() const { return FMatchEndPos; }
  // The start of the last match; 0 after a failed search.
  int32_t MatchStartPos() const { return FMatchStartPos; }
  // The number of compiled tokens.
  int32_t NrOfRegExpTokens() const { return FLengRegExp; }
  // The last compile error, 0 for none (texts: see GrepErrorText).
  int32_t LastError() const { return FError; }

  // Compiles `RegExp` into the tokens and returns the error code (0 = none). Every token is
  // reset first; compiling stops at the first error and keeps the tokens made so far.
  int32_t CompileRegExp(const String& RegExp);

  // Searches the leftmost match, trying start positions from SearchStartPos up to the one
  // behind the text's last character, so that an empty match at the end or in an empty text
  // is found ("^$" matches ""); only SearchStartPos when the pattern opens with "^". On
  // success sets `MatchPos` and MatchStartPos to its start and MatchEndPos to its last
  // character (start - 1 for an empty match); on failure sets both start positions to 0. A
  // pattern of one "*" token matches every text at SearchStartPos (at 1 in an empty text)
  // unless SearchStartPos lies more than one beyond a non-empty text. Raises
  // EQUORStringlError only when memory for the search runs out.
  bool MatchString(std::u16string_view Instring, int32_t& MatchPos);

  // Writes the token listing to the text file `FName` (created or overwritten): one line per
  // token, an 11-character label and its operand, then "no errors" or the error text. Each
  // character of code 0..255 is written as the byte of that code, so a set's members can be
  // read back exactly. File errors raise EInOutError.
  void PrintRegExp(const String& FName);
  // The same listing into `Stream`, replacing its contents.
  void PrintRegExp(TStream* Stream);

 private:
  void AfterCompile();

  int32_t FLengRegExp = 0;
  bool FStopOnError = true;
  TRegExp FregExp;
  String FRegExpStr;
  bool FIgnoreCase = false;
  int32_t FError = 0;
  int32_t FMatchEndPos = 0;
  int32_t FMatchStartPos = 0;
  int32_t FSrcStartPos = 1;

  bool branching_ = false;        // a quantified token is followed by others: memoize
  int32_t first_range_ = -1;      // lo * 256 + hi when token 1's set is the codes lo..hi
  String folded_;                 // the lower-cased text when IgnoreCase is set
  std::vector<uint64_t> failed_;  // per token a bit per text position; all zero between calls
};

// The text of compile error `Code` (1..13); other codes give the text of code 1.
String GrepErrorText(int32_t Code);

}  // namespace quor
