// Checksums, digests, byte codecs and combinatorics from the shell:
//   quor crc16 [--ccitt] [FILE...]     quor crc32 [FILE...]     quor sha1 [FILE...]
//     digest, two blanks, name per file, as sha1sum prints it ("-" or none: standard input);
//     --check LIST verifies a list in that form, as sha1sum -c does
//   quor base64 [-d] [--wrap] [FILE]    quor ascii85 [-d] [--wrap] [FILE]
//     standard input (or FILE) to standard output, in the library's exact format
//   quor combinations N K               quor permutations N
// A progress bar runs on stderr for inputs over 64 MiB when stderr is a terminal.
// The "Checksums and codecs" demo section shows each of them on small data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "parsers/check_line.hpp"
#include "quor/dstruct/byte_codecs.hpp"
#include "quor/dstruct/checksums.hpp"
#include "quor/dstruct/combinatorics.hpp"
#include "quor/dstruct/nearest_value.hpp"
#include "quor/host/exceptions.hpp"

namespace quor::cli {
namespace {

// 64 << 20 is 67,108,864 bytes. Input compares with ">", so an input of exactly that size gets no
// bar.
constexpr int64_t kProgressFrom = int64_t(64) << 20;

// Passes reads through and moves a progress bar along the known size.
class ProgressStream : public TStream {
 public:
  // The source is not owned and must outlive this wrapper. Read divides by size, which must be
  // positive; Input only builds one when size exceeds kProgressFrom.
  ProgressStream(TStream* source, int64_t size, const std::string& label)
      : source_(source), size_(size), bar_(label) {}
  String ClassName() const override { return u"ProgressStream"; }
  int32_t Read(void* Buffer, int32_t Count) override {
    const int32_t n = source_->Read(Buffer, Count);
    done_ += n;
    // next_ is the byte count at which the next percent begins. For a size of 200 MiB, after
    // percent 3 it becomes 4 * 200 MiB / 100 = 8 MiB. A single large read can cross several
    // percents, and the bar then jumps straight to the current one.
    if (done_ >= next_) {  // one division per percent, not per read
      const int percent = int(done_ * 100 / size_);
      bar_.Update(percent);
      next_ = (percent + 1) * size_ / 100;
    }
    return n;
  }
  // Read-only wrapper: writes are refused by returning 0.
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return source_->Seek(Offset, Origin); }

 private:
  TStream* source_;
  int64_t size_;
  int64_t done_ = 0;
  int64_t next_ = 0;  // where the next percent is reached
  ProgressBar bar_;
};

// An input named on the command line ("-": standard input), with a progress bar when large.
class Input {
 public:
  // The size is taken only for regular files, while pipes and terminals give -1. This way only a
  // known size above the threshold adds a progress wrapper.
  Input(const std::string& command, const std::string& name, const std::string& label)
      : stream_(OpenInput(command, name)) {
    struct stat st;
    const int64_t size = fstat(stream_->Handle(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    if (size > kProgressFrom) progress_ = std::make_unique<ProgressStream>(stream_.get(), size, label);
  }
  // The wrapper holds a raw pointer into stream_. Because stream_ is declared first, it is
  // destroyed after progress_.
  TStream* Stream() { return progress_ ? static_cast<TStream*>(progress_.get()) : stream_.get(); }

 private:
  std::unique_ptr<THandleStream> stream_;
  std::unique_ptr<ProgressStream> progress_;
};

std::string Why(const std::exception& e) { return e.what(); }

// ---- crc16, crc32, sha1

struct Digest {
  // Used as the command name in messages.
  const char* name;
  // Expected digest length, handed to ParseListLine when checking lists.
  std::size_t hex_digits;
  std::function<std::string(TStream*)> of;  // lower-case hexadecimal digest of the stream
};

// Fills from the right, one 4-bit group per digit, and drops bits beyond digits. For example, v =
// 0x1F with 4 digits gives "001f".
std::string LowerHex(uint64_t v, std::size_t digits) {
  std::string s(digits, '0');
  for (std::size_t i = digits; i-- > 0; v >>= 4) s[i] = "0123456789abcdef"[v & 15];
  return s;
}

// Reads 1 MiB blocks until Read returns 0 or less, passing the running value through update each
// time.
template <typename Update>
uint64_t CrcOf(TStream* s, uint64_t crc, Update update) {
  constexpr int32_t kBlock = 1 << 20;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kBlock]);
  for (int32_t got; (got = s->Read(buf.get(), kBlock)) > 0;) crc = update(crc, buf.get(), std::size_t(got));
  return crc;
}

// The start value is 0xFFFF with --ccitt and 0 without, with no final complement. The uint16_t
// cast keeps the running value at 16 bits.
Digest Crc16Digest(bool ccitt) {
  return {"crc16", 4, [ccitt](TStream* s) {
            return LowerHex(CrcOf(s, ccitt ? 0xFFFF : 0,
                                  [](uint64_t c, const uint8_t* p, std::size_t n) {
                                    return internal::CRC16Update(uint16_t(c), p, n);
                                  }),
                            4);
          }};
}

// Starts from all ones and complements the result. The mask is needed because ~ on a uint64_t also
// sets the upper 32 bits.
Digest Crc32Digest() {
  return {"crc32", 8, [](TStream* s) {
            return LowerHex(~CrcOf(s, 0xFFFFFFFF,
                                   [](uint64_t c, const uint8_t* p, std::size_t n) {
                                     return internal::CRC32Update(uint32_t(c), p, n);
                                   }) &
                                0xFFFFFFFF,
                            8);
          }};
}

// The library's hex is lower-cased to match the sha1sum form that list lines use.
Digest Sha1Digest() {
  return {"sha1", 40, [](TStream* s) {
            std::string hex = U8(SHA1DigestToHex(SHA1FromStream(s)));
            std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return char(std::tolower(c)); });
            return hex;
          }};
}

// The digest of one named input; reports a failure on stderr and gives nothing.
std::optional<std::string> DigestOf(const Digest& d, const std::string& name) {
  try {
    Input in(d.name, name, name);
    return d.of(in.Stream());
  } catch (const Failure& f) {
    std::cerr << "quor: " << f.what << ": " << f.why << '\n';
    return std::nullopt;
  } catch (const Exception& e) {
    std::cerr << "quor: " << d.name << ": " << name << ": " << Why(e) << '\n';
    return std::nullopt;
  }
}

// Plural(2, "line is", "lines are") gives "2 lines are".
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + ' ' + (n == 1 ? one : many); }

// The whole list is read into memory before any file is checked, and a read error is rethrown as a
// Failure naming the list.
void CheckList(const Digest& d, const std::string& list_name) {
  std::string text;
  try {
    Input in(std::string(d.name) + " --check", list_name, list_name);
    char buf[1 << 14];
    for (int32_t got; (got = in.Stream()->Read(buf, sizeof buf)) > 0;) text.append(buf, std::size_t(got));
  } catch (const Exception& e) {
    throw Failure{std::string(d.name) + " --check", list_name + ": " + Why(e)};
  }
  int ok = 0, failed = 0, unreadable = 0, malformed = 0;
  std::size_t pos = 0;
  // A last line without a newline is still checked. A final newline adds no empty line, because
  // pos then equals the size and the loop ends.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    std::string want, name;
    // Malformed lines print nothing; they only count toward the summary on stderr.
    if (!ParseListLine(line, d.hex_digits, want, name)) {
      ++malformed;
      continue;
    }
    const std::optional<std::string> got = DigestOf(d, name);
    const char* verdict = !got ? "FAILED open or read" : *got == want ? "OK" : "FAILED";
    (!got ? unreadable : *got == want ? ok : failed)++;
    std::cout << name << ": " << verdict << '\n';
  }
  // Standard output is flushed first, so the per-file verdicts come out before the summary written
  // to stderr.
  std::cout.flush();
  const std::string what = std::string(d.name) + " --check";
  // If no line parsed, that is a failure no matter how many lines were malformed.
  if (ok + failed + unreadable == 0) throw Failure{what, list_name + ": no properly formatted lines found"};
  if (malformed > 0) std::cerr << "quor: " << what << ": " << Plural(malformed, "line is", "lines are") << " improperly formatted\n";
  if (failed + unreadable > 0) {
    std::string why;
    // With failed = 1 and unreadable = 2, the reason reads "1 computed checksum did NOT match, 2
    // listed files could not be read".
    if (failed > 0) why = Plural(failed, "computed checksum", "computed checksums") + " did NOT match";
    if (unreadable > 0) why += (why.empty() ? "" : ", ") + Plural(unreadable, "listed file", "listed files") + " could not be read";
    throw Failure{what, why};
  }
}

// The file list is taken by value so that "-" can be added when it is empty.
void DigestFiles(const Digest& d, std::vector<std::string> files) {
  if (files.empty()) files.push_back("-");
  int unreadable = 0;
  for (const std::string& name : files) {
    if (const std::optional<std::string> got = DigestOf(d, name)) {
      std::cout << ListLine(*got, name) << '\n';
    } else {
      ++unreadable;
    }
  }
  // Each unreadable file has had its one-line message: the status says the rest.
  if (unreadable > 0) throw CLI::RuntimeError(1);
}

// Option values live in shared_ptr storage that the callback captures, so they outlive this
// function. make runs inside the callback, after parsing, so Crc16Digest sees the parsed --ccitt.
void AddDigestCommand(CLI::App& app, const char* name, const char* help, std::function<Digest()> make,
                      std::shared_ptr<bool> ccitt = nullptr) {
  auto* cmd = app.add_subcommand(name, help);
  auto files = std::make_shared<std::vector<std::string>>();
  auto check = std::make_shared<std::string>();
  cmd->add_option("FILE", *files, "Files to checksum (\"-\" or none: standard input)");
  cmd->add_option("-c,--check", *check, "Verify the digests listed in this file (\"-\": standard input)");
  if (ccitt) cmd->add_flag("--ccitt", *ccitt, "Start from 0xFFFF (CRC-16/CCITT-FALSE) instead of 0 (XMODEM)");
  cmd->callback([files, check, make] {
    const Digest d = make();
    if (check->empty()) {
      DigestFiles(d, *files);
    } else {
      // --check reads the names from the list, so extra file arguments are rejected.
      if (!files->empty()) throw CLI::ValidationError("--check", "takes no further files");
      CheckList(d, *check);
    }
  });
}

// ---- base64, ascii85

// The input of `ascii85 -d`: leading white space and the "<~" that other ASCII85 coders write
// before their data are skipped; counts the bytes that can hold data (not white space, "~"
// or ">"), so that input without any data can be told from data that decoded to nothing.
class Ascii85Input : public TStream {
 public:
  // The source is not owned.
  explicit Ascii85Input(TStream* source) : source_(source) {}
  int32_t Read(void* buffer, int32_t count) override {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t n = 0;
    while (n < count) {
      uint8_t b;
      // A byte read ahead after a leading "<" is handed out before the source is read again.
      if (held_ > 0) {
        b = hold_[0];
        hold_[0] = hold_[1];
        --held_;
      } else if (source_->Read(&b, 1) != 1) {
        break;
      }
      // start_ is cleared at the first non-blank byte, so framing is only recognised at the very
      // start; a later "<~" passes through as data.
      if (start_) {
        if (b == ' ' || b == '\t' || b == '\r' || b == '\n') continue;
        start_ = false;
        if (b == '<') {  // "<~" opens the data; a "<" alone is a digit
          uint8_t next;
          if (source_->Read(&next, 1) == 1) {
            // Both "<" and "~" are dropped. Blanks right after "<~" are no longer skipped, because
            // start_ is already false.
            if (next == '~') continue;
            hold_[held_++] = next;
          }
        }
      }
      // Input of just "<~~>" counts 0 data bytes, so empty output for it is not reported as an
      // error.
      if (b > ' ' && b != '~' && b != '>') ++data_bytes_;
      out[n++] = b;
    }
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return source_->Seek(offset, origin); }
  int64_t DataBytes() const { return data_bytes_; }

 private:
  TStream* source_;
  bool start_ = true;
  uint8_t hold_[2] = {};
  int held_ = 0;
  int64_t data_bytes_ = 0;
};

// status_text turns a nonzero decode status into the message of the Failure thrown after the
// output is flushed.
void AddCodecCommand(CLI::App& app, const char* name, const char* help, void (*encode)(TStream*, TStream*, bool),
                     int32_t (*decode)(TStream*, TStream*), std::string (*status_text)(int32_t)) {
  auto* cmd = app.add_subcommand(name, help);
  auto input = std::make_shared<std::string>("-");
  auto decode_flag = std::make_shared<bool>(false);
  auto wrap = std::make_shared<bool>(false);
  cmd->add_option("FILE", *input, "Input file (\"-\" or none: standard input)");
  cmd->add_flag("-d,--decode", *decode_flag, "Decode instead of encode");
  cmd->add_flag("-w,--wrap", *wrap, "Encode into lines ending in CR LF");
  cmd->callback([=] {
    const std::string what = std::string(name) + (*decode_flag ? " -d" : "");
    int32_t status = 0;
    try {
      Input in(what, *input, what);
      THandleStream out(STDOUT_FILENO);
      // Only ASCII85 decoding is wrapped, chosen by comparing the function pointer.
      if (*decode_flag && decode == DecodeASCII85) {
        Ascii85Input framed(in.Stream());
        const int64_t before = out.Position();
        status = decode(&framed, &out);
        // No output despite data-bearing bytes means nothing decodable was found.
        if (out.Position() == before && framed.DataBytes() > 0) {
          throw Failure{what + ": " + InputLabel(*input), "no ASCII85 data could be decoded"};
        }
      } else if (*decode_flag) {
        status = decode(in.Stream(), &out);
      } else {
        encode(in.Stream(), &out, *wrap);
      }
      // The flush happens inside the try, so a failed write reaches the EWriteError handler.
      out.Flush();
    } catch (const EIntOverflow&) {
      throw Failure{what + ": " + InputLabel(*input),
                    "a group's value leaves 0..2^32-1 (over s8W-!, or a character below \"!\" leading it); "
                    "the output holds what came before it"};
    } catch (const EWriteError& e) {
      // The host names standard output "handle 1": say it in the tool's words.
      const std::string why = Why(e), lead = "Cannot write handle 1. ";
      // The host's prefix is stripped only when the message starts with it; otherwise the message
      // is kept whole.
      throw Failure{what + ": standard output", why.compare(0, lead.size(), lead) == 0 ? why.substr(lead.size()) : why};
    } catch (const Exception& e) {
      throw Failure{what + ": " + InputLabel(*input), Why(e)};
    }
    // This check runs after the flush, so output decoded before the bad character has already been
    // written.
    if (status != 0) throw Failure{what + ": " + InputLabel(*input), status_text(status)};
  });
}

// The status value is ignored: base64 reports one kind of error.
std::string Base64Status(int32_t) {
  return "a character outside \"+\"..\"z\" (the output holds the 88-character windows before it)";
}

// -2 means a "z" inside a group; any other nonzero status is a character out of range.
std::string Ascii85Status(int32_t status) {
  return status == -2 ? "a \"z\" inside a group (decoded as a digit)"
                      : "a character outside \"!\"..\"u\" (decoded as a digit)";
}

// ---- combinations, permutations

void PrintMembers(std::string& out, const TCombination& c) {
  // c[0] holds the member count, and the members sit at 1..c[0].
  for (int i = 1; i <= c[0]; ++i) {
    if (i > 1) out += ' ';
    out += std::to_string(c[i]);
  }
  out += '\n';
  // The buffer goes to standard output once it reaches 64 KiB, which bounds memory for long
  // listings.
  if (out.size() >= (1 << 16)) {
    std::cout << out;
    out.clear();
  }
}

// Prints the start and every step of `next` on its own line.
template <typename Next>
void PrintAll(TCombination c, Next next) {
  std::string out;
  // The start value is printed before next is first called. The loop stops when next returns false
  // or when standard output fails.
  do {
    PrintMembers(out, c);
  } while (next(c) && std::cout.good());
  // Writes whatever is still buffered below the 64 KiB mark.
  std::cout << out;
}

// Identity(3) is {3, 1, 2, 3}, with the rest of the array zeroed.
TCombination Identity(int k) {
  TCombination c{};
  c[0] = uint8_t(k);
  for (int i = 1; i <= k; ++i) c[i] = uint8_t(i);
  return c;
}

void AddCombinatorics(CLI::App& app) {
  auto* comb = app.add_subcommand("combinations", "Print the combinations of K out of 1..N, in lexicographic order");
  auto n = std::make_shared<int>(0), k = std::make_shared<int>(0);
  comb->add_option("N", *n, "Size of the set (1..255)")->required()->check(CLI::Range(1, 255));
  comb->add_option("K", *k, "Members per combination (1..N)")->required()->check(CLI::Range(1, 255));
  comb->callback([n, k] {
    // The range checks cover each value alone; K <= N is checked here.
    if (*k > *n) throw CLI::ValidationError("K", "must not exceed N");
    PrintAll(Identity(*k), [n](TCombination& c) { return NextCombination(c, *n); });
  });

  auto* perm = app.add_subcommand("permutations", "Print the permutations of 1..N, from 1 2 .. N to N .. 2 1");
  auto pn = std::make_shared<int>(0);
  perm->add_option("N", *pn, "Number of elements (1..255)")->required()->check(CLI::Range(1, 255));
  perm->callback([pn] { PrintAll(Identity(*pn), [](TCombination& c) { return NextPermutation(c); }); });
}

void AddChecksums(CLI::App& app) {
  // One flag is shared between the --ccitt option and the lambda that builds the digest.
  auto ccitt = std::make_shared<bool>(false);
  AddDigestCommand(app, "crc16", "CRC-16 (XMODEM; --ccitt: CCITT-FALSE) of files, as sha1sum prints digests",
                   [ccitt] { return Crc16Digest(*ccitt); }, ccitt);
  AddDigestCommand(app, "crc32", "CRC-32 (zlib, ZIP) of files, as sha1sum prints digests", Crc32Digest);
  AddDigestCommand(app, "sha1", "SHA-1 digests of files, as sha1sum prints them", Sha1Digest);
  AddCodecCommand(app, "base64", "Base64 coding of FILE (or standard input) to standard output", EncodeBase64, DecodeBase64,
                  Base64Status);
  AddCodecCommand(app, "ascii85", "ASCII85 coding of FILE (or standard input) to standard output; -d also takes the <~ ~> framing", EncodeASCII85,
                  DecodeASCII85, Ascii85Status);
  AddCombinatorics(app);
}

QUOR_CLI_GROUP(AddChecksums, 60);

// ---- demo

std::string Through(void (*encode)(TStream*, TStream*, bool), const std::string& bytes) {
  // The input is rewound to 0 after writing; otherwise the encoder would read from the end and see
  // nothing.
  TMemoryStream in, out;
  in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  in.SetPosition(0);
  encode(&in, &out, false);
  return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
}

std::string Back(int32_t (*decode)(TStream*, TStream*), const std::string& text) {
  TMemoryStream in, out;
  in.WriteBuffer(text.data(), int32_t(text.size()));
  in.SetPosition(0);
  // The decode status is not checked here.
  decode(&in, &out);
  return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
}

std::string UpperHex(uint32_t v, int digits) {
  std::string s = LowerHex(v, std::size_t(digits));
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::toupper(c)); });
  return s;
}

void DemoChecksums(DemoContext& ctx) {
  // The nine ASCII digits "123456789" are the usual CRC check input.
  const TBytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  ctx.out << "  \"123456789\": CRC-16/XMODEM " << UpperHex(CRC16ofBuffer(check, 9, crcZModem), 4) << ", CRC-16/CCITT-FALSE "
          << UpperHex(CRC16ofBuffer(check, 9, crcCCITT), 4) << ", CRC-32 " << UpperHex(CRC32ofBuffer(check, 9), 8) << '\n';
  ctx.out << "  SHA-1 of the bytes \"abc\":    " << U8(SHA1DigestToHex(SHA1FromString(AnsiString("abc")))) << '\n';
  ctx.out << "  SHA-1 of the UTF-16 u\"abc\":  " << U8(SHA1DigestToHex(SHA1FromString(String(u"abc")))) << '\n';

  // A file of 1 MiB: its CRC-32 and SHA-1 straight from disk.
  const std::filesystem::path file = ctx.dir / "checksums.bin";
  {
    TFileStream out(LibraryName(file), fmCreate);
    std::vector<uint8_t> block(1 << 20);
    // A fixed byte pattern, truncated to 8 bits, so the printed digests are the same every run.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + (i >> 10));
    out.WriteBuffer(block.data(), int32_t(block.size()));
  }
  // The inner scope has already closed the TFileStream, so the file is complete before it is read
  // back.
  const String name = LibraryName(file);
  ctx.out << "  wrote " << file.string() << " (1 MiB): CRC-32 " << UpperHex(CalcCRC32ofFile(name), 8) << ", SHA-1 "
          << U8(SHA1DigestToHex(SHA1FromFile(name))) << '\n';

  const std::string text = "Hello, quor!";
  const std::string b64 = Through(EncodeBase64, text), a85 = Through(EncodeASCII85, text);
  ctx.out << "  \"" << text << "\" in Base64: " << b64 << "  back: \"" << Back(DecodeBase64, b64) << "\"\n";
  ctx.out << "  \"" << text << "\" in ASCII85: " << a85 << "  back: \"" << Back(DecodeASCII85, a85) << "\"\n";

  std::string combos, perms;
  // Identity(2) stepped by NextCombination with N = 4 lists the pairs of 1..4 in lexicographic
  // order: 12 13 14 23 24 34.
  TCombination c = Identity(2);
  do {
    combos += ' ' + std::to_string(c[1]) + std::to_string(c[2]);
  } while (NextCombination(c, 4));
  TCombination p = Identity(3);
  do {
    perms += ' ' + std::to_string(p[1]) + std::to_string(p[2]) + std::to_string(p[3]);
  } while (NextPermutation(p));
  ctx.out << "  2 out of 4:" << combos << ";  permutations of 3:" << perms << '\n';

  const std::vector<double> values = {1.0, 3.0, 2.5, 7.25};
  ctx.out << "  nearest to 2.6 in {1, 3, 2.5, 7.25}: index " << IndexOfNearestArrayValue(2.6, values) << '\n';
}

QUOR_DEMO_SECTION("Checksums and codecs", DemoChecksums, 60);

}  // namespace
}  // namespace quor::cli
