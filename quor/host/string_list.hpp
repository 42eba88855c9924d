// `TStringList`, an indexed list of strings with sorting, text form and file I/O.
//
//   TStringList list;
//   list.Add(u"pear");                       // 0
//   list.Add(u"Apple");                      // 1
//   list.Sort();                             // Apple, pear (case ignored)
//   list.IndexOf(u"APPLE");                  // 0
//   list.Text();                             // u"Apple\r\npear\r\n"
//   list.CustomSort([](TStringList* l, int a, int b) {
//     return int(l->Strings(a).size()) - int(l->Strings(b).size());
//   });
//
// Indices run from 0 to Count() - 1; an index outside raises EStringListError
// "List index out of bounds (<i>)". OnChange fires once after every operation that changes the
// list.
#pragma once

#include <functional>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// Misuse of a string list (an index out of bounds).
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

class TStringList;

// Compares the strings at Index1 and Index2: negative, 0 or positive.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TPersistent {
 public:
  TStringList() = default;
  String ClassName() const override { return u"TStringList"; }

  // Appends `S`; returns its index.
  int Add(const String& S);
  // Inserts `S` before `Index` (0..Count(); Count() appends).
  void Insert(int Index, const String& S);
  void Delete(int Index);
  void Clear();
  int Count() const { return int(items_.size()); }
  const String& Strings(int Index) const;
  const String& operator[](int Index) const { return Strings(Index); }
  void SetStrings(int Index, const String& S);
  void Put(int Index, const String& S) { SetStrings(Index, S); }
  // The index of the first string equal to `S` ignoring case (AnsiCompareText), or -1.
  int IndexOf(const String& S) const;
  void Exchange(int Index1, int Index2);

  // Sorts ascending by AnsiCompareText; equal strings keep their order.
  void Sort();
  // Sorts by `Compare`, which receives this list and two indices of it as they were before the
  // sort began (the list is rearranged only after the last comparison). Stable for a
  // consistent comparison; for an inconsistent one every string is still kept exactly once.
  // When `Compare` throws, the exception passes and the list is unchanged; a list whose count
  // `Compare` changed raises EStringListError and is left as `Compare` left it.
  void CustomSort(const TStringListSortCompare& Compare);

  // The strings, each followed by CR LF.
  String Text() const;
  // Replaces the contents by the lines of `Value`, split at CR LF, LF or a lone CR; a final
  // line end adds no empty line.
  void SetText(const String& Value);

  // Replaces the contents by the lines read from the stream's position to its end: Windows-1252,
  // or UTF-8 when the bytes begin with the UTF-8 byte-order mark (the list then remembers it,
  // see IsUTF8).
  void LoadFromStream(TStream* Stream);
  // Writes Text() at the stream's position: Windows-1252 ("?" for characters outside it), or
  // UTF-8 with a byte-order mark when IsUTF8().
  void SaveToStream(TStream* Stream);
  // As LoadFromStream from the file; a missing file raises EFOpenError.
  void LoadFromFile(const String& FileName);
  // As SaveToStream into the file, created or truncated; failures raise EFCreateError or
  // EWriteError.
  void SaveToFile(const String& FileName);
  // True after loading text that began with a UTF-8 byte-order mark, so that saving it again
  // loses nothing; a load without the mark resets it.
  bool IsUTF8() const { return utf8_; }
  void SetUTF8(bool Value) { utf8_ = Value; }

  // Copies the strings (and the encoding flag) of another TStringList; any other source raises
  // EConvertError.
  void Assign(TPersistent* Source) override;

  const TNotifyEvent& OnChange() const { return on_change_; }
  void SetOnChange(TNotifyEvent Value) { on_change_ = std::move(Value); }

 protected:
  // Fires OnChange when set.
  void Changed();

 private:
  void CheckIndex(int Index) const;
  // Merge-sorts the indices by `compare` (as CustomSort), then reorders and fires OnChange.
  void SortBy(const std::function<int(int, int)>& compare);

  std::vector<String> items_;
  bool utf8_ = false;
  TNotifyEvent on_change_;
};

}  // namespace quor
