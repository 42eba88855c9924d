// Any text through the HTML readers: ConvertHTMLBodyToText never grows the text and, where the
// input holds no character reference, leaves no blank at either end and no two in a row;
// ExtractHTMLBody gives a piece of the text; escaping and resolving references round-trips;
// CountWordsHTML counted in two pieces split behind a ">" (the tag state carried) agrees with
// one call; URL text without "%" survives encoding and decoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.hpp"
#include "quor/htmlsupport/html_utils.hpp"

using quor::Char;
using quor::String;

namespace {

bool HasLoneSurrogate(const String& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.Take<uint8_t>();
  const String s = fuzz::Text(in.Rest(), mode & 1);
  const Char lb = (mode & 2) ? u'\n' : Char(0xE000);

  const String text = quor::ConvertHTMLBodyToText(s, lb);
  FUZZ_CHECK(text.size() <= s.size());
  if (s.find(u'&') == String::npos && s.find(lb) == String::npos) {
    FUZZ_CHECK(text.empty() || (text.front() != u' ' && text.back() != u' '));
    FUZZ_CHECK(text.empty() || (text.front() != lb && text.back() != lb));
    FUZZ_CHECK(text.find(u"  ") == String::npos);
  }

  const String body = quor::ExtractHTMLBody(s);
  FUZZ_CHECK(s.find(body) != String::npos);

  if (!HasLoneSurrogate(s)) FUZZ_CHECK(quor::ResolveHTMLEntities(quor::MakeStringHTMLCompatible(s)) == s);
  const String resolved = quor::ResolveHTMLEntities(s);
  FUZZ_CHECK(resolved.size() <= s.size());
  FUZZ_CHECK(quor::HTMLEntityToAnsi(s).size() >= resolved.size());

  bool whole_tag = false;
  const int32_t whole = quor::CountWordsHTML(s, mode & 4, whole_tag);
  const size_t gt = s.find(u'>', s.size() / 2);
  if (gt != String::npos) {
    bool tag = false;
    const int32_t a = quor::CountWordsHTML(s.substr(0, gt + 1), mode & 4, tag);
    const int32_t b = quor::CountWordsHTML(s.substr(gt + 1), mode & 4, tag);
    FUZZ_CHECK(a + b == whole);
    FUZZ_CHECK(tag == whole_tag);
  }

  const String decoded = quor::URLDecode(s);
  FUZZ_CHECK(decoded.size() <= s.size());
  String plain = s;  // without "%", encoding and the two decoding passes round-trip
  std::erase(plain, u'%');
  FUZZ_CHECK(quor::URLDecode(quor::URLEncode(plain)) == plain);
  const String path = quor::ExtractHTTPPath(s);
  FUZZ_CHECK(path.empty() || (path.back() == u'/' && s.find(path) != String::npos));
  return 0;
}
