// CPU identification: whether CPUID exists, the vendor and brand strings, the signature and its
// fields, the feature bits and their descriptions, a serial-number text, the processor count,
// the Pentium division flaw, the clock rate against the millisecond tick, and a machine
// identity code "XXXX-XXXX-XXXX-CCCC" whose last group checks the first three.
//
//   CPU_VendorString()                    // u"GenuineIntel"
//   CPU_MarketName()                      // u"Intel(R) Xeon(R) Processor", or u"unknown"
//   CPU_Speed(200)                        // about 2600.0 (MHz)
//   CheckGeneratedCPUID(GenerateCPUID())  // true
//
// Every query that executes CPUID raises EQUORCpuIdError when it cannot: on a processor or
// architecture without CPUID ("Cannot acquire CPU information (CPUID not supported)") and for a
// leaf the processor does not offer ("CPUID: execution level not supported"). Nothing is
// cached: every call asks the processor again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quor/host/array.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// The 32 bits of CPU_FeatureSet(), ordinal n standing for bit n.
enum TCPUFeatures : uint8_t {
  cpuft_fpu, cpuft_vme, cpuft_de, cpuft_pse, cpuft_tsc, cpuft_msr, cpuft_pae, cpuft_mce,
  cpuft_cx8, cpuft_apic, cpuft_sepamd, cpuft_sep, cpuft_mtrr, cpuft_pge, cpuft_mca, cpuft_cmov,
  cpuft_pat, cpuft_pse36, cpuft_serial, cpuft_clflush, cpuft_reserved1, cpuft_dts, cpuft_acpi,
  cpuft_mmx, cpuft_xsr, cpuft_simd, cpuft_simd2, cpuft_ss, cpuft_reserved2, cpuft_tm, cpuft_ia64,
  cpuft_3dnow
};

// The description of every feature bit: CPUFeatureNames[cpuft_simd2] is u"SSE2 (WNI) instructions".
extern const Array<std::u16string_view, cpuft_fpu, cpuft_3dnow> CPUFeatureNames;

// True when the processor has the CPUID instruction (the ID flag of the flags register can be
// flipped); false on every architecture other than x86.
bool CPU_IDSupport();

// The 12-character vendor string of leaf 0: u"GenuineIntel", u"AuthenticAMD", ...
String CPU_VendorString();

// The signature (EAX of leaf 1): stepping, model, family, type and their extensions.
uint32_t CPU_Signature();
// The feature bits (EDX of leaf 1), indexed by TCPUFeatures.
uint32_t CPU_FeatureSet();
// The extended feature bits (EDX of leaf 0x80000001).
uint32_t CPU_ExtendedFeatureSet();
// The brand index (low byte of EBX of leaf 1).
uint8_t CPU_BrandID();

// Fields of the signature, each as it stands in its bits (the extended fields are not added
// to the base ones); all 0 for a signature of 0.
uint8_t CPU_Type();        // bits 12-13, 0..3
bool CPU_OverDrive();      // the type is 1
uint8_t CPU_Family();      // bits 8-11
uint8_t CPU_ExFamily();    // bits 20-27
uint8_t CPU_Model();       // bits 4-7
uint8_t CPU_ExModel();     // bits 16-19
uint8_t CPU_Stepping();    // bits 0-3

// True when the floating-point division shows the flaw of early Pentium processors
// (4195835 / 3145727 × 3145727 − 4195835 is not 0). Never raises.
bool CPU_FDIVBugPresent();

// 24 upper-case hex digits: the signature, then the EDX and ECX feature registers of leaf 1.
//   CPU_SerialNumber()   // u"000A06711F8BFBFF..." (24 digits)
String CPU_SerialNumber();

// The brand string of leaves 0x80000002..4 without the blanks and zero characters that pad it
// on either side; u"unknown" when a control character remains inside.
String CPU_MarketName();

// The number of processors the system has online (at least 1). Never raises.
int32_t CPU_Count();

// The clock rate in MHz: time-stamp counter ticks per microsecond over `MeasureTime`
// milliseconds of the monotonic clock, counted from a millisecond edge. The calling thread
// runs at the highest real-time priority while it measures when the system allows that, else
// at the priority it has; its scheduling is restored before returning. Busy-waits the whole
// time. 0 for a time of 0 or without a time-stamp counter. Never raises.
float CPU_Speed(uint32_t MeasureTime);

// The machine identity code "XXXX-XXXX-XXXX-CCCC" from the vendor, processor count, brand
// string, brand index, signature and feature set (first group), the serial-number text (second
// and third) and a check group over the twelve digits before it.
String GenerateCPUID();

// As GenerateCPUID, with the hardware address of the first wired network interface (of the
// first wireless one when the wired lookup fails) at the front of the first group's text.
String GenerateCPUIDEx();

// True when `Code` holds exactly 16 hex digits (anything else in it is ignored, letters in any
// case) and the last four are the check group of the first twelve.
//   CheckGeneratedCPUID(u"0123 4567 89ab cd58")   // true
//   CheckGeneratedCPUID(u"0123-4567-89AB-CD59")   // false
bool CheckGeneratedCPUID(const String& Code);

namespace internal {

// Whether CPUID leaf `Leaf` may be executed on a processor whose highest standard leaf is
// `MaxStandard` and whose highest extended leaf is `MaxExtended`: a standard leaf (below
// 0x80000000) against the first, an extended leaf against the second.
bool CpuLeafSupported(uint32_t Leaf, uint32_t MaxStandard, uint32_t MaxExtended);

// The brand string rule on the 48 raw bytes of leaves 0x80000002..4 (Windows-1252 bytes, with
// "unknown" for a control character inside).
AnsiString MarketNameOf(std::string_view Raw);

// The identity code of an identity text and a serial-number text (both as 8-bit characters).
String IdentityCode(std::string_view Text, std::string_view Serial);

}  // namespace internal

}  // namespace quor
