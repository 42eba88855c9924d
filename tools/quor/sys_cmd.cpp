// `quor sys`: facts about this machine: physical memory and what this program has allocated,
// the hardware addresses of the first wired and the first wireless network interface
// ("00-00-00-00-00-00" when there is none), the processor count and the temporary directory.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "cli.hpp"
#include "quor/filesys/system_info.hpp"

namespace quor::cli {
namespace {

std::string Bytes(int64_t n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld bytes (%.1f MiB)", static_cast<long long>(n), double(n) / 1048576.0);
  return buf;
}

void RunSys() {
  int64_t total = 0, avail = 0;
  if (!GetMemoryStatus(total, avail)) throw Failure{"sys", "the system reports no memory figures"};
  std::cout << "memory total:\t" << Bytes(total) << '\n'
            << "memory available:\t" << Bytes(avail) << '\n'
            << "memory used by quor:\t" << Bytes(GetMemoryUsed()) << '\n';
  for (int32_t kind : {1, 2}) {
    String address;
    const int32_t status = GetMacAddress(kind, address);
    std::cout << (kind == 1 ? "wired address:\t" : "wireless address:\t") << U8(address)
              << (status != 0 ? " (no interface list)" : "") << '\n';
  }
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  const char* tmp = std::getenv("TMPDIR");
  std::cout << "processors:\t" << (cpus > 0 ? cpus : 1) << '\n'
            << "temporary directory:\t" << (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") << '\n';
}

void AddSys(CLI::App& app) {
  auto* cmd = app.add_subcommand("sys", "Memory, network hardware addresses, processors, temporary directory");
  cmd->callback(RunSys);
}
QUOR_CLI_GROUP(AddSys, 71);

}  // namespace
}  // namespace quor::cli
