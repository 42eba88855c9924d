// Any bytes as a text file on disk through the text-file utilities, each against a model built
// on the lines the text reader (TextFile) gives for the same file: the line count by name and
// by open file, the last N lines with their count, the tail read from the end, the text between
// two markers, the search with character offsets, the first match, the CR LF repair and the
// type by the first bytes. Both forms of the ASC header reader must give a documented status.
// Input: a flags byte (ignore case, N, whether the search text follows the file text once
// more, how many times the file text is repeated, so that lines and matches cross the readers'
// 16 and 64 KiB blocks), three length-prefixed texts (the search text, the start and the end
// marker), then the file text.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/filesys/text_file_utils.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/text_file.hpp"

namespace {

using quor::String;

const std::string& Dir() { return fuzz::ScratchDir("quor-fuzz-textfile"); }

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
  close(fd);
}

std::string ReadFile(const std::string& path) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fd);
  return out;
}

String AsciiLower(String s) {
  for (auto& c : s) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  return s;
}

// DetectStringInFile by the documented line-by-line rule.
int32_t DetectModel(const std::vector<String>& lines, String needle, bool ignore_case, int32_t max_chars) {
  if (needle.empty()) return 0;
  if (ignore_case) needle = AsciiLower(needle);
  int64_t offset = 0;
  for (const String& raw : lines) {
    if (offset >= max_chars) break;
    const String line = ignore_case ? AsciiLower(raw) : raw;
    const size_t p = line.find(needle);
    if (p != String::npos) {
      offset += int64_t(p) + 1;
      return offset <= max_chars ? int32_t(offset) : 0;
    }
    offset += int64_t(line.size());
  }
  return 0;
}

// ReadStringFromTextFile by the documented rule.
String BetweenModel(const std::vector<String>& lines, const String& start, const String& end) {
  const String s = AsciiLower(start), e = AsciiLower(end);
  String out;
  bool copying = s.empty();
  for (const String& raw : lines) {
    String line = raw;
    if (!copying) {
      const size_t p = AsciiLower(line).find(s);
      if (p == String::npos) continue;
      copying = true;
      line.erase(0, p + s.size());
    }
    bool last = false;
    if (!e.empty()) {
      const size_t p = AsciiLower(line).find(e);
      if (p != String::npos) {
        line.erase(p);
        last = true;
      }
    }
    out += line;
    out += u"\r\n";
    if (last) break;
  }
  return out;
}

// EnsureCRLFInFile: the character after a CR is read (LF at the end), an LF is written when it
// is not one, and it is copied without being examined further (CR CR x gives CR LF CR x).
std::string CrLfModel(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    out += in[i];
    if (in[i] != '\r') continue;
    const char next = i + 1 < in.size() ? in[++i] : '\n';
    if (next != '\n') out += '\n';
    out += next;
  }
  return out;
}

quor::TTextfileType TypeModel(std::string_view in) {
  uint8_t b[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < in.size(); ++i) b[i] = uint8_t(in[i]);
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return quor::tftUTF8;
  if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return quor::tftUnicode4_le;
  if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return quor::tftUnicode4_be;
  if (b[0] == 0xFF && b[1] == 0xFE) return quor::tftUnicode_le;
  if (b[0] == 0xFE && b[1] == 0xFF) return quor::tftUnicode_be;
  if (b[0] == '{' && b[1] == '\r') return quor::tftRTF;
  return quor::tftUnknown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  const bool ignore_case = flags & 1;
  const int32_t n = int32_t((flags >> 1) & 7) - 1;  // -1 .. 6
  const bool needle_at_end = flags & 16;
  const size_t repeat = size_t(1) << ((flags >> 5) & 7);
  const std::string_view needle_bytes = in.Bytes(in.Take<uint8_t>() % 8);
  const String needle = fuzz::Text(needle_bytes, false);
  const String start = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 8), false);
  const String end = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 8), false);
  const int32_t max_chars = int32_t(in.Take<uint16_t>()) * int32_t(repeat);
  std::string text;
  const std::string_view once = in.Rest();
  for (size_t i = 0; i < repeat; ++i) text += once;
  if (needle_at_end) text += needle_bytes;  // a match behind every block boundary

  const std::string path = Dir() + "/f.txt";
  WriteFile(path, text);
  const String name = quor::PathFromOS(path);

  // The reference: every line as the text reader splits it.
  std::vector<String> lines;
  quor::TextFile tf;
  tf.Assign(name);
  tf.Reset();
  while (!tf.Eof()) {
    String line;
    tf.ReadLn(line);
    lines.push_back(line);
  }
  const int32_t count = int32_t(lines.size());

  FUZZ_CHECK(quor::CountLinesInTextFile(name, nullptr) == count);
  FUZZ_CHECK(quor::CountLinesInTextFile(tf, nullptr) == count);
  tf.Close();

  int32_t num = -1;
  const quor::TStrArray last = quor::ReadLastNLinesOfTextFile(name, n, num);
  FUZZ_CHECK(num == count);
  const size_t shown = n < 1 ? 0 : std::min<size_t>(size_t(n), lines.size());
  FUZZ_CHECK(last.size() == (n < 1 ? 0 : size_t(n)));
  for (size_t i = 0; i < last.size(); ++i) {
    const size_t pad = last.size() - shown;
    FUZZ_CHECK(last[i] == (i < pad ? String() : lines[lines.size() - shown + (i - pad)]));
  }
  const quor::TStrArray tail = quor::ReadTailOfTextFile(name, n);
  FUZZ_CHECK(tail.size() == shown);
  FUZZ_CHECK(std::equal(tail.begin(), tail.end(), lines.end() - ptrdiff_t(shown)));

  FUZZ_CHECK(quor::DetectStringInFile(name, needle, ignore_case, max_chars) ==
             DetectModel(lines, needle, ignore_case, max_chars));
  FUZZ_CHECK(quor::ReadStringFromTextFile(name, start, end) == BetweenModel(lines, start, end));

  String found_line = u"x";
  const int32_t at = quor::FindFirstMatchInTextFile(name, needle, false, found_line);
  String want_line;
  int32_t want_at = 0;
  for (const String& line : lines) {
    const size_t p = needle.empty() ? String::npos : line.find(needle);
    if (p != String::npos) {
      want_at = int32_t(p) + 1;
      want_line = line;
      break;
    }
  }
  if (!needle.empty()) FUZZ_CHECK(at == want_at && found_line == want_line);

  FUZZ_CHECK(quor::CheckTextFileType(name) == TypeModel(text));
  const std::string out_path = Dir() + "/out.txt";
  quor::EnsureCRLFInFile(name, quor::PathFromOS(out_path));
  FUZZ_CHECK(ReadFile(out_path) == CrLfModel(text));

  String comment;
  int32_t cols = 0, rows = 0;
  bool f1, f2, f3, f4;
  const int32_t status = quor::ReadHeaderOfASC(name, comment, cols, rows, f1, f2, f3, f4);
  FUZZ_CHECK(status <= 0 && status >= -4);
  quor::TMemoryStream stream;
  stream.WriteBuffer(text.data(), int32_t(text.size()));
  stream.SetPosition(0);
  const int32_t stream_status = quor::ReadHeaderOfASC(&stream, comment, cols, rows, f1, f2, f3, f4);
  FUZZ_CHECK(stream_status <= 0 && stream_status >= -4);
  FUZZ_CHECK(stream.Position() <= stream.Size());
  return 0;
}
