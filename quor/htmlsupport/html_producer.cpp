/*
 * Convert walks FTemplate once, copying plain text straight into FConvertedHTML and handing each
 * "<#...>" tag to FOnHTMLTag, whose replacement text is appended in the tag's place. The two Read
 * methods replace FTemplate, and the Write and stream methods export FConvertedHTML from the last
 * Convert. FSPos follows the scan, ending at the template length.
 */
#include "quor/htmlsupport/html_producer.hpp"

#include <string_view>

#include "quor/host/text_file.hpp"
#include "quor/streams/stream_io.hpp"

namespace quor {

THtmlProducer::THtmlProducer(TComponent* AOwner) : TComponent(AOwner) {}

THtmlProducer::~THtmlProducer() = default;

String THtmlProducer::Convert() {
  const std::u16string_view t = FTemplate;
  const size_t n = t.size();
  FSPos = 0;
  FConvertedHTML.clear();
  FConvertedHTML.reserve(n);
  size_t pos = 0;  // 0-based: the next character to consume
  while (pos < n) {
    // Plain text up to the next "<#" goes over in one piece.
    size_t s = t.find(u"<#", pos);
    if (s == t.npos) s = n;
    FConvertedHTML.append(t.substr(pos, s - pos));
    pos = s;
    FSPos = int32_t(pos);
    if (pos == n) break;
    size_t e = t.find(u'>', s);
    const bool closed = e != t.npos;
    // With no ">" the tag runs to the last character, so inner drops only "<#": "a<#x b" gives
    // name "x" and params "b".
    if (!closed) e = n - 1;
    const std::u16string_view tag = t.substr(s, e + 1 - s);
    const std::u16string_view inner = tag.substr(2, tag.size() - 2 - (closed ? 1 : 0));
    const size_t blank = inner.find(u' ');
    String TagName = LowerCase(inner.substr(0, blank));
    std::u16string_view params = blank == inner.npos ? std::u16string_view() : inner.substr(blank + 1);
    while (!params.empty() && params.front() == u' ') params.remove_prefix(1);
    while (!params.empty() && params.back() == u' ') params.remove_suffix(1);
    // Starting from the raw tag text means a tag the handler leaves alone is copied unchanged.
    String Replacement(tag);
    if (FOnHTMLTag) FOnHTMLTag(this, TagName, String(params), Replacement);
    FConvertedHTML += Replacement;
    // For an unclosed tag e is n - 1, so pos becomes n and the loop ends.
    pos = e + 1;
    FSPos = int32_t(pos);
  }
  FSPos = int32_t(n);
  return FConvertedHTML;
}

void THtmlProducer::ReadTemplateFromFile(const String& FName) {
  TextFile f;
  f.Assign(FName);
  FTemplate.clear();
  f.Reset();
  String line;
  while (!f.Eof()) {
    f.ReadLn(line);
    FTemplate += line;
    FTemplate += u"\r\n";
  }
  f.Close();
}

void THtmlProducer::ReadTemplateFromStream(TStream* InStream) {
  internal::RequireStream(InStream, "ReadTemplateFromStream")->SetPosition(0);
  FTemplate = StreamAsString(InStream);
}

void THtmlProducer::WriteConvertedHTMLToFile(const String& FName) {
  TextFile f;
  f.Assign(FName);
  f.Rewrite();
  f.Write(FConvertedHTML);
  f.Close();
}

TStringStream* THtmlProducer::ConvertedHTMLAsStream() {
  // Resetting first frees the previous stream, so a pointer from an earlier call dangles.
  FStrStream.reset();
  FStrStream = std::make_unique<TStringStream>(FConvertedHTML);
  FStrStream->SetPosition(0);
  return FStrStream.get();
}

}  // namespace quor
