#include "quor/htmlsupport/html_producer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../host/scratch_dir.hpp"
#include "long_text.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/text_file.hpp"

namespace quor {
namespace {

using test_support::LongText;

using test_support::ScratchDir;

std::string U8(const String& s) { return ToUtf8(s); }

// Each handler call as "name|params|tag", and the replacement "[name]".
struct Recorder {
  std::vector<std::string> calls;
  TOnHTMLTagEvent Handler() {
    return [this](TObject*, const String& TagName, const String& Params, String& Replacement) {
      calls.push_back(U8(TagName) + "|" + U8(Params) + "|" + U8(Replacement));
      Replacement = u"[" + TagName + u"]";
    };
  }
};

TEST(THtmlProducer, ScanRules) {
  struct Case {
    const char16_t* templ;
    const char* want;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {u"", "", {}},
      {u"a<", "a<", {}},
      {u"a<#", "a[]", {"||<#"}},
      {u"<#Date >", "[date]", {"date||<#Date >"}},
      {u"<#USER  x = 1 >", "[user]", {"user|x = 1|<#USER  x = 1 >"}},
      {u"<#date>", "[date]", {"date||<#date>"}},
      {u"x<#a b c", "x[a]", {"a|b c|<#a b c"}},  // no ">": the rest is one tag
      {u"<a href=\"#\">< #x><#>", "<a href=\"#\">< #x>[]", {"||<#>"}},
      {u"<#a><#b>-<#c\r\n d>", "[a][b]-[c\r\n]", {"a||<#a>", "b||<#b>", "c\r\n|d|<#c\r\n d>"}},
      {u"<#a <#b>>", "[a]>", {"a|<#b|<#a <#b>"}},  // tags do not nest
      {u"<#\u00C9t\u00C9 \u00E9>", "[\u00C9t\u00C9]", {"\u00C9t\u00C9|\u00E9|<#\u00C9t\u00C9 \u00E9>"}},
  };
  for (const Case& c : cases) {
    THtmlProducer p(nullptr);
    Recorder r;
    p.SetOnHTMLTag(r.Handler());
    p.SetTemplate(c.templ);
    EXPECT_EQ(U8(p.Convert()), c.want) << U8(c.templ);
    EXPECT_EQ(U8(p.ConvertedHTML()), c.want) << U8(c.templ);
    EXPECT_EQ(r.calls, c.calls) << U8(c.templ);
  }
}

TEST(THtmlProducer, WithoutHandlerOrUntouchedTheOutputIsTheTemplate) {
  const String templ = u"<html><#a><#b  p q ><#c <x><#";
  THtmlProducer p(nullptr);
  p.SetTemplate(templ);
  EXPECT_EQ(p.Convert(), templ);
  int calls = 0;
  p.SetOnHTMLTag([&](TObject* Sender, const String&, const String&, String&) {
    EXPECT_EQ(Sender, &p);
    ++calls;
  });
  EXPECT_EQ(p.Convert(), templ);
  EXPECT_EQ(calls, 4);
  // Replacements are not scanned again, and each run starts afresh.
  p.SetOnHTMLTag([](TObject*, const String&, const String&, String& R) { R = u"<#a>"; });
  EXPECT_EQ(U8(p.Convert()), "<html><#a><#a><#a><#a>");
  EXPECT_EQ(U8(p.Convert()), "<html><#a><#a><#a><#a>");
  // A new template leaves the last result alone until the next Convert.
  p.SetTemplate(u"new");
  EXPECT_EQ(U8(p.ConvertedHTML()), "<html><#a><#a><#a><#a>");
}

TEST(THtmlProducer, HandlerExceptionKeepsTheOutputSoFar) {
  THtmlProducer p(nullptr);
  p.SetTemplate(u"ok <#fine> then <#bad> never");
  p.SetOnHTMLTag([](TObject*, const String& TagName, const String&, String& R) {
    if (TagName == u"bad") throw std::runtime_error("handler failed");
    R = u"1";
  });
  EXPECT_THROW(p.Convert(), std::runtime_error);
  EXPECT_EQ(U8(p.ConvertedHTML()), "ok 1 then ");
}

// Templates that would make a careless scanner rescan or recurse: each finishes (no timing
// asserted) with the documented result.
TEST(THtmlProducer, PathologicalTemplates) {
  THtmlProducer p(nullptr);
  int calls = 0;
  p.SetOnHTMLTag([&](TObject*, const String&, const String&, String&) { ++calls; });
  p.SetTemplate(LongText(u"<#"));
  EXPECT_EQ(p.Convert(), LongText(u"<#"));
  EXPECT_EQ(calls, 1);  // one unclosed tag to the end
  p.SetTemplate(LongText(u"<#>"));
  EXPECT_EQ(p.Convert().size(), p.Template().size());
  p.SetTemplate(LongText(u"<<<<"));
  EXPECT_EQ(p.Convert(), LongText(u"<<<<"));
  p.SetTemplate(u"<#" + LongText(u" "));
  EXPECT_EQ(p.Convert().size(), LongText(u" ").size() + 2);
}

TEST(THtmlProducer, TemplateFromFileAndResultToFile) {
  ScratchDir dir;
  dir.Put("t.htm", "<p>\xE9t\xE9 <#x></p>\r\nline two\nlast");
  THtmlProducer p(nullptr);
  p.SetTemplate(u"old");
  p.ReadTemplateFromFile(dir.U("t.htm"));
  EXPECT_EQ(U8(p.Template()), U8(u"<p>\u00E9t\u00E9 <#x></p>\r\nline two\r\nlast\r\n"));
  p.SetOnHTMLTag([](TObject*, const String&, const String&, String& R) { R = u"\u20AC \u2264"; });
  p.Convert();
  p.WriteConvertedHTMLToFile(dir.U("out.htm"));
  EXPECT_EQ(dir.Get("out.htm"), "<p>\xE9t\xE9 \x80 ?</p>\r\nline two\r\nlast\r\n");  // 8-bit, nothing added

  dir.Put("empty.htm", "");
  p.ReadTemplateFromFile(dir.U("empty.htm"));
  EXPECT_EQ(p.Template(), u"");

  EXPECT_THROW(p.ReadTemplateFromFile(dir.U("missing.htm")), EInOutError);
  EXPECT_THROW(p.WriteConvertedHTMLToFile(dir.U("no/such/dir/out.htm")), EInOutError);
}

TEST(THtmlProducer, TemplateFromStreamAndResultAsStream) {
  const String text = u"<#name> \u00E9\u20AC\U0001F600";
  TMemoryStream in;
  in.WriteBuffer(text.data(), int32_t(text.size() * 2));  // UTF-16, low byte first on x86
  in.WriteBuffer("\x41", 1);                               // an odd last byte is dropped
  THtmlProducer p(nullptr);
  p.ReadTemplateFromStream(&in);  // from position 0, wherever the stream stands
  EXPECT_EQ(p.Template(), text);
  EXPECT_THROW(p.ReadTemplateFromStream(nullptr), EStreamError);

  p.SetOnHTMLTag([](TObject*, const String&, const String&, String& R) { R = u"\u00C5sa"; });
  p.Convert();
  TStringStream* first = p.ConvertedHTMLAsStream();
  EXPECT_EQ(first->Position(), 0);
  EXPECT_EQ(first->DataString(), p.ConvertedHTML());
  TStringStream* second = p.ConvertedHTMLAsStream();  // frees the first; the producer frees this one
  EXPECT_EQ(second->DataString(), u"\u00C5sa \u00E9\u20AC\U0001F600");
}

TEST(THtmlProducer, OwnedByItsOwner) {
  auto* owner = new TComponent(nullptr);
  auto* p = new THtmlProducer(owner);
  p->SetTemplate(u"x");
  p->Convert();
  p->ConvertedHTMLAsStream();
  EXPECT_EQ(p->ClassName(), u"THtmlProducer");
  delete owner;  // frees the producer and its stream (the sanitizer build checks)
}

}  // namespace
}  // namespace quor
