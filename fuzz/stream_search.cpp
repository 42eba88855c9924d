// Any bytes through the stream searches, each against a model or the byte-by-byte path:
// ReadStreamUntil and FindInStream (the memory stream read in place and a stream read one
// byte per Read call give the model's text, status and position), ReadStreamUntilTagList (both
// paths agree, every call consumes input), ReadNextTagInTextFile (returns a list index and
// stops), and SearchAndReplace: without modifiers the output is the model's; with the
// modifiers {match} and {count} the replacements are the matched text (so the output is the
// input) and the replacement's number; the count never depends on the replacement text.
// Input: a flags byte, three length-prefixed texts (delimiter or search text, replacement,
// modifier prefix), two bytes of start offset and maximum count, then the stream's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec_round_trip.hpp"
#include "fuzz_input.hpp"
#include "quor/host/text_file.hpp"
#include "quor/streams/stream_io.hpp"
#include "quor/streams/tag_reader.hpp"

namespace {

using quor::String;

const std::vector<String> kTags = {u"item", u"p", u"!x", u"", u"other"};

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Whether `search` can match 8-bit text: not empty, no character above 255.
bool Searchable(const String& search) {
  return !search.empty() && std::all_of(search.begin(), search.end(), [](char16_t c) { return c <= 255; });
}

bool SameAt(std::u16string_view text, size_t at, std::u16string_view what, bool ignore_case) {
  if (at + what.size() > text.size()) return false;
  for (size_t i = 0; i < what.size(); ++i) {
    const char16_t a = text[at + i], b = what[i];
    if (ignore_case ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

// Left-to-right, non-overlapping replacement from `start`, at most `max` times (0: any).
String ReplaceModel(const String& text, const String& search, bool ignore_case, size_t start, int32_t max,
                    const std::function<String(const String& match, int32_t number)>& replacement, int32_t& count) {
  count = 0;
  const bool searchable = Searchable(search);
  String out = text.substr(0, std::min(start, text.size()));
  for (size_t i = out.size(); i < text.size();) {
    if (searchable && (max <= 0 || count < max) && SameAt(text, i, search, ignore_case)) {
      out += replacement(text.substr(i, search.size()), ++count);
      i += search.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

String Bytes(quor::TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return String(p, p + s.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  const bool ignore_case = flags & 1;
  const String search = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 8), flags & 2);
  const String replace = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 8), false);
  const String prefix = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 3), false);
  const int32_t start = int32_t(in.Take<int8_t>());
  const int32_t max = int32_t(in.Take<int8_t>()) % 4;
  const std::string_view bytes = in.Rest();
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
  const String text(raw, raw + bytes.size());

  // ReadStreamUntil and FindInStream, called until each stream is used up.
  {
    quor::TMemoryStream fast;
    fuzz::PlainStream slow;
    fuzz::Load(fast, raw, bytes.size());
    fuzz::Load(slow, raw, bytes.size());
    const bool searchable = Searchable(search);
    size_t at = 0;
    while (at < bytes.size()) {
      int32_t s1 = 9, s2 = 9;
      const String t1 = quor::ReadStreamUntil(&fast, search, s1);
      const String t2 = quor::ReadStreamUntil(&slow, search, s2);
      size_t hit = String::npos;
      for (size_t i = at; searchable && i < text.size() && hit == String::npos; ++i) {
        if (SameAt(text, i, search, true)) hit = i;
      }
      const size_t stop = hit == String::npos ? text.size() : hit + search.size();
      FUZZ_CHECK(t1 == text.substr(at, stop - at) && t2 == t1);
      FUZZ_CHECK(s1 == (hit == String::npos ? -1 : 0) && s2 == s1);
      at = stop;
      FUZZ_CHECK(fast.Position() == int64_t(at) && slow.Position() == int64_t(at));
    }
  }
  {
    quor::TMemoryStream fast;
    fuzz::PlainStream slow;
    fuzz::Load(fast, raw, bytes.size());
    fuzz::Load(slow, raw, bytes.size());
    const uint8_t value = uint8_t(flags >> 2);
    for (size_t at = 0; at < bytes.size();) {
      const size_t next = bytes.find(char(value), at);
      const bool f1 = quor::FindInStream(&fast, value), f2 = quor::FindInStream(&slow, value);
      FUZZ_CHECK(f1 == (next != std::string_view::npos) && f2 == f1);
      at = next == std::string_view::npos ? bytes.size() : next + 1;
      FUZZ_CHECK(fast.Position() == int64_t(at) && slow.Position() == int64_t(at));
    }
  }

  // ReadStreamUntilTagList: both paths agree and every call consumes input.
  {
    quor::TMemoryStream fast;
    fuzz::PlainStream slow;
    fuzz::Load(fast, raw, bytes.size());
    fuzz::Load(slow, raw, bytes.size());
    while (fast.Position() < int64_t(bytes.size())) {
      const int64_t before = fast.Position();
      int32_t i1 = 9, i2 = 9;
      const String t1 = quor::ReadStreamUntilTagList(&fast, kTags, i1);
      const String t2 = quor::ReadStreamUntilTagList(&slow, kTags, i2);
      FUZZ_CHECK(t1 == t2 && i1 == i2 && fast.Position() == slow.Position());
      FUZZ_CHECK(i1 >= -1 && i1 < int32_t(kTags.size()));
      FUZZ_CHECK(fast.Position() > before && t1 == text.substr(size_t(before), size_t(fast.Position() - before)));
    }
  }

  // ReadNextTagInTextFile: an index of the list, and an end.
  {
    quor::TMemoryStream stream;
    fuzz::Load(stream, raw, bytes.size());
    quor::TextFile file;
    file.AssignStream(&stream);
    file.Reset();
    for (size_t calls = 0; !file.Eof(); ++calls) {
      FUZZ_CHECK(calls <= bytes.size());
      String attributes, content;
      const int32_t ix = quor::ReadNextTagInTextFile(file, kTags, attributes, content);
      FUZZ_CHECK(ix >= 0 && ix < int32_t(kTags.size()));
      FUZZ_CHECK(attributes.size() + content.size() <= bytes.size());
    }
    file.Close();
  }

  // SearchAndReplace.
  {
    quor::TMemoryStream input, output;
    fuzz::Load(input, raw, bytes.size());
    input.SetPosition(int64_t(bytes.size() / 2));
    const size_t from = size_t(std::max(start, 0));
    int32_t want = 0;
    const String plain = ReplaceModel(text, search, ignore_case, from, max,
                                      [&](const String&, int32_t) { return replace; }, want);
    const int32_t n = quor::SearchAndReplace(&input, &output, search, replace, ignore_case, start, max, u"", nullptr);
    FUZZ_CHECK(n == want && Bytes(output) == plain && output.Position() == 0);
    FUZZ_CHECK(input.Position() == int64_t(bytes.size() / 2));

    // Replacement text is 8-bit: an empty prefix is no prefix, and a prefix holding "{" could
    // open a modifier of its own, so the modifier checks take prefixes without braces.
    if (!prefix.empty() && prefix.find(u'{') == String::npos && prefix.find(u'}') == String::npos) {
      FUZZ_CHECK(quor::SearchAndReplace(&input, &output, search, prefix + u"{match}", ignore_case, start, max,
                                        prefix, nullptr) == want);
      FUZZ_CHECK(Bytes(output) == text);
      int32_t unused = 0;
      const String numbered = ReplaceModel(
          text, search, ignore_case, from, max,
          [&](const String&, int32_t k) {
            const std::string digits = std::to_string(k);
            return String(u"<") + String(digits.begin(), digits.end()) + u">";
          },
          unused);
      FUZZ_CHECK(quor::SearchAndReplace(&input, &output, search, u"<" + prefix + u"{count}>", ignore_case, start,
                                        max, prefix, nullptr) == want);
      FUZZ_CHECK(Bytes(output) == numbered);
      int calls = 0;
      const quor::TSRUnknownModifierEvent count_calls = [&](const String&, String& sub) {
        ++calls;
        sub = u"";
      };
      FUZZ_CHECK(quor::SearchAndReplace(&input, &output, search, prefix + u"{x}", ignore_case, start, max, prefix,
                                        count_calls) == want);
      FUZZ_CHECK(calls == want);
    }
  }
  return 0;
}
