// Bounded stacks: `T2DArrayStack` of named two-dimensional arrays of Double (undo buffers,
// intermediate results) and `TStringStack` of strings. Capacities are 1..999 (default 20);
// changing the capacity empties the stack. Entries are numbered from the bottom (1) to the top
// (NumEntries). Full and empty stacks are reported by the results (-1), never raised.
//
//   T2DArrayStack undo(nullptr);
//   undo.Push(TDouble2DArray{{1, 2}, {3, 4}}, u"before scaling");   // 1
//   undo.FindByName(u"BEFORE SCALING")                              // 1
//   TDouble2DArray m; String name;
//   undo.Pop(m, name);                                              // 0; m is 2 x 2
//
//   TStringStack s(nullptr);
//   s.Push(u"Abc");
//   s.FindString(u"b", true, false)                                 // 1 (contains "b")
#pragma once

#include <cstdint>

#include "quor/host/classes.hpp"
#include "quor/host/strings.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

class T2DArrayStack : public TComponent {
 public:
  // Capacity 20, empty.
  explicit T2DArrayStack(TComponent* AOwner);
  String ClassName() const override { return u"T2DArrayStack"; }

  // The capacity; SetStackSize(a) with a in 1..999 sets it and empties the stack, other
  // values are ignored.
  int32_t MaxSize() const { return FStackSize; }
  void SetStackSize(int32_t a);
  int32_t NumEntries() const { return FStackPoi; }
  int32_t GetNumEntries() const { return FStackPoi; }

  // Stores a rectangular copy of Arr on top: as many rows as Arr, as many columns as its first
  // row (shorter rows are filled up with 0, longer ones cut); an empty Arr is stored empty.
  // Returns the new NumEntries, or -1 when the stack is full.
  int32_t Push(const TDouble2DArray& Arr) { return Push(Arr, String()); }
  int32_t Push(const TDouble2DArray& Arr, const String& Name);
  // Takes the top entry into Arr (and Name): 0; on an empty stack Arr and Name become empty
  // and the result is -1.
  int32_t Pop(TDouble2DArray& Arr);
  int32_t Pop(TDouble2DArray& Arr, String& Name);
  // A copy of entry ix (1..NumEntries): 0; otherwise Arr becomes empty and the result is -1.
  int32_t CloneArray(int32_t ix, TDouble2DArray& Arr) const;
  // The lowest entry whose name equals Name ignoring ASCII case; 0 if none.
  int32_t FindByName(const String& Name) const;
  // The name of entry idx; "" (reading) or ignored (writing) outside 1..NumEntries.
  String ArrayName(int32_t idx) const { return GetArrayName(idx); }
  String GetArrayName(int32_t idx) const;
  void SetArrayName(int32_t idx, const String& value);
  // Empties the stack.
  void Clear() { FStackPoi = 0; }

 private:
  int32_t FStackSize = 20;
  std::vector<TDouble2DArray> FData;
  TStrArray FNames;
  int32_t FStackPoi = 0;
};

class TStringStack : public TComponent {
 public:
  // Capacity 20, empty.
  explicit TStringStack(TComponent* AOwner);
  String ClassName() const override { return u"TStringStack"; }

  // The capacity; SetStackSize(a) with a in 1..999 sets it and empties the stack.
  int32_t MaxSize() const { return FStackSize; }
  void SetStackSize(int32_t a);
  int32_t NumEntries() const { return FStackPoi; }
  int32_t GetNumEntries() const { return FStackPoi; }

  // Stores Str on top; the new NumEntries, or -1 when full.
  int32_t Push(const String& Str);
  // Takes the top entry: 0; on an empty stack Str becomes "" and the result is -1.
  int32_t Pop(String& Str);
  // Entry ix (1..NumEntries): 0; otherwise Str becomes "" and the result is -1.
  int32_t CloneString(int32_t ix, String& Str) const;
  // The lowest entry that equals Str, or with SubString contains it (an empty Str never matches
  // as a substring); IgnoreCase folds ASCII letters of both. 0 if none.
  int32_t FindString(const String& Str, bool SubString, bool IgnoreCase) const;
  // Empties the stack.
  void Clear() { FStackPoi = 0; }

 private:
  int32_t FStackSize = 20;
  TStrArray FStrings;
  int32_t FStackPoi = 0;
};

}  // namespace quor
