// CPU identification: checked against what the kernel reports in /proc/cpuinfo and against
// CPUID executed here directly; the identity code is recomputed step by step with a bitwise
// CRC-32 of the test's own.
#include "quor/cpuid/cpu_id.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "quor/filesys/system_info.hpp"
#include "quor/quorbase/errors.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
// This flag decides which tests compile: on x86, the tests that compare against CPUID and the
// kernel; elsewhere, the single test expecting every query to raise.
#define QUOR_TEST_X86 1
#else
#define QUOR_TEST_X86 0
#endif

namespace quor {
namespace {

// CRC-32/ISO-HDLC bit by bit, independent of the library's table-driven code.
uint32_t BitwiseCrc32(std::string_view s) {
  // Reflected CRC: start with all ones and shift right once per bit. 0u - (c & 1u) turns the bit
  // shifted out into an all-ones or zero mask that gates the polynomial. The result is inverted at
  // the end.
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Formats all eight upper-case hex digits and keeps the last `digits`, so Hex(0xCBF43926, 4) is
// "3926". `digits` must lie in 1..8.
std::string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return std::string(buf + 8 - digits);
}

// The code the documented steps give for an identity text and a serial-number text.
std::string ExpectedCode(const std::string& text, const std::string& serial) {
  // d has 12 digits: the low four of the text's CRC, then all eight of the serial's. It is cut
  // into three groups of four, and a fourth group, the low four digits of the CRC of d, is the
  // check group.
  const std::string d = Hex(BitwiseCrc32(text), 4) + Hex(BitwiseCrc32(serial), 8);
  return d.substr(0, 4) + "-" + d.substr(4, 4) + "-" + d.substr(8, 4) + "-" + Hex(BitwiseCrc32(d), 4);
}

TEST(CpuId, IndependentCrcMatchesCatalogueCheckValue) {
  // This is the catalogue check value, which validates BitwiseCrc32 before the code tests rely on
  // it.
  EXPECT_EQ(BitwiseCrc32("123456789"), 0xCBF43926u);
}

TEST(CpuId, FeatureNamesFollowTheBits) {
  const std::pair<TCPUFeatures, std::u16string_view> cases[] = {
      {cpuft_fpu, u"Floating Point Unit"},
      {cpuft_sepamd, u"Fast system calls (AMD only)"},
      {cpuft_sep, u"Fast system calls"},
      {cpuft_reserved1, u"reserved"},
      {cpuft_xsr, u"FXSAVE and FXRSTOR instructions"},
      {cpuft_simd2, u"SSE2 (WNI) instructions"},
      {cpuft_reserved2, u"reserved"},
      {cpuft_3dnow, u"3DNow! instructions available"},
  };
  for (const auto& [bit, name] : cases) EXPECT_EQ(CPUFeatureNames[bit], name) << int(bit);
  // Ties the last feature to the top bit of the 32-bit feature word.
  EXPECT_EQ(int(cpuft_3dnow), 31);
}

TEST(CpuId, LeafSupport) {
  struct Case { uint32_t leaf, maxStd, maxExt; bool want; };
  const Case cases[] = {
      {0, 0, 0, true},
      {1, 0x16, 0x80000008u, true},
      {0x16, 0x16, 0x80000008u, true},
      {0x17, 0x16, 0x80000008u, false},  // a standard leaf is not let through by the extended range
      {1, 0, 0x80000008u, false},
      {0x80000004u, 0x16, 0x80000008u, true},
      {0x80000004u, 0x16, 0x80000004u, true},
      {0x80000004u, 0x16, 0x80000001u, false},  // no brand string
      {0x80000001u, 0x16, 0x16, false},         // no extended leaves: the answer is another leaf's
      {0x80000001u, 0xFFFFFFFFu, 0, false},
      {0xFFFFFFFFu, 1, 0xFFFFFFFFu, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(internal::CpuLeafSupported(c.leaf, c.maxStd, c.maxExt), c.want)
        << std::hex << c.leaf << " " << c.maxStd << " " << c.maxExt;
}

TEST(CpuId, MarketNameTrimsPaddingAndRejectsControlCharacters) {
  using namespace std::string_literals;
  // The s literals keep embedded zero bytes, which would otherwise end the text early.
  const std::pair<std::string, std::string> cases[] = {
      {"       Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz\0\0\0"s,
       "Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz"},
      {"AMD Ryzen 7 5800X 8-Core Processor             \0"s, "AMD Ryzen 7 5800X 8-Core Processor"},
      {"\x1F\t Caf\xE9 \x01"s, "Caf\xE9"},  // every code up to 32 is trimmed at the ends
      {"Intel\0Xeon\0\0\0"s, "unknown"},
      {"Intel\tXeon"s, "unknown"},
      {std::string(48, '\0'), ""},
      {""s, ""},
  };
  for (const auto& [raw, want] : cases) EXPECT_EQ(internal::MarketNameOf(raw), want) << raw;
}

TEST(CpuId, IdentityCodeFollowsTheSteps) {
  const std::pair<std::string, std::string> cases[] = {
      {"GenuineIntel8Intel(R) Xeon(R) Processor0591617-1", "000A06A7178BFBFF7FFAFBFF"},
      {"", ""},
      {"00-11-22-33-44-55AuthenticAMD", "0"},
  };
  for (const auto& [text, serial] : cases) {
    const String code = internal::IdentityCode(text, serial);
    // The library's code must equal the independently computed one and pass its own check. The
    // empty pair covers empty inputs.
    EXPECT_EQ(ToUtf8(code), ExpectedCode(text, serial)) << text;
    EXPECT_TRUE(CheckGeneratedCPUID(code)) << text;
  }
}

TEST(CpuId, CheckGeneratedCPUID) {
  // good is built from a known 12-digit d. flipped changes one data digit and badCheck one check
  // digit, so each must fail the check.
  const std::string d = "0123456789AB";
  const std::string good = d.substr(0, 4) + "-" + d.substr(4, 4) + "-" + d.substr(8, 4) + "-" +
                           Hex(BitwiseCrc32(d), 4);
  std::string lower = good;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string flipped = good;
  flipped[2] = flipped[2] == '2' ? '3' : '2';
  std::string badCheck = good;
  badCheck.back() = badCheck.back() == '0' ? '1' : '0';
  const std::pair<std::string, bool> cases[] = {
      {good, true},
      {good.substr(0, 4) + good.substr(5, 4) + good.substr(10, 4) + good.substr(15), true},
      {lower, true},
      {" {" + good + "} xyz ", true},  // letters beyond f and separators are not digits
      {flipped, false},
      {badCheck, false},
      {good.substr(1), false},   // 15 digits
      {good + "0", false},       // 17 digits
      {"0" + good, false},
      {"", false},
      // Check groups from zlib's crc32.
      {"0123-4567-89AB-CD58", true},
      {"0000-0000-0000-ABF7", true},
      {"ffff-ffff-ffff-3fbd", true},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(CheckGeneratedCPUID(AnsiToString(code)), want) << code;
}

TEST(CpuId, FDIVBugAbsent) { EXPECT_FALSE(CPU_FDIVBugPresent()); }

// The first processor's block of /proc/cpuinfo, and the number of processors it lists.
struct CpuInfo {
  std::map<std::string, std::string> fields;
  int processors = 0;
  // The field's value, or nullptr when the kernel does not report it.
  const std::string* Get(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
  }
};

CpuInfo ReadCpuInfo() {
  CpuInfo info;
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  // A key seen again keeps its first value because emplace does not overwrite. Keys before the
  // first "processor" line are stored too.
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // Values follow ": ", so they start two characters behind the colon. A line ending at or one
    // character past the colon gives "".
    std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    if (key == "processor") ++info.processors;
    // The second "processor" line makes the count 2, so later blocks are counted but not stored.
    if (info.processors <= 1) info.fields.emplace(key, value);
  }
  return info;
}

// Declares var in the enclosing scope and skips the whole test when the key is absent. This is why
// the vendor check sits in braces of its own.
#define REQUIRE_FIELD(var, info, key)                                                  \
  const std::string* var = (info).Get(key);                                            \
  if (var == nullptr) GTEST_SKIP() << "/proc/cpuinfo reports no \"" << key << "\"";

TEST(CpuId, CountMatchesTheProcessorsTheKernelLists) {
  const CpuInfo info = ReadCpuInfo();
  if (info.processors == 0) GTEST_SKIP() << "/proc/cpuinfo lists no processors";
  EXPECT_EQ(CPU_Count(), info.processors);
}

#if QUOR_TEST_X86

struct Leaf {
  uint32_t eax, ebx, ecx, edx;
};
Leaf Cpuid(uint32_t leaf) {
  Leaf r{};
  // Subleaf 0 gives a fixed answer for leaves that read a subleaf from ECX.
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}
// The brand string comes from extended leaves up to 0x80000004, so the highest extended leaf must
// reach it.
bool HasBrandString() { return __get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u; }

TEST(CpuId, VendorAndBrandMatchTheKernel) {
  ASSERT_TRUE(CPU_IDSupport());
  const CpuInfo info = ReadCpuInfo();
  {
    REQUIRE_FIELD(vendor, info, "vendor_id");
    EXPECT_EQ(ToUtf8(CPU_VendorString()), *vendor);
  }
  if (!HasBrandString()) GTEST_SKIP() << "the processor has no brand string";
  REQUIRE_FIELD(name, info, "model name");
  EXPECT_EQ(ToUtf8(CPU_MarketName()), *name);
}

TEST(CpuId, SignatureFieldsCombineAsTheKernelCombinesThem) {
  const CpuInfo info = ReadCpuInfo();
  REQUIRE_FIELD(family, info, "cpu family");
  REQUIRE_FIELD(model, info, "model");
  REQUIRE_FIELD(stepping, info, "stepping");
  // The kernel adds the extended family to family 15 only, and the extended model (shifted by
  // four bits) to families from 6 on.
  int wantFamily = CPU_Family();
  if (wantFamily == 0xF) wantFamily += CPU_ExFamily();
  int wantModel = CPU_Model();
  if (wantFamily >= 6) wantModel += CPU_ExModel() << 4;
  EXPECT_EQ(std::to_string(wantFamily), *family);
  EXPECT_EQ(std::to_string(wantModel), *model);
  EXPECT_EQ(std::to_string(CPU_Stepping()), *stepping);
  EXPECT_EQ(CPU_Signature(), Cpuid(1).eax);
  EXPECT_EQ(CPU_OverDrive(), CPU_Type() == 1);
}

TEST(CpuId, FeatureBitsMatchTheKernelFlags) {
  const CpuInfo info = ReadCpuInfo();
  REQUIRE_FIELD(flags, info, "flags");
  // Surrounding blanks make each flag match only as a whole word, so "sse" is not found inside
  // "sse2".
  const std::string padded = " " + *flags + " ";
  // Flags of leaf 1 EDX that the kernel passes on as the processor reports them.
  const std::pair<TCPUFeatures, const char*> cases[] = {
      {cpuft_fpu, "fpu"}, {cpuft_tsc, "tsc"},   {cpuft_cx8, "cx8"},   {cpuft_cmov, "cmov"},
      {cpuft_mmx, "mmx"}, {cpuft_xsr, "fxsr"},  {cpuft_simd, "sse"},  {cpuft_simd2, "sse2"},
  };
  const uint32_t set = CPU_FeatureSet();
  for (const auto& [bit, name] : cases)
    EXPECT_EQ((set >> bit) & 1u, padded.find(std::string(" ") + name + " ") != std::string::npos ? 1u : 0u)
        << name;
  // These two are compared with raw CPUID: the extended set is EDX of leaf 0x80000001, and the
  // brand ID is the low byte of EBX of leaf 1.
  EXPECT_EQ(CPU_ExtendedFeatureSet(), Cpuid(0x80000001u).edx);
  EXPECT_EQ(CPU_BrandID(), Cpuid(1).ebx & 0xFFu);
}

TEST(CpuId, SerialNumberIsLeafOneInHex) {
  const Leaf one = Cpuid(1);
  // EAX, EDX and ECX of leaf 1, eight digits each, give a 24-digit serial.
  EXPECT_EQ(ToUtf8(CPU_SerialNumber()), Hex(one.eax, 8) + Hex(one.edx, 8) + Hex(one.ecx, 8));
}

// The identity text from the kernel's vendor, processor list and brand, and CPUID leaf 1.
std::string ExpectedIdentityText(const CpuInfo& info) {
  const Leaf one = Cpuid(1);
  return *info.Get("vendor_id") + std::to_string(info.processors) + *info.Get("model name") +
         std::to_string(one.ebx & 0xFFu) + std::to_string(one.eax) + std::to_string(int32_t(one.edx));
}

TEST(CpuId, GeneratedCodesRecomputedFromTheirSources) {
  const CpuInfo info = ReadCpuInfo();
  if (info.Get("vendor_id") == nullptr || info.Get("model name") == nullptr || !HasBrandString())
    GTEST_SKIP() << "/proc/cpuinfo lacks the vendor or brand, or the processor has no brand string";
  const Leaf one = Cpuid(1);
  const std::string serial = Hex(one.eax, 8) + Hex(one.edx, 8) + Hex(one.ecx, 8);
  const std::string text = ExpectedIdentityText(info);

  const String code = GenerateCPUID();
  EXPECT_EQ(ToUtf8(code), ExpectedCode(text, serial));
  EXPECT_TRUE(CheckGeneratedCPUID(code));

  String mac;
  // A second call, for adapter 2, is made only when the first call does not return 0. The extended
  // code puts the MAC text before the identity text.
  if (GetMacAddress(1, mac) != 0) GetMacAddress(2, mac);
  const String codeEx = GenerateCPUIDEx();
  EXPECT_EQ(ToUtf8(codeEx), ExpectedCode(ToUtf8(mac) + text, serial));
  EXPECT_TRUE(CheckGeneratedCPUID(codeEx));
}

// The calling thread's scheduling: policy, real-time priority and nice value.
struct Scheduling {
  // -1 marks a policy or priority that pthread_getschedparam did not fill in.
  int policy = -1;
  int priority = -1;
  int nice = 0;
  bool operator==(const Scheduling&) const = default;
};
Scheduling CurrentScheduling() {
  Scheduling s;
  sched_param p{};
  pthread_getschedparam(pthread_self(), &s.policy, &p);
  s.priority = p.sched_priority;
  // getpriority can return -1 as a real nice value, so errno is cleared before the call.
  errno = 0;
  // gettid makes getpriority read this thread's nice value rather than the process's.
  s.nice = getpriority(PRIO_PROCESS, gettid());
  return s;
}

TEST(CpuId, SpeedWithinSaneBoundsAndSchedulingRestored) {
  // A measuring time of 0 must give 0.
  EXPECT_EQ(CPU_Speed(0), 0.0f);
  // Each start state in a thread of its own, so that this process keeps its scheduling.
  struct Case { int policy, priority, nice; };
  const Case cases[] = {
      {SCHED_OTHER, 0, 0},
      {SCHED_OTHER, 0, 7},
      {SCHED_BATCH, 0, 3},
      {SCHED_IDLE, 0, 0},
      {SCHED_RR, 10, 0},  // only where the system grants real-time priority
  };
  for (const Case& c : cases) {
    // Each case runs in a fresh thread that is joined before the next. A policy the system refuses
    // makes the case return without checks.
    std::thread([&] {
      sched_param p{};
      p.sched_priority = c.priority;
      if (pthread_setschedparam(pthread_self(), c.policy, &p) != 0) return;
      if (c.nice != 0) setpriority(PRIO_PROCESS, gettid(), c.nice);
      const Scheduling before = CurrentScheduling();
      const float mhz = CPU_Speed(30);
      // Plausible clock bounds in MHz.
      EXPECT_GT(mhz, 100.0f) << c.policy;
      EXPECT_LT(mhz, 10000.0f) << c.policy;
      // CPU_Speed must leave the thread's policy, priority and nice value as it found them.
      const Scheduling after = CurrentScheduling();
      EXPECT_EQ(after.policy, before.policy) << c.policy;
      EXPECT_EQ(after.priority, before.priority) << c.policy;
      EXPECT_EQ(after.nice, before.nice) << c.policy;
    }).join();
  }
}

TEST(CpuId, SpeedMeasuresAtItsOwnPriorityWhenRealTimeIsRefused) {
  // A child without the right to real-time scheduling: no real-time limit and, for root, an
  // ordinary user. Exit 0 = passed, 77 = could not set the scene, others = the failed check.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit none{0, 0};
    // A zero RLIMIT_RTPRIO leaves an unprivileged process no real-time priority.
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0) _exit(77);
    // Root is not bound by that limit, so the child switches to unprivileged ids. The group
    // changes first because setgid after setuid would fail.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    sched_param top{};
    top.sched_priority = sched_get_priority_max(SCHED_FIFO);
    // If FIFO scheduling is still granted, the scene could not be set, so exit 77.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &top) == 0) _exit(77);
    // Nice 5 gives a non-default value that a restore to the default would change.
    setpriority(PRIO_PROCESS, gettid(), 5);
    const Scheduling before = CurrentScheduling();
    const float mhz = CPU_Speed(30);
    if (!(mhz > 100.0f && mhz < 10000.0f)) _exit(1);
    if (!(CurrentScheduling() == before)) _exit(2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // 77 means the child could not set the scene, so the test is skipped rather than failed.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "could not take away real-time scheduling";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: speed out of bounds, 2: scheduling changed";
}

#else

TEST(CpuId, WithoutCpuidEveryQueryRaises) {
  EXPECT_FALSE(CPU_IDSupport());
  try {
    CPU_VendorString();
    FAIL() << "no exception";
  } catch (const EQUORCpuIdError& e) {
    EXPECT_EQ(e.Message(), u"Cannot acquire CPU information (CPUID not supported)");
  }
  EXPECT_THROW(CPU_Signature(), EQUORCpuIdError);
  EXPECT_THROW(CPU_MarketName(), EQUORCpuIdError);
  EXPECT_THROW(GenerateCPUID(), EQUORCpuIdError);
  // Without CPUID, the count still reports at least one processor and the speed reports 0, where
  // the other queries raise.
  EXPECT_GE(CPU_Count(), 1);
  EXPECT_EQ(CPU_Speed(10), 0.0f);
}

#endif

}  // namespace
}  // namespace quor
