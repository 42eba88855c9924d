// THtmlProducer: fills a text template (usually HTML) by handing each placeholder tag, "<#"
// name [blank parameters] ">", to the OnHTMLTag event, whose replacement text takes the tag's
// place. Everything else is copied as it stands.
//
//   THtmlProducer p(nullptr);
//   p.SetTemplate(u"<p>Hello <#user>, it is <#date fmt=iso>.</p>");
//   p.SetOnHTMLTag([](TObject*, const String& TagName, const String& Params, String& Replacement) {
//     if (TagName == u"user") Replacement = u"Ada";        // Params u"" here
//   });
//   p.Convert();   // u"<p>Hello Ada, it is <#date fmt=iso>.</p>" (date left alone)
//
// Tags do not nest and replacements are not scanned again; a "<#" without a closing ">" makes
// the rest of the template one tag. Convert is linear in the size of the template.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "quor/host/classes.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// The tag handler: `TagName` lower-cased (ASCII), `Params` the text after the name's blank
// with outer blanks removed; `Replacement` starts as the whole tag text.
using TOnHTMLTagEvent =
    std::function<void(TObject* Sender, const String& TagName, const String& Params, String& Replacement)>;

class THtmlProducer : public TComponent {
 public:
  explicit THtmlProducer(TComponent* AOwner);
  ~THtmlProducer() override;

  String ClassName() const override { return u"THtmlProducer"; }

  const String& Template() const { return FTemplate; }
  // Stores the template as given; the last result stays until the next Convert.
  void SetTemplate(const String& Value) { FTemplate = Value; }
  // The result of the last Convert ("" before the first).
  const String& ConvertedHTML() const { return FConvertedHTML; }
  const TOnHTMLTagEvent& OnHTMLTag() const { return FOnHTMLTag; }
  void SetOnHTMLTag(TOnHTMLTagEvent Value) { FOnHTMLTag = std::move(Value); }

  // Fills the template from its start, stores the result in ConvertedHTML and returns it.
  // An exception of the handler passes through; ConvertedHTML then holds the output so far.
  //   template u"a<#x>b<y>" with no handler   // u"a<#x>b<y>"
  String Convert();

  // Replaces the template with the named 8-bit text file, each line followed by CR LF (the
  // last one too). File errors raise EInOutError; the template may then be partly filled.
  void ReadTemplateFromFile(const String& FName);
  // Replaces the template with the whole stream from position 0, read as UTF-16 text, low
  // byte first (StreamAsString).
  void ReadTemplateFromStream(TStream* InStream);
  // Creates or overwrites the named file with ConvertedHTML as 8-bit text, nothing added
  // (characters outside Windows-1252 become "?"). File errors raise EInOutError.
  void WriteConvertedHTMLToFile(const String& FName);
  // A new string stream (UTF-8 inside) holding ConvertedHTML, at position 0. The producer
  // owns it: it stays valid until the next call or the producer's destruction.
  TStringStream* ConvertedHTMLAsStream();

 private:
  String FTemplate;
  TOnHTMLTagEvent FOnHTMLTag;
  int32_t FSPos = 0;  // 1-based position of the last template character consumed
  String FConvertedHTML;
  std::unique_ptr<TStringStream> FStrStream;
};

}  // namespace quor
