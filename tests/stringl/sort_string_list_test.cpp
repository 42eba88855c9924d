/*
 * Drives SortStringList through a table of cases. Each case gives a key, which occurrence of it to
 * locate, how far behind it the sort text starts, the case and numeric flags, and the expected
 * status and final order. The status is 0 on success and -1, -2 or -3 on the failures the case
 * names describe, and every failing case expects the list untouched. Further tests check that a
 * failed sort fires no OnChange, and that a sort run from inside another list's OnChange neither
 * disturbs the outer sort nor is disturbed by it.
 */
#include "quor/stringl/sort_string_list.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace quor {
namespace {

using Lines = std::vector<String>;

void Fill(TStringList& list, const Lines& lines) {
  list.Clear();
  for (const String& s : lines) list.Add(s);
}

Lines Contents(const TStringList& list) {
  Lines r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

// Offset counts from the key's first character. With offset 1 and key "=", the sort text of "id=a
// y" is "a y"; with offset 0 it starts at the key itself.
struct Case {
  const char* name;
  Lines lines;
  String key;
  int occurrence, offset;
  bool ignore_case, numeric;
  int status;
  Lines want;  // the order after the call
};

TEST(SortStringList, StatusesAndOrders) {
  const Lines ids = {u"id=b z", u"id=a y", u"id=c x"};
  const Lines mixed = {u"k:2", u"nokey", u"k:1"};
  // -2 covers two cases: a sort text starting past the end of a line ("b=" with offset 2 asks for
  // position 4 of a two-character line), and a start that cuts nothing off the front. A start
  // exactly one past the end gives an empty sort text and succeeds.
  const Case cases[] = {
      {"behind the key", ids, u"=", 1, 1, false, false, 0, {u"id=a y", u"id=b z", u"id=c x"}},
      {"offset 3 skips two characters", ids, u"=", 1, 3, false, false, 0,
       {u"id=c x", u"id=a y", u"id=b z"}},
      {"offset 0 starts at the key", {u"b=2", u"a=1"}, u"=", 1, 0, false, false, 0,
       {u"a=1", u"b=2"}},
      {"occurrence 0", ids, u"=", 0, 1, false, false, -3, ids},
      {"key missing from one line", mixed, u":", 1, 1, false, false, -1, mixed},
      {"empty key", ids, u"", 1, 1, false, false, -1, ids},
      {"second occurrence missing", ids, u"=", 2, 1, false, false, -1, ids},
      {"sort text beyond the line", {u"b=", u"a=1"}, u"=", 1, 2, false, false, -2, {u"b=", u"a=1"}},
      {"nothing cut off", {u"=b", u"=a"}, u"=", 1, 0, false, false, -2, {u"=b", u"=a"}},
      {"sort text may be empty", {u"b=1", u"a="}, u"=", 1, 1, false, false, 0, {u"a=", u"b=1"}},
      {"negative occurrence counts from the right", {u"x,1,b", u"x,2,a"}, u",", -1, 1, false, false,
       0, {u"x,2,a", u"x,1,b"}},
      {"ignore case finds the key", {u"2 KEY b", u"1 key a"}, u"Key", 1, 2, true, false, 0,
       {u"1 key a", u"2 KEY b"}},
      {"case matters without ignore case", {u"2 KEY b", u"1 key a"}, u"Key", 1, 2, false, false, -1,
       {u"2 KEY b", u"1 key a"}},
      {"comparison is ordinal", {u":b", u":B", u":a"}, u":", 1, 1, false, false, 0,
       {u":B", u":a", u":b"}},
      {"text order of numbers", {u"n=10", u"n=9", u"n=100"}, u"=", 1, 1, false, false, 0,
       {u"n=10", u"n=100", u"n=9"}},
      {"numeric order", {u"n=10", u"n=9", u"n=100", u"n=x", u"n=09b"}, u"=", 1, 1, false, true, 0,
       {u"n=9", u"n=09b", u"n=10", u"n=100", u"n=x"}},
      {"numbers beyond 15 digits", {u"=1234567890123456", u"=999999999999999", u"=7"}, u"=", 1, 1,
       false, true, 0, {u"=7", u"=999999999999999", u"=1234567890123456"}},
      {"equal texts keep their order", {u"2:x", u"1:x", u"0:a"}, u":", 1, 1, false, false, 0,
       {u"0:a", u"2:x", u"1:x"}},
      {"one line", {u"nokey"}, u"=", 1, 1, false, false, 0, {u"nokey"}},
      {"extreme occurrence", ids, u"=", INT_MIN, 1, false, false, -1, ids},
      {"extreme offset", ids, u"=", 1, INT_MAX, false, false, -2, ids},
  };
  // One list is refilled for every case, so Fill has to clear it first.
  TStringList list;
  for (const Case& c : cases) {
    Fill(list, c.lines);
    EXPECT_EQ(SortStringList(&list, c.key, c.occurrence, c.offset, c.ignore_case, c.numeric), c.status)
        << c.name;
    EXPECT_EQ(Contents(list), c.want) << c.name;
  }
  // A null list yields -3, the same status as occurrence 0.
  EXPECT_EQ(SortStringList(nullptr, u"=", 1, 1, false, false), -3);
}

TEST(SortStringList, FailureLeavesListAndOnChangeAlone) {
  TStringList list;
  Fill(list, {u"c=3", u"b=2", u"x", u"a=1"});
  int changes = 0;
  list.SetOnChange([&changes](TObject*) { ++changes; });
  EXPECT_EQ(SortStringList(&list, u"=", 1, 1, false, false), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Contents(list), (Lines{u"c=3", u"b=2", u"x", u"a=1"}));
}

TEST(SortStringList, ReentrantFromAnotherListsOnChange) {
  TStringList outer, inner;
  Fill(outer, {u"k=b", u"k=a"});
  Fill(inner, {u"z:2", u"y:1", u"broken"});
  int inner_status = 1;
  outer.SetOnChange([&](TObject*) {
    // A second sort (here a failing one) runs while the outer sort reports its change.
    inner_status = SortStringList(&inner, u":", 1, 1, false, false);
  });
  // The outer sort still succeeds, and the inner list keeps its order after its own failure.
  EXPECT_EQ(SortStringList(&outer, u"=", 1, 1, false, false), 0);
  EXPECT_EQ(inner_status, -1);
  EXPECT_EQ(Contents(outer), (Lines{u"k=a", u"k=b"}));
  EXPECT_EQ(Contents(inner), (Lines{u"z:2", u"y:1", u"broken"}));
  // And the failure inside does not leak into the next sort.
  outer.SetOnChange(nullptr);
  Fill(inner, {u"z:2", u"y:1"});
  EXPECT_EQ(SortStringList(&inner, u":", 1, 1, false, false), 0);
  EXPECT_EQ(Contents(inner), (Lines{u"y:1", u"z:2"}));
}

}  // namespace
}  // namespace quor
