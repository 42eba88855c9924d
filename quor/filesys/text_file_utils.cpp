#include "quor/filesys/text_file_utils.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/file_search.hpp"
#include "quor/host/file_ops.hpp"
#include "quor/host/paths.hpp"
#include "quor/streams/stream_io.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor {
namespace {

constexpr size_t kBlock = 16 << 10;  // named files are read in blocks of 16 KiB, which stay in cache

[[noreturn]] void RaiseIO(const String& what, int code) {
  throw EInOutError(what + u". " + internal::ErrorText(code), code);
}

// A named file read or written in large blocks with plain system calls; failures raise
// EInOutError naming the file, as the text reader does.
class RawFile {
 public:
  RawFile(const String& name, bool write) : name_(name), path_(TranslatePath(name)) {
    const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    do {
      fd_ = open(path_.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    const String action = write ? u"Cannot create file \"" + name + u"\"" : u"Cannot open file \"" + name + u"\" for reading";
    if (fd_ < 0) RaiseIO(action, errno);
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd_);
      fd_ = -1;
      RaiseIO(action, EISDIR);
    }
    if (write) internal::NoteNewEntry(path_);
  }
  ~RawFile() {
    if (fd_ >= 0) close(fd_);
  }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  int fd() const { return fd_; }
  // Up to `n` bytes; 0 at the end.
  size_t Read(char* p, size_t n) {
    ssize_t r;
    do {
      r = read(fd_, p, n);
    } while (r < 0 && errno == EINTR);
    if (r < 0) RaiseIO(u"Cannot read file \"" + name_ + u"\"", errno);
    return size_t(r);
  }
  void Write(const char* p, size_t n) {
    while (n > 0) {
      const ssize_t w = write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) RaiseIO(u"Cannot write file \"" + name_ + u"\"", w < 0 ? errno : EIO);
      p += w;
      n -= size_t(w);
    }
  }
  void Seek(uint64_t offset) {
    if (lseek(fd_, off_t(offset), SEEK_SET) < 0) RaiseIO(u"Cannot read file \"" + name_ + u"\"", errno);
  }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) RaiseIO(u"Cannot close file \"" + name_ + u"\"", errno);
  }

 private:
  String name_;
  std::string path_;
  int fd_ = -1;
};

// The number of bytes of p[0, n) equal to `a` or `b`: vector compares summed in byte counters
// (up to 255 rounds), then added up; AVX2 where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) size_t CountEitherAvx2(const char* p, size_t n, char a, char b) {
  size_t count = 0, i = 0;
  const __m256i va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b);
  while (i + 32 <= n) {
    __m256i acc = _mm256_setzero_si256();
    const size_t rounds = std::min<size_t>((n - i) / 32, 255);
    for (size_t r = 0; r < rounds; ++r, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      acc = _mm256_sub_epi8(acc, _mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)));
    }
    const __m256i sums = _mm256_sad_epu8(acc, _mm256_setzero_si256());
    count += size_t(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  for (; i < n; ++i) count += p[i] == a || p[i] == b;
  return count;
}
#endif

size_t CountEither(const char* p, size_t n, char a, char b) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return CountEitherAvx2(p, n, a, b);
#endif
  size_t count = 0, i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  while (i + 16 <= n) {
    __m128i acc = _mm_setzero_si128();
    const size_t rounds = std::min<size_t>((n - i) / 16, 255);
    for (size_t r = 0; r < rounds; ++r, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      acc = _mm_sub_epi8(acc, _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
    }
    const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < n; ++i) count += p[i] == a || p[i] == b;
  return count;
}

// The number of bytes equal to `c` in p[0, n).
size_t CountByte(const char* p, size_t n, char c) { return CountEither(p, n, c, c); }

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) size_t CountLfNotingCrAvx2(const char* p, size_t n, bool& cr) {
  size_t count = 0, i = 0;
  const __m256i lf = _mm256_set1_epi8('\n'), vcr = _mm256_set1_epi8('\r');
  __m256i seen = _mm256_setzero_si256();
  while (i + 32 <= n) {
    __m256i acc = _mm256_setzero_si256();
    const size_t rounds = std::min<size_t>((n - i) / 32, 255);
    for (size_t r = 0; r < rounds; ++r, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      acc = _mm256_sub_epi8(acc, _mm256_cmpeq_epi8(v, lf));
      seen = _mm256_or_si256(seen, _mm256_cmpeq_epi8(v, vcr));
    }
    const __m256i sums = _mm256_sad_epu8(acc, _mm256_setzero_si256());
    count += size_t(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  bool any = !_mm256_testz_si256(seen, seen);
  for (; i < n; ++i) {
    count += p[i] == '\n';
    any |= p[i] == '\r';
  }
  cr = any;
  return count;
}
#endif

// The number of LF bytes in p[0, n) in one pass that also tells whether any byte is CR (the
// count is then of no use: such a block is walked byte by byte).
size_t CountLfNotingCr(const char* p, size_t n, bool& cr) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return CountLfNotingCrAvx2(p, n, cr);
#endif
  cr = std::memchr(p, '\r', n) != nullptr;
  return cr ? 0 : CountByte(p, n, '\n');
}

// The number of CR and LF bytes in p[0, n).
size_t CountLineBreaks(const char* p, size_t n) { return CountEither(p, n, '\r', '\n'); }

// The first occurrence of `needle` in p[0, n), or nullptr: memchr finds candidates for its
// first byte, the rest is compared.
const char* FindBytes(const char* p, size_t n, std::string_view needle) {
  const char* end = p + n;
  for (const char* q = p; size_t(end - q) >= needle.size();) {
    q = static_cast<const char*>(std::memchr(q, needle[0], size_t(end - q) - needle.size() + 1));
    if (q == nullptr) return nullptr;
    if (std::memcmp(q + 1, needle.data() + 1, needle.size() - 1) == 0) return q;
    ++q;
  }
  return nullptr;
}

// Walks the line ends of a file the way the text reader splits lines (CR LF, LF, or a lone
// CR). `on_end(offset)` is called with the offset behind each line end; returns the number of
// lines and sets `size` to the file's length.
// Only the latest `wanted` line ends matter to the caller: in a block without CR the line
// feeds are counted and only the last `wanted` of them are reported.
template <typename OnEnd>
uint64_t WalkLineEnds(RawFile& f, uint64_t& size, size_t wanted, OnEnd on_end) {
  std::unique_ptr<char[]> buf(new char[kBlock]);
  uint64_t base = 0, lines = 0;
  bool pending_cr = false;  // the previous block ended in CR
  char last = 0;
  for (size_t n; (n = f.Read(buf.get(), kBlock)) > 0; base += n) {
    const char* p = buf.get();
    size_t i = 0;
    if (pending_cr) {
      pending_cr = false;
      if (p[0] == '\n') {
        i = 1;
        on_end(base + 1);  // the CR LF ends one line
        ++lines;
      } else {
        on_end(base);
        ++lines;
      }
    }
    bool cr = false;
    const size_t found = CountLfNotingCr(p + i, n - i, cr);
    if (!cr) {
      lines += found;
      // The last min(found, wanted) line feeds, found from the end, reported in order.
      size_t ends[64];
      size_t todo = std::min(found, wanted), lo = i;
      std::vector<size_t> many;
      size_t* out = todo <= 64 ? ends : (many.resize(todo), many.data());
      for (size_t k = todo, hi = n; k > 0; --k) {
        const char* q = static_cast<const char*>(memrchr(p + lo, '\n', hi - lo));
        hi = size_t(q - p);
        out[k - 1] = hi + 1;
      }
      for (size_t k = 0; k < todo; ++k) on_end(base + out[k]);
    } else {
      for (; i < n; ++i) {
        if (p[i] == '\n') {
          on_end(base + i + 1);
          ++lines;
        } else if (p[i] == '\r') {
          if (i + 1 == n) {
            pending_cr = true;
          } else {
            if (p[i + 1] == '\n') ++i;
            on_end(base + i + 1);
            ++lines;
          }
        }
      }
    }
    last = p[n - 1];
  }
  if (pending_cr) {
    on_end(base);
    ++lines;
  } else if (base > 0 && last != '\n' && last != '\r') {
    ++lines;  // a last line without line end
  }
  size = base;
  return lines;
}

// Counts the lines of a file, calling `feedback` after every 1000th.
uint64_t CountFileLines(RawFile& f, TFeedbackProc feedback) {
  std::unique_ptr<char[]> buf(new char[kBlock]);
  uint64_t lines = 0, reported = 0;
  bool pending_cr = false;
  char last = 0;
  bool any = false;
  const auto report = [&] {
    if (feedback == nullptr) return;
    for (uint64_t k = reported / 1000 + 1; k <= lines / 1000; ++k) feedback(nullptr, double(k * 1000), 0);
    reported = lines;
  };
  for (size_t n; (n = f.Read(buf.get(), kBlock)) > 0;) {
    any = true;
    const char* p = buf.get();
    size_t i = 0;
    if (pending_cr) {
      pending_cr = false;
      ++lines;
      if (p[0] == '\n') i = 1;
    }
    bool cr = false;
    const size_t found = CountLfNotingCr(p + i, n - i, cr);
    if (!cr) {
      lines += found;
    } else {
      for (; i < n; ++i) {
        if (p[i] == '\n') {
          ++lines;
        } else if (p[i] == '\r') {
          if (i + 1 == n) {
            pending_cr = true;
          } else {
            if (p[i + 1] == '\n') ++i;
            ++lines;
          }
        }
      }
    }
    last = p[n - 1];
    report();
  }
  if (pending_cr || (any && last != '\n' && last != '\r')) ++lines;
  report();
  return lines;
}

// The text of the line starting at `p` (up to its first CR or LF, or `end`).
String LineAt(const char* p, const char* end) {
  const char* q = p;
  while (q < end && *q != '\r' && *q != '\n') ++q;
  String s(size_t(q - p), u'\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = Cp1252ToChar(uint8_t(p[i]));
  return s;
}

// The index of the first CR or LF in p[from, n), n when none.
size_t NextLineBreak(const char* p, size_t from, size_t n) {
  const void* lf = std::memchr(p + from, '\n', n - from);
  const size_t end = lf ? size_t(static_cast<const char*>(lf) - p) : n;
  const void* cr = std::memchr(p + from, '\r', end - from);
  return cr ? size_t(static_cast<const char*>(cr) - p) : end;
}

// The index behind the line break at `at` (CR LF counts as one).
size_t BehindLineBreak(const char* p, size_t at, size_t n) {
  return at + 1 + (p[at] == '\r' && at + 1 < n && p[at + 1] == '\n');
}

// True when both names are the same existing file.
bool SameFile(const String& a, const String& b) {
  struct stat sa, sb;
  return stat(TranslatePath(a).c_str(), &sa) == 0 && stat(TranslatePath(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void RefuseSameFile(const String& in, const String& out) {
  if (SameFile(in, out)) RaiseIO(u"Cannot create file \"" + out + u"\": it is the input \"" + in + u"\"", EINVAL);
}

// Blanks (spaces only) removed at both ends.
std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

// Flag words of line 4: status 0, or -3 for a bad word among the first three.
int32_t ParseFlags(String line, bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  line = UpperCase(line);
  std::u16string_view rest = TrimBlanks(line);
  Flag1 = Flag2 = Flag3 = Flag4 = false;
  bool* flags[3] = {&Flag1, &Flag2, &Flag3};
  for (bool* flag : flags) {
    if (rest.substr(0, 4) == u"TRUE") {
      *flag = true;
      rest.remove_prefix(4);
    } else if (rest.substr(0, 5) == u"FALSE") {
      rest.remove_prefix(5);
    } else {
      return -3;
    }
    rest = TrimBlanks(rest);
  }
  Flag4 = rest.substr(0, 4) == u"TRUE";
  return 0;
}

}  // namespace

TTextfileType CheckTextFileType(const String& FileName) {
  RawFile f(FileName, false);
  uint8_t b[4] = {0, 0, 0, 0};
  for (size_t got = 0, n; got < 4 && (n = f.Read(reinterpret_cast<char*>(b) + got, 4 - got)) > 0;) got += n;
  f.Close();
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return tftUTF8;
  if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return tftUnicode4_le;
  if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return tftUnicode4_be;
  if (b[0] == 0xFF && b[1] == 0xFE) return tftUnicode_le;
  if (b[0] == 0xFE && b[1] == 0xFF) return tftUnicode_be;
  if (b[0] == '{' && b[1] == '\\' && b[2] == 'r') return tftRTF;
  return tftUnknown;
}

void EnsureCRLFInFile(const String& InFileName, const String& OutFileName) {
  RawFile in(InFileName, false);
  RefuseSameFile(InFileName, OutFileName);
  RawFile out(OutFileName, true);
  std::unique_ptr<char[]> buf(new char[kBlock]);
  std::string o;
  o.reserve(kBlock + kBlock / 2);
  bool after_cr = false;  // the previous character was a CR: the next one decides
  for (size_t n; (n = in.Read(buf.get(), kBlock)) > 0;) {
    for (size_t i = 0; i < n; ++i) {
      const char c = buf[i];
      if (after_cr) {
        after_cr = false;
        if (c != '\n') o += '\n';
        o += c;  // not examined further: CR CR x gives CR LF CR x
      } else {
        o += c;
        after_cr = c == '\r';
      }
    }
    if (o.size() >= kBlock) {
      out.Write(o.data(), o.size());
      o.clear();
    }
  }
  if (after_cr) o += '\n';
  out.Write(o.data(), o.size());
  in.Close();
  out.Close();
}

void AppendToTextFile(const String& FileName, const String& Line) {
  TextFile f;
  f.Assign(FileName);
  try {
    f.Append();
  } catch (const EInOutError&) {
    f.Rewrite();
  }
  f.WriteLn(Line);
  f.Close();
}

void AppendToTextFile(const String& FileName, TStringList* Lines) {
  TextFile f;
  f.Assign(FileName);
  try {
    f.Append();
  } catch (const EInOutError&) {
    f.Rewrite();
  }
  if (Lines != nullptr) {
    for (int i = 0; i < Lines->Count(); ++i) f.WriteLn(Lines->Strings(i));
  }
  f.Close();
}

void ClearTextFile(const String& FileName) {
  TextFile f;
  f.Assign(FileName);
  f.Rewrite();
  f.WriteLn();
  f.Close();
}

int32_t FilterCopyTextFile(const String& InFileName, const String& OutFileName, const TIntArray& Drop) {
  TextFile in, out;
  in.Assign(InFileName);
  try {
    in.Reset();
  } catch (const EInOutError&) {
    return -1;
  }
  TIntArray drop(Drop);
  std::sort(drop.begin(), drop.end());  // a sorted copy: one lookup per line stays cheap
  try {
    if (SameFile(InFileName, OutFileName)) return -2;
    out.Assign(OutFileName);
    out.Rewrite();
    String line;
    for (int64_t n = 1; !in.Eof(); ++n) {
      in.ReadLn(line);
      if (!std::binary_search(drop.begin(), drop.end(), n)) out.WriteLn(line);
    }
    out.Close();
  } catch (const EInOutError&) {
    return -2;
  }
  return 0;
}

String ReadStringFromTextFile(const String& FileName, const String& StartMarker, const String& EndMarker) {
  String result;
  TextFile f;
  f.Assign(FileName);
  try {
    f.Reset();
  } catch (const EInOutError&) {
    return result;
  }
  const String start = LowerCase(StartMarker), end = LowerCase(EndMarker);
  bool copying = start.empty();
  String line;
  while (!f.Eof()) {
    f.ReadLn(line);
    std::u16string_view rest(line);
    const String lower = LowerCase(line);  // the same length: only ASCII letters change
    size_t from = 0;
    if (!copying) {
      const size_t p = lower.find(start);
      if (p == String::npos) continue;
      copying = true;
      from = p + start.size();
      rest.remove_prefix(from);
    }
    bool last = false;
    if (!end.empty()) {
      const size_t e = lower.find(end, from);
      if (e != String::npos) {
        rest = rest.substr(0, e - from);
        last = true;
      }
    }
    result += rest;
    result += u"\r\n";
    if (last) break;
  }
  f.Close();
  return result;
}

namespace {

// The last N lines of the open text file from its position to its end, in file order (N
// entries, empty ones first when there are fewer), through a ring of N; `count` gets the
// number of lines read.
TStrArray LastLines(TextFile& tf, int32_t N, int64_t& count) {
  const size_t ring_size = N > 0 ? size_t(N) : 0;
  TStrArray ring;  // grows to N while the first lines come, then is overwritten in turn
  size_t next = 0;
  count = 0;
  String line;
  while (!tf.Eof()) {
    tf.ReadLn(line);
    ++count;
    if (ring_size == 0) continue;
    if (ring.size() < ring_size) {
      ring.push_back(line);
    } else {
      ring[next].swap(line);
    }
    next = (next + 1) % ring_size;
  }
  TStrArray result(ring_size);
  if (ring.size() < ring_size) {
    std::move(ring.begin(), ring.end(), result.end() - ptrdiff_t(ring.size()));
  } else {
    for (size_t i = 0; i < ring_size; ++i) result[i] = std::move(ring[(next + i) % ring_size]);
  }
  return result;
}

// LastLines over a file that cannot seek back (a pipe, a terminal), read through once.
TStrArray LastLinesReadThrough(RawFile& f, int32_t N, int64_t& count) {
  THandleStream in(f.fd());
  TextFile tf;
  tf.AssignStream(&in);
  tf.Reset();
  TStrArray result = LastLines(tf, N, count);
  tf.Close();
  return result;
}

bool IsRegularFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TStrArray ReadLastNLinesOfTextFile(TextFile& TF, int32_t N, int32_t& NumLines) {
  TF.Reset();
  int64_t count = 0;
  TStrArray result = LastLines(TF, N, count);
  TF.Reset();
  NumLines = int32_t(count);
  return result;
}

TStrArray ReadLastNLinesOfTextFile(const String& FileName, int32_t N, int32_t& NumLines) {
  // One pass records where the last N lines start, then only those are read and converted.
  RawFile f(FileName, false);
  if (!IsRegularFile(f.fd())) {
    int64_t count = 0;
    TStrArray result = LastLinesReadThrough(f, N, count);
    f.Close();
    NumLines = int32_t(count);
    return result;
  }
  const size_t keep = N > 0 ? size_t(N) : 0;
  std::vector<uint64_t> starts(keep + 1, 0);  // ring of the latest line starts, 0 first
  size_t next = 1 % (keep + 1);
  uint64_t size = 0;
  const uint64_t lines = WalkLineEnds(f, size, keep + 1, [&](uint64_t offset) {
    starts[next] = offset;
    next = (next + 1) % (keep + 1);
  });
  NumLines = int32_t(lines);
  TStrArray result(keep);
  const size_t take = size_t(std::min<uint64_t>(keep, lines));
  if (take > 0) {
    // The starts of the last `take` lines: the recorded ones before `next`, leaving out a
    // start at the very end of the file (behind the last line end).
    size_t newest = (next + keep) % (keep + 1);
    if (starts[newest] == size) newest = (newest + keep) % (keep + 1);
    const size_t oldest = (newest + keep + 1 - (take - 1)) % (keep + 1);
    const uint64_t from = starts[oldest];
    f.Seek(from);
    std::string tail(size_t(size - from), '\0');
    for (size_t got = 0, n; got < tail.size() && (n = f.Read(tail.data() + got, tail.size() - got)) > 0;) got += n;
    for (size_t i = 0; i < take; ++i) {
      const uint64_t s = starts[(oldest + i) % (keep + 1)] - from;
      result[keep - take + i] = LineAt(tail.data() + s, tail.data() + tail.size());
    }
  }
  f.Close();
  return result;
}

TStrArray ReadTailOfTextFile(const String& FileName, int32_t N) {
  RawFile f(FileName, false);
  struct stat st;
  if (fstat(f.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {  // cannot seek: read it all
    int64_t total = 0;
    TStrArray last = LastLinesReadThrough(f, N, total);
    f.Close();
    const size_t real = size_t(std::min<int64_t>(int64_t(last.size()), total));
    last.erase(last.begin(), last.end() - ptrdiff_t(real));
    return last;
  }
  const size_t want = N > 0 ? size_t(N) : 0;
  const uint64_t size = uint64_t(st.st_size);
  std::string tail;
  std::vector<size_t> starts;  // the line starts in `tail`
  for (uint64_t chunk = 64 << 10; want > 0; chunk *= 2) {
    const uint64_t from = size > chunk ? size - chunk : 0;
    tail.resize(size_t(size - from));
    f.Seek(from);
    size_t got = 0;
    for (size_t n; got < tail.size() && (n = f.Read(tail.data() + got, tail.size() - got)) > 0;) got += n;
    tail.resize(got);
    const char* p = tail.data();
    // Within the file a line is known to start only behind a line break.
    size_t i = 0;
    if (from > 0) {
      const size_t br = NextLineBreak(p, 0, got);
      if (br == got) continue;
      i = BehindLineBreak(p, br, got);
    }
    starts.clear();
    for (; i < got; i = BehindLineBreak(p, i, got)) {
      starts.push_back(i);
      i = NextLineBreak(p, i, got);
      if (i == got) break;
    }
    if (starts.size() >= want || from == 0) break;
  }
  f.Close();
  const size_t take = std::min(want, starts.size());
  TStrArray result(take);
  for (size_t k = 0; k < take; ++k) result[k] = LineAt(tail.data() + starts[starts.size() - take + k], tail.data() + tail.size());
  return result;
}

int32_t CountLinesInTextFile(TextFile& TF, TFeedbackProc FeedBack) {
  TF.Reset();
  int32_t count = 0;
  while (!TF.Eof()) {
    TF.ReadLn();
    ++count;
    if (count % 1000 == 0 && FeedBack != nullptr) FeedBack(nullptr, count, 0);
  }
  TF.Reset();
  return count;
}

int32_t CountLinesInTextFile(const String& FileName, TFeedbackProc FeedBack) {
  RawFile f(FileName, false);
  const uint64_t lines = CountFileLines(f, FeedBack);
  f.Close();
  return int32_t(lines);
}

String ReadNextWordInTextFile(TextFile& TF) {
  String word;
  Char c = 0;
  while (!TF.Eof()) {
    TF.ReadChar(c);
    if (c > 32) {
      word += c;
      break;
    }
  }
  if (word.empty()) return word;
  while (!TF.Eof()) {
    TF.ReadChar(c);
    if (c <= 32) break;
    word += c;
  }
  return word;
}

int32_t ReadHeaderOfASC(const String& FileName, String& Comment, int32_t& NumCols, int32_t& NumRows,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  TextFile f;
  f.Assign(FileName);
  f.Reset();
  f.ReadLn(Comment);
  const bool has_lf = Comment.find(u'\n') != String::npos;
  // A count: the next token as an integer, then the rest of its line; false when it is none.
  const auto read_count = [&f](int32_t& value) {
    try {
      f.ReadInteger(value);
    } catch (const EInOutError&) {
      return false;
    }
    f.ReadLn();
    return value > 0;
  };
  int32_t status = 0;
  if (!read_count(NumCols)) status = -1;
  else if (has_lf) status = -4;
  if (status == 0 && !read_count(NumRows)) status = -2;
  if (status == 0) {
    String line;
    f.ReadLn(line);
    std::replace(line.begin(), line.end(), u'\t', u' ');
    status = ParseFlags(line, Flag1, Flag2, Flag3, Flag4);
  }
  f.Close();
  return status;
}

int32_t ReadHeaderOfASC(TStream* InStream, String& Comment, int32_t& NumCols, int32_t& NumRows,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  internal::RequireStream(InStream, "ReadHeaderOfASC");
  bool eos = false;
  Comment = ReadLnStream(InStream, eos, 0);
  const bool has_lf = Comment.find(u'\n') != String::npos;
  const auto read_count = [&](int32_t& value) {
    const int64_t before = InStream->Position();
    value = ScanStreamDecimal(InStream);
    // The scanner consumes the byte that ends the number; when that was the line feed, the
    // line is done and the next line must not be skipped as its rest.
    uint8_t ended = 0;
    if (InStream->Position() > before) {
      InStream->Seek(-1, soCurrent);
      if (InStream->Read(&ended, 1) != 1) ended = 0;
    }
    if (ended != '\n') {
      bool end = false;
      ReadLnStream(InStream, end, 0);
    }
    return value > 0;
  };
  int32_t status = 0;
  if (!read_count(NumCols)) status = -1;
  else if (has_lf) status = -4;
  if (status == 0 && !read_count(NumRows)) status = -2;
  if (status == 0) status = ParseFlags(ReadLnStream(InStream, eos, 0), Flag1, Flag2, Flag3, Flag4);
  return status;
}

int32_t DetectStringInFile(const String& FileName, const String& SearchStr, bool IgnoreCase, int32_t MaxChars) {
  RawFile f(FileName, false);
  // The search text as file bytes; one that holds a line break or a character the file's code
  // page lacks can never lie within a line.
  std::string needle;
  for (Char c : SearchStr) {
    const int b = CharToCp1252(IgnoreCase ? LowCase(c) : c);
    if (b < 0 || b == '\r' || b == '\n') return 0;
    needle += char(b);
  }
  if (needle.empty() || MaxChars <= 0) return 0;
  const size_t keep = needle.size() - 1;  // bytes carried over so that no match is split
  std::unique_ptr<char[]> buf(new char[kBlock + keep]);
  size_t carry = 0;
  int64_t chars_before = 0;  // characters (not line breaks) in front of buf[0]
  for (size_t n; (n = f.Read(buf.get() + carry, kBlock)) > 0;) {
    char* p = buf.get();
    const size_t len = carry + n;
    if (IgnoreCase) {
      for (size_t i = carry; i < len; ++i) {
        if (p[i] >= 'A' && p[i] <= 'Z') p[i] = char(p[i] + 32);
      }
    }
    if (const char* hit = FindBytes(p, len, needle)) {
      const size_t at = size_t(hit - p);
      const int64_t offset = chars_before + int64_t(at) - int64_t(CountLineBreaks(p, at)) + 1;
      f.Close();
      return offset <= MaxChars ? int32_t(offset) : 0;
    }
    const size_t moved = std::min(keep, len);
    const size_t done = len - moved;
    chars_before += int64_t(done) - int64_t(CountLineBreaks(p, done));
    if (chars_before >= MaxChars) break;  // every later match lies beyond the limit
    std::memmove(p, p + done, moved);
    carry = moved;
  }
  f.Close();
  return 0;
}

int32_t FindFirstMatchInTextFile(const String& FileName, const String& SearchStr, bool IgnoreCase, String& Line) {
  Line.clear();
  TextFile f;
  f.Assign(FileName);
  f.Reset();
  const String search = IgnoreCase ? AnsiLowerCase(SearchStr) : SearchStr;
  String line;
  int32_t pos = 0;
  while (!f.Eof()) {
    f.ReadLn(line);
    const size_t p = IgnoreCase ? AnsiLowerCase(line).find(search) : line.find(search);
    if (p != String::npos) {
      pos = int32_t(p) + 1;
      Line = line;
      break;
    }
  }
  f.Close();
  return pos;
}

int32_t GetFileSize(const String& FileName) {
  TSearchRec f;
  if (FindFirst(ExpandFileName(FileName), faAnyFile, f) != 0) return -1;
  const int32_t size = int32_t(uint32_t(uint64_t(f.Size)));
  FindClose(f);
  return size;
}

}  // namespace quor
