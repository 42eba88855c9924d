/*
 * Tests for T2DArrayStack and TStringStack, bounded stacks of named 2-D double arrays and of
 * strings. Push returns the new entry count, or -1 when the stack is full. Pop, CloneArray and
 * CloneString return 0 on success; on failure they return -1 and clear their out values. Entries
 * are numbered from 1 at the bottom, so CloneArray(1) reads the first push. The name and string
 * searches return the lowest matching index, with 0 meaning no match.
 */
#include "quor/dstruct/stacks.hpp"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(ArrayStack, PushPopAndCapacity) {
  T2DArrayStack s(nullptr);
  // Capacity starts at 20; SetStackSize(1000) and SetStackSize(0) are both refused, while 999 is
  // accepted.
  EXPECT_EQ(s.MaxSize(), 20);
  s.SetStackSize(1000);
  s.SetStackSize(0);
  EXPECT_EQ(s.MaxSize(), 20);
  s.SetStackSize(2);
  EXPECT_EQ(s.Push({{1, 2}, {3, 4}}, u"first"), 1);
  EXPECT_EQ(s.Push({{5}}), 2);
  EXPECT_EQ(s.Push({{6}}), -1);
  EXPECT_EQ(s.NumEntries(), 2);
  TDouble2DArray a;
  String name = u"x";
  // Pop hands back the stored name, which is empty when Push got none.
  EXPECT_EQ(s.Pop(a, name), 0);
  EXPECT_EQ(a, (TDouble2DArray{{5}}));
  EXPECT_EQ(name, u"");
  EXPECT_EQ(s.Pop(a, name), 0);
  EXPECT_EQ(a, (TDouble2DArray{{1, 2}, {3, 4}}));
  EXPECT_EQ(name, u"first");
  // Popping an empty stack clears both the array and the name.
  EXPECT_EQ(s.Pop(a, name), -1);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(name, u"");
  s.Push({{1}});
  s.SetStackSize(999);  // a new capacity empties the stack
  EXPECT_EQ(s.MaxSize(), 999);
  EXPECT_EQ(s.NumEntries(), 0);
}

TEST(ArrayStack, StoresRectangularCopies) {
  T2DArrayStack s(nullptr);
  TDouble2DArray ragged = {{1, 2, 3}, {4}, {5, 6, 7, 8}};
  s.Push(ragged, u"r");
  ragged[0][0] = 99;  // the stack holds its own copy
  s.Push({}, u"empty");
  TDouble2DArray a = {{1}};
  EXPECT_EQ(s.CloneArray(1, a), 0);
  // The copy takes the width of the first row: the short row is padded with zeros and the longer
  // one is cut to three.
  EXPECT_EQ(a, (TDouble2DArray{{1, 2, 3}, {4, 0, 0}, {5, 6, 7}}));
  EXPECT_EQ(s.CloneArray(2, a), 0);
  EXPECT_TRUE(a.empty());
  a = {{1}};
  s.SetName(u"stack1");
  // Index 0 and indices above NumEntries fail with -1 and clear the array.
  EXPECT_EQ(s.CloneArray(0, a), -1);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(s.CloneArray(3, a), -1);
  EXPECT_EQ(s.Name(), u"stack1");
  EXPECT_EQ(s.NumEntries(), 2);
}

TEST(ArrayStack, Names) {
  T2DArrayStack s(nullptr);
  s.Push({{1}}, u"abc");
  s.Push({{2}}, u"ABC");
  // FindByName ignores case, so "ABC" first matches entry 1 ("abc").
  EXPECT_EQ(s.FindByName(u"ABC"), 1);
  EXPECT_EQ(s.FindByName(u"abd"), 0);
  s.SetArrayName(1, u"renamed");
  // SetArrayName on an index beyond the top entry changes nothing.
  s.SetArrayName(3, u"ignored");
  EXPECT_EQ(s.ArrayName(1), u"renamed");
  EXPECT_EQ(s.ArrayName(3), u"");
  EXPECT_EQ(s.FindByName(u"abc"), 2);
  s.Clear();
  EXPECT_EQ(s.FindByName(u"abc"), 0);
  EXPECT_EQ(s.ArrayName(1), u"");
}

TEST(StringStack, PushPopAndFind) {
  TStringStack s(nullptr);
  s.SetStackSize(3);
  for (const char16_t* t : {u"abc", u"Abc", u"xAbCx"}) EXPECT_GT(s.Push(t), 0);
  EXPECT_EQ(s.Push(u"full"), -1);
  struct Case {
    const char16_t* str;
    bool sub, ignore_case;
    int32_t want;
  };
  // Each case gives the lowest matching entry or 0; `sub` selects a substring match, and an empty
  // search text finds nothing here because no entry is empty yet.
  const Case cases[] = {
      {u"Abc", true, false, 2}, {u"Abc", false, false, 2}, {u"ABC", false, true, 1}, {u"ABC", true, true, 1},
      {u"bC", true, false, 3},  {u"bc", true, true, 1},    {u"", true, false, 0},    {u"", false, false, 0},
      {u"abcd", true, true, 0}, {u"xabcx", false, true, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.FindString(c.str, c.sub, c.ignore_case), c.want) << ToUtf8(c.str) << c.sub << c.ignore_case;
  }
  String t = u"x";
  EXPECT_EQ(s.CloneString(2, t), 0);
  EXPECT_EQ(t, u"Abc");
  // Index 4 lies beyond the three entries, so the out string is cleared.
  EXPECT_EQ(s.CloneString(4, t), -1);
  EXPECT_EQ(t, u"");
  EXPECT_EQ(s.Pop(t), 0);
  EXPECT_EQ(t, u"xAbCx");
  EXPECT_EQ(s.NumEntries(), 2);
  s.Push(u"");
  EXPECT_EQ(s.FindString(u"", false, false), 3);  // an empty entry equals an empty Str
  s.Clear();
  EXPECT_EQ(s.Pop(t), -1);
  EXPECT_EQ(t, u"");
  // The capacity of 1000 is refused here as well, so the old limit of 3 stays.
  s.SetStackSize(1000);
  EXPECT_EQ(s.MaxSize(), 3);
}

}  // namespace
}  // namespace quor
