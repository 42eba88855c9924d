// `TColorArray`, a palette component: N colors (1000 by default, addressed 1..N) with a backup
// copy, filled by interpolating between key colors, transformed (mirrored, inverted,
// channel-swapped, gamma-stretched), searched for the entry nearest to a color, and stored as
// a small text file; plus seven predefined key-color sets.
//
//   TColorArray pal(nullptr);                         // 1000 Rainbow colors
//   pal.SetSize(256);                                 // keeps entries 1..256
//   pal.FillByInterpolation(0, ColorArray_Geo1);      // a smooth ramp through 11 key colors
//   TColor c = pal.ColorElem(128);
//   double d;
//   int ix = pal.ColorToIndex(clRed, d);              // nearest entry, distance 0..1
//   pal.StoreOnFile(1, pal.Size(), u"geo.pal");       // "1 256", then 256 lines "00BBGGRR"
//   pal.LoadFromFile(u"geo.pal", true);               // false for a missing or unusable file
//
// Index errors never raise: reads clamp to 1..N, writes outside 1..N are ignored. File
// operations report by their result. Running out of memory raises EQUORColArrayError with the
// message `Component "<Name>": not enough memory…`. Every change fires OnChange, except where
// a method says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/text_file.hpp"

namespace quor {

// ---- Predefined key-color sets for FillByInterpolation.
inline constexpr std::array<TColor, 11> ColorArray_Geo1 = {
    0x00DED2BD, 0x00639F63, 0x0089BA88, 0x00A7CFAD, 0x00C5E5D2, 0x00CBF1F5,
    0x0096CEEA, 0x006CAED8, 0x003586BD, 0x00426594, 0x00F0FAFC};
inline constexpr std::array<TColor, 11> ColorArray_Geo2 = {
    0x00DFAE7F, 0x00DEB68C, 0x00E3BE9B, 0x00E2C9AD, 0x00DCCCBB, 0x0090BBAC,
    0x0099C9C6, 0x00A4D7DA, 0x00A1C8DA, 0x009AB6C5, 0x0096ACC8};
inline constexpr std::array<TColor, 11> ColorArray_Geo3 = {
    0x00FF8A2B, 0x00FF9C43, 0x00FFAF61, 0x00FFCA89, 0x00F9D1A8, 0x004AA885,
    0x005DCAC2, 0x0074EDF4, 0x006DC7F4, 0x005F9CC0, 0x005685C7};
inline constexpr std::array<TColor, 11> ColorArray_Rainbow = {
    0x00400020, 0x00800060, 0x00EF1200, 0x00F56E00, 0x00FFF400, 0x0000FF18,
    0x0000F6FF, 0x0000C1FF, 0x000013FF, 0x0000008D, 0x00000040};
inline constexpr std::array<TColor, 7> ColorArray_Circle = {
    0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x000000FF};
inline constexpr std::array<TColor, 7> ColorArray_MorgenStemning = {
    0x00000000, 0x004E2F0E, 0x00742880, 0x00711BC2, 0x004C61EF, 0x002AFBFF, 0x00FFFFFF};
inline constexpr std::array<TColor, 16> ColorArray_Contrast = {
    0x00000000, 0x00FF0000, 0x00008000, 0x000000FF, 0x000080FF, 0x00808080,
    0x00404080, 0x00FF00FF, 0x00800000, 0x0000FF00, 0x00C5CD18, 0x00808000,
    0x00FF0080, 0x0041E1EE, 0x00800080, 0x008000FF};

class TColorArray : public TComponent {
 public:
  // 1000 colors through ColorArray_Rainbow, backed up.
  explicit TColorArray(TComponent* AOwner);
  ~TColorArray() override;

  String ClassName() const override { return u"TColorArray"; }

  // From another TColorArray: copies the size, the colors and the backup, not OnChange, and
  // fires no event. Any other source raises the host's EConvertError.
  void Assign(TPersistent* Source) override;

  // The number of colors N (at least 1).
  int32_t Size() const { return FNColors; }
  // Resize(n) if n > 0 and n differs from N; otherwise nothing.
  void SetSize(int32_t n);
  // Gives both lists n entries: kept entries keep their colors, new ones are black. n == N
  // returns true without an event; n < 1 returns false and changes nothing.
  bool Resize(int32_t n);

  // Color ix (1-based); ix below 1 reads color 1, above N color N.
  TColor ColorElem(int32_t ix) const { return GetColorElem(ix); }
  TColor GetColorElem(int32_t ix) const;
  // Sets color ix when 1 <= ix <= N; otherwise nothing (no event).
  void SetColorElem(int32_t ix, TColor Value);

  // All N colors := Color.
  void Fill(TColor Color);
  // Interpolates the palette through the key colors (at least two, else nothing happens and no
  // event fires). DiscreteLevels > 0 makes it a staircase of about that many steps.
  void FillByInterpolation(int32_t DiscreteLevels, std::span<const TColor> Colors);
  // Stretches the low end logarithmically: Gamma (clamped to 0..1) 0 changes nothing, 1 is
  // fully logarithmic. A single color stays as it is.
  void LogTransform(double Gamma);
  // Reverses the order of the colors.
  void MirrorColors();
  // Each color := InvertColor of itself.
  void InvertColors();
  // Each color := ReverseRGBColor of itself.
  void ReverseRGB();
  // Copies the colors into the backup (no event).
  void Backup();
  // Copies the backup into the colors.
  void Restore();

  // True for the same size and the same colors in the same order (backups not compared);
  // false for nullptr.
  bool IsEqual(const TColorArray* OtherColorArray) const;
  // The 1-based index of the first entry nearest to `Color`, with that RGBColorDistance in
  // `distance`; index 1 and distance 1.0 when no entry is nearer than 1.0.
  int32_t ColorToIndex(TColor Color, double& distance) const;
  // Copies source colors SourceElemLo..SourceElemHi (clamped to the source, exchanged when
  // reversed) to DestElem, DestElem + 1, …; destinations outside 1..N are skipped. Does
  // nothing for nullptr; copying within one array behaves as if from a copy of it.
  void CopyFrom(const TColorArray* ColArraySource, int32_t SourceElemLo, int32_t SourceElemHi,
                int32_t DestElem);

  // Writes colors FirstElem..LastElem (exchanged when reversed, limited to 1..N) to a text
  // file the caller opened for writing: a line "first last", then one line of 8 hexadecimal
  // digits per color. False when writing fails.
  bool WriteToOpenTextFile(TextFile& F, int32_t FirstElem, int32_t LastElem);
  // Creates or overwrites FileName with WriteToOpenTextFile's text; false when the file cannot
  // be created or written.
  bool StoreOnFile(int32_t FirstElem, int32_t LastElem, const String& FileName);
  // Reads the format above from a text file the caller opened for reading. With AdjustSize
  // the array is first resized to the header's last index. True when N >= last; the colors
  // present in the file are then set (indices outside 1..N ignored; entries whose lines are
  // missing keep their colors). False when the header cannot be read, when N < last (no colors
  // read), and when AdjustSize would need far more entries than the file holds colors.
  bool ReadFromOpenTextFile(TextFile& F, bool AdjustSize);
  // Opens FileName and reads as ReadFromOpenTextFile; false when it cannot be opened or read.
  bool LoadFromFile(const String& FileName, bool AdjustSize);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Calls OnChange (sender: this array) when it is set.
  void Changed();

 protected:
  // Dest.Assign(this) when Dest is a TColorArray; otherwise the host's EConvertError.
  void AssignTo(TPersistent* Dest) override;

 private:
  int32_t FNColors = 0;
  std::vector<TColor> FColArray;
  std::vector<TColor> FColArrayBak;
  TNotifyEvent FOnChange;
};

}  // namespace quor
