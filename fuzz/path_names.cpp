// Any texts through the name-editing functions and the file-name pattern matcher, each against a
// model written from its documented rule: StripExtension, StripPath, ParentDir, IsRootDir,
// ExtractDrive, InsertBeforeFileExt, EnsureDefaultFileExt, ReplaceInvalidFileNameChars (whose
// result must also pass IsValidFileName), IsValidFileName, AbridgeFilePath, IsFN83CompliantPath,
// IsDOS83Path and MatchesMask. None touches the disk.
// Input: a flags byte (UTF-8 or 8-bit texts, the replacement character), the maximum length
// for AbridgeFilePath, a length-prefixed second text (mask, text to insert, default
// extension), then the name.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/filesys/path_utils.hpp"
#include "quor/host/file_search.hpp"
#include "quor/host/paths.hpp"

namespace {

using quor::String;
using View = std::u16string_view;

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The length of the directory part: up to the last "/", and in a Windows-form name also up to
// the last "\" or ":".
size_t DirPart(View name) {
  // ":" counts as a separator only in Windows form, so in that form "C:a.txt" has a directory part
  // of 2 and a file part of "a.txt".
  const bool windows = quor::IsWindowsPath(name);
  for (size_t i = name.size(); i > 0; --i) {
    const char16_t c = name[i - 1];
    if (c == u'/' || (windows && (c == u'\\' || c == u':'))) return i;
  }
  return 0;
}

// A dot counts only at or after the directory part: "a.b/c" keeps its text (dot 1, part 4), while
// ".bashrc" gives "" (dot 0, part 0).
String StripExtensionModel(const String& s) {
  const size_t d = DirPart(s), dot = s.rfind(u'.');
  return dot != String::npos && dot >= d ? s.substr(0, dot) : s;
}

// One trailing "\" or "/" is dropped first, so "a/b/" and "a/b" both give "a/"; a name with no
// separator gives the empty text. Both separators count whatever the form.
String ParentDirModel(const String& s) {
  size_t end = s.size();
  if (end > 0 && (s[end - 1] == u'\\' || s[end - 1] == u'/')) --end;
  for (size_t i = end; i > 0; --i) {
    if (s[i - 1] == u'\\' || s[i - 1] == u'/') return s.substr(0, i);
  }
  return String();
}

bool IsRootDirModel(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return e - b <= 3 && e - b >= 3 && s[b + 1] == u':' && s[b + 2] == u'\\';
}

// Gives -1 without a colon at index 1; a letter gives 0..25 in either case, and any other first
// character also gives 0.
int32_t ExtractDriveModel(const String& s) {
  if (s.size() < 2 || s[1] != u':') return -1;
  const char16_t c = s[0] >= u'a' && s[0] <= u'z' ? char16_t(s[0] - 32) : s[0];
  return c >= u'A' && c <= u'Z' ? int32_t(c - u'A') : 0;
}

// Inserts before the first dot of the file part, not the last: "X" into "d/a.b.c" gives
// "d/aX.b.c"; with no dot it is appended.
String InsertModel(const String& text, const String& s) {
  const size_t d = DirPart(s), dot = s.find(u'.', d);
  String r = s;
  r.insert(dot == String::npos ? s.size() : dot, text);
  return r;
}

// An extension is added only when it is nonempty and the file part has no dot; the dot is supplied
// unless it leads: "a" with "txt" gives "a.txt".
String DefaultExtModel(const String& s, const String& ext) {
  const size_t d = DirPart(s), dot = s.rfind(u'.');
  if (ext.empty() || (dot != String::npos && dot >= d)) return s;
  return s + (ext[0] == u'.' ? u"" : u".") + ext;
}

constexpr std::u16string_view kInvalid = u"/<>?\\|*:";

// The whole names "." and ".." become one or two copies of c, so the result passes IsValidModel as
// long as c is not in kInvalid.
String ReplaceInvalidModel(const String& s, char16_t c) {
  String r = s;
  for (auto& ch : r) {
    if (kInvalid.find(ch) != View::npos) ch = c;
  }
  if (r == u".") return String(1, c);
  if (r == u"..") return String(2, c);
  return r;
}

bool IsValidModel(const String& s) {
  for (char16_t c : s) {
    if (kInvalid.find(c) != View::npos) return false;
  }
  return s != u"." && s != u"..";
}

// "\" wins if present, else "/"; with neither the path is unchanged. Each pass replaces the
// component after the last ".." with "..": "a/bcd/efg" with max 5 gives "a/../efg", then stops
// since no separator follows.
String AbridgeModel(const String& path, int32_t max) {
  const char16_t sep = path.find(u'\\') != String::npos ? u'\\' : path.find(u'/') != String::npos ? u'/' : 0;
  if (sep == 0) return path;
  String r = path;
  size_t s = r.find(sep);
  while (int64_t(r.size()) >= max) {
    const size_t next = r.find(sep, s + 1);
    if (next == String::npos) break;
    r = r.substr(0, s + 1) + u".." + r.substr(next);
    s += 3;
  }
  return r;
}

bool Compliant(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         View(u"!#$%&'()-.:@\\^_{}~`").find(c) != View::npos;
}

bool FN83Model(const String& s) {
  for (char16_t c : s) {
    if (!Compliant(c)) return false;
  }
  return true;
}

// Splits at "\" while one remains, then at each "."; a piece with its separator must be under 10,
// so up to 8 characters before a separator and 9 in the last piece.
bool DOS83Model(const String& s) {
  if (!FN83Model(s)) return false;
  View rest = s;
  while (!rest.empty()) {
    size_t cut = rest.find(u'\\');
    if (cut == View::npos) cut = rest.find(u'.');
    const size_t piece = cut == View::npos ? rest.size() : cut + 1;
    if (piece >= 10) return false;
    rest.remove_prefix(piece);
  }
  return true;
}

// "*" any run, "?" one character, ASCII letters without regard to case; "*.*" every name.
bool MaskModel(View name, View mask) {
  if (mask == u"*.*") return true;
  std::vector<char> row(name.size() + 1, 0), next(name.size() + 1);
  row[0] = 1;
  for (size_t j = 1; j <= name.size(); ++j) row[j] = 0;
  for (char16_t m : mask) {
    next.assign(name.size() + 1, 0);
    if (m == u'*') {
      char any = 0;
      for (size_t j = 0; j <= name.size(); ++j) next[j] = any = char(any | row[j]);
    } else {
      for (size_t j = 1; j <= name.size(); ++j) next[j] = row[j - 1] && (m == u'?' || Lower(m) == Lower(name[j - 1]));
    }
    row.swap(next);
  }
  return row[name.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  // The limit ranges over -8..247, so zero and negative limits reach AbridgeFilePath.
  const int32_t max = int32_t(in.Take<uint8_t>()) - 8;
  const String other = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 16), flags & 1);
  const String name = fuzz::Text(in.Rest(), flags & 2);
  // A letter, so the replacement itself never falls in kInvalid.
  const char16_t repl = char16_t(u'A' + (flags >> 2) % 26);

  FUZZ_CHECK(quor::StripPath(name) == name.substr(DirPart(name)));
  FUZZ_CHECK(quor::StripExtension(name) == StripExtensionModel(name));
  FUZZ_CHECK(quor::ParentDir(name) == ParentDirModel(name));
  FUZZ_CHECK(quor::IsRootDir(name) == IsRootDirModel(name));
  FUZZ_CHECK(quor::ExtractDrive(name) == ExtractDriveModel(name));
  FUZZ_CHECK(quor::InsertBeforeFileExt(other, name) == InsertModel(other, name));
  FUZZ_CHECK(quor::EnsureDefaultFileExt(name, other) == DefaultExtModel(name, other));
  const String clean = quor::ReplaceInvalidFileNameChars(name, repl);
  FUZZ_CHECK(clean == ReplaceInvalidModel(name, repl) && quor::IsValidFileName(clean));
  FUZZ_CHECK(quor::IsValidFileName(name) == IsValidModel(name));
  FUZZ_CHECK(quor::AbridgeFilePath(name, max) == AbridgeModel(name, max));
  FUZZ_CHECK(quor::IsFN83CompliantPath(name) == FN83Model(name));
  FUZZ_CHECK(quor::IsDOS83Path(name) == DOS83Model(name));
  FUZZ_CHECK(quor::MatchesMask(name, other) == MaskModel(name, other));
  return 0;
}
