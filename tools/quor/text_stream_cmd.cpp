// Tags, lines, scrambling and uuencoding from the shell:
//   quor tags FILE --tags a,b,c     each tag found: index, name, attributes, start of content
//   quor lines --eol MODE [FILE]    each line read with an end-of-line mode, numbered
//   quor scramble [-d] [--seed N] [FILE]   the bytes scrambled (or descrambled) to stdout
//   quor uu [-d] [FILE]             uuencoded body lines (or the bytes decoded) to stdout
// FILE "-" or none is standard input. Text is 8-bit: bytes pass through as they are.
// The "Tags, lines and scrambling" demo section shows each of them on small data.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/stringl/line_reading.hpp"
#include "quor/stringl/scramble.hpp"
#include "quor/stringl/uu_codec.hpp"
#include "quor/stringl/xml_attrib.hpp"
#include "quor/streams/stream_io.hpp"
#include "quor/streams/tag_reader.hpp"

namespace quor::cli {
namespace {

// The input named on the command line ("-": standard input). A regular file is read in
// place; anything else (a pipe, a terminal) is first read into memory, since the tag lister
// looks ahead and seeks back.
std::unique_ptr<TStream> OpenNamed(const std::string& what, const std::string& name) {
  std::unique_ptr<THandleStream> in = OpenInput(what, name);
  struct stat st;
  if (fstat(in->Handle(), &st) == 0 && S_ISREG(st.st_mode)) return in;
  try {
    auto mem = std::make_unique<TMemoryStream>();
    char buf[1 << 16];
    for (int32_t n; (n = in->Read(buf, sizeof buf)) > 0;) mem->WriteBuffer(buf, n);
    mem->SetPosition(0);
    return mem;
  } catch (const Exception& e) {
    throw Failure{what + ": " + InputLabel(name), e.what()};
  }
}

// Characters 0..255 as the bytes they stand for.
std::string Bytes(const String& s) {
  std::string out(s.size(), '\0');
  std::transform(s.begin(), s.end(), out.begin(), [](Char c) { return char(uint8_t(c)); });
  return out;
}

// A field for one output line: line ends and tabs become blanks, at most `limit` bytes
// without splitting a UTF-8 sequence.
std::string Field(const String& s, size_t limit) {
  std::string b = Bytes(s);
  if (b.size() > limit) {
    size_t cut = limit;
    while (cut > 0 && (uint8_t(b[cut]) & 0xC0) == 0x80) --cut;
    b.resize(cut);
  }
  std::replace_if(b.begin(), b.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
  return b;
}

// ---- tags

void ListTags(const std::string& file, const std::vector<std::string>& names) {
  std::vector<String> tags;
  for (const std::string& n : names) tags.push_back(LowerCase(FromUtf8(n)));
  auto in = OpenNamed("tags", file);
  try {
    for (;;) {
      // Only a "<" still to come can start a tag; the reader's answer at the end is not one.
      const int64_t at = in->Position();
      if (!FindInStream(in.get(), '<')) break;
      in->SetPosition(at);
      String attributes, content;
      const int32_t ix = ReadNextTagInStream(in.get(), tags, attributes, content);
      std::cout << ix << '\t' << U8(tags[size_t(ix)]) << '\t' << Field(attributes, 1 << 20) << '\t'
                << Field(content, 60) << '\n';
    }
  } catch (const Exception& e) {
    throw Failure{"tags", file + ": " + e.what()};
  }
}

void AddTags(CLI::App& app) {
  auto* cmd = app.add_subcommand("tags", "List the tags of a flat XML-like file: index in --tags, name, attributes, "
                                         "first 60 bytes of content (tab-separated); an unlisted tag gets the last index");
  auto file = std::make_shared<std::string>("-");
  auto names = std::make_shared<std::vector<std::string>>();
  cmd->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  cmd->add_option("--tags", *names, "Tag names, comma-separated (compared lower-cased)")->required()->delimiter(',');
  cmd->callback([file, names] { ListTags(*file, *names); });
}

QUOR_CLI_GROUP(AddTags, 45);

// ---- lines

int32_t ParseEolMode(const std::string& s) {
  static const char* const kNames[] = {"lf", "cr", "either", "lfcr", "crlf"};
  for (int32_t m = 0; m < 5; ++m) {
    if (s == kNames[m] || s == std::to_string(m)) return m;
  }
  throw CLI::ValidationError("--eol", "must be 0..4 or lf, cr, either, lfcr, crlf: " + s);
}

void AddLines(CLI::App& app) {
  auto* cmd = app.add_subcommand("lines", "Print each line read with an end-of-line mode, numbered");
  auto file = std::make_shared<std::string>("-");
  auto eol = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  cmd->add_option("--eol", *eol,
                  "Line end: 0 or lf, 1 or cr, 2 or either, 3 or lfcr (CR after LF), 4 or crlf (LF after CR)")
      ->required();
  cmd->callback([file, eol] {
    const int32_t mode = ParseEolMode(*eol);
    auto in = OpenNamed("lines", *file);
    try {
      std::string out;
      bool eos = false;
      for (int64_t n = 1; !eos; ++n) {
        const String line = ReadLnStream(in.get(), eos, mode);
        if (eos && line.empty()) break;  // nothing behind the last line end
        char number[24];
        std::snprintf(number, sizeof number, "%6lld\t", static_cast<long long>(n));
        out += number + Bytes(line) + '\n';
        if (out.size() >= (1 << 16)) {
          std::cout << out;
          out.clear();
        }
      }
      std::cout << out;
    } catch (const Exception& e) {
      throw Failure{"lines", *file + ": " + e.what()};
    }
  });
}

QUOR_CLI_GROUP(AddLines, 46);

// ---- scramble, uu

// The whole input as one character per byte.
String ReadAll(const std::string& what, const std::string& file) {
  auto in = OpenNamed(what, file);
  try {
    return StreamAsByteString(in.get());
  } catch (const Exception& e) {
    throw Failure{what, file + ": " + e.what()};
  }
}

void AddScramble(CLI::App& app) {
  auto* cmd = app.add_subcommand("scramble", "Scramble (or with -d descramble) bytes to standard output");
  auto file = std::make_shared<std::string>("-");
  auto decode = std::make_shared<bool>(false);
  auto seed = std::make_shared<int32_t>(kScrambleSeed);
  cmd->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  cmd->add_flag("-d,--descramble", *decode, "Undo the scrambling");
  cmd->add_option("--seed", *seed, "Seed of the tables (default " + std::to_string(kScrambleSeed) + ")");
  cmd->callback([=] {
    const String text = ReadAll(*decode ? "scramble -d" : "scramble", *file);
    if (*seed != kScrambleSeed) InitScramble(*seed);
    std::cout << Bytes(*decode ? DeScramble(text) : Scramble(text));
  });
}

QUOR_CLI_GROUP(AddScramble, 47);

// True when the first uuencoded line (empty and "begin" lines aside) is the empty line, or
// there is none: then an empty decoding is right, else a line was malformed.
bool AnnouncesNothing(const String& text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t end = std::min(text.find(u'\n', pos), text.size());
    const String line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line == u"\r" || line.starts_with(u"begin ")) continue;
    return line[0] == u'`' || line[0] == u' ';
  }
  return true;
}

void AddUu(CLI::App& app) {
  auto* cmd = app.add_subcommand("uu", "uuencode bytes into body lines of 45 bytes (or with -d decode them)");
  auto file = std::make_shared<std::string>("-");
  auto decode = std::make_shared<bool>(false);
  cmd->add_option("FILE", *file, "Input file (\"-\" or none: standard input)");
  cmd->add_flag("-d,--decode", *decode, "Decode uuencoded lines (a \"begin\" line is skipped)");
  cmd->callback([=] {
    const std::string what = *decode ? "uu -d" : "uu";
    const String text = ReadAll(what, *file);
    if (!*decode) {
      std::cout << Bytes(UUEncodeStr(text));
      return;
    }
    const String bytes = UUDecodeStr(text);
    if (bytes.empty() && !AnnouncesNothing(text)) {
      throw Failure{what, *file + ": malformed uuencoded line"};
    }
    std::cout << Bytes(bytes);
  });
}

QUOR_CLI_GROUP(AddUu, 48);

// ---- demo

void DemoTextStreams(DemoContext& ctx) {
  const std::string doc =
      "<!-- sensors -->\r\n<sensor id=\"T1\" unit=\"C\">21.5</sensor>\r\n"
      "<sensor id=\"P1\" unit=\"hPa\">1013.2</sensor>\r\n<note>calibrated <b>today</b></note>\r\n";
  TStringStream s;
  s.WriteBuffer(doc.data(), int32_t(doc.size()));
  s.SetPosition(0);
  const std::vector<String> tags = {u"sensor", u"note", u"?"};
  ctx.out << "  tags of a small document (list: sensor, note, ?; unlisted tags get the last index):\n";
  for (;;) {
    const int64_t at = s.Position();
    if (!FindInStream(&s, '<')) break;
    s.SetPosition(at);
    String attr, content;
    const int32_t ix = ReadNextTagInStream(&s, tags, attr, content);
    ctx.out << "    " << ix << " " << U8(tags[size_t(ix)]) << "  [" << U8(attr) << "]  \"" << Field(content, 60) << "\"\n";
  }
  const String attrs = u"id=\"T1\" unit=\"C\" range=-40..85";
  ctx.out << "  ScanForXMLAttrib(" << U8(attrs) << ", \"RANGE\") = \"" << U8(ScanForXMLAttrib(attrs, u"RANGE"))
          << "\"\n";

  const String text = u"one\r\ntwo\nthree\rfour";
  for (int32_t mode : {0, 2, 4}) {
    ctx.out << "  lines of \"one CR LF two LF three CR four\" with mode " << mode << ":";
    int pos = 1;
    bool end = false;
    while (!end) ctx.out << " \"" << U8(ReadLnString(text, pos, end, mode)) << "\"";
    ctx.out << '\n';
  }

  TMemoryStream numbers;
  WriteStringStream(&numbers, u"  -42 17x 3,25E2; 1.5e3");
  numbers.SetPosition(0);
  ctx.out << "  scanning \"  -42 17x 3,25E2; 1.5e3\": " << ScanStreamDecimal(&numbers) << ", "
          << ScanStreamDecimal(&numbers) << ", " << double(ScanStreamFPNum(&numbers, true, 3)) << ", "
          << double(ScanStreamFPNum(&numbers, true, 3)) << '\n';

  const String secret = u"Meet at 10:30";
  const String hidden = Scramble(secret);
  ctx.out << "  Scramble(\"" << U8(secret) << "\") has bytes";
  for (Char c : hidden) ctx.out << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(c);
  ctx.out << std::dec << std::setfill(' ') << "; DeScramble gives \"" << U8(DeScramble(hidden)) << "\"\n";
  const String uu = UUEncodeStr(u"Cat, 45 bytes a line");
  ctx.out << "  uuencoded \"Cat, 45 bytes a line\": " << U8(uu.substr(0, uu.find(u'\n'))) << " -> \""
          << U8(UUDecodeStr(uu)) << "\"\n";
}

QUOR_DEMO_SECTION("Tags, lines and scrambling", DemoTextStreams, 45);

}  // namespace
}  // namespace quor::cli
