/*
 * Both stacks keep vectors of FStackSize slots, with FStackPoi counting the filled ones from the
 * bottom, so entry ix lives in slot ix - 1. Slots at or above FStackPoi are ignored. Push writes
 * slot FStackPoi, and Pop moves out the slot below it. Clear only resets the counter, so old
 * contents stay until they are overwritten. SetStackSize replaces every slot and empties the
 * stack. T2DArrayStack keeps names in a parallel vector and makes each pushed array rectangular.
 */
#include "quor/dstruct/stacks.hpp"

#include <algorithm>

namespace quor {

namespace {

// Upper bound accepted by SetStackSize in both stacks.
constexpr int32_t kMaxStackSize = 999;

// A rectangular copy: Arr's rows, its first row's columns.
TDouble2DArray Rectangular(const TDouble2DArray& Arr) {
  // The first row sets the width. Rows of 3, 1 and 5 values give a 3 x 3 copy: the second row is
  // padded with 0 and the third is cut to 3.
  if (Arr.empty()) return {};
  const size_t cols = Arr[0].size();
  TDouble2DArray copy(Arr.size(), TDoubleArray(cols, 0.0));
  for (size_t r = 0; r < Arr.size(); ++r) std::copy_n(Arr[r].begin(), std::min(cols, Arr[r].size()), copy[r].begin());
  return copy;
}

}  // namespace

// ---- T2DArrayStack

T2DArrayStack::T2DArrayStack(TComponent* AOwner) : TComponent(AOwner), FData(20), FNames(20) {}

void T2DArrayStack::SetStackSize(int32_t a) {
  if (a < 1 || a > kMaxStackSize) return;
  // A value outside 1..999 returns before anything changes; otherwise every slot is replaced and
  // the counter restarts at 0.
  FData.assign(size_t(a), TDouble2DArray());
  FNames.assign(size_t(a), String());
  FStackSize = a;
  FStackPoi = 0;
}

int32_t T2DArrayStack::Push(const TDouble2DArray& Arr, const String& Name) {
  // The stack is full when the counter reaches capacity; otherwise the result is the 1-based
  // number of the new top.
  if (FStackPoi >= FStackSize) return -1;
  FData[size_t(FStackPoi)] = Rectangular(Arr);
  FNames[size_t(FStackPoi)] = Name;
  return ++FStackPoi;
}

int32_t T2DArrayStack::Pop(TDouble2DArray& Arr) {
  String name;
  return Pop(Arr, name);
}

int32_t T2DArrayStack::Pop(TDouble2DArray& Arr, String& Name) {
  if (FStackPoi == 0) {
    Arr.clear();
    Name.clear();
    return -1;
  }
  --FStackPoi;
  // The array is moved out rather than copied, and the clear that follows leaves the slot empty;
  // the name is copied and stays in its slot.
  Arr = std::move(FData[size_t(FStackPoi)]);
  FData[size_t(FStackPoi)].clear();
  Name = FNames[size_t(FStackPoi)];
  return 0;
}

int32_t T2DArrayStack::CloneArray(int32_t ix, TDouble2DArray& Arr) const {
  // Only filled entries are valid, numbered 1-based from the bottom.
  if (ix < 1 || ix > FStackPoi) {
    Arr.clear();
    return -1;
  }
  Arr = FData[size_t(ix - 1)];
  return 0;
}

int32_t T2DArrayStack::FindByName(const String& Name) const {
  for (int32_t ix = 1; ix <= FStackPoi; ++ix) {
    // The scan runs upward, so among names equal under SameText the lowest entry is returned.
    if (SameText(FNames[size_t(ix - 1)], Name)) return ix;
  }
  return 0;
}

String T2DArrayStack::GetArrayName(int32_t idx) const {
  return idx >= 1 && idx <= FStackPoi ? FNames[size_t(idx - 1)] : String();
}

void T2DArrayStack::SetArrayName(int32_t idx, const String& value) {
  if (idx >= 1 && idx <= FStackPoi) FNames[size_t(idx - 1)] = value;
}

// ---- TStringStack

TStringStack::TStringStack(TComponent* AOwner) : TComponent(AOwner), FStrings(20) {}

void TStringStack::SetStackSize(int32_t a) {
  if (a < 1 || a > kMaxStackSize) return;
  FStrings.assign(size_t(a), String());
  FStackSize = a;
  FStackPoi = 0;
}

int32_t TStringStack::Push(const String& Str) {
  if (FStackPoi >= FStackSize) return -1;
  FStrings[size_t(FStackPoi)] = Str;
  return ++FStackPoi;
}

int32_t TStringStack::Pop(String& Str) {
  if (FStackPoi == 0) {
    Str.clear();
    return -1;
  }
  // The pre-decrement selects the top slot; unlike T2DArrayStack::Pop, the slot is not cleared
  // afterwards.
  Str = std::move(FStrings[size_t(--FStackPoi)]);
  return 0;
}

int32_t TStringStack::CloneString(int32_t ix, String& Str) const {
  if (ix < 1 || ix > FStackPoi) {
    Str.clear();
    return -1;
  }
  Str = FStrings[size_t(ix - 1)];
  return 0;
}

int32_t TStringStack::FindString(const String& Str, bool SubString, bool IgnoreCase) const {
  // An empty needle would be found in every entry, so a substring search for it reports no match,
  // while an exact search for "" still finds an empty entry.
  if (SubString && Str.empty()) return 0;
  // The needle is lowered once and each entry once per comparison: with IgnoreCase, "Abc" becomes
  // "abc" and matches the needle "b".
  const String needle = IgnoreCase ? LowerCase(Str) : Str;
  for (int32_t ix = 1; ix <= FStackPoi; ++ix) {
    const String& entry = FStrings[size_t(ix - 1)];
    const String folded = IgnoreCase ? LowerCase(entry) : String();
    const String& hay = IgnoreCase ? folded : entry;
    if (SubString ? hay.find(needle) != String::npos : hay == needle) return ix;
  }
  return 0;
}

}  // namespace quor
