// `quor count [FILE] [--sort]`: each distinct line with the number of times it occurs, counted
// with TStringAccu, in order of first appearance (--sort: highest count first, ties in order of
// first appearance), printed as `uniq -c` prints them: the count right-aligned in seven
// places, a blank, the line. Lines are byte strings (each byte one Windows-1252 character), so
// any text passes through unchanged; a last line without line end counts as a line.
// The "Data structures" demo section shows the associative array, bit field, byte matrix,
// stacks and the string counter.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/dstruct/assoc_array.hpp"
#include "quor/dstruct/bit_field.hpp"
#include "quor/dstruct/byte_matrix.hpp"
#include "quor/dstruct/stacks.hpp"
#include "quor/dstruct/string_accu.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/random.hpp"
#include "quor/host/streams.hpp"

namespace quor::cli {
namespace {

constexpr int32_t kReadBlock = 1 << 20;

// Blocks of FILE, or of standard input for "-" or no name.
class LineSource {
 public:
  explicit LineSource(const std::string& name) : name_(name.empty() ? "-" : name), in_(OpenInput("count", name_)) {}
  const std::string& Name() const { return name_; }
  // Up to `count` bytes; 0 at the end.
  size_t Read(char* dst, size_t count) { return size_t(in_->Read(dst, int32_t(count))); }

 private:
  std::string name_;
  std::unique_ptr<THandleStream> in_;
};

// Adds every line of `source` to `accu`; the line's bytes become the characters of one reused
// string.
void CountLines(LineSource& source, TStringAccu& accu) {
  std::vector<char> buf(static_cast<size_t>(kReadBlock));
  String line;
  size_t carry = 0;  // bytes of an unfinished line at the front of buf
  const auto add = [&](const char* p, size_t n) {
    line.resize(n);
    for (size_t i = 0; i < n; ++i) line[i] = Cp1252ToChar(uint8_t(p[i]));
    accu.Add(line);
  };
  for (;;) {
    if (carry == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
    const size_t got = source.Read(buf.data() + carry, buf.size() - carry);
    if (got == 0) break;
    const char* p = buf.data();
    const char* end = buf.data() + carry + got;
    for (const char* lf; (lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; p = lf + 1) {
      add(p, size_t(lf - p));
    }
    carry = size_t(end - p);
    std::memmove(buf.data(), p, carry);
  }
  if (carry > 0) add(buf.data(), carry);
}

void PrintCounts(const TStringAccu& accu, bool by_count) {
  std::vector<int32_t> order(size_t(accu.Size()));
  std::iota(order.begin(), order.end(), 1);
  if (by_count) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return accu.Count(a) > accu.Count(b); });
  }
  std::string out;
  char num[16];
  for (int32_t ix : order) {
    out.append(num, size_t(std::snprintf(num, sizeof num, "%7d ", accu.Count(ix))));
    for (Char c : accu.StringView(ix)) out.push_back(char(CharToCp1252(c)));
    out.push_back('\n');
    if (out.size() >= (1 << 16)) {
      std::cout << out;
      out.clear();
    }
  }
  std::cout << out;
}

void AddCount(CLI::App& app) {
  auto* cmd = app.add_subcommand("count", "Each distinct line with its count, as uniq -c prints them, in order of first appearance");
  auto file = std::make_shared<std::string>();
  auto by_count = std::make_shared<bool>(false);
  cmd->add_option("file", *file, "Input file (\"-\" or none: standard input)");
  cmd->add_flag("--sort", *by_count, "Highest count first (ties in order of first appearance)");
  cmd->callback([file, by_count] {
    TStringAccu accu(nullptr);
    std::string name = file->empty() ? "-" : *file;
    try {
      LineSource source(name);
      CountLines(source, accu);
    } catch (const Exception& e) {
      throw Failure{"count", (name == "-" ? "standard input" : name) + ": " + e.what()};
    }
    PrintCounts(accu, *by_count);
  });
}

QUOR_CLI_GROUP(AddCount, 63);

// ---- demo

void DemoDataStructures(DemoContext& ctx) {
  TAssocArray settings(nullptr);
  settings.AddXMLAttributes(u"Width=\"12,5 mm\" Name=\"probe &amp; holder\" Count=\" -3 pieces\"");
  settings.Add(u"factor", 2.5);
  ctx.out << "  associative array: width " << settings.ResolveAsNumber(u"WIDTH") << ", count "
          << settings.ResolveAsInt(u"count") << ", factor as integer " << settings.ResolveAsInt(u"factor")
          << ", name \"" << U8(settings.ResolveAsString(u"name")) << "\"\n";
  const std::filesystem::path xml = ctx.dir / "settings.xml";
  {
    TFileStream out(LibraryName(xml), fmCreate);
    settings.WriteToXMLStream(&out, true, u"probe");
  }
  TAssocArray back(nullptr);
  TFileStream in(LibraryName(xml), fmOpenRead);
  const bool read = back.ReadFromXMLStream(&in, u"probe");
  ctx.out << "  wrote " << xml.string() << " and read back " << (read ? back.NumEntries() : 0) << " entries\n";

  TBitFld bits(nullptr);
  RandSeed = 1;
  bits.RandomFill(10.0);
  ctx.out << "  bit field of 1001 bits, 10% filled with seed 1: " << bits.CountTrueBits() << " set, first "
          << bits.FirstTrueBit() << ", SHA-1 " << U8(SHA1DigestToHex(bits.Hash())).substr(0, 12) << "...\n";

  TByteMatrix m(nullptr);
  m.Resize(3, 1);
  for (int32_t c = 1; c <= 3; ++c) m.SetByte(c, 1, uint8_t('A' + c - 1));
  m.MirrorColumns();
  ctx.out << "  byte matrix A B C mirrored: " << char(m.Byte(1, 1)) << ' ' << char(m.Byte(2, 1)) << ' '
          << char(m.Byte(3, 1)) << '\n';

  TStringStack undo(nullptr);
  for (const char16_t* s : {u"open", u"Edit cell", u"sort"}) undo.Push(s);
  String top;
  undo.Pop(top);
  ctx.out << "  string stack: popped \"" << U8(top) << "\", \"EDIT\" found at entry " << undo.FindString(u"EDIT", true, true)
          << '\n';

  TStringAccu accu(nullptr);
  for (const char16_t* w : {u"to", u"be", u"or", u"not", u"to", u"be"}) accu.Add(w);
  ctx.out << "  counting \"to be or not to be\":";
  for (int32_t i = 1; i <= accu.Size(); ++i) ctx.out << ' ' << U8(accu.Elem(i)) << '=' << accu.Count(i);
  ctx.out << '\n';
}

QUOR_DEMO_SECTION("Data structures", DemoDataStructures, 63);

}  // namespace
}  // namespace quor::cli
