// Any bytes as a text file through a TMemoryStream: TextFile's ReadLn, ReadChar and
// ReadInteger, each to the end of the file, and a mix of them chosen by the input; TStringList's
// LoadFromStream and SetText. ReadLn and LoadFromStream must give the same lines, ReadChar every
// character, ReadInteger the numbers the documented grammar gives; the list's text and saved
// form read back to the same strings. Input: a byte choosing the mixed reads, then the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/text_file.hpp"

namespace {

using quor::String;

// A TextFile reading `bytes` from a memory stream it owns.
struct Reader {
  explicit Reader(std::string_view bytes) {
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    file.AssignStream(&stream);
    file.Reset();
  }
  ~Reader() { file.Close(); }
  quor::TMemoryStream stream;
  quor::TextFile file;
};

std::vector<String> Lines(const quor::TStringList& list) {
  std::vector<String> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list[i]);
  return v;
}

// ReadInteger's grammar: tokens between blanks, tabs and line ends; a sign and decimal digits
// within 32 bits give the number, anything else nothing (code 106).
std::vector<std::optional<int32_t>> IntegerModel(std::string_view bytes) {
  std::vector<std::optional<int32_t>> out;
  size_t i = 0;
  for (;;) {
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i == bytes.size()) return out;
    size_t e = i;
    while (e < bytes.size() && !(bytes[e] == ' ' || bytes[e] == '\t' || bytes[e] == '\r' || bytes[e] == '\n')) ++e;
    std::string_view t = bytes.substr(i, e - i);
    i = e;
    const bool negative = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
    int64_t v = 0;
    bool ok = !t.empty();
    for (const char c : t) {
      ok = ok && c >= '0' && c <= '9';
      if (ok) v = v * 10 + (c - '0');
      ok = ok && v <= int64_t(INT32_MAX) + 1;
    }
    if (ok && !negative && v > INT32_MAX) ok = false;
    out.push_back(ok ? std::optional<int32_t>(int32_t(negative ? -v : v)) : std::nullopt);
  }
}

std::vector<String> ReadLines(std::string_view bytes) {
  Reader r(bytes);
  std::vector<String> lines;
  while (!r.file.Eof()) {
    FUZZ_CHECK(lines.size() <= bytes.size());
    lines.emplace_back();
    r.file.ReadLn(lines.back());
  }
  String s;
  r.file.ReadLn(s);  // at the end: "" without error
  FUZZ_CHECK(s.empty());
  return lines;
}

void CheckChars(std::string_view bytes) {
  Reader r(bytes);
  String all;
  while (!r.file.Eof()) {
    FUZZ_CHECK(all.size() <= bytes.size());
    quor::Char c;
    r.file.ReadChar(c);
    all += c;
  }
  FUZZ_CHECK(all == quor::AnsiToString(bytes));
  quor::Char c = 0;
  r.file.ReadChar(c);
  FUZZ_CHECK(c == 26);
}

void CheckIntegers(std::string_view bytes) {
  const auto want = IntegerModel(bytes);
  Reader r(bytes);
  std::vector<std::optional<int32_t>> got;
  while (!r.file.Eof()) {
    FUZZ_CHECK(got.size() <= want.size());
    int32_t v = 12345;
    try {
      r.file.ReadInteger(v);
      got.emplace_back(v);
    } catch (const quor::EInOutError& e) {
      FUZZ_CHECK(e.ErrorCode == 106 && v == 12345);
      got.emplace_back();
    }
  }
  // Blanks behind the last number give one more read, at the end: 0.
  if (got.size() == want.size() + 1 && got.back() == 0) got.pop_back();
  FUZZ_CHECK(got == want);
}

// Reads chosen by `script`, two bits a step, until the end of the file: no crash, progress on
// every step but Eoln, only the invalid-number error.
void CheckMixed(std::string_view bytes, uint8_t script) {
  Reader r(bytes);
  for (size_t step = 0; !r.file.Eof(); ++step) {
    FUZZ_CHECK(step <= 2 * bytes.size() + 2);
    quor::Char c;
    int32_t v;
    String s;
    switch ((script >> (2 * (step % 4))) & 3) {
      case 0: r.file.ReadLn(s); break;
      case 1: r.file.ReadChar(c); break;
      case 2:
        try {
          r.file.ReadInteger(v);
        } catch (const quor::EInOutError& e) {
          FUZZ_CHECK(e.ErrorCode == 106);
        }
        break;
      default: r.file.Eoln(); r.file.ReadLn(); break;
    }
  }
}

void CheckList(std::string_view bytes, const std::vector<String>& lines) {
  quor::TMemoryStream in;
  in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  in.SetPosition(0);
  quor::TStringList list;
  list.LoadFromStream(&in);
  const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  FUZZ_CHECK(list.IsUTF8() == bom);
  quor::TStringList text;
  text.SetText(bom ? quor::FromUtf8(bytes.substr(3)) : quor::AnsiToString(bytes));
  FUZZ_CHECK(Lines(text) == Lines(list));
  if (!bom) FUZZ_CHECK(Lines(list) == lines);

  // Text() and the saved bytes read back to the same strings.
  quor::TStringList again;
  again.SetText(list.Text());
  FUZZ_CHECK(Lines(again) == Lines(list));
  quor::TMemoryStream saved;
  list.SaveToStream(&saved);
  saved.SetPosition(0);
  again.LoadFromStream(&saved);
  FUZZ_CHECK(again.IsUTF8() == bom);
  FUZZ_CHECK(Lines(again) == Lines(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t script = in.Take<uint8_t>();
  const std::string_view bytes = in.Rest();

  const std::vector<String> lines = ReadLines(bytes);
  CheckChars(bytes);
  CheckIntegers(bytes);
  CheckMixed(bytes, script);
  CheckList(bytes, lines);
  return 0;
}
