// `quor html` and `quor url`: the HTML utilities and the template producer from the shell.
//   html fill TEMPLATE [NAME=VALUE ...] [--vars FILE] [--strict] [--escape]
//                              the template with each <#name ...> tag replaced by its value
//   html text [FILE]           the plain text of a page (its body), one line per block
//   html words [FILE] [-n]     the words outside markup, counted line by line
//   url encode TEXT | url decode TEXT | url path URL
// FILE "-" or none is standard input. Pages and templates are UTF-8 (bytes that do not decode
// pass through unchanged); URL text is taken byte by byte, so "%C3%A9" decodes to the UTF-8
// bytes of "é".
// The "HTML pages" demo section fills a small report page from a template.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/host/date_time.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/text_file.hpp"
#include "quor/htmlsupport/html_producer.hpp"
#include "quor/htmlsupport/html_utils.hpp"

namespace quor::cli {
namespace {

// The whole input, standard input for "-" or "".
std::string ReadAllBytes(const std::string& command, const std::string& name) {
  auto in = OpenInput(command, name);
  std::string data;
  try {
    char buf[1 << 16];
    for (int32_t n; (n = in->Read(buf, sizeof buf)) > 0;) data.append(buf, size_t(n));
  } catch (const Exception& e) {
    throw Failure{command + ": " + InputLabel(name), e.what()};
  }
  return data;
}

// Page text: UTF-8, with bytes that do not decode kept as they are.
String PageText(const std::string& bytes) { return internal::FromUtf8Escaped(bytes); }
std::string PageBytes(const String& s) { return internal::ToUtf8Escaped(s); }

// URL text: one character per byte, and back.
String ByteText(const std::string& bytes) {
  String s(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) s[i] = Char(uint8_t(bytes[i]));
  return s;
}
std::string TextBytes(const String& s) {
  std::string b(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) b[i] = char(uint8_t(s[i]));  // decoding yields codes 0..255
  return b;
}

// ---- html fill

// A tag for a one-line message: control characters as blanks, at most 60 characters.
std::string OneLine(String tag) {
  if (tag.size() > 60) tag = tag.substr(0, 57) + u"...";
  for (Char& c : tag) {
    if (c < 32) c = u' ';
  }
  return PageBytes(tag);
}

using Values = std::map<String, String>;

// "name=value" into `values` (the name lower-cased, as tag names are); false without "=" or
// with an empty name.
bool AddValue(const std::string& assignment, Values& values) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  values[LowerCase(PageText(assignment.substr(0, eq)))] = PageText(assignment.substr(eq + 1));
  return true;
}

// The NAME=VALUE lines of a file; blank lines and lines starting with "#" are skipped.
void ReadValues(const std::string& file, Values& values) {
  const std::string bytes = ReadAllBytes("html fill", file);
  size_t line_no = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!AddValue(line, values)) {
      throw Failure{"html fill: " + InputLabel(file), "line " + std::to_string(line_no) + ": expected NAME=VALUE"};
    }
  }
}

void Fill(const std::string& templ, const std::vector<std::string>& assignments, const std::string& vars, bool strict,
          bool escape) {
  Values values;
  if (!vars.empty()) ReadValues(vars, values);
  for (const std::string& a : assignments) {
    if (!AddValue(a, values)) throw CLI::ValidationError("NAME=VALUE", "'" + a + "' has no name or no '='");
  }
  THtmlProducer producer(nullptr);
  producer.SetTemplate(PageText(ReadAllBytes("html fill", templ)));
  producer.SetOnHTMLTag([&](TObject*, const String& TagName, const String&, String& Replacement) {
    const auto it = values.find(TagName);
    if (it != values.end()) {
      Replacement = escape ? MakeStringHTMLCompatible(it->second) : it->second;
    } else if (strict) {
      throw Failure{"html fill: " + InputLabel(templ), "no value for the tag " + OneLine(Replacement)};
    }
  });
  std::cout << PageBytes(producer.Convert());
}

// ---- html words

// Counts line by line, the tag state carried from line to line; the end of the input ends the
// last line.
int64_t CountWords(const std::string& file, bool exclude_numbers) {
  auto in = OpenInput("html words", file);
  int64_t words = 0;
  bool in_tag = false;
  String line;
  try {
    char buf[1 << 16];
    for (int32_t n; (n = in->Read(buf, sizeof buf)) > 0;) {
      for (int32_t i = 0; i < n; ++i) {
        line += Char(uint8_t(buf[i]));
        if (buf[i] == '\n') {
          words += CountWordsHTML(line, exclude_numbers, in_tag);
          line.clear();
        }
      }
    }
  } catch (const Exception& e) {
    throw Failure{"html words: " + InputLabel(file), e.what()};
  }
  if (!line.empty()) words += CountWordsHTML(line + u'\n', exclude_numbers, in_tag);
  return words;
}

void AddHtml(CLI::App& app) {
  auto* html = app.add_subcommand("html", "HTML pages: fill a template, plain text, word count");
  html->require_subcommand(1);

  auto templ = std::make_shared<std::string>();
  auto assignments = std::make_shared<std::vector<std::string>>();
  auto vars = std::make_shared<std::string>();
  auto strict = std::make_shared<bool>(false);
  auto escape = std::make_shared<bool>(false);
  auto* fill = html->add_subcommand("fill", "Write TEMPLATE with each <#name params> tag replaced by the value of name "
                                            "(tags without a value stay as they are)");
  fill->add_option("TEMPLATE", *templ, "Template file (\"-\": standard input)")->required();
  fill->add_option("NAME=VALUE", *assignments, "Values of tags (names compared in lower case)");
  fill->add_option("--vars", *vars, "File of NAME=VALUE lines (# starts a comment line); arguments win");
  fill->add_flag("--strict", *strict, "A tag without a value is an error");
  fill->add_flag("-e,--escape", *escape, "Write values with & < > \" and non-ASCII characters as HTML references");
  fill->callback([=] { Fill(*templ, *assignments, *vars, *strict, *escape); });

  auto file = std::make_shared<std::string>("-");
  auto* text = html->add_subcommand("text", "Print the plain text of a page: tags, scripts and styles removed, "
                                            "entities resolved, one line per block");
  text->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  text->callback([file] {
    const String t = ConvertHTMLBodyToText(PageText(ReadAllBytes("html text", *file)), u'\n');
    std::cout << PageBytes(t) << (t.empty() ? "" : "\n");
  });

  auto exclude = std::make_shared<bool>(false);
  auto* words = html->add_subcommand("words", "Print the number of words outside markup (runs of two or more "
                                              "characters between separators)");
  words->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  words->add_flag("-n,--exclude-numbers", *exclude, "Do not count words that start with a digit");
  words->callback([file, exclude] { std::cout << CountWords(*file, *exclude) << '\n'; });
}

QUOR_CLI_GROUP(AddHtml, 50);

// ---- url

void AddUrl(CLI::App& app) {
  auto* url = app.add_subcommand("url", "URL text: percent-encoding and decoding, the path of an http:// URL");
  url->require_subcommand(1);
  struct Command {
    const char* name;
    const char* help;
    const char* arg;
    String (*fn)(const String&);
  };
  static const Command kCommands[] = {
      {"encode", "Percent-encode blank and ! * ' ( ) ; : @ & = + $ , / ? % # [ ]", "TEXT", URLEncode},
      {"decode", "Resolve %XX escapes (two passes: %2541 gives A)", "TEXT", URLDecode},
      {"path", "Print the URL without http:// and without what follows the last /", "URL", ExtractHTTPPath},
  };
  for (const Command& c : kCommands) {
    auto arg = std::make_shared<std::string>();
    auto* cmd = url->add_subcommand(c.name, c.help);
    cmd->add_option(c.arg, *arg, "Text (taken byte by byte)")->required();
    cmd->callback([arg, fn = c.fn] { std::cout << TextBytes(fn(ByteText(*arg))) << '\n'; });
  }
}

QUOR_CLI_GROUP(AddUrl, 51);

// ---- demo

struct Reading {
  const char16_t* sensor;
  double value;
  const char16_t* unit;
};

void DemoHtml(DemoContext& ctx) {
  const Reading readings[] = {
      {u"T1 <inlet>", 21.5, u"\u00B0C"}, {u"T2 <outlet>", 48.25, u"\u00B0C"}, {u"P1 & P2 (mean)", 1013.2, u"hPa"}};
  const String templ = DefaultHTMLHead(u"Sensor report", u"windows-1252", u"", u"<style>td{padding:0 1em}</style>", true) +
                       u"<h1><#title></h1>\r\n<p>Generated <#date yyyy-mm-dd hh:nn>, "
                       u"<#count> readings.</p>\r\n<table>\r\n<tr><th>Sensor</th><th>Value</th></tr>\r\n"
                       u"<#rows>\r\n</table>\r\n<p><#unknown tag stays></p>\r\n" +
                       DefaultHTMLFoot(true);
  {
    TextFile f;
    f.Assign(LibraryName(ctx.dir / "report-template.htm"));
    f.Rewrite();
    f.Write(templ);
    f.Close();
  }
  THtmlProducer producer(nullptr);
  producer.ReadTemplateFromFile(LibraryName(ctx.dir / "report-template.htm"));
  int filled = 0;
  producer.SetOnHTMLTag([&](TObject*, const String& TagName, const String& Params, String& Replacement) {
    if (TagName == u"title") {
      Replacement = u"Sensor report";
    } else if (TagName == u"date") {
      Replacement = FormatDateTime(Params, Now());
    } else if (TagName == u"count") {
      Replacement = FromUtf8(std::to_string(std::size(readings)));
    } else if (TagName == u"rows") {
      Replacement.clear();
      for (const Reading& r : readings) {
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", r.value);
        Replacement += u"<tr><td>" + MakeStringHTMLCompatible(r.sensor) + u"</td><td>" + FromUtf8(value) + u" " +
                       MakeStringHTMLCompatible(r.unit) + u"</td></tr>";
      }
    } else {
      return;
    }
    ++filled;
  });
  producer.Convert();
  producer.WriteConvertedHTMLToFile(LibraryName(ctx.dir / "report.html"));
  ctx.out << "  filled " << filled << " tags of report-template.htm into " << (ctx.dir / "report.html").string()
          << " (open it in a browser); its text:\n";
  const String text = ConvertHTMLBodyToText(producer.ConvertedHTML(), u'\n');
  for (size_t pos = 0; pos <= text.size();) {
    const size_t end = std::min(text.find(u'\n', pos), text.size());
    ctx.out << "    | " << U8(text.substr(pos, end - pos)) << '\n';
    pos = end + 1;
  }
  bool in_tag = false;
  ctx.out << "  CountWordsHTML of the page: " << CountWordsHTML(producer.ConvertedHTML(), false, in_tag) << " words\n";
  const String url = u"http://example.org/data/run 7/report.html";
  ctx.out << "  URLEncode(\"run 7/r&d\") = \"" << U8(URLEncode(u"run 7/r&d")) << "\", URLDecode back = \""
          << U8(URLDecode(URLEncode(u"run 7/r&d"))) << "\", ExtractHTTPPath(\"" << U8(url) << "\") = \""
          << U8(ExtractHTTPPath(url)) << "\"\n";
}

QUOR_DEMO_SECTION("HTML pages", DemoHtml, 50);

}  // namespace
}  // namespace quor::cli
