// `TStringAccu`: counts how often each distinct string was added, keeping the strings in the
// order of their first appearance. Strings compare exactly (case-sensitive); a hash index
// beside the arrays keeps `Add` fast for any number of distinct strings.
//
//   TStringAccu accu(nullptr);
//   accu.Add(u"a"); accu.Add(u"b"); accu.Add(u"a");
//   accu.Size()       // 2
//   accu.Elem(1)      // u"a"; accu.Count(1) == 2
//   accu.Elem(3)      // u"" (outside 1..Size)
#pragma once

#include <cstdint>
#include <string_view>

#include "quor/dstruct/internal/key_index.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/strings.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

class TStringAccu : public TComponent {
 public:
  // Empty.
  explicit TStringAccu(TComponent* AOwner);
  String ClassName() const override { return u"TStringAccu"; }

  // Counts `AString` once more, appending it with count 1 when it is new. Raises
  // EQUORDStructError "Component \"<Name>\": not enough memory on heap" when memory runs out.
  void Add(std::u16string_view AString);

  // The ix-th distinct string (1-based, order of first appearance); "" outside 1..Size.
  String Elem(int32_t ix) const { return GetString(ix); }
  String GetString(int32_t ix) const;
  // The same without a copy: valid until the counter next changes.
  std::u16string_view StringView(int32_t ix) const;
  // How often the ix-th string was added; 0 outside 1..Size.
  int32_t Count(int32_t ix) const { return GetCount(ix); }
  int32_t GetCount(int32_t ix) const;
  // Number of distinct strings.
  int32_t Size() const { return FSize; }

  // Removes all strings and counts.
  void Clear();

 private:
  int32_t FSize = 0;
  TStrArray FStrArray;
  TIntArray FCntArray;
  internal::KeyIndex index_;
};

}  // namespace quor
