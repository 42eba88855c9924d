/*
 * Implements the tag reading and search-and-replace declared in tag_reader.hpp. The two
 * ReadNextTag entry points wrap a stream (through a byte reader) or a text file (through
 * TextFileSource) as a source whose Next() yields a character code or -1 at the end, and pass it
 * to the shared tag scanner. ReadStreamUntilTagList scans bytes itself and uses SplitTag only to
 * get a tag's name. SearchAndReplace works on the input's whole memory image: the replacement is
 * split once into literal and modifier parts, and each match appends the gap before it plus the
 * expanded parts to a byte buffer that is written to the output at the end.
 */
#include "quor/streams/tag_reader.hpp"

#include <algorithm>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/stringl/internal/tag_scan.hpp"
#include "quor/streams/internal/byte_reader.hpp"

namespace quor {
namespace {

// Gives a TextFile the Next() protocol of the tag scanner: -1 at end of file, else the code of the
// character read.
struct TextFileSource {
  TextFile& f;
  int Next() {
    if (f.Eof()) return -1;
    Char c;
    f.ReadChar(c);
    return c;
  }
};

// One piece of a replacement text: literal bytes, or a modifier's command.
struct ReplacePart {
  std::string bytes;  // for a modifier: its text as written
  String command;
  String literal;     // for a modifier: its text as written
  // Defaults to false, so the first part created by parts(1) is an empty literal.
  bool is_modifier = false;
};

// Keeps the low 8 bits of each character: a character 0x141 becomes byte 0x41.
std::string LowBytes(std::u16string_view s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = char(uint8_t(s[i]));
  return out;
}

std::vector<ReplacePart> ParseReplacement(const String& text, const String& prefix) {
  // Starts with one empty literal and adds another after each modifier, so literals and modifiers
  // alternate and literals may be empty: "<${count}>" with prefix "$" gives "<", modifier count,
  // ">".
  std::vector<ReplacePart> parts(1);
  size_t i = 0;
  while (i < text.size()) {
    if (!prefix.empty() && text.compare(i, prefix.size(), prefix) == 0 && i + prefix.size() < text.size() &&
        text[i + prefix.size()] == u'{') {
      const size_t close = text.find(u'}', i + prefix.size() + 1);
      if (close != String::npos) {
        ReplacePart m;
        m.is_modifier = true;
        // For "<${count}>" at i 1: close is 8, so the command is substr(3, 5), "count", and the
        // literal is "${count}".
        m.command = text.substr(i + prefix.size() + 1, close - i - prefix.size() - 1);
        m.literal = text.substr(i, close + 1 - i);
        m.bytes = LowBytes(m.literal);
        parts.push_back(std::move(m));
        parts.emplace_back();
        i = close + 1;
        continue;
      }
    }
    // A prefix without "{" and a later "}" falls through to here and is copied as ordinary bytes.
    parts.back().bytes.push_back(char(uint8_t(text[i++])));
  }
  return parts;
}

}  // namespace

int32_t ReadNextTagInStream(TStream* InStream, std::span<const String> TagList, String& Attributes,
                            String& Content) {
  internal::ByteReader r(internal::RequireStream(InStream, "ReadNextTagInStream"));
  // false selects the stream variant; the text-file entry point passes true.
  return internal::ReadNextTag(r, TagList, Attributes, Content, false);
}

int32_t ReadNextTagInTextFile(TextFile& InFile, std::span<const String> TagList, String& Attributes,
                              String& Content) {
  TextFileSource src{InFile};
  return internal::ReadNextTag(src, TagList, Attributes, Content, true);
}

String ReadStreamUntilTagList(TStream* InStream, std::span<const String> TagList, int32_t& TagIx) {
  internal::ByteReader r(internal::RequireStream(InStream, "ReadStreamUntilTagList"));
  TagIx = -1;
  String text;
  size_t open = String::npos;  // index of the "<" of the tag being collected
  for (int c; (c = r.Next()) >= 0;) {
    text.push_back(Char(c));
    if (c == '<') {
      // A later "<" replaces an earlier unclosed one, restarting the tag being collected.
      open = text.size() - 1;
    } else if (c == '>' && open != String::npos) {
      // The tag text still ends with its ">"; it is never empty, since the ">" is always in it.
      const String tag = text.substr(open + 1);
      open = String::npos;
      if (tag[0] == u'!') continue;
      const internal::TagParts t = internal::SplitTag(tag);
      const auto hit = std::find(TagList.begin(), TagList.end(), t.name);
      if (hit != TagList.end()) {
        TagIx = int32_t(hit - TagList.begin());
        return text;
      }
    }
  }
  return text;
}

int32_t SearchAndReplace(TMemoryStream* InStream, TMemoryStream* OutStream, const String& SearchStr,
                         const String& ReplaceStr, bool IgnoreCase, int32_t StartOffset, int32_t MaxCount,
                         const String& ModifierPrefix, const TSRUnknownModifierEvent& OnUnknownModifier) {
  internal::RequireStream(InStream, "SearchAndReplace");
  internal::RequireStream(OutStream, "SearchAndReplace");
  if (InStream == OutStream) throw EStreamError(u"SearchAndReplace: the input and output streams must differ");
  const uint8_t* in = InStream->Memory();
  const size_t size = size_t(InStream->Size());
  // Not searchable for an empty text or a character above 255: the loop never runs and the input
  // is copied unchanged.
  const bool searchable =
      !SearchStr.empty() && std::all_of(SearchStr.begin(), SearchStr.end(), [](Char c) { return c < 256; });
  const std::string needle = LowBytes(SearchStr);
  const std::vector<ReplacePart> parts = ParseReplacement(ReplaceStr, ModifierPrefix);
  auto fold = [IgnoreCase](uint8_t c) { return IgnoreCase && c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; };
  auto eq = [&](uint8_t a, uint8_t b) { return fold(a) == fold(b); };

  std::string out;
  out.reserve(size);
  size_t copied = 0;  // bytes of the input already in `out`
  // Bytes before StartOffset are never searched but are still copied, either with the first hit's
  // gap or by the final append.
  size_t at = std::min(size_t(std::max(StartOffset, 0)), size);
  int32_t count = 0;
  while (searchable && (MaxCount <= 0 || count < MaxCount)) {
    const uint8_t* hit = std::search(in + at, in + size, needle.begin(), needle.end(), eq);
    if (hit == in + size) break;
    const size_t pos = size_t(hit - in);
    ++count;
    out.append(reinterpret_cast<const char*>(in) + copied, pos - copied);
    for (const ReplacePart& p : parts) {
      if (!p.is_modifier) {
        out += p.bytes;
      } else if (p.command == u"match") {
        // Inserts the input bytes actually matched, so their case is kept even when IgnoreCase
        // folded them.
        out.append(reinterpret_cast<const char*>(hit), needle.size());
      } else if (p.command == u"count") {
        out += ToUtf8(IntToStr(count));
      } else if (OnUnknownModifier) {
        String sub = p.literal;
        // The handler gets a copy of the modifier text and may rewrite it; its low bytes are
        // inserted.
        OnUnknownModifier(p.command, sub);
        out += LowBytes(sub);
      } else {
        out += p.bytes;
      }
    }
    // Searching resumes behind the match, so matches never overlap: "aaa" searched for "aa" gives
    // one replacement.
    copied = at = pos + needle.size();
  }
  out.append(reinterpret_cast<const char*>(in) + copied, size - copied);
  // The output is emptied only after the whole result is built, then rewound so it can be read at
  // once.
  OutStream->SetSize(0);
  internal::WriteAll(OutStream, out.data(), int64_t(out.size()));
  OutStream->SetPosition(0);
  return count;
}

}  // namespace quor
