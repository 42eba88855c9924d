// Any template through THtmlProducer::Convert, compared with a literal character-by-character
// rendering of the scan rules: the same handler calls in the same order and the same output.
// Without a handler the output is the template itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/htmlsupport/html_producer.hpp"

namespace {

using quor::Char;
using quor::String;

// Replacement of a tag: chosen by the name's length so that empty, shorter, longer and
// tag-like replacements all occur.
String Replace(const String& name, const String& params) {
  switch (name.size() % 4) {
    case 0: return u"";
    case 1: return u"<#" + name + u">";
    case 2: return params + params;
    default: return u"[" + name + u"]";
  }
}

// The scan rules, one character at a time with 1-based positions.
String Reference(const String& t, std::vector<String>& calls) {
  const size_t n = t.size();
  String out;
  size_t pos = 0;
  while (pos < n) {
    ++pos;
    const Char c = t[pos - 1];
    if (c != u'<' || pos == n || t[pos] != u'#') {
      out += c;
      continue;
    }
    const size_t s = pos;
    size_t e = s;
    while (e <= n && t[e - 1] != u'>') ++e;
    if (e > n) e = n;
    const String tag = t.substr(s - 1, e - s + 1);
    size_t k = s + 2;  // 1-based position after "<#"
    String name;
    while (k <= e && t[k - 1] != u' ' && !(k == e && t[k - 1] == u'>')) name += quor::LowCase(t[(k++) - 1]);
    String params;
    if (k <= e && t[k - 1] == u' ') {
      const size_t stop = t[e - 1] == u'>' ? e - 1 : e;
      params = t.substr(k, stop > k ? stop - k : 0);
      while (!params.empty() && params.front() == u' ') params.erase(0, 1);
      while (!params.empty() && params.back() == u' ') params.pop_back();
    }
    calls.push_back(name + u"|" + params + u"|" + tag);
    out += Replace(name, params);
    pos = e;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool utf8 = in.Take<uint8_t>() & 1;
  const String templ = fuzz::Text(in.Rest(), utf8);

  quor::THtmlProducer p(nullptr);
  p.SetTemplate(templ);
  FUZZ_CHECK(p.Convert() == templ);

  std::vector<String> calls;
  p.SetOnHTMLTag([&](quor::TObject* sender, const String& name, const String& params, String& r) {
    FUZZ_CHECK(sender == &p);
    calls.push_back(name + u"|" + params + u"|" + r);
    r = Replace(name, params);
  });
  const String got = p.Convert();
  std::vector<String> want_calls;
  const String want = Reference(templ, want_calls);
  FUZZ_CHECK(got == want);
  FUZZ_CHECK(calls == want_calls);
  FUZZ_CHECK(p.ConvertedHTML() == got);
  FUZZ_CHECK(p.ConvertedHTMLAsStream()->DataString() == got);
  return 0;
}
