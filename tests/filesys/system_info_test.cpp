/*
 * Checks the system-information helpers: memory figures taken from the running machine, and the
 * MAC-address lookup, both on this host and against a fake interface folder built in a scratch
 * directory. The fake folder lets internal::MacAddressFrom be tested for kind filtering, skipped
 * zero addresses, virtual-only setups and missing folders, without relying on the host's network.
 */
#include "quor/filesys/system_info.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "../host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(GetMemoryStatus, ReportsPlausibleFigures) {
  int64_t total = -1, avail = -1;
  ASSERT_TRUE(GetMemoryStatus(total, avail));
  // The total must exceed 16 MiB (16 << 20 bytes), a floor that any real machine passes.
  EXPECT_GT(total, int64_t(16) << 20);
  EXPECT_GT(avail, 0);
  EXPECT_LE(avail, total);
}

TEST(GetMemoryUsed, GrowsWithAnAllocation) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own statistics";
#else
  const int64_t before = GetMemoryUsed();
  // The 32 MiB block is filled with 'x', so its pages are written and not only reserved.
  std::vector<char>* block = new std::vector<char>(size_t(32) << 20, 'x');
  const int64_t during = GetMemoryUsed();
  delete block;
  EXPECT_GE(during - before, int64_t(32) << 20);
  // After the block is freed the figure must drop below the value measured during the allocation.
  EXPECT_LT(GetMemoryUsed(), during);
#endif
}

// A fake interface directory: each entry with the files the kernel shows.
class MacAddressTest : public ::testing::Test {
 protected:
  // Creates net/<name> holding ifindex, type and address files, each ending in a newline. An empty
  // wireless or device folder is added on request. A repeated mkdir of net simply fails, and that
  // failure is ignored.
  void Add(const std::string& name, int index, int type, const std::string& address, bool wireless, bool physical) {
    const std::string d = "net/" + name;
    ::mkdir(dir_.Path("net").c_str(), 0755);
    ::mkdir(dir_.Path(d).c_str(), 0755);
    dir_.Put(d + "/ifindex", std::to_string(index) + "\n");
    dir_.Put(d + "/type", std::to_string(type) + "\n");
    dir_.Put(d + "/address", address + "\n");
    if (wireless) ::mkdir(dir_.Path(d + "/wireless").c_str(), 0755);
    if (physical) ::mkdir(dir_.Path(d + "/device").c_str(), 0755);
  }
  int32_t Mac(int32_t kind, String& text) { return internal::MacAddressFrom(dir_.Path("net"), kind, text); }
  ScratchDir dir_;
};

TEST_F(MacAddressTest, PicksTheFirstInterfaceOfTheKind) {
  Add("lo", 1, 772, "00:00:00:00:00:00", false, false);
  Add("docker0", 2, 1, "02:42:ac:11:00:01", false, false);
  Add("tun0", 3, 65534, "", false, false);
  Add("enp3s0", 5, 1, "00:00:00:00:00:00", false, true);  // no hardware address
  Add("enp4s0", 6, 1, "a4:bb:6d:0f:1e:2c", false, true);
  Add("wlp2s0", 4, 1, "3c:58:c2:aa:00:ff", true, true);
  // Kind 1 picks the wired interface with a device folder, passing over enp3s0 for its zero
  // address. Kind 2 picks the wireless one. Kinds 3 and 0 match nothing: they return -1 and
  // replace "junk" with the zero address.
  struct Case { int32_t kind; int32_t status; const char16_t* text; };
  const Case cases[] = {
      {1, 0, u"A4-BB-6D-0F-1E-2C"}, {2, 0, u"3C-58-C2-AA-00-FF"},
      {3, -1, u"00-00-00-00-00-00"}, {0, -1, u"00-00-00-00-00-00"},
  };
  for (const Case& c : cases) {
    String text = u"junk";
    EXPECT_EQ(Mac(c.kind, text), c.status) << c.kind;
    EXPECT_EQ(text, c.text) << c.kind;
  }
}

TEST_F(MacAddressTest, VirtualInterfacesServeWhenNothingElseFitsAndNoneLeavesTheDefault) {
  Add("lo", 1, 772, "00:00:00:00:00:00", false, false);
  String text;
  // With only the loopback present, kind 1 still succeeds and reports its zero address.
  EXPECT_EQ(Mac(1, text), 0);
  EXPECT_EQ(text, u"00-00-00-00-00-00");
  Add("veth9", 7, 1, "7e:00:00:00:00:01:02:03", false, false);  // as many bytes as given
  EXPECT_EQ(Mac(1, text), 0);
  EXPECT_EQ(text, u"7E-00-00-00-00-01-02-03");
  // A folder that does not exist and an empty folder both return -3.
  EXPECT_EQ(internal::MacAddressFrom(dir_.Path("none"), 1, text), -3);
  ::mkdir(dir_.Path("empty").c_str(), 0755);
  EXPECT_EQ(internal::MacAddressFrom(dir_.Path("empty"), 2, text), -3);
}

TEST(GetMacAddress, AnswersOnThisMachine) {
  String text;
  EXPECT_EQ(GetMacAddress(1, text), 0);
  // 17 characters is six two-digit groups plus five dashes, as in "A4-BB-6D-0F-1E-2C".
  EXPECT_EQ(text.size(), 17u);
}

}  // namespace
}  // namespace quor
