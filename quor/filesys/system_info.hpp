// System facts: physical memory, the memory the program has allocated, and the hardware
// address of a wired or wireless network interface.
//
//   int64_t total, avail;
//   GetMemoryStatus(total, avail);             // true; bytes of physical memory
//   String mac;
//   GetMacAddress(1, mac);                     // 0, mac u"52-54-00-12-34-56" (or the default)
#pragma once

#include <cstdint>
#include <string>

#include "quor/host/strings.hpp"

namespace quor {

// Total and available physical memory in bytes (available: what the kernel reckons can be
// given to programs without swapping). False with both 0 when the system does not answer.
bool GetMemoryStatus(int64_t& TotalPhys, int64_t& AvailPhys);

// Bytes the program holds in allocated heap blocks (the C allocator's statistics).
int64_t GetMemoryUsed();

// The hardware address of the first network interface of kind `Kind` (1 wired Ethernet,
// 2 wireless) as upper-case hex bytes joined by "-". Interfaces backed by a device come before
// virtual ones, each in interface-index order; loopback and interfaces without a hardware
// address are skipped. Returns 0 (also when none fits: `Address` then keeps
// "00-00-00-00-00-00"), -1 for another kind, -2 when no memory could be had, -3 when the
// system lists no interfaces; other failures raise EOSError.
int32_t GetMacAddress(int32_t Kind, String& Address);

namespace internal {

// GetMacAddress over the interface directory `NetDir` (normally "/sys/class/net").
int32_t MacAddressFrom(const std::string& NetDir, int32_t Kind, String& Address);

}  // namespace internal

}  // namespace quor
