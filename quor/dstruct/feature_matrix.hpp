// `TFeatureMatrix`: a data set of objects 1..NObjects described by features 1..NFeatures. Each
// feature has a descriptor (`TFeatMatProps`: number, name, kind, comment, preset values, sorted
// flag, a user-interface pointer) and one text value per object; the feature's kind decides
// which texts are accepted and how the typed accessors convert them. The matrix reads and
// writes a line-oriented text file.
//
//   TFeatureMatrix m(nullptr);
//   m.Resize(2, 3);                               // 2 features, 3 objects, all values empty
//   m.SetFeatType(1, 1, fkInteger);
//   m.SetFeatType(2, 2, fkDouble);
//   m.SetFeatValStr(1, 1, u"42");
//   m.SetFeatValDouble(2, 1, 3.25);               // stored as "3.25"
//   m.FeatValAsInt(1, 1)                          // 42
//   m.SetFeatValStr(1, 2, u"4.5");                // raises EQUORDStructError (not an integer)
//   m.GenerateFeatNames(u"F<%D-3%>", 0, 0, 1, 1); // "F001", "F002"
//   m.Save(u"set.fmx");
//
// Values outside the table are never an error: getters give "", 0 or tsUndefined and setters do
// nothing. Value errors raise EQUORDStructError with `Component "<Name>": ` before the text;
// the state is then unchanged.
//
// File form (CR LF lines, Windows-1252; "2 17 3.25" is the value 3.25 of feature 2 for object
// 17; empty values are left out; line breaks inside texts are written as blanks):
//
//   #featdef 2 1                 features, format 1
//   1 fplFeatNum 0               six property lines per feature
//   1 fplFeatName F001
//   1 fplFeatKind fkInteger
//   1 fplComment
//   1 fplPresets
//   1 fplSorted FALSE
//   ...
//   #featvals 2 3                features, objects
//   1 1 42
//   2 1 3.25
//   #featend
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/host/array.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

enum TFeatKind : uint8_t { fkUndefined, fkInteger, fkDouble, fkString, fkTriState };

// Texts of the kinds for callers: "undefined", "integer", "double", "string", "tristate".
inline constexpr Array<std::u16string_view, fkUndefined, fkTriState> FEATKINDIDS = {
    {u"undefined", u"integer", u"double", u"string", u"tristate"}};

// The descriptor of one feature. The matrix creates its descriptors without an owner and frees
// them; a descriptor handed to SetFeatProps must not have an owner either.
class TFeatMatProps : public TComponent {
 public:
  // The owner is not used: the descriptor gets the defaults of Clear.
  explicit TFeatMatProps(TComponent* AOwner);
  String ClassName() const override { return u"TFeatMatProps"; }

  // Restores the defaults: number 0, name "undefined", fkUndefined, empty comment and presets,
  // not sorted, no GUI element.
  void Clear();
  // From another TFeatMatProps: all seven fields (the GUI element as a pointer). Any other
  // source raises the host's EConvertError.
  void Assign(TPersistent* Source) override;

  int32_t FeatNum() const { return FFeatNum; }
  void SetFeatNum(int32_t Value) { FFeatNum = Value; }
  const String& FeatName() const { return FFeatName; }
  void SetFeatName(const String& Value) { FFeatName = Value; }
  TFeatKind FeatKind() const { return FFeatKind; }
  void SetFeatKind(TFeatKind Value) { FFeatKind = Value; }
  const String& Comment() const { return FComment; }
  void SetComment(const String& Value) { FComment = Value; }
  const String& PresetValues() const { return FPresetValues; }
  void SetPresetValues(const String& Value) { FPresetValues = Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value) { FSorted = Value; }
  // A reference to a user-interface element: never dereferenced, never written to files.
  void* GUIElem() const { return FGUIElem; }
  void SetGUIElem(void* Value) { FGUIElem = Value; }

 protected:
  // Dest.Assign(this) when Dest is a TFeatMatProps; otherwise the host's EConvertError.
  void AssignTo(TPersistent* Dest) override;

 private:
  int32_t FFeatNum = 0;
  String FFeatName;
  TFeatKind FFeatKind = fkUndefined;
  String FComment;
  String FPresetValues;
  bool FSorted = false;
  void* FGUIElem = nullptr;
};

class TFeatureMatrix : public TComponent {
 public:
  // The most cells a file may make the reader hold beyond those of objects it gives values
  // for: objects without any value line cost storage but no file text.
  static constexpr int64_t kMaxUnbackedCells = int64_t(1) << 22;

  // An empty matrix: 0 features, 0 objects, no handler.
  explicit TFeatureMatrix(TComponent* AOwner);
  ~TFeatureMatrix() override;
  String ClassName() const override { return u"TFeatureMatrix"; }

  // ---- Dimensions. Negative counts are taken as 0; running out of memory raises
  // EQUORDStructError and leaves the matrix as it was.

  int32_t NFeatures() const { return GetNFeats(); }
  int32_t GetNFeats() const { return FNFeats; }
  // Fewer features free the surplus descriptors and values; new features get default
  // descriptors and empty values. Changed.
  void SetNFeats(int32_t n);
  int32_t NObjects() const { return GetNObjs(); }
  int32_t GetNObjs() const { return FNObjs; }
  // Surviving values are kept, new ones are empty. Changed.
  void SetNObjs(int32_t n);
  // Sets the object count, then the feature count; Changed. False (nothing changed) when the
  // storage cannot be obtained.
  bool Resize(int32_t NFeats, int32_t NObjs);
  // Frees all descriptors: 0 features, 0 objects. Changed.
  void Clear();

  // ---- Descriptors.

  // The descriptor of feature fix (owned by the matrix). For fix outside 1..NFeatures a new
  // default descriptor that the caller owns and must delete.
  TFeatMatProps* FeatProps(int32_t fix) { return GetFeatProps(fix); }
  TFeatMatProps* GetFeatProps(int32_t fix);
  // fix in 1..NFeatures: the matrix takes FeatMatProps as the descriptor of feature fix and
  // owns it from then on, freeing the one it replaces; Changed. When FeatMatProps already is
  // the descriptor of another feature its fields are copied instead (it stays that feature's).
  // Other fix, or nullptr: nothing (the caller keeps the object).
  void SetFeatProps(int32_t fix, TFeatMatProps* FeatMatProps);

  // ---- Values as text. fix is the feature number, obj the object number.

  // The stored text; "" outside the table. Raises M7 ("feature <fix> is undefined") for a
  // feature of kind fkUndefined.
  String FeatVal(int32_t fix, int32_t obj) const { return GetFeatValStr(fix, obj); }
  String GetFeatValStr(int32_t fix, int32_t obj) const;
  // Stores FeatVal unchanged when the kind accepts it: fkInteger the integer test or "",
  // fkDouble the number test or "", fkTriState "true"/"false" in any case or "", fkString
  // anything, fkUndefined nothing. Changed.
  void SetFeatValStr(int32_t fix, int32_t obj, const String& FeatVal);

  // ---- Typed values. The getters check the stored text, not the kind.

  // The stored integer (0 outside the table); raises EQUORDStructError when the text fails the
  // integer test, the host's EConvertError when it lies outside 64 bits.
  int64_t FeatValAsInt(int32_t fix, int32_t obj) const { return GetFeatValInt(fix, obj); }
  int64_t GetFeatValInt(int32_t fix, int32_t obj) const;
  // Stores the decimal text; raises for features of kind fkUndefined or fkTriState.
  void SetFeatValint(int32_t fix, int32_t obj, int64_t FeatVal);
  // The stored number (0 outside the table); raises EQUORDStructError when the text (empty
  // included) fails the number test, the host's EConvertError when StrToFloat rejects it
  // ("3abc" passes the test but is no float).
  double FeatValAsDouble(int32_t fix, int32_t obj) const { return GetFeatValDouble(fix, obj); }
  double GetFeatValDouble(int32_t fix, int32_t obj) const;
  // Stores FloatToStr(FeatVal); raises unless the kind is fkDouble or fkString.
  void SetFeatValDouble(int32_t fix, int32_t obj, double FeatVal);
  // "true" -> tsTrue, "false" -> tsFalse (any case), "" -> tsUndefined; other texts raise.
  TTriState FeatValAsTriState(int32_t fix, int32_t obj) const { return GetFeatValTriState(fix, obj); }
  TTriState GetFeatValTriState(int32_t fix, int32_t obj) const;
  // Stores "true", "false" or ""; raises unless the kind is fkTriState or fkString.
  void SetFeatValTriState(int32_t fix, int32_t obj, TTriState FeatVal);

  // ---- Whole features and objects.

  // Sets feature fix of every object; false for fix outside 1..NFeatures. The text form checks
  // FeatVal as SetFeatValStr does, except that "" fails for fkInteger and fkDouble; the typed
  // forms need the kind fkInteger, fkDouble or fkTriState. Changed.
  bool Fill(int32_t fix, const String& FeatVal);
  bool Fill(int32_t fix, const char16_t* FeatVal) { return Fill(fix, String(FeatVal)); }
  bool Fill(int32_t fix, int64_t FeatVal);
  bool Fill(int32_t fix, int32_t FeatVal) { return Fill(fix, int64_t(FeatVal)); }
  bool Fill(int32_t fix, double FeatVal);
  bool Fill(int32_t fix, TTriState FeatVal);
  // Every value: "0" for fkInteger and fkDouble, "" for the other kinds; Changed per object.
  void ResetToDefault();
  // The values of object obj (feature feat) reset as in ResetToDefault; Changed.
  void ClearObject(int32_t obj);
  void ClearFeature(int32_t feat);
  // Copies all values of object Source to object Target (both in 1..NObjects); Changed.
  void CopyObject(int32_t Source, int32_t Target);
  // obj in 1..NObjects: objects obj.. move up, object obj gets the values of ClearObject.
  void InsertObject(int32_t obj);
  // obj in 1..NObjects: later objects move down. Changed.
  void RemoveObject(int32_t obj);
  // feat in 1..NFeatures + 1: descriptor contents and values of features feat.. move up by one
  // (each descriptor object stays at its number); feature feat gets a default descriptor and
  // empty values. Changed.
  void InsertFeature(int32_t feat);
  // feat in 1..NFeatures: later features move down (contents copied); the last descriptor
  // object is freed. Changed.
  void RemoveFeature(int32_t feat);

  // ---- Feature kinds, numbers and names. Range rule: IxFrom = IxTo = 0 means every feature;
  // otherwise both are clamped into 1..NFeatures and exchanged when descending.

  // The kind of features IxFrom..IxTo; stored values are not checked. No change signalled.
  void SetFeatType(int32_t IxFrom, int32_t IxTo, TFeatKind FeatKind);
  // The k-th feature of the range gets FeatNum = FirstNum + k * Delta. No change signalled.
  void RenumberFeatures(int32_t IxFrom, int32_t IxTo, int32_t FirstNum, int32_t Delta);
  // Names features IxFrom..IxTo (both 0: all; descending accepted; not clamped) from Template,
  // whose placeholders "<%D w%>" (FirstNum + k * Delta), "<%I w%>" (the feature number),
  // "<%H w%>" (the number in w hexadecimal digits) and "<%T fmt%>" (the time of the call by
  // FormatDateTime) are each replaced once, left to right. w > 0 right-aligns in w columns,
  // w < 0 pads with zeros to |w| digits. 0 success, -1 a bound outside 1..NFeatures (nothing
  // changed), -2 a bad template (features before the current one are already named).
  //   GenerateFeatNames(u"F<%D-3%>_<%I%>", 0, 0, 10, 5)   // "F010_1", "F015_2", "F020_3"
  int32_t GenerateFeatNames(const String& Template, int32_t IxFrom, int32_t IxTo, int32_t FirstNum,
                            int32_t Delta);
  // The first feature whose name equals Name ignoring ASCII case, or -1.
  int32_t FindFeatName(const String& Name) const;
  // The first feature whose FeatNum equals Num, or -1.
  int32_t FindFeatNum(int32_t Num) const;

  // ---- The text file.

  // Creates or overwrites FName and writes the matrix; file errors raise EInOutError.
  void Save(const String& FName);
  void Save(const OSName& FName);
  // Writes the matrix into a text file the caller opened for writing (and closes).
  void SaveToOpenFile(TextFile& F);
  // Reads FName: 0 success, -1 the file does not exist (the matrix untouched), -2 no feature
  // matrix in it, -3 it could not be read as one. Errors opening an existing file raise
  // EInOutError.
  int32_t Load(const String& FName);
  int32_t Load(const OSName& FName);
  // Reads from a text file the caller opened for reading (and closes): 0 success, -1 no
  // section found, -2 failure. The matrix is cleared first. A failure in the property lines
  // leaves it empty; one in the value lines keeps the features and the values read so far.
  // Failures: bad numbers, a format error, a feature or object outside the declared counts, a
  // featvals line whose feature count differs from the featdef line (or without one), an
  // unknown kind name, negative counts, more objects without values than kMaxUnbackedCells
  // allows, an input/output error.
  int32_t LoadFromOpenFile(TextFile& F);

  // ---- Copying and events.

  // From another TFeatureMatrix: dimensions, descriptors (by TFeatMatProps::Assign), values
  // and the OnChange handler; no event. Any other source raises the host's EConvertError.
  void Assign(TPersistent* Source) override;
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Calls OnChange (sender: this matrix) when it is set.
  void Changed();

 protected:
  // Dest.Assign(this) when Dest is a TFeatureMatrix; otherwise the host's EConvertError.
  void AssignTo(TPersistent* Dest) override;

 private:
  bool ValidCell(int32_t fix, int32_t obj) const {
    return fix >= 1 && fix <= FNFeats && obj >= 1 && obj <= FNObjs;
  }
  String& Cell(int32_t fix, int32_t obj) { return FFeatVals[size_t(fix - 1)][size_t(obj - 1)]; }
  const String& Cell(int32_t fix, int32_t obj) const { return FFeatVals[size_t(fix - 1)][size_t(obj - 1)]; }
  TFeatKind Kind(int32_t fix) const { return FFeatProps[size_t(fix - 1)]->FeatKind(); }
  // Raises unless the kind of fix accepts FeatVal as text (Fill's rule when `fill`).
  void CheckText(int32_t fix, const String& FeatVal, bool fill) const;
  // Sets the dimensions without an event; raises EQUORDStructError when memory runs out.
  void SetDims(int32_t NFeats, int32_t NObjs);
  // Stores `text` for every object of fix; Changed; true.
  bool FillText(int32_t fix, const String& text);
  // Reads the descriptors of a featdef line declaring n features; false on a format error.
  bool ReadFeatDef(TextFile& F, int64_t n);
  // Reads the value lines of a featvals line declaring m objects; false on a format error.
  bool ReadFeatVals(TextFile& F, int32_t m);
  template <typename FileNameT>
  int32_t LoadNamed(const FileNameT& FName);
  template <typename FileNameT>
  void SaveNamed(const FileNameT& FName);

  int32_t FNFeats = 0;
  int32_t FNObjs = 0;
  std::vector<std::unique_ptr<TFeatMatProps>> FFeatProps;
  std::vector<std::vector<String>> FFeatVals;
  TNotifyEvent FOnChange;
};

namespace internal {

// The integer test of feature values: not empty, first character '+', '-' or a digit, all
// others digits; one character must be a digit. No blanks.
bool IsFeatInteger(std::u16string_view S);
// The number test: true when S starts with a well-formed number (blanks before it, sign,
// digits, '.', digits, 'E', sign, digits; an exponent above 4200 in magnitude rejects);
// characters after a complete number are not examined: "3abc" and "." pass, "-" and "" fail.
bool IsFeatNumber(std::u16string_view S);

}  // namespace internal

}  // namespace quor
