// The inner loops of the checksums and digests, one per processor feature, and the run-time
// choice between them. Every path gives the same results; tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quor::internal {

// Processor features, read once with CPUID (false on other processors).
bool CpuHasPclmul();  // PCLMULQDQ and SSE4.1
bool CpuHasVpclmul512();  // and VPCLMULQDQ with AVX-512F, enabled by the OS
bool CpuHasSha();     // the SHA extensions and SSE4.1

// CRC registers through sliced tables (16 bytes per step), no preset, no inversion.
uint16_t CRC16Sliced(uint16_t crc, const uint8_t* data, std::size_t n);
uint32_t CRC32Sliced(uint32_t crc, const uint8_t* data, std::size_t n);

// CRC-32 register by carry-less multiplication folding; `n` >= 64 and a multiple of 16. Call
// only when CpuHasPclmul().
uint32_t CRC32Pclmul(uint32_t crc, const uint8_t* data, std::size_t n);
// The same four 128-bit lanes at a time; `n` >= 256 and a multiple of 16. Call only when
// CpuHasVpclmul512().
uint32_t CRC32Vpclmul512(uint32_t crc, const uint8_t* data, std::size_t n);

// SHA-1 compression of `blocks` 64-byte blocks into `state`: portable, with the SHA
// instructions (only when CpuHasSha()), and the best the processor allows.
void SHA1CompressPortable(uint32_t state[5], const uint8_t* data, std::size_t blocks);
void SHA1CompressShaNi(uint32_t state[5], const uint8_t* data, std::size_t blocks);
void SHA1Compress(uint32_t state[5], const uint8_t* data, std::size_t blocks);

// Overwrites `n` bytes with zeros in a way the compiler does not drop.
void SecureZero(void* p, std::size_t n);

}  // namespace quor::internal
