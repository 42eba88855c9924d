// Processor-specific inner loops of CRC-32 and SHA-1. The SIMD functions carry their own target
// attributes, so the rest of the library stays generic and runs on any x86-64 processor; they
// are called only after CPUID has shown the features.
#include "quor/dstruct/internal/checksum_kernels.hpp"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define QUOR_CHECKSUMS_X86 1
#endif

namespace quor::internal {

namespace {

struct CpuFlags {
  bool pclmul = false;
  bool vpclmul512 = false;
  bool sha = false;
};

CpuFlags ReadCpuFlags() {
  CpuFlags f;
#ifdef QUOR_CHECKSUMS_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return f;
  const bool ssse3 = (c >> 9) & 1, sse41 = (c >> 19) & 1, osxsave = (c >> 27) & 1;
  f.pclmul = sse41 && ((c >> 1) & 1);
  // The OS must save the AVX-512 state: XCR0 bits 1, 2 (SSE, AVX) and 5..7 (opmask, ZMM).
  uint32_t xcr0 = 0;
  if (osxsave) {
    uint32_t high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
  }
  const bool zmm_state = (xcr0 & 0xE6) == 0xE6;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
    f.sha = ssse3 && sse41 && ((b >> 29) & 1);
    f.vpclmul512 = f.pclmul && zmm_state && ((b >> 16) & 1) && ((c >> 10) & 1);
  }
#endif
  return f;
}

const CpuFlags& Flags() {
  static const CpuFlags flags = ReadCpuFlags();
  return flags;
}

uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

bool CpuHasPclmul() { return Flags().pclmul; }
bool CpuHasVpclmul512() { return Flags().vpclmul512; }
bool CpuHasSha() { return Flags().sha; }

void SecureZero(void* p, std::size_t n) {
  std::memset(p, 0, n);
  __asm__ __volatile__("" : : "r"(p) : "memory");  // the stores must happen
}

// ---- SHA-1, portable: 80 rounds with a rolling 16-word schedule.

void SHA1CompressPortable(uint32_t state[5], const uint8_t* data, std::size_t blocks) {
  uint32_t w[16];
  for (; blocks > 0; --blocks, data += 64) {
    for (int i = 0; i < 16; ++i) w[i] = LoadBE32(data + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    auto round = [&](int t, uint32_t f, uint32_t k) {
      if (t >= 16) w[t & 15] = Rol(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
      const uint32_t next = Rol(a, 5) + f + e + k + w[t & 15];
      e = d;
      d = c;
      c = Rol(b, 30);
      b = a;
      a = next;
    };
    for (int t = 0; t < 20; ++t) round(t, (b & c) | (~b & d), 0x5A827999);
    for (int t = 20; t < 40; ++t) round(t, b ^ c ^ d, 0x6ED9EBA1);
    for (int t = 40; t < 60; ++t) round(t, (b & c) | (b & d) | (c & d), 0x8F1BBCDC);
    for (int t = 60; t < 80; ++t) round(t, b ^ c ^ d, 0xCA62C1D6);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
  }
  SecureZero(w, sizeof w);
}

#ifdef QUOR_CHECKSUMS_X86

// ---- CRC-32 by folding: lanes of 128 bits fold forward over a distance D by carry-less
// multiplication with x^(D+32) and x^(D-32) mod P (in the reflected domain), are gathered into
// one lane, reduced to 64 bits and by a Barrett reduction to 32 bits.

namespace {

constexpr uint64_t kCrc32Poly = 0x104C11DB7;

constexpr uint64_t XPowModP(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r >> 32) r ^= kCrc32Poly;
  }
  return r;
}

constexpr uint64_t Reflect32(uint64_t v) {
  uint64_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1) << (31 - i);
  return r;
}

// x^n mod P, bit-reflected and shifted by one, as the multiplier instructions want it.
constexpr uint64_t FoldK(int n) { return Reflect32(XPowModP(n)) << 1; }

// The published constants of this polynomial, as a check of the derivation.
static_assert(FoldK(512 + 32) == 0x154442bd4 && FoldK(512 - 32) == 0x1c6e41596);
static_assert(FoldK(128 + 32) == 0x1751997d0 && FoldK(128 - 32) == 0x0ccaa009e && FoldK(64) == 0x163cd6124);

#define QUOR_PCLMUL __attribute__((target("pclmul,sse4.1"), always_inline)) inline

QUOR_PCLMUL __m128i Load128(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The pair of multipliers for a fold over `Bits`, low half first (computed at compile time).
template <int Bits>
QUOR_PCLMUL __m128i FoldPair() {
  constexpr uint64_t low = FoldK(Bits + 32), high = FoldK(Bits - 32);
  return _mm_set_epi64x(int64_t(high), int64_t(low));
}

// x folded forward over the distance of k (its low half for x's low half, high for high) and
// xor-ed with the data that lies there.
QUOR_PCLMUL __m128i Fold(__m128i x, __m128i k, __m128i data) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), data);
}

// The register of one lane `x` that stands before the n (a multiple of 16) bytes at p.
QUOR_PCLMUL uint32_t FinishLane(__m128i x, const uint8_t* p, std::size_t n) {
  const __m128i k128 = FoldPair<128>();
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, k128, Load128(p));
  constexpr uint64_t k64_value = FoldK(64);
  const __m128i k64 = _mm_set_epi64x(0, int64_t(k64_value));
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);  // mu = x^64 / P, and P
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  // 128 to 64 bits, then 64 to 32.
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k64, 0x00), _mm_srli_si128(x, 4));
  // Barrett reduction.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  return uint32_t(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

#define QUOR_VPCLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"), always_inline)) inline

QUOR_VPCLMUL __m512i Load512(const uint8_t* p) { return _mm512_loadu_si512(p); }

// FoldPair in each of the four lanes.
template <int Bits>
QUOR_VPCLMUL __m512i FoldPair512() {
  constexpr int64_t low = int64_t(FoldK(Bits + 32)), high = int64_t(FoldK(Bits - 32));
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

QUOR_VPCLMUL __m512i Fold512(__m512i x, __m512i k, __m512i data) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), data,
                                   0x96);  // three-way xor
}

}  // namespace

// Four lanes fold 64 bytes per step over 512 bits.
__attribute__((target("pclmul,sse4.1"))) uint32_t CRC32Pclmul(uint32_t crc, const uint8_t* p, std::size_t n) {
  const __m128i k512 = FoldPair<512>(), k128 = FoldPair<128>();
  __m128i x1 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(int(crc)));
  __m128i x2 = Load128(p + 16), x3 = Load128(p + 32), x4 = Load128(p + 48);
  for (p += 64, n -= 64; n >= 64; p += 64, n -= 64) {
    x1 = Fold(x1, k512, Load128(p));
    x2 = Fold(x2, k512, Load128(p + 16));
    x3 = Fold(x3, k512, Load128(p + 32));
    x4 = Fold(x4, k512, Load128(p + 48));
  }
  return FinishLane(Fold(Fold(Fold(x1, k128, x2), k128, x3), k128, x4), p, n);
}

// Four registers of four lanes fold 256 bytes per step over 2048 bits.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) uint32_t CRC32Vpclmul512(uint32_t crc, const uint8_t* p,
                                                                                   std::size_t n) {
  const __m512i k2048 = FoldPair512<2048>(), k512 = FoldPair512<512>();
  __m512i x0 = _mm512_xor_si512(Load512(p), _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(int(crc)), 0));
  __m512i x1 = Load512(p + 64), x2 = Load512(p + 128), x3 = Load512(p + 192);
  for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
    x0 = Fold512(x0, k2048, Load512(p));
    x1 = Fold512(x1, k2048, Load512(p + 64));
    x2 = Fold512(x2, k2048, Load512(p + 128));
    x3 = Fold512(x3, k2048, Load512(p + 192));
  }
  __m512i x = Fold512(Fold512(Fold512(x0, k512, x1), k512, x2), k512, x3);
  for (; n >= 64; p += 64, n -= 64) x = Fold512(x, k512, Load512(p));
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, x);
  const __m128i k128 = FoldPair<128>();
  return FinishLane(Fold(Fold(Fold(lanes[0], k128, lanes[1]), k128, lanes[2]), k128, lanes[3]), p, n);
}

#undef QUOR_VPCLMUL
#undef QUOR_PCLMUL

// ---- SHA-1 with the SHA extensions: 20 steps of four rounds. The message schedule runs three
// steps ahead in four registers (m[g % 4] holds words 4g..4g+3): msg1 starts group g at step
// g-3, the xor adds group g-2, msg2 finishes it at step g-1.

namespace {

#define QUOR_SHANI __attribute__((target("sha,sse4.1"), always_inline)) inline

struct ShaNiState {
  __m128i abcd;
  __m128i e;     // the e word in the high lane, plus the message words of the step
  __m128i prev;  // abcd before the last step, from which the next e is derived
  __m128i m[4];
};

template <int S>
QUOR_SHANI void ShaNiStep(ShaNiState& s, const uint8_t* p, __m128i byte_swap) {
  if constexpr (S < 4) s.m[S] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * S)), byte_swap);
  if constexpr (S == 0) {
    s.e = _mm_add_epi32(s.e, s.m[0]);
  } else {
    s.e = _mm_sha1nexte_epu32(s.prev, s.m[S % 4]);
  }
  s.prev = s.abcd;
  if constexpr (S >= 3 && S <= 18) s.m[(S + 1) % 4] = _mm_sha1msg2_epu32(s.m[(S + 1) % 4], s.m[S % 4]);
  s.abcd = _mm_sha1rnds4_epu32(s.abcd, s.e, S / 5);
  if constexpr (S >= 1 && S <= 16) s.m[(S + 3) % 4] = _mm_sha1msg1_epu32(s.m[(S + 3) % 4], s.m[S % 4]);
  if constexpr (S >= 2 && S <= 17) s.m[(S + 2) % 4] = _mm_xor_si128(s.m[(S + 2) % 4], s.m[S % 4]);
}

template <int... S>
QUOR_SHANI void ShaNiBlock(ShaNiState& s, const uint8_t* p, __m128i byte_swap, std::integer_sequence<int, S...>) {
  (ShaNiStep<S>(s, p, byte_swap), ...);
}

}  // namespace

__attribute__((target("sha,sse4.1"))) void SHA1CompressShaNi(uint32_t state[5], const uint8_t* data, std::size_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  ShaNiState s;
  s.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  s.e = _mm_set_epi32(int(state[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abcd_save = s.abcd, e_save = s.e;
    ShaNiBlock(s, data, byte_swap, std::make_integer_sequence<int, 20>());
    s.e = _mm_sha1nexte_epu32(s.prev, e_save);
    s.abcd = _mm_add_epi32(s.abcd, abcd_save);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(s.abcd, 0x1B));
  state[4] = uint32_t(_mm_extract_epi32(s.e, 3));
  SecureZero(s.m, sizeof s.m);
}

#undef QUOR_SHANI

#else  // not x86: the portable paths only

uint32_t CRC32Pclmul(uint32_t crc, const uint8_t* data, std::size_t n) { return CRC32Sliced(crc, data, n); }
uint32_t CRC32Vpclmul512(uint32_t crc, const uint8_t* data, std::size_t n) { return CRC32Sliced(crc, data, n); }
void SHA1CompressShaNi(uint32_t state[5], const uint8_t* data, std::size_t blocks) {
  SHA1CompressPortable(state, data, blocks);
}

#endif

void SHA1Compress(uint32_t state[5], const uint8_t* data, std::size_t blocks) {
  static const auto compress = CpuHasSha() ? SHA1CompressShaNi : SHA1CompressPortable;
  compress(state, data, blocks);
}

}  // namespace quor::internal
