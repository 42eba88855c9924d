/*
 * Exercises the registry helpers against a file-backed store whose path comes from $QUOR_REGISTRY,
 * so each test works on its own scratch database. Values are written through a TRegistry object or
 * through SetRegValue, then read back by GetRegValue and its integer, double and boolean forms.
 * Further tests cover existence checks, listing, deletion, a failed write and the file-association
 * lookup in GetProgAssoc. The write-failure test changes the variable partway through, so the
 * helpers are expected to read it on every call rather than once.
 */
#include "quor/filesys/registry_utils.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "../host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Points $QUOR_REGISTRY at a fresh store for each test and restores it afterwards.
class RegistryUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only a variable that was actually set is saved, which lets TearDown tell "unset" apart from
    // "set to empty".
    if (const char* v = getenv("QUOR_REGISTRY")) saved_ = v;
    // The overwrite flag 1 replaces any inherited value, so the tests never use a store named by
    // the environment.
    setenv("QUOR_REGISTRY", dir_.Path("reg.db").c_str(), 1);
  }
  void TearDown() override {
    // Restores the earlier state exactly: the old value if there was one, otherwise no variable at
    // all.
    if (saved_) setenv("QUOR_REGISTRY", saved_->c_str(), 1);
    else unsetenv("QUOR_REGISTRY");
  }
  // Holds the scratch folder that contains reg.db for the whole life of the fixture.
  ScratchDir dir_;
  std::optional<std::string> saved_;
};

TEST_F(RegistryUtilsTest, ReadsByTypeAndConverts) {
  {
    // The TRegistry object is scoped so that it is gone before the helper reads begin.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Software\\Test", true));
    reg.WriteInteger(u"Answer", 42);
    reg.WriteBinaryData(u"Blob", {1, 2});
    // Neither QWORD nor binary data is a type the readers convert; both read back as the error
    // text, with zero numbers.
    reg.WriteRawData(u"Quad", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    reg.WriteExpandString(u"Exp", u"%TEMP%\\x");
  }
  const String key = u"Software\\Test";
  // Root 0 acts like HKEY_CURRENT_USER: "Comma" is written with that root named explicitly, yet it
  // is read back with root 0.
  SetRegValue(0, key, u"Neg", u"  -17abc");
  SetRegValue(HKEY_CURRENT_USER, key, u"Comma", u"3,5");
  SetRegValue(0, key, u"Exp1", u"1e3");
  SetRegValue(0, key, u"Flag", u"TRUE");
  SetRegValue(0, key, u"One", u"1");
  SetRegValue(0, key, u"Word", u"abc");

  // The numbers show that conversion reads a leading prefix. "  -17abc" gives -17. "3,5" gives the
  // integer 3 but the double 3.5, so the comma is read as a decimal separator. "1e3" gives 1 and
  // 1000. Only "TRUE" yields true; "1" does not.
  struct Case { const char16_t* name; const char16_t* text; int32_t asInt; double asDouble; bool asBool; };
  const Case cases[] = {
      {u"Answer", u"42", 42, 42, false},
      {u"Blob", u"ERROR (unknown type)", 0, 0, false},
      {u"Quad", u"ERROR (unknown type)", 0, 0, false},
      {u"Exp", u"%TEMP%\\x", 0, 0, false},  // not expanded
      {u"Neg", u"  -17abc", -17, -17, false},
      {u"Comma", u"3,5", 3, 3.5, false},
      {u"Exp1", u"1e3", 1, 1000, false},
      {u"Flag", u"TRUE", 0, 0, true},
      {u"One", u"1", 1, 1, false},
      {u"Word", u"abc", 0, 0, false},
      {u"Missing", u"", 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRegValue(0, key, c.name), c.text) << ToUtf8(c.name);
    EXPECT_EQ(GetRegValueAsInt(0, key, c.name), c.asInt) << ToUtf8(c.name);
    EXPECT_DOUBLE_EQ(GetRegValueAsDouble(0, key, c.name), c.asDouble) << ToUtf8(c.name);
    EXPECT_EQ(GetRegValueAsBoolean(0, key, c.name), c.asBool) << ToUtf8(c.name);
  }
  // A missing key or a missing value reads as empty text.
  EXPECT_EQ(GetRegValue(0, u"Software\\Nope", u"Answer"), u"");
  EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"Answer"), u"");  // another root
  // Key names and value names both match regardless of case.
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, u"SOFTWARE\\test", u"answer"), u"42");
}

TEST_F(RegistryUtilsTest, WritesTestsDeletesAndLists) {
  EXPECT_FALSE(RegKeyExists(0, u"A"));
  TStringList list;
  list.Add(u"stale");
  EXPECT_EQ(GetAllRegSubkeys(0, u"A", &list), 0);  // missing key: the list is emptied
  EXPECT_EQ(list.Count(), 0);

  SetRegValue(0, u"A\\B", u"x", u"1");
  SetRegValue(0, u"A\\C", u"y", u"2");
  // A value name keeps the case of its first write. "SECOND" written through "a" replaces the data
  // but is still listed as "second", and names keep their insertion order.
  SetRegValue(0, u"A", u"second", u"");
  SetRegValue(0, u"A", u"First", u"");
  SetRegValue(0, u"a", u"SECOND", u"now set");
  EXPECT_TRUE(RegKeyExists(0, u"a\\b"));
  EXPECT_TRUE(RegValueExists(0, u"A\\B", u"X"));
  EXPECT_FALSE(RegValueExists(0, u"A\\D", u"x"));
  EXPECT_EQ(GetAllRegSubkeys(0, u"A", &list), 2);
  // Each listed entry is followed by CR LF, the last one included.
  EXPECT_EQ(list.Text(), u"B\r\nC\r\n");
  EXPECT_EQ(GetAllRegValueNames(0, u"A", &list), 2);
  EXPECT_EQ(list.Text(), u"second\r\nFirst\r\n");
  // A null list yields 0, even though the key holds two values.
  EXPECT_EQ(GetAllRegValueNames(0, u"A", nullptr), 0);
  EXPECT_EQ(GetRegValue(0, u"A", u"Second"), u"now set");

  EXPECT_TRUE(DeleteRegValue(0, u"A\\B", u"x"));
  EXPECT_FALSE(DeleteRegValue(0, u"A\\B", u"x"));
  EXPECT_FALSE(DeleteRegValue(0, u"A\\Nope", u"x"));  // the key is not created
  EXPECT_FALSE(RegKeyExists(0, u"A\\Nope"));
  // Deleting a key also removes its subkeys; a second delete of the same key reports failure.
  EXPECT_TRUE(DeleteRegKey(0, u"A"));
  EXPECT_FALSE(RegKeyExists(0, u"A\\C"));
  EXPECT_FALSE(DeleteRegKey(0, u"A"));
}

TEST_F(RegistryUtilsTest, SetRegValueRaisesWhenTheStoreCannotBeWritten) {
  // A plain file sits where the store's parent folder should be, so the write must raise
  // ERegistryException.
  dir_.Put("blocker", "a file where a directory should be");
  setenv("QUOR_REGISTRY", dir_.Path("blocker/reg.db").c_str(), 1);
  EXPECT_THROW(SetRegValue(0, u"A", u"x", u"1"), ERegistryException);
  EXPECT_EQ(GetRegValue(0, u"A", u"x"), u"");  // nothing there to read
}

TEST_F(RegistryUtilsTest, ProgramAssociation) {
  // Lookups run under HKEY_CLASSES_ROOT for the extension with a dot added. A shell\open\command
  // default on the extension wins at once. Otherwise the extension's default names a class, and
  // that class's command is used. A class without a command returns the class name itself. An
  // extension without a default value returns empty text.
  SetRegValue(HKEY_CLASSES_ROOT, u".direct\\shell\\open\\command", u"", u"viewer \"%1\"");
  SetRegValue(HKEY_CLASSES_ROOT, u".txt", u"", u"txtfile");
  SetRegValue(HKEY_CLASSES_ROOT, u"txtfile\\shell\\open\\command", u"", u"editor %1");
  SetRegValue(HKEY_CLASSES_ROOT, u".odd", u"", u"oddfile");  // a class without a command
  SetRegValue(HKEY_CLASSES_ROOT, u".nocls", u"other", u"x");
  struct Case { const char16_t* ext; const char16_t* want; };
  const Case cases[] = {{u"direct", u"viewer \"%1\""}, {u"TXT", u"editor %1"}, {u"odd", u"oddfile"},
                        {u"nocls", u""},               {u"none", u""}};
  for (const Case& c : cases) EXPECT_EQ(GetProgAssoc(c.ext), c.want) << ToUtf8(c.ext);
  SetRegValue(0, u".cur", u"", u"x");  // HKEY_CURRENT_USER does not count
  EXPECT_EQ(GetProgAssoc(u"cur"), u"");
}

}  // namespace
}  // namespace quor
