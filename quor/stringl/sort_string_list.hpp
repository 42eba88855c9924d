// Sorting the lines of a TStringList by the text found behind a key in each line, optionally
// comparing a leading number by value.
//
//   TStringList list;                     // "b: 10", "a: 9", "c: 100"
//   SortStringList(&list, u":", 1, 2, false, true);   // 0; order "a: 9", "b: 10", "c: 100"
//
// The sort text of a line begins `offset` - 1 characters behind the end of the key's
// `occurrence`-th appearance (counted from the right for a negative occurrence); offset 1 is
// right behind the key. Lines compare ordinally by their sort texts (case-sensitive) and equal
// ones keep their order.
#pragma once

#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// Sorts `list` in place as described above and returns the status:
//    0  sorted;
//   -1  some line lacks the key (an empty key is never found);
//   -2  some line's sort text would start outside it: with p the key's position and L its
//       length, the p + L + offset - 2 characters cut off must be 1 to the line's length;
//   -3  occurrence is 0 or `list` is null.
// On any failure the list keeps its order (and OnChange does not fire); when several lines
// fail, the status is that of the first of them. `IgnoreCase` folds ASCII case when looking
// for the key only. When `numeric`, a sort text that starts with a digit compares by the value
// of its leading decimal integer (written with 15 digits, or as many as the longest such
// number needs, and leading zeros). Every call keeps its state to itself, so it may run on
// several threads at once (on different lists) and inside another list's callbacks. Lists of
// fewer than two lines are left alone and give 0.
int SortStringList(TStringList* list, const String& key, int occurrence, int offset, bool IgnoreCase,
                   bool numeric);

}  // namespace quor
