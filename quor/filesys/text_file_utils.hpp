// Text-file utilities: byte-order-mark typing, CR LF repair, appending and clearing, a line
// filter, the text between two markers, the last N lines, line counting with feedback, word
// reading, the four-line header of ASC data files, string search with character offsets and
// the size of a file.
//
//   CheckTextFileType(u"a.txt");                     // tftUTF8 when it starts EF BB BF
//   int32_t n;
//   TStrArray last = ReadLastNLinesOfTextFile(u"log.txt", 10, n);   // 10 entries, n = all lines
//   CountLinesInTextFile(u"big.txt", nullptr);       // lines as the text reader splits them
//   DetectStringInFile(u"a.txt", u"y", false, 10);   // lines "abc","xyz": 5
//
// Text files are 8-bit Windows-1252 text read through TextFile (quor/host/text_file.hpp): a
// line ends at CR LF, LF or a lone CR, and a last line needs no line end; written lines end in
// CR LF. Functions that read a named file raise EInOutError when it cannot be opened, except
// where said otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "quor/host/streams.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// Kinds of text found by their first bytes.
enum TTextfileType : uint8_t {
  tftUnicode_le,
  tftUnicode_be,
  tftUnicode4_le,
  tftUnicode4_be,
  tftRTF,
  tftUTF8,
  tftUnknown
};

// The kind given by the first 4 bytes (missing bytes count as 0), tested in the order EF BB BF,
// FF FE 00 00, 00 00 FE FF, FF FE, FE FF, "{\r"; so FF FE alone is tftUnicode4_le.
TTextfileType CheckTextFileType(const String& FileName);
// Copies the file byte for byte, adding LF after every CR not followed by one (CR CR x becomes
// CR LF CR x; a CR at the end gains an LF).
void EnsureCRLFInFile(const String& InFileName, const String& OutFileName);
// Appends `Line` and CR LF to the file, creating it when it cannot be opened for appending.
void AppendToTextFile(const String& FileName, const String& Line);
// Appends every string of the list as a line (nullptr appends nothing).
void AppendToTextFile(const String& FileName, TStringList* Lines);
// Creates or truncates the file to hold one empty line (CR LF).
void ClearTextFile(const String& FileName);
// Copies the lines of the input except those whose numbers (from 1) are in `Drop`: 0, -1 when
// the input cannot be opened, -2 when the output cannot be created or copying fails.
int32_t FilterCopyTextFile(const String& InFileName, const String& OutFileName, const TIntArray& Drop);
// The lines after `StartMarker` up to `EndMarker` (markers found ignoring ASCII case), each
// ending in CR LF; an empty start marker starts at once, an empty end marker runs to the end.
// "" when the file is missing or the start marker never occurs.
//
//   line "x<A>text</a>y", markers "<a>", "</a>"   ->  "text\r\n"
String ReadStringFromTextFile(const String& FileName, const String& StartMarker, const String& EndMarker);
// The last N lines in file order (N entries, empty ones first when the file has fewer lines);
// `NumLines` gets the number of all lines. The open text file is rewound before and after.
// N below 1 gives an empty array (the lines are still counted).
TStrArray ReadLastNLinesOfTextFile(TextFile& TF, int32_t N, int32_t& NumLines);
// The same for the file `FileName`, opened and closed here.
TStrArray ReadLastNLinesOfTextFile(const String& FileName, int32_t N, int32_t& NumLines);
// The last N lines of the file `FileName` in file order, fewer when it has fewer (none for N below
// 1), split as the text reader splits them. A regular file is read from its end back to the
// first line needed, so that the time does not grow with the file; the lines are not counted.
//   ReadTailOfTextFile(u"log.txt", 2);   // lines "a","b","c": {"b", "c"}
TStrArray ReadTailOfTextFile(const String& FileName, int32_t N);
// The number of lines; `FeedBack` (may be nullptr) is called with (nullptr, count, 0) after
// every 1000th line. The open text file is rewound before and after.
int32_t CountLinesInTextFile(TextFile& TF, TFeedbackProc FeedBack);
// The same for the file `FileName`.
int32_t CountLinesInTextFile(const String& FileName, TFeedbackProc FeedBack);
// The next run of characters above code 32 from the current position, skipping those up to 32
// in front; the character that ends it is consumed. "" at the end of the file.
String ReadNextWordInTextFile(TextFile& TF);
// Reads the header of an ASC data file: a comment line, two positive counts, and a line of four
// flags TRUE/FALSE. Status 0; -1 first count missing or not positive; -2 the same for the
// second; -3 one of the first three flags neither TRUE nor FALSE (the fourth is true only for
// TRUE); -4 the comment holds a line feed. Out arguments not reached keep their values.
int32_t ReadHeaderOfASC(const String& FileName, String& Comment, int32_t& NumCols, int32_t& NumRows,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4);
// The same from the stream's position (lines ended by LF; tabs do not separate the flags). The
// stream is left behind the lines read.
int32_t ReadHeaderOfASC(TStream* InStream, String& Comment, int32_t& NumCols, int32_t& NumRows,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4);
// The character offset (line breaks not counted, from 1) of the first occurrence of `SearchStr`
// within the first `MaxChars` characters, 0 when none; `IgnoreCase` folds ASCII letters. An
// empty search text never matches.
int32_t DetectStringInFile(const String& FileName, const String& SearchStr, bool IgnoreCase, int32_t MaxChars);
// The position of `SearchStr` in the first line holding it, with that line (as it stands) in
// `Line`; 0 and "" when none. `IgnoreCase` folds letters by the locale's rule.
int32_t FindFirstMatchInTextFile(const String& FileName, const String& SearchStr, bool IgnoreCase, String& Line);
// The size in bytes (low 32 bits) of the first entry matching `FileName` (wildcards allowed),
// -1 when there is none.
int32_t GetFileSize(const String& FileName);

}  // namespace quor
