// Base64 and ASCII85 stream codecs. Encoders read large blocks (a stream returns fewer bytes
// than asked only at its end, so this reads exactly what groups of 45 or 4 bytes would);
// decoders read as the format requires, so the input ends where documented: Base64 in windows
// of 88 characters, ASCII85 byte by byte. Output is gathered and written in large blocks,
// and written out also when an error passes through.
#include "quor/dstruct/byte_codecs.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kCR = 13, kLF = 10;

// Output gathered into one buffer and written with WriteBuffer (so a failed write raises).
class OutBuffer {
 public:
  static constexpr std::size_t kSize = 1 << 16;

  explicit OutBuffer(TStream* stream) : stream_(stream), buf_(new uint8_t[kSize]) {}

  // Room for `n` <= kSize bytes at the end; Commit what was written there.
  uint8_t* Reserve(std::size_t n) {
    if (size_ + n > kSize) Flush();
    return buf_.get() + size_;
  }
  void Commit(uint8_t* end) { size_ = std::size_t(end - buf_.get()); }
  void Put(const char* text, std::size_t n) { Commit(static_cast<uint8_t*>(std::memcpy(Reserve(n), text, n)) + n); }

  void Flush() {
    const std::size_t n = size_;
    size_ = 0;  // a failed write is not retried
    if (n > 0) internal::WriteAll(stream_, buf_.get(), int64_t(n));
  }

  // Runs `body`; whatever it gathered is written also when it raises.
  template <typename Body>
  auto Run(Body body) {
    try {
      auto result = body();
      Flush();
      return result;
    } catch (...) {
      try {
        Flush();
      } catch (...) {
      }
      throw;
    }
  }

 private:
  TStream* stream_;
  std::unique_ptr<uint8_t[]> buf_;
  std::size_t size_ = 0;
};

// Reads blocks of `block` bytes and hands each to `fn` until a read comes back short.
template <typename Fn>
void ForEachBlock(TStream* in, int32_t block, Fn fn) {
  std::unique_ptr<uint8_t[]> buf(new uint8_t[std::size_t(block)]);
  for (;;) {
    const int32_t got = in->Read(buf.get(), block);
    fn(buf.get(), std::size_t(got > 0 ? got : 0));
    if (got < block) break;
  }
}

// ---- Base64

// Two characters for each 12-bit value, so that three bytes take two look-ups.
struct Base64Pairs {
  char pair[4096][2];
  constexpr Base64Pairs() : pair() {
    for (int v = 0; v < 4096; ++v) {
      pair[v][0] = kBase64Alphabet[v >> 6];
      pair[v][1] = kBase64Alphabet[v & 63];
    }
  }
};
constexpr Base64Pairs kPairs;

// One line of Base64 for n <= 45 bytes, padded; returns the end.
uint8_t* EncodeBase64Line(const uint8_t* s, std::size_t n, uint8_t* d) {
  for (; n >= 3; s += 3, n -= 3, d += 4) {
    const uint32_t v = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
    std::memcpy(d, kPairs.pair[v >> 12], 2);
    std::memcpy(d + 2, kPairs.pair[v & 0xFFF], 2);
  }
  if (n > 0) {
    const uint32_t v = uint32_t(s[0]) << 16 | (n == 2 ? uint32_t(s[1]) << 8 : 0);
    std::memcpy(d, kPairs.pair[v >> 12], 2);
    d[2] = n == 2 ? uint8_t(kBase64Alphabet[(v >> 6) & 63]) : '=';
    d[3] = '=';
    d += 4;
  }
  return d;
}

// Character values: 0..63 for the alphabet, 127 for the other characters from "+" to "z",
// kInvalid for everything else.
constexpr uint8_t kInvalid = 0xFF;
struct Base64Values {
  uint8_t value[256];
  // value[c] << shift of the four places, with bit 24 set for a character outside the
  // alphabet, so that a plain group decodes with four look-ups and one test.
  uint32_t placed[4][256];
  constexpr Base64Values() : value(), placed() {
    for (int c = 0; c < 256; ++c) value[c] = (c >= '+' && c <= 'z') ? 127 : kInvalid;
    for (int i = 0; i < 64; ++i) value[uint8_t(kBase64Alphabet[i])] = uint8_t(i);
    for (int place = 0; place < 4; ++place) {
      for (int c = 0; c < 256; ++c) placed[place][c] = value[c] < 64 ? uint32_t(value[c]) << (18 - 6 * place) : 1u << 24;
    }
  }
};
constexpr Base64Values kValues;

// A group of four characters by the general rule; the end of its bytes, or nullptr for a
// character below "+" or above "z".
uint8_t* DecodeGroupSlow(const uint8_t* c, uint8_t* d) {
  const uint8_t x0 = kValues.value[c[0]], x1 = kValues.value[c[1]];
  const uint8_t x2 = kValues.value[c[2]], x3 = kValues.value[c[3]];
  if (x0 == kInvalid || x1 == kInvalid || x2 == kInvalid || x3 == kInvalid) return nullptr;
  *d++ = uint8_t(x0 << 2 | x1 >> 4);
  if (c[2] != '=') *d++ = uint8_t(x1 << 4 | x2 >> 2);
  if (c[2] != '=' && c[3] != '=') *d++ = uint8_t(x2 << 6 | x3);
  return d;
}

// Room a window's bytes need: 66, and one more for the 4-byte stores of the fast path.
constexpr std::size_t kWindowBytesRoom = 67;

// The bytes of one window of n <= 88 characters; the end of them, or nullptr when the window
// holds an invalid character.
uint8_t* DecodeBase64Window(const uint8_t* c, std::size_t n, uint8_t* d) {
  for (; n >= 4; c += 4, n -= 4) {
    const uint32_t v = kValues.placed[0][c[0]] | kValues.placed[1][c[1]] | kValues.placed[2][c[2]] |
                       kValues.placed[3][c[3]];
    if (v < (1u << 24)) {
      const uint8_t bytes[4] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 0};
      std::memcpy(d, bytes, 4);  // one store; the fourth byte is overwritten or left unused
      d += 3;
    } else if ((d = DecodeGroupSlow(c, d)) == nullptr) {
      return nullptr;
    }
  }
  // A final incomplete group: 2 or 3 characters as if padded with "=", 1 character gives nothing.
  if (n == 1) return kValues.value[c[0]] != kInvalid ? d : nullptr;
  if (n > 1) {
    const uint8_t group[4] = {c[0], c[1], n == 3 ? c[2] : uint8_t('='), '='};
    return DecodeGroupSlow(group, d);
  }
  return d;
}

constexpr int32_t kWindow = 88;

// True when one of the 8 bytes is CR or LF (a zero byte after xor, found without branches).
bool HasLineEnd(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t lf = v ^ (kOnes * kLF), cr = v ^ (kOnes * kCR);
  return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHigh;
}

// Moves bytes [from, from + n) of w down to `have`, dropping CR and LF; returns the new count.
// Words of 8 bytes without a line end move whole.
int32_t DropLineEnds(uint8_t* w, int32_t have, int32_t from, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, w + from + i, 8);
    if (!HasLineEnd(v)) {
      std::memcpy(w + have, &v, 8);
      have += 8;
      continue;
    }
    for (int j = 0; j < 8; ++j) {
      const uint8_t c = w[from + i + j];
      w[have] = c;
      have += (c != kCR && c != kLF);
    }
  }
  for (; i < n; ++i) {
    const uint8_t c = w[from + i];
    w[have] = c;
    have += (c != kCR && c != kLF);
  }
  return have;
}

// The next window: up to 88 characters without CR and LF, fewer only at the end of the input.
int32_t ReadBase64Window(TStream* in, uint8_t* w) {
  int32_t have = 0;
  while (have < kWindow) {
    const int32_t want = kWindow - have;
    const int32_t got = in->Read(w + have, want);
    have = DropLineEnds(w, have, have, got);
    if (got < want) break;
  }
  return have;
}

// ---- ASCII85

constexpr int kGroupsPerLine = 12;

// The m + 1 digits of the m <= 4 bytes' value, most significant first.
uint8_t* EncodeASCII85Group(uint32_t v, int m, uint8_t* d) {
  for (int i = m; i >= 0; --i) {
    d[i] = uint8_t('!' + v % 85);
    v /= 85;
  }
  return d + m + 1;
}

// The next input byte other than CR and LF; false at the end.
bool ReadASCII85Char(TStream* in, uint8_t& c) {
  while (in->Read(&c, 1) == 1) {
    if (c != kCR && c != kLF) return true;
  }
  return false;
}

[[noreturn]] void RaiseOverflow() { throw EIntOverflow(u"Integer overflow"); }

}  // namespace

void EncodeBase64(TStream* InStream, TStream* OutStream, bool LineBreaks) {
  internal::RequireStream(InStream, "EncodeBase64");
  internal::RequireStream(OutStream, "EncodeBase64");
  constexpr int32_t kLine = 45;
  OutBuffer out(OutStream);
  out.Run([&] {
    ForEachBlock(InStream, kLine * 1456, [&](const uint8_t* s, std::size_t n) {
      for (std::size_t at = 0; at < n; at += kLine) {
        uint8_t* d = EncodeBase64Line(s + at, std::min<std::size_t>(kLine, n - at), out.Reserve(62));
        if (LineBreaks) {
          *d++ = kCR;
          *d++ = kLF;
        }
        out.Commit(d);
      }
    });
    return 0;
  });
}

int32_t DecodeBase64(TStream* InStream, TStream* OutStream) {
  internal::RequireStream(InStream, "DecodeBase64");
  internal::RequireStream(OutStream, "DecodeBase64");
  OutBuffer out(OutStream);
  return out.Run([&] {
    uint8_t window[kWindow];
    for (;;) {
      const int32_t n = ReadBase64Window(InStream, window);
      if (n == 0) return 0;
      uint8_t* d = DecodeBase64Window(window, std::size_t(n), out.Reserve(kWindowBytesRoom));
      if (d == nullptr) return -1;  // nothing of this window is committed
      out.Commit(d);
      if (n < kWindow) return 0;
    }
  });
}

void EncodeASCII85(TStream* InStream, TStream* OutStream, bool LineBreaks) {
  internal::RequireStream(InStream, "EncodeASCII85");
  internal::RequireStream(OutStream, "EncodeASCII85");
  OutBuffer out(OutStream);
  int groups = 0;  // digit groups on the current line
  auto digits = [&](uint32_t v, int m) {
    uint8_t* d = EncodeASCII85Group(v, m, out.Reserve(7));
    if (++groups >= kGroupsPerLine) {
      groups = 0;
      if (LineBreaks) {
        *d++ = kCR;
        *d++ = kLF;
      }
    }
    out.Commit(d);
  };
  out.Run([&] {
    ForEachBlock(InStream, 1 << 16, [&](const uint8_t* s, std::size_t n) {
      for (; n >= 4; s += 4, n -= 4) {
        const uint32_t v = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
        if (v == 0) {
          out.Put("z", 1);
        } else {
          digits(v, 4);
        }
      }
      if (n > 0) {
        uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v << 8 | s[i];
        digits(v, int(n));
      }
    });
    out.Put("~>", 2);
    return 0;
  });
}

int32_t DecodeASCII85(TStream* InStream, TStream* OutStream) {
  internal::RequireStream(InStream, "DecodeASCII85");
  internal::RequireStream(OutStream, "DecodeASCII85");
  OutBuffer out(OutStream);
  return out.Run([&] {
    int32_t status = 0;
    for (bool done = false; !done;) {
      uint8_t g[5];
      if (!ReadASCII85Char(InStream, g[0])) break;
      if (g[0] == 'z') {
        out.Put("\0\0\0\0", 4);
        continue;
      }
      int len = 1;
      while (len < 5 && ReadASCII85Char(InStream, g[len])) ++len;
      done = len < 5;
      // The group's digits are the characters before a "~".
      int digits = 0;
      while (digits < len && g[digits] != '~') ++digits;
      done = done || digits < len;
      int64_t v = 0;
      for (int i = 0; i < digits; ++i) {
        const uint8_t c = g[i];
        if (c == 'z') {
          status = -2;
        } else if (c < '!' || c > 'u') {
          status = -1;
        }
        v *= 85;
        if (v > int64_t(UINT32_MAX)) RaiseOverflow();
        v += int(c) - '!';
        if (v < 0 || v > int64_t(UINT32_MAX)) RaiseOverflow();
      }
      if (digits >= 2) {
        uint8_t* d = out.Reserve(4);
        for (int i = digits - 2; i >= 0; --i) *d++ = uint8_t(v >> (8 * i));
        out.Commit(d);
      }
    }
    return status;
  });
}

}  // namespace quor
