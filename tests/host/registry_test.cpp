/*
 * Tests TRegistry, a store of keys and typed values kept in an SQLite file, mostly through the
 * RegistryTest fixture. The fixture opens one KEY_ALL_ACCESS handle on first use, on a file under
 * its scratch directory, and copies key and value listings into vectors so that their order is
 * checked too. Tests open further TRegistry objects on the same file, or fork writer processes, to
 * see what other connections observe. IntegrityCheck opens the file directly with SQLite to
 * confirm the store is sound after a writer was killed.
 */
#include "quor/host/registry.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

class RegistryTest : public ::testing::Test {
 protected:
  std::string File() const { return dir_.Path("sub/reg.db"); }
  TRegistry& Reg() {
    // The handle is created on first call, so a test can act before the store exists, as
    // ReadOnlyAccessNeverWrites and AStoreThatIsNoDatabaseRaises do.
    if (!reg_) reg_.emplace(KEY_ALL_ACCESS, File());
    return *reg_;
  }
  std::vector<String> Keys(TRegistry& r) {
    TStringList l;
    r.GetKeyNames(&l);
    return Items(l);
  }
  std::vector<String> Values(TRegistry& r) {
    TStringList l;
    r.GetValueNames(&l);
    return Items(l);
  }
  // Entries are copied in list order, so an expected vector fixes order as well as content.
  static std::vector<String> Items(const TStringList& l) {
    std::vector<String> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
  }
  // The answer of PRAGMA integrity_check on the store.
  std::string IntegrityCheck() const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    std::string answer = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "no answer";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return answer;
  }

  ScratchDir dir_;
  // Kept empty until Reg() is called, and destroyed with the fixture before the scratch directory.
  std::optional<TRegistry> reg_;
};

TEST_F(RegistryTest, TypedValuesRoundTripAndNamesIgnoreCase) {
  TRegistry& r = Reg();
  ASSERT_TRUE(r.OpenKey(u"Software\\Acme", true));
  EXPECT_EQ(r.CurrentPath(), u"Software\\Acme");
  // The middle element is an unpaired high surrogate.
  const String odd = {u'x', char16_t(0xD800), u'\u00e9'};  // a lone surrogate survives
  r.WriteString(u"Title", odd);
  r.WriteExpandString(u"Path", u"%HOME%\\bin");
  r.WriteInteger(u"Count", -42);
  r.WriteBool(u"On", true);
  r.WriteBinaryData(u"Blob", {0, 1, 255});
  r.WriteBinaryData(u"Empty", {});
  r.WriteRawData(u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0});
  // An empty name writes the key's default value, read back below under the same empty name.
  r.WriteString(u"", u"default");

  // A separate handle opened read-only on the same file, so everything checked through it must
  // already be stored.
  TRegistry again(KEY_READ, File());  // a second connection sees every committed value
  ASSERT_TRUE(again.OpenKeyReadOnly(u"SOFTWARE\\acme"));
  EXPECT_EQ(again.ReadString(u"TITLE"), odd);
  EXPECT_EQ(again.ReadString(u"path"), u"%HOME%\\bin");
  EXPECT_EQ(again.ReadInteger(u"count"), -42);
  EXPECT_TRUE(again.ReadBool(u"ON"));
  EXPECT_EQ(again.ReadBinaryData(u"blob"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(again.ReadBinaryData(u"Empty"), std::vector<uint8_t>{});
  EXPECT_EQ(again.ReadString(u""), u"default");

  struct Case { const char16_t* name; TRegDataType type; int32_t size; };
  // String sizes count UTF-16 units plus a terminator: "title" holds 3 units, so (3+1)*2 = 8, and
  // "%HOME%\bin" holds 10, so (10+1)*2 = 22. REG_MULTI_SZ data reports rdUnknown with its 4 raw
  // bytes, and a missing name gives -1.
  const Case cases[] = {{u"title", rdString, 8},     {u"Path", rdExpandString, 22}, {u"Count", rdInteger, 4},
                        {u"Blob", rdBinary, 3},      {u"Empty", rdBinary, 0},       {u"Multi", rdUnknown, 4},
                        {u"missing", rdUnknown, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(again.GetDataType(c.name), c.type) << ToUtf8(c.name);
    EXPECT_EQ(again.GetDataSize(c.name), c.size) << ToUtf8(c.name);
  }
  uint32_t type = 0;
  std::vector<uint8_t> raw;
  ASSERT_TRUE(again.ReadRawData(u"count", type, raw));
  EXPECT_EQ(type, REG_DWORD);
  // -42 is 0xFFFFFFD6, stored little-endian as D6 FF FF FF.
  EXPECT_EQ(raw, (std::vector<uint8_t>{0xD6, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(again.ReadRawData(u"multi", type, raw));
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_FALSE(again.ReadRawData(u"nope", type, raw));
  // Non-ASCII letters fold too.
  r.WriteString(u"\u00c9t\u00e9", u"1");
  // The value written through r is visible at once through the other handle.
  EXPECT_TRUE(again.ValueExists(u"\u00c9T\u00c9"));
}

TEST_F(RegistryTest, WrongTypesAndMissingValues) {
  TRegistry& r = Reg();
  ASSERT_TRUE(r.OpenKey(u"K", true));
  r.WriteString(u"S", u"12");
  r.WriteInteger(u"I", 12);
  EXPECT_EQ(r.ReadString(u"missing"), u"");
  // A stored "12" is not parsed as an integer. A missing value reads as "" through ReadString, but
  // ReadInteger raises.
  EXPECT_THROW(r.ReadInteger(u"S"), ERegistryException);
  EXPECT_THROW(r.ReadInteger(u"missing"), ERegistryException);
  EXPECT_THROW(r.ReadString(u"I"), ERegistryException);
  EXPECT_THROW(r.ReadBinaryData(u"I"), ERegistryException);
  // REG_SZ is refused by WriteRawData.
  EXPECT_THROW(r.WriteRawData(u"X", REG_SZ, {}), ERegistryException);
  // A value changes type in place and keeps its place and first spelling.
  r.WriteString(u"i", u"now text");
  EXPECT_EQ(r.GetDataType(u"I"), rdString);
  // "i" matched "I", so the listing keeps the spelling "I" in its second place.
  EXPECT_EQ(Values(r), (std::vector<String>{u"S", u"I"}));
}

TEST_F(RegistryTest, KeysListInCreationOrderAndKeepTheirCase) {
  TRegistry& r = Reg();
  // A leading backslash makes each name absolute. "ALPHA\x" lands under the existing "alpha" and
  // "mid" matches "Mid", so Top ends with three subkeys.
  for (const char16_t* k : {u"Zeta", u"alpha", u"Mid\\Deep", u"ALPHA\\x", u"mid"}) ASSERT_TRUE(r.CreateKey(u"\\Top\\" + String(k)));
  ASSERT_TRUE(r.OpenKey(u"top", false));
  EXPECT_EQ(Keys(r), (std::vector<String>{u"Zeta", u"alpha", u"Mid"}));
  EXPECT_TRUE(r.HasSubKeys());
  for (const char16_t* v : {u"b", u"A", u"c", u"B"}) r.WriteString(v, v);
  // "B" matched "b": the listing keeps "b" in first place, while the data becomes "B".
  EXPECT_EQ(Values(r), (std::vector<String>{u"b", u"A", u"c"}));
  EXPECT_EQ(r.ReadString(u"b"), u"B");
  EXPECT_TRUE(r.DeleteValue(u"A"));
  EXPECT_FALSE(r.DeleteValue(u"A"));
  r.WriteString(u"a", u"");
  // After "A" was deleted, "a" is a new value and goes to the end.
  EXPECT_EQ(Values(r), (std::vector<String>{u"b", u"c", u"a"}));

  // Relative names start at the open key, absolute ones at the root; empty parts are ignored.
  ASSERT_TRUE(r.OpenKey(u"mid\\\\DEEP\\", false));
  EXPECT_EQ(r.CurrentPath(), u"Top\\Mid\\Deep");
  EXPECT_FALSE(r.HasSubKeys());
  // Relative to Top\Mid\Deep there is no subkey "Top", so it fails; the absolute form succeeds.
  EXPECT_FALSE(r.OpenKey(u"Top", false));
  EXPECT_TRUE(r.OpenKey(u"\\Top", false));
  EXPECT_TRUE(r.KeyExists(u"alpha\\X"));
  EXPECT_FALSE(r.KeyExists(u"alpha\\Y"));

  // Each root is a tree of its own; the root's own subkeys list without an open key.
  r.CloseKey();
  // With no key open, the listing shows the subkeys of the root.
  EXPECT_EQ(Keys(r), std::vector<String>{u"Top"});
  // HKEY_LOCAL_MACHINE has a separate tree, so Top is not found there.
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.KeyExists(u"Top"));
  EXPECT_TRUE(Keys(r).empty());
  // An unknown root value opens nothing, even with create set, and writes raise.
  r.SetRootKey(0x1234);
  EXPECT_FALSE(r.OpenKey(u"Top", true));
  EXPECT_THROW(r.WriteString(u"x", u"y"), ERegistryException);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTree) {
  TRegistry& r = Reg();
  ASSERT_TRUE(r.OpenKey(u"A\\B\\C", true));
  r.WriteString(u"v", u"1");
  ASSERT_TRUE(r.OpenKey(u"\\A\\B2", true));
  r.WriteString(u"v", u"2");
  ASSERT_TRUE(r.OpenKey(u"\\A\\B", false));
  // Names match regardless of case, so "\a" deletes A together with B, B2 and C, including the key
  // that was open.
  EXPECT_TRUE(r.DeleteKey(u"\\a"));
  EXPECT_FALSE(r.HasCurrentKey());  // the open key went with its tree
  EXPECT_FALSE(r.KeyExists(u"A"));
  EXPECT_FALSE(r.DeleteKey(u"A"));
  // An empty name denotes the root itself, which is not deleted.
  EXPECT_FALSE(r.DeleteKey(u""));  // a root stays
  // A recreated key starts empty: no value of the old tree comes back.
  ASSERT_TRUE(r.OpenKey(u"A\\B\\C", true));
  EXPECT_TRUE(Values(r).empty());
  EXPECT_FALSE(r.ValueExists(u"v"));

  // A key deleted by another handle: reads find nothing, writes raise.
  TRegistry other(KEY_ALL_ACCESS, File());
  // other deletes the key that r has open. r then finds no values there, and its write raises
  // instead of recreating the key.
  EXPECT_TRUE(other.DeleteKey(u"A\\B"));
  EXPECT_FALSE(r.ValueExists(u"v"));
  EXPECT_THROW(r.WriteString(u"v", u"lost"), ERegistryException);
  EXPECT_FALSE(other.KeyExists(u"A\\B"));
}

TEST_F(RegistryTest, ReadOnlyAccessNeverWrites) {
  {
    // The store file does not exist yet. Every read answers empty or false, OpenKey with create
    // set still fails, creating and writing raise, and access() confirms no file was made.
    TRegistry reader(KEY_READ, File());  // reads of a store that does not exist create nothing
    EXPECT_FALSE(reader.OpenKey(u"X", false));
    EXPECT_FALSE(reader.OpenKey(u"X", true));
    EXPECT_FALSE(reader.KeyExists(u"X"));
    EXPECT_EQ(reader.ReadString(u"x"), u"");
    EXPECT_FALSE(reader.DeleteKey(u"X"));
    EXPECT_THROW(reader.CreateKey(u"X"), ERegistryException);
    EXPECT_THROW(reader.WriteString(u"x", u"y"), ERegistryException);
    EXPECT_EQ(access(File().c_str(), F_OK), -1);
  }
  TRegistry& r = Reg();
  ASSERT_TRUE(r.OpenKey(u"X", true));
  r.WriteInteger(u"n", 1);
  // Reopening the same key read-only on a writable handle blocks writing, deleting values and
  // creating subkeys.
  ASSERT_TRUE(r.OpenKeyReadOnly(u"\\X"));
  EXPECT_EQ(r.ReadInteger(u"n"), 1);
  EXPECT_THROW(r.WriteInteger(u"n", 2), ERegistryException);
  EXPECT_FALSE(r.DeleteValue(u"n"));
  EXPECT_FALSE(r.OpenKey(u"Sub", true));  // no subkey below a key opened read-only
  // Opening it again with OpenKey makes the same handle writable again.
  ASSERT_TRUE(r.OpenKey(u"\\X", false));
  r.WriteInteger(u"n", 3);
  EXPECT_EQ(r.ReadInteger(u"n"), 3);
}

TEST_F(RegistryTest, AStoreThatIsNoDatabaseRaises) {
  ::mkdir(dir_.Path("sub").c_str(), 0700);
  // 4096 bytes of 'x' are not an SQLite database, so the first use of the store raises.
  dir_.Put("sub/reg.db", std::string(4096, 'x'));
  EXPECT_THROW(Reg().KeyExists(u"A"), ERegistryException);
  TRegistry nowhere(KEY_ALL_ACCESS, dir_.Path("file/in/a/file.db"));
  dir_.Put("file", "not a directory");
  // The store's directory would sit beneath the regular file "file", so creating the store raises.
  EXPECT_THROW(nowhere.CreateKey(u"A"), ERegistryException);
}

TEST(RegistryFileName, EnvironmentChoosesTheStore) {
  // The three variables are saved first and restored at the end, and those that were absent are
  // unset again.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"QUOR_REGISTRY", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
  for (Saved& s : saved) {
    if (const char* v = getenv(s.name)) s.value = v;
  }
  setenv("HOME", "/home/u", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("QUOR_REGISTRY", "/tmp/r.db", 1);
  EXPECT_EQ(TRegistry::DefaultFileName(), "/tmp/r.db");
  // An empty QUOR_REGISTRY counts as unset, so XDG_CONFIG_HOME decides. Without that variable,
  // HOME plus "/.config" is used.
  setenv("QUOR_REGISTRY", "", 1);
  EXPECT_EQ(TRegistry::DefaultFileName(), "/cfg/quor/registry.db");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TRegistry::DefaultFileName(), "/home/u/.config/quor/registry.db");
  for (const Saved& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
    else unsetenv(s.name);
  }
}

TEST(RegistryRoots, NamesBothWays) {
  // The boolean picks the short form. A root without a name gives "", and names are matched
  // regardless of case in both forms, with 0 for an unknown one.
  EXPECT_EQ(RootKeyName(HKEY_CURRENT_USER, true), u"HKCU");
  EXPECT_EQ(RootKeyName(HKEY_CURRENT_CONFIG, false), u"HKEY_CURRENT_CONFIG");
  EXPECT_EQ(RootKeyName(HKEY_PERFORMANCE_DATA, true), u"");
  EXPECT_EQ(RootKeyFromName(u"hku"), HKEY_USERS);
  EXPECT_EQ(RootKeyFromName(u"HKEY_classes_ROOT"), HKEY_CLASSES_ROOT);
  EXPECT_EQ(RootKeyFromName(u"HKXX"), 0u);
}

// Writes `count` values named "<tag>-<i>" each in its own TRegistry, as separate callers do,
// and reports each write on `ack` once it returned; then exits.
[[noreturn]] void WriterProcess(const std::string& file, const std::string& tag, int count, int ack) {
  // Exit status 0 means every write succeeded, 2 means an exception, and 3 means an
  // acknowledgement could not be written. _exit skips atexit handlers and destructors left in the
  // forked copy of the test.
  int status = 0;
  try {
    for (int i = 0; i < count; ++i) {
      // A fresh TRegistry for every write, so each write is made by a connection of its own.
      TRegistry r(KEY_ALL_ACCESS, file);
      if (!r.OpenKey(u"Soak", true)) throw ERegistryException(u"open failed");
      r.WriteInteger(FromUtf8(tag + "-" + std::to_string(i)), i);
      // The acknowledgement is sent only after WriteInteger returned, so i tells the parent that
      // writes 0 to i have completed.
      if (ack >= 0 && write(ack, &i, sizeof i) != sizeof i) _exit(3);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 2;
  }
  _exit(status);
}

TEST_F(RegistryTest, ConcurrentWritersAndAKilledWriterLoseNothing) {
  // Creates the store and the Soak key before any child starts.
  Reg().CreateKey(u"Soak");
  constexpr int kEach = 150;
  int pipe_fd[2];
  ASSERT_EQ(pipe(pipe_fd), 0);
  const pid_t a = fork();
  // WriterProcess never returns, so a child never runs the rest of the test.
  if (a == 0) WriterProcess(File(), "a", kEach, -1);
  const pid_t b = fork();
  if (b == 0) WriterProcess(File(), "b", kEach, -1);
  const pid_t victim = fork();
  if (victim == 0) {
    close(pipe_fd[0]);
    WriterProcess(File(), "k", 1000000, pipe_fd[1]);
  }
  // The two other writers inherited the write end as well and close it only when they exit, so the
  // draining loop below ends only after all three writers are gone.
  close(pipe_fd[1]);
  int acked = -1;
  // Reads acknowledgements until value 40 has arrived, so at least 41 writes of "k" have
  // completed.
  for (int i; acked < 40 && read(pipe_fd[0], &i, sizeof i) == sizeof i;) acked = i;
  // SIGKILL stops the writer wherever it is, possibly in the middle of a write.
  kill(victim, SIGKILL);
  for (int i; read(pipe_fd[0], &i, sizeof i) == sizeof i;) acked = i;  // acknowledged before the kill
  close(pipe_fd[0]);
  int status = 0;
  for (pid_t p : {a, b}) {
    ASSERT_EQ(waitpid(p, &status, 0), p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // The victim is reaped without checking its status, because it was killed.
  waitpid(victim, &status, 0);

  TRegistry& r = Reg();
  ASSERT_TRUE(r.OpenKey(u"\\Soak", false));
  for (int i = 0; i < kEach; ++i) {
    for (const char* tag : {"a-", "b-"}) ASSERT_EQ(r.ReadInteger(FromUtf8(tag + std::to_string(i))), i) << tag << i;
  }
  ASSERT_GE(acked, 40);
  // Every acknowledged write must have survived the kill; writes after the last acknowledgement
  // may or may not be present.
  for (int i = 0; i <= acked; ++i) ASSERT_TRUE(r.ValueExists(FromUtf8("k-" + std::to_string(i)))) << i;
  EXPECT_EQ(IntegrityCheck(), "ok");
  // The killed writer left no lock behind, so the store takes new writes.
  r.WriteString(u"after", u"the crash");  // the store stays writable
  EXPECT_EQ(r.ReadString(u"AFTER"), u"the crash");
}

}  // namespace
}  // namespace quor
