// `quor cpu`: the processor this runs on.
//   cpu               vendor, brand, signature and its fields, the feature bits that are set,
//                     processor count, clock rate measured over 200 ms
//   cpu id [--ex]     the machine identity code (--ex: with a network hardware address)
//   cpu check CODE    whether the code's check group fits (status 0 yes, 1 no)
// The "CPU identification" demo section shows the same.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "cli.hpp"
#include "quor/cpuid/cpu_id.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor::cli {
namespace {

// Reports the processor, produces and checks the machine identity code, and prints a demo of both,
// all through the library's CPU functions. AddCpu registers the `cpu` group with its `id` and
// `check` subcommands, and the group's own callback runs the full report only when neither was
// named. Guarded turns the library's CPU errors into a Failure carrying the command name, while
// Brand swallows them so the report can go on without a brand string. DemoCpu stops early without
// CPUID support and prints an identity code error as part of its output instead of failing.
constexpr uint32_t kSpeedTime = 200;  // milliseconds

std::string Hex8(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

std::string Mhz(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MHz", double(v));
  return buf;
}

// Runs `body`, turning the library's CPU errors into "quor: COMMAND: message".
template <typename F>
void Guarded(const std::string& command, F&& body) {
  // Only EQUORCpuIdError is translated; any other exception passes through unchanged.
  try {
    body();
  } catch (const EQUORCpuIdError& e) {
    throw Failure{command, e.what()};
  }
}

// The brand string, or "unknown" on a processor without one.
String Brand() {
  try {
    return CPU_MarketName();
  } catch (const EQUORCpuIdError&) {
    return u"unknown";
  }
}

void RunReport() {
  std::string o = "vendor:\t" + U8(CPU_VendorString()) + "\nbrand:\t" + U8(Brand()) +
                  "\nsignature:\t" + Hex8(CPU_Signature());
  const std::pair<const char*, int> fields[] = {
      {"type", CPU_Type()},       {"family", CPU_Family()},           {"model", CPU_Model()},
      {"stepping", CPU_Stepping()}, {"extended family", CPU_ExFamily()}, {"extended model", CPU_ExModel()},
      {"brand index", CPU_BrandID()},
  };
  for (const auto& [name, value] : fields) o += std::string("\n") + name + ":\t" + std::to_string(value);
  const uint32_t set = CPU_FeatureSet();
  o += "\nfeatures:\t" + Hex8(set);
  // Each bit from cpuft_fpu to cpuft_3dnow that is set in the feature word gets its own line,
  // named by CPUFeatureNames at the same index.
  for (int bit = cpuft_fpu; bit <= cpuft_3dnow; ++bit)
    if ((set >> bit) & 1u) o += "\n\tbit " + std::to_string(bit) + "\t" + U8(CPUFeatureNames[bit]);
  o += "\nprocessors:\t" + std::to_string(CPU_Count()) + '\n';
  // Flushing here puts the fixed lines on screen before CPU_Speed spends its 200 ms measuring.
  std::cout << o << std::flush;
  std::cout << "speed:\t" << Mhz(CPU_Speed(kSpeedTime)) << '\n';
}

void AddCpu(CLI::App& app) {
  auto* cpu = app.add_subcommand("cpu", "The processor: vendor, brand, signature, features, count, speed; identity code");
  auto* id = cpu->add_subcommand("id", "Print the machine identity code XXXX-XXXX-XXXX-CCCC");
  auto ex = std::make_shared<bool>(false);
  id->add_flag("--ex", *ex, "Include the hardware address of a network interface");
  id->callback([ex] {
    Guarded("cpu id", [&] { std::cout << U8(*ex ? GenerateCPUIDEx() : GenerateCPUID()) << '\n'; });
  });

  auto code = std::make_shared<std::string>();
  auto* check = cpu->add_subcommand("check", "Tell whether the check group of an identity code fits (status 0 valid, 1 invalid)");
  check->add_option("CODE", *code, "Identity code; anything but hex digits is ignored")->required();
  check->callback([code] {
    const bool fits = CheckGeneratedCPUID(FromUtf8(*code));
    std::cout << (fits ? "valid" : "invalid") << '\n';
    // "invalid" is already written, so only the exit status 1 is raised, following the
    // RuntimeError convention in cli.hpp.
    if (!fits) throw CLI::RuntimeError(1);
  });

  cpu->callback([cpu] {
    // The group callback also fires when `cpu id` or `cpu check` was given; testing for
    // subcommands keeps the report from being printed after them.
    if (cpu->get_subcommands().empty()) Guarded("cpu", RunReport);
  });
}
QUOR_CLI_GROUP(AddCpu, 75);

// ---- demo

void DemoIdentityCode(DemoContext& ctx);

void DemoCpu(DemoContext& ctx) {
  // Without CPUID none of the identification calls below are made, only the processor count is
  // shown.
  if (!CPU_IDSupport()) {
    ctx.out << "  this processor has no CPUID instruction; " << CPU_Count() << " processors\n";
    return;
  }
  ctx.out << "  " << U8(CPU_VendorString()) << ", \"" << U8(Brand()) << "\", signature "
          << Hex8(CPU_Signature()) << ": family " << int(CPU_Family()) << " (extended " << int(CPU_ExFamily())
          << "), model " << int(CPU_Model()) << " (extended " << int(CPU_ExModel()) << "), stepping "
          << int(CPU_Stepping()) << '\n';
  const uint32_t set = CPU_FeatureSet();
  ctx.out << "  features " << Hex8(set) << ": " << ((set >> cpuft_simd2) & 1u ? "" : "no ")
          << U8(CPUFeatureNames[cpuft_simd2]) << ", " << ((set >> cpuft_tsc) & 1u ? "" : "no ")
          << U8(CPUFeatureNames[cpuft_tsc]) << "; FDIV flaw: " << (CPU_FDIVBugPresent() ? "yes" : "no") << '\n';
  // The demo measures over 100 ms, half the report's kSpeedTime.
  ctx.out << "  " << CPU_Count() << " processors, " << Mhz(CPU_Speed(100)) << " measured over 100 ms\n";
  // An identity code error ends just this last line of the section, not the demo.
  try {
    DemoIdentityCode(ctx);
  } catch (const EQUORCpuIdError& e) {
    ctx.out << "  identity code: " << e.what() << '\n';
  }
}

void DemoIdentityCode(DemoContext& ctx) {
  const String code = GenerateCPUID();
  String plain;
  // The plain form drops the dashes and lowers A..F, showing that CheckGeneratedCPUID accepts the
  // code spelled differently.
  for (Char c : code)
    if (c != u'-') plain += Char(c >= u'A' && c <= u'F' ? c + (u'a' - u'A') : c);
  String changed = code;
  // The first digit always changes: '0' becomes '1', anything else becomes '0', so the check is
  // shown on a code that differs from the generated one.
  changed[0] = changed[0] == u'0' ? u'1' : u'0';
  ctx.out << "  identity code " << U8(code) << " (with a network address " << U8(GenerateCPUIDEx())
          << "); CheckGeneratedCPUID: " << (CheckGeneratedCPUID(code) ? "true" : "false") << ", as \""
          << U8(plain) << "\" " << (CheckGeneratedCPUID(plain) ? "true" : "false") << ", with its first digit changed "
          << (CheckGeneratedCPUID(changed) ? "true" : "false") << '\n';
}
QUOR_DEMO_SECTION("CPU identification", DemoCpu, 80);

}  // namespace
}  // namespace quor::cli
