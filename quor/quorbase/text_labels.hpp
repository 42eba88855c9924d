// Settings objects of the chart components: `TCrossHair` (a crosshair cursor), `TDTLabel` (date
// and time formatting of an axis) and `TCustomTextLabel` (a free text label with its own XML
// element). Each setter stores the value and fires OnChange, with the exceptions noted.
//
//   TCustomTextLabel lbl;
//   lbl.SetTxtLblCaption(u"a\tb");          // stored as "a b"
//   TextFile f; f.Assign(u"chart.xml"); f.Rewrite();
//   lbl.WriteToOpenXMLFile(f, true, u"Label1", 2);
//   f.Close(); f.Reset();
//   lbl.ReadFromOpenXMLFile(f, u"label1");   // true: ids compare without case
#pragma once

#include <cstdint>

#include "quor/host/canvas.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/fonts.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// A crosshair's position and look; every field starts at zero.
class TCrossHair : public TPersistent {
 public:
  String ClassName() const override { return u"TCrossHair"; }
  // Copies every field (OnChange too) from a TCrossHair, without firing OnChange.
  void Assign(TPersistent* Source) override;

  double PosX() const { return FPosX; }
  double PosY() const { return FPosY; }
  TColor Color() const { return FColor; }
  TCrossHMode Mode() const { return FMode; }
  TPenStyle LineType() const { return FLineType; }
  int32_t LineWid() const { return FLineWid; }
  int32_t Layer() const { return FLayer; }
  TNotifyEvent OnChange;

  void SetCrossHPosX(double Value);
  void SetCrossHPosY(double Value);
  void SetCrossHColor(TColor Value);
  void SetCrossHMode(TCrossHMode Value);
  void SetCrossHLineType(TPenStyle Value);
  void SetCrossHLineWid(int32_t Value);
  // Forces the layer into 1..2.
  void SetCrossHLayer(int32_t Value);
  // Sets both coordinates with one OnChange; nothing at all when both are unchanged.
  void SetPos(double xpos, double ypos);

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed();

 private:
  double FPosX = 0;
  double FPosY = 0;
  TColor FColor = 0;
  TCrossHMode FMode = chOff;
  TPenStyle FLineType = psSolid;
  int32_t FLineWid = 0;
  int32_t FLayer = 0;
};

// How date and time values are formatted on an axis.
class TDTLabel : public TPersistent {
 public:
  ~TDTLabel() override { OnChange = nullptr; }
  String ClassName() const override { return u"TDTLabel"; }
  void Assign(TPersistent* Source) override;

  TTimeFormat TimeFormat() const { return FTimeFormat; }
  Char DateSeparator() const { return FDateSeparator; }
  Char TimeSeparator() const { return FTimeSeparator; }
  TYearLength YearLength() const { return FYearLength; }
  bool MonthName() const { return FMonthName; }
  TDateOrder DateOrder() const { return FDateOrder; }
  TDateForTime DateForTime() const { return FDateForTime; }
  TNotifyEvent OnChange;

  // Always fire OnChange.
  void SetTimeFormat(TTimeFormat Value);
  void SetDAteOrder(TDateOrder Value);
  // Do nothing when the value is unchanged.
  void SetDateSeparator(Char Value);
  void SetTimeSeparator(Char Value);
  void SetYearLength(TYearLength Value);
  void SetMonthName(bool Value);
  void SetDateForTime(TDateForTime Value);

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed();

 private:
  TTimeFormat FTimeFormat = tfHHMMSS;
  Char FDateSeparator = u'.';
  Char FTimeSeparator = u':';
  TYearLength FYearLength = ylYYYY;
  bool FMonthName = false;
  TDateOrder FDateOrder = doYYMMDD;
  TDateForTime FDateForTime = dtOnePerChart;
};

// A free-floating text label. It owns its font.
class TCustomTextLabel : public TPersistent {
 public:
  TCustomTextLabel() = default;
  TCustomTextLabel(const TCustomTextLabel&) = delete;
  TCustomTextLabel& operator=(const TCustomTextLabel&) = delete;
  String ClassName() const override { return u"TCustomTextLabel"; }
  void Assign(TPersistent* Source) override;

  double PosX() const { return f_.FPosX; }
  double PosY() const { return f_.FPosY; }
  int32_t Layer() const { return f_.FLayer; }
  int32_t ShadowDx() const { return f_.FXShadow; }
  int32_t ShadowDy() const { return f_.FYShadow; }
  TColor ColorShadow() const { return f_.FColorShadow; }
  TAlignment Alignment() const { return f_.FAlignment; }
  TVerticalAlignment VertAlignment() const { return f_.FVertAlign; }
  TTxtLblAttachMode AttachDat() const { return f_.FAttachDat; }
  TColor ColorBkg() const { return f_.FColorBkg; }
  TColor ColorBrd() const { return f_.FColorBrd; }
  bool Transparent() const { return f_.FTransPar; }
  const TFont& Font() const { return FFont; }
  const String& Caption() const { return FCaption; }
  TTxtLblMode Mode() const { return FMode; }
  bool Visible() const { return FVisible; }
  TNotifyEvent OnChange;

  void SetTxtLblPosX(double Value);
  void SetTxtLblPosY(double Value);
  // Accepts 1..16 only; any other value is ignored without OnChange.
  void SetTxtLblLayer(int32_t Value);
  void SetTxtLblShadowDx(int32_t Value);
  void SetTxtLblShadowDy(int32_t Value);
  void SetTxtLblColorShadow(TColor Value);
  void SetTxtLblAlignment(TAlignment Value);
  void SetTxtLblVertAlignment(TVerticalAlignment Value);
  void SetTxtLblScreenPos(TTxtLblAttachMode Value);
  void SetTxtLblColorBkg(TColor Value);
  void SetTxtLblColorBrd(TColor Value);
  void SetTxtLblTranspar(bool Value);
  // Copies the font's attributes into the label's own font.
  void SetTxtLblFont(const TFont& Value);
  // Characters below 32 other than line feed become blanks.
  void SetTxtLblCaption(const String& Value);
  void SetTxtLblMode(TTxtLblMode Value);
  void SetTxtLblVisible(bool Value);

  // Writes the label as one XML element into a text file open for writing; lines start with
  // max(1, min(Indent, 255)) blanks. I/O errors raise EInOutError.
  void WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID, int32_t Indent);
  // Reads the label element with id `DataID` (any, when empty; case ignored) from a text file
  // open for reading. True when a complete element was read; otherwise (no such element, or the
  // file ends before "</custtextlbl>") false and the label is unchanged. Reading stops right
  // after the closing tag. Attach mode, font and style are restored too.
  bool ReadFromOpenXMLFile(TextFile& F, const String& DataID);

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed();

 private:
  // The plain fields, read into a copy first so that a failed read changes nothing.
  struct Fields {
    double FPosX = 100.0;
    double FPosY = 10.0;
    int32_t FLayer = 1;
    int32_t FXShadow = 0;
    int32_t FYShadow = 0;
    TColor FColorShadow = 0x00808080;
    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVertAlign = vaBottom;
    TTxtLblAttachMode FAttachDat = tlamNone;
    TColor FColorBkg = 0x00C0C0C0;
    TColor FColorBrd = 0;
    bool FTransPar = false;
  };
  Fields f_;
  TFont FFont;
  String FCaption;
  TTxtLblMode FMode = tlsimple;
  bool FVisible = true;
};

}  // namespace quor
