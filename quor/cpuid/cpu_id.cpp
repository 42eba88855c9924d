/*
 * Runs the x86 CPUID instruction through ExecuteLeaf, which checks that the ID flag can be flipped
 * and that the processor's highest standard or extended leaf covers the request, then runs that
 * leaf with subleaf 0. The public queries read fields of leaves 0, 1 and 0x80000001..4, and each
 * call runs CPUID again. IdentityText and SerialBytes collect those values as 8-bit text.
 * internal::IdentityCode hashes that text with CRC32 into a four-group code, and
 * CheckGeneratedCPUID recomputes the last group from the first twelve digits. CPU_Speed counts
 * time-stamp ticks over a stretch of the monotonic clock while RealTimePriority holds the thread
 * at real-time priority.
 */
#include "quor/cpuid/cpu_id.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Set to 1 only for 32- or 64-bit x86. The CPUID helpers and the speed measurement are compiled
// only then; on other targets every CPUID query raises EQUORCpuIdError and CPU_Speed returns 0.
#define QUOR_CPU_X86 1
#else
#define QUOR_CPU_X86 0
#endif

#include "quor/dstruct/checksums.hpp"
#include "quor/filesys/system_info.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {

// Indexed by TCPUFeatures from cpuft_fpu to cpuft_3dnow, one text per bit of CPU_FeatureSet(), so
// the order of the 32 texts must follow the enum.
const Array<std::u16string_view, cpuft_fpu, cpuft_3dnow> CPUFeatureNames = {{
    u"Floating Point Unit",
    u"V86 Mode Extensions",
    u"Debug Extensions - I/O breakpoints supported",
    u"Page Size Extensions (4 MB pages supported)",
    u"Time Stamp Counter and RDTSC instruction are available",
    u"Model Specific Registers",
    u"Physical Address Extensions (36-bit address, 2MB pages)",
    u"Machine Check Exception supported",
    u"Compare Exchange Eight Byte instruction available",
    u"Local APIC present (multiprocessor operation support)",
    u"Fast system calls (AMD only)",
    u"Fast system calls",
    u"Memory Type Range Registers",
    u"Page Global Enable",
    u"Machine Check Architecture",
    u"Conditional MOVe instructions",
    u"Page Attribute Table",
    u"36 bit Page Size Extensions",
    u"Processor Serial Number",
    u"Cache Flush",
    u"reserved",
    u"Debug Trace Store",
    u"ACPI support",
    u"MultiMedia Extensions",
    u"FXSAVE and FXRSTOR instructions",
    u"SSE instructions",
    u"SSE2 (WNI) instructions",
    u"self snoop",
    u"reserved",
    u"Automatic clock control",
    u"IA64 instructions",
    u"3DNow! instructions available",
}};

namespace {

// Leaves at or above this number are extended leaves, and running leaf kExtendedBase itself
// reports the highest extended leaf in EAX.
constexpr uint32_t kExtendedBase = 0x80000000u;

// EAX, EBX, ECX, EDX of one CPUID execution.
struct Registers {
  uint32_t eax, ebx, ecx, edx;
};

[[noreturn]] void RaiseNoCpuId() {
  throw EQUORCpuIdError(u"Cannot acquire CPU information (CPUID not supported)");
}

#if QUOR_CPU_X86

// Runs CPUID with ECX set to 0 and does not check whether the leaf exists; every caller goes
// through ExecuteLeaf, apart from the maximum-leaf reads.
Registers RawCpuId(uint32_t leaf) {
  Registers r{};
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

// CPUID exists when bit 21 (ID) of the flags register can be flipped. On x86-64 the stack
// pointer steps over the red zone first, where the compiler may keep locals.
bool IdFlagFlips() {
#if defined(__x86_64__)
  uint64_t before, after;
  // Saves the flags, writes them back with bit 21 toggled, reads them again, then restores the
  // saved flags. The two values differ in bit 21 only when the processor let the ID bit change.
  asm volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"
      "popq %0\n\t"
      "movq %0, %1\n\t"
      "xorq $0x200000, %1\n\t"
      "pushq %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "popq %1\n\t"
      "pushq %0\n\t"
      "popfq\n\t"
      "lea 128(%%rsp), %%rsp"
      : "=&r"(before), "=&r"(after)
      :
      : "cc", "memory");
#else
  uint32_t before, after;
  asm volatile(
      "pushfl\n\t"
      "popl %0\n\t"
      "movl %0, %1\n\t"
      "xorl $0x200000, %1\n\t"
      "pushl %1\n\t"
      "popfl\n\t"
      "pushfl\n\t"
      "popl %1\n\t"
      "pushl %0\n\t"
      "popfl"
      : "=&r"(before), "=&r"(after)
      :
      : "cc", "memory");
#endif
  // Example: before 0x00000202 and after 0x00200202 give 0x200000 here, so CPUID is present; equal
  // values mean it is absent.
  return ((before ^ after) & 0x200000u) != 0;
}

// The monotonic clock in whole milliseconds, wrapping at 2^32 like a tick counter.
uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Example: tv_sec 5 and tv_nsec 250000000 give 5250. The cast keeps the low 32 bits, so the
  // count wraps after about 49.7 days; CPU_Speed subtracts in uint32_t so the wrap cancels out.
  return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

#endif

// Executes `leaf` after checking that CPUID exists and that the processor offers the leaf.
Registers ExecuteLeaf(uint32_t leaf) {
#if QUOR_CPU_X86
  // The ID-flag test runs on every call, so each query checks CPUID support before it executes any
  // leaf.
  if (!IdFlagFlips()) RaiseNoCpuId();
  const uint32_t maxStandard = RawCpuId(0).eax;
  // The extended maximum is read only for extended requests; for standard leaves CpuLeafSupported
  // looks only at maxStandard.
  const uint32_t maxExtended = leaf >= kExtendedBase ? RawCpuId(kExtendedBase).eax : 0;
  if (!internal::CpuLeafSupported(leaf, maxStandard, maxExtended))
    throw EQUORCpuIdError(u"CPUID: execution level not supported");
  return RawCpuId(leaf);
#else
  (void)leaf;
  // Non-x86 targets always raise here, so every query built on ExecuteLeaf throws on them.
  RaiseNoCpuId();
#endif
}

// The four bytes of `reg`, lowest first.
void AppendRegisterBytes(AnsiString& out, uint32_t reg) {
  // Lowest byte first: the register 0x64636261 appends 'a', 'b', 'c', 'd'.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char((reg >> shift) & 0xFFu));
}

// The vendor text is EBX, EDX and ECX of leaf 0 in that order, twelve bytes; another order would
// scramble the text.
AnsiString VendorBytes() {
  const Registers r = ExecuteLeaf(0);
  AnsiString s;
  AppendRegisterBytes(s, r.ebx);
  AppendRegisterBytes(s, r.edx);
  AppendRegisterBytes(s, r.ecx);
  return s;
}

AnsiString MarketNameBytes() {
  AnsiString raw;
  // Leaves 0x80000002 to 0x80000004 give 16 bytes each (EAX..EDX), 48 raw bytes in all. A
  // processor whose highest extended leaf is below 0x80000004 makes this raise.
  for (uint32_t leaf = kExtendedBase + 2; leaf <= kExtendedBase + 4; ++leaf) {
    const Registers r = ExecuteLeaf(leaf);
    for (uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) AppendRegisterBytes(raw, reg);
  }
  return internal::MarketNameOf(raw);
}

// The lowest `digits` hex digits of `v`, upper case, with leading zeros.
void AppendHex(AnsiString& out, uint32_t v, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Most significant digit first: v 0x1A2B with digits 6 gives "001A2B", and 0x12345678 with
  // digits 4 keeps only "5678".
  for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(v >> (4 * i)) & 0xFu]);
}

uint32_t Crc32Of(std::string_view bytes) {
  const TBytes b(bytes.begin(), bytes.end());
  return CRC32ofBuffer(b, int32_t(b.size()));
}

AnsiString SerialBytes() {
  AnsiString s;
  // 24 hex digits: EAX of leaf 1 (the signature), then EDX and ECX of leaf 1.
  AppendHex(s, ExecuteLeaf(1).eax, 8);
  const Registers r = ExecuteLeaf(1);
  AppendHex(s, r.edx, 8);
  AppendHex(s, r.ecx, 8);
  return s;
}

// The identity text after the (optional) hardware address.
AnsiString IdentityText() {
  // The vendor bytes, the decimal processor count, the trimmed brand string, and the decimal brand
  // index, signature and feature set. The feature set is printed as int32, so a set with bit 31
  // prints negative. Any change to this order or formatting changes every generated code.
  AnsiString s = VendorBytes();
  s += std::to_string(CPU_Count());
  s += MarketNameBytes();
  s += std::to_string(CPU_BrandID());
  s += std::to_string(CPU_Signature());
  s += std::to_string(int32_t(CPU_FeatureSet()));
  return s;
}

// Raises the calling thread to the highest real-time priority where the system allows it, and
// puts back the scheduling it found when destroyed (whether or not the raise succeeded).
class RealTimePriority {
 public:
  RealTimePriority() {
    // Keeps the scheduling it found in policy_ and param_ for the destructor. When that cannot be
    // read, nothing is changed and raised_ stays false.
    if (pthread_getschedparam(pthread_self(), &policy_, &param_) != 0) return;
    // Policies with more parameters (deadline scheduling) could not be put back this way.
    switch (policy_ & ~SCHED_RESET_ON_FORK) {
      case SCHED_OTHER: case SCHED_BATCH: case SCHED_IDLE: case SCHED_FIFO: case SCHED_RR: break;
      default: return;
    }
    // The highest priority, else the highest the real-time limit grants an ordinary user.
    rlimit limit{};
    const int top = sched_get_priority_max(SCHED_FIFO);
    // granted is the soft RLIMIT_RTPRIO when that is below top, else top. Example: top 99 and a
    // limit of 0 give granted 0, which the loop skips, so only 99 is tried.
    const int granted = getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur < rlim_t(top) ? int(limit.rlim_cur) : top;
    // Tries top first and granted second, and stops at the first success. If both fail, the thread
    // keeps its scheduling and the destructor does nothing.
    for (int priority : {top, granted}) {
      if (priority <= 0) continue;
      sched_param p{};
      p.sched_priority = priority;
      if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0) {
        raised_ = true;
        return;
      }
    }
  }
  ~RealTimePriority() {
    // Restores the scheduling only when this object changed it.
    if (raised_) pthread_setschedparam(pthread_self(), policy_, &param_);
  }
  RealTimePriority(const RealTimePriority&) = delete;
  RealTimePriority& operator=(const RealTimePriority&) = delete;

 private:
  // The policy and parameters found at construction, and whether SCHED_FIFO was then set.
  int policy_ = SCHED_OTHER;
  sched_param param_{};
  bool raised_ = false;
};

}  // namespace

namespace internal {

// Example: MaxStandard 0xD accepts leaf 1 and rejects 0x14. An extended leaf also needs
// MaxExtended to be an extended number, so a maximum of 0 rejects every extended leaf.
bool CpuLeafSupported(uint32_t Leaf, uint32_t MaxStandard, uint32_t MaxExtended) {
  if (Leaf < kExtendedBase) return Leaf <= MaxStandard;
  return MaxExtended >= kExtendedBase && Leaf <= MaxExtended;
}

// Cuts bytes up to 32 (zero padding, blanks, control bytes) from both ends, and gives "unknown"
// when a byte below 32 is left inside. Example: "  Xeon\0\0" gives "Xeon", and "A\0B" gives
// "unknown".
AnsiString MarketNameOf(std::string_view Raw) {
  std::size_t first = 0, last = Raw.size();
  while (first < last && uint8_t(Raw[first]) <= 32) ++first;
  while (last > first && uint8_t(Raw[last - 1]) <= 32) --last;
  const std::string_view name = Raw.substr(first, last - first);
  for (char c : name)
    if (uint8_t(c) < 32) return "unknown";
  return AnsiString(name);
}

// The twelve digits are 4 hex digits of CRC32(Text) (its low 16 bits) and then 8 hex digits of
// CRC32(Serial). They are split into three groups of four, each followed by '-', and 4 hex digits
// of CRC32 over the twelve digits form the check group. CheckGeneratedCPUID recomputes this check
// from upper-case digits, so both must keep AppendHex's form.
String IdentityCode(std::string_view Text, std::string_view Serial) {
  AnsiString digits;
  AppendHex(digits, Crc32Of(Text), 4);
  AppendHex(digits, Crc32Of(Serial), 8);
  AnsiString code = digits.substr(0, 4) + '-' + digits.substr(4, 4) + '-' + digits.substr(8, 4) + '-';
  AppendHex(code, Crc32Of(digits), 4);
  return AnsiToString(code);
}

}  // namespace internal

bool CPU_IDSupport() {
#if QUOR_CPU_X86
  return IdFlagFlips();
#else
  return false;
#endif
}

String CPU_VendorString() { return AnsiToString(VendorBytes()); }

uint32_t CPU_Signature() { return ExecuteLeaf(1).eax; }
uint32_t CPU_FeatureSet() { return ExecuteLeaf(1).edx; }
uint32_t CPU_ExtendedFeatureSet() { return ExecuteLeaf(kExtendedBase + 1).edx; }
uint8_t CPU_BrandID() { return uint8_t(ExecuteLeaf(1).ebx & 0xFFu); }

// Each field runs leaf 1 again. Example: signature 0x000306C3 gives stepping 3, model 0xC, family
// 6, type 0 and extended model 3.
uint8_t CPU_Type() { return uint8_t((CPU_Signature() >> 12) & 0x3u); }
bool CPU_OverDrive() { return CPU_Type() == 1; }
uint8_t CPU_Family() { return uint8_t((CPU_Signature() >> 8) & 0xFu); }
uint8_t CPU_ExFamily() { return uint8_t((CPU_Signature() >> 20) & 0xFFu); }
uint8_t CPU_Model() { return uint8_t((CPU_Signature() >> 4) & 0xFu); }
uint8_t CPU_ExModel() { return uint8_t((CPU_Signature() >> 16) & 0xFu); }
uint8_t CPU_Stepping() { return uint8_t(CPU_Signature() & 0xFu); }

bool CPU_FDIVBugPresent() {
  // volatile: the division must run on this processor, not in the compiler.
  volatile double x = 4195835.0, y = 3145727.0;
  // A correct divider gives exactly 0 here; a nonzero remainder marks the flaw.
  const double r = (x / y) * y - x;
  return r != 0.0;
}

String CPU_SerialNumber() { return AnsiToString(SerialBytes()); }

String CPU_MarketName() { return AnsiToString(MarketNameBytes()); }

int32_t CPU_Count() {
  // sysconf gives -1 on failure and could report 0; both map to 1.
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? int32_t(n) : 1;
}

float CPU_Speed(uint32_t MeasureTime) {
#if QUOR_CPU_X86
  // A time of 0 returns before the priority is touched and before the division by MeasureTime at
  // the end.
  if (MeasureTime == 0) return 0.0f;
  uint64_t start, end;
  {
    // Scoped so that the scheduling is put back as soon as both counter reads are done.
    RealTimePriority priority;
    // Start on a millisecond edge and count d whole milliseconds from it.
    const uint32_t t0 = TickCount();
    uint32_t edge;
    // Spins until the tick changes, so counting starts at the start of a millisecond and not
    // partway through one.
    while ((edge = TickCount()) == t0) {
    }
    start = __rdtsc();
    // The unsigned difference stays correct across the 2^32 wrap of TickCount.
    while (uint32_t(TickCount() - edge) < MeasureTime) {
    }
    end = __rdtsc();
  }
  // Ticks per microsecond equal MHz. Example: 520,000,000 ticks over 200 ms give 520e6 / 200,000 =
  // 2600.
  return float(double(end - start) / (1000.0 * double(MeasureTime)));
#else
  (void)MeasureTime;
  return 0.0f;
#endif
}

// The identity text feeds the first group and the serial bytes feed the second and third.
String GenerateCPUID() { return internal::IdentityCode(IdentityText(), SerialBytes()); }

String GenerateCPUIDEx() {
  String mac;
  // Index 2 is tried only when the call for index 1 returns nonzero. The address text is put in
  // front of the identity text, so a different address gives a different first group.
  if (GetMacAddress(1, mac) != 0) GetMacAddress(2, mac);
  return internal::IdentityCode(StringToAnsi(mac) + IdentityText(), SerialBytes());
}

// Collects only hex characters and upper-cases a-f, so dashes or blanks between groups are
// ignored; a seventeenth digit returns false at once. The check group is 4 hex digits of CRC32
// over the first twelve, built as internal::IdentityCode builds it.
bool CheckGeneratedCPUID(const String& Code) {
  AnsiString hex;
  for (Char c : Code) {
    if (!IsHexChar(c)) continue;
    if (hex.size() == 16) return false;
    hex.push_back(char(c >= u'a' ? c - (u'a' - u'A') : c));
  }
  if (hex.size() != 16) return false;
  AnsiString check;
  AppendHex(check, Crc32Of(std::string_view(hex).substr(0, 12)), 4);
  return check == std::string_view(hex).substr(12, 4);
}

}  // namespace quor
