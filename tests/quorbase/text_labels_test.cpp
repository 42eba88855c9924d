// Crosshair, date-time label and text label: setter rules, Assign, and the label's XML element.
#include "quor/quorbase/text_labels.hpp"

#include <gtest/gtest.h>

#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// The crosshair layer is clamped to 1..2: -5 becomes 1 and 9 becomes 2. Each call still fires
// OnChange, which gives the count of 2.
TEST(CrossHair, SetterRules) {
  TCrossHair ch;
  int fired = 0;
  ch.OnChange = [&](TObject*) { ++fired; };
  ch.SetCrossHLayer(-5);
  EXPECT_EQ(ch.Layer(), 1);
  ch.SetCrossHLayer(9);
  EXPECT_EQ(ch.Layer(), 2);
  ch.SetPos(0, 0);  // unchanged: no event
  EXPECT_EQ(fired, 2);
  ch.SetPos(1.5, 0);
  ch.SetCrossHColor(0);  // same value, still fires
  EXPECT_EQ(fired, 4);
  TCrossHair copy;
  // Assign copies the values without firing OnChange.
  copy.Assign(&ch);
  EXPECT_EQ(copy.PosX(), 1.5);
  EXPECT_EQ(fired, 4);
  copy.SetCrossHMode(chBox);  // the handler came along
  EXPECT_EQ(fired, 5);
  TDTLabel other;
  // Assigning from an object of another class throws EConvertError.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST(DTLabel, SetterRules) {
  TDTLabel dt;
  int fired = 0;
  dt.OnChange = [&](TObject*) { ++fired; };
  EXPECT_EQ(dt.DateSeparator(), u'.');
  // Setting a property to its current value fires nothing, so ylYYYY and no month names are the
  // defaults.
  dt.SetDateSeparator(u'.');
  dt.SetYearLength(ylYYYY);
  dt.SetMonthName(false);
  EXPECT_EQ(fired, 0);
  dt.SetTimeFormat(tfHHMMSS);
  dt.SetDAteOrder(doYYMMDD);
  EXPECT_EQ(fired, 2);
  // The time separator needn't be punctuation: 'h' is accepted.
  dt.SetTimeSeparator(u'h');
  EXPECT_EQ(fired, 3);
}

TEST(TextLabel, SetterRules) {
  TCustomTextLabel lbl;
  int fired = 0;
  lbl.OnChange = [&](TObject*) { ++fired; };
  // Out-of-range layers 0 and 17 are ignored rather than clamped, and fire nothing. Only 1..16 is
  // taken.
  lbl.SetTxtLblLayer(0);
  lbl.SetTxtLblLayer(17);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(lbl.Layer(), 1);
  lbl.SetTxtLblLayer(16);
  EXPECT_EQ(lbl.Layer(), 16);
  lbl.SetTxtLblCaption(u"a\tb\r\nc");
  // The tab and the carriage return each become a blank, and the line feed is kept.
  EXPECT_EQ(lbl.Caption(), u"a b \nc");
  TFont f;
  f.SetName(u"DejaVu Serif");
  lbl.SetTxtLblFont(f);
  // The label holds its own copy of the font, so later changes to f don't reach it. Three events:
  // layer, caption and font.
  f.SetName(u"changed later");
  EXPECT_EQ(lbl.Font().Name(), u"DejaVu Serif");
  EXPECT_EQ(fired, 3);
}

// Writes `lbl`, reopens the file for reading.
void WriteLabel(TextFile& f, const ScratchDir& dir, TCustomTextLabel& lbl, const String& id, int indent) {
  // Rewrite starts an empty file. Close and Reset then reopen it for reading from the first line.
  f.Assign(OSName{dir.Path("l.xml")});
  f.Rewrite();
  lbl.WriteToOpenXMLFile(f, true, id, indent);
  f.Close();
  f.Reset();
}

TEST(TextLabel, WritesTheElementLineByLine) {
  ScratchDir dir;
  TCustomTextLabel lbl;
  lbl.SetTxtLblCaption(u"Peak");
  lbl.SetTxtLblColorBrd(TColor(0xFF00000F));  // a system color loses its marker
  TFont f;
  f.SetStyle({fsBold, fsUnderline});
  lbl.SetTxtLblFont(f);
  TextFile t;
  WriteLabel(t, dir, lbl, u"LABEL1", 0);
  // The file is closed before its bytes are read through the scratch directory.
  t.Close();
  // Each line ends in CRLF, and indent 0 still puts one blank before top-level lines and three
  // before nested ones. The defaults are position 100 by 10, written with four significant digits
  // and an exponent, and colors as $ hex.
  EXPECT_EQ(dir.Get("l.xml"),
            " <?xml version=\"1.0\"?>\r\n"
            "\r\n"
            " <!-- TCustomTextLabel / Quorwerks -->\r\n"
            " <custtextlbl sig=\"Quorwerks\" vers=\"1.0\" id=\"LABEL1\">\r\n"
            "   <posxy x= 1.000E+0002 y= 1.000E+0001 />\r\n"
            "   <caption>Peak</caption>\r\n"
            "   <colors brd=$00000F bg=$C0C0C0 shdw=$808080 />\r\n"
            "   <shadowofs dx=0 dy=0 />\r\n"
            "   <layer val=1 />\r\n"
            "   <transparent val=0 />\r\n"
            "   <visible val=1 />\r\n"
            "   <alignment horiz=taCenter vert=vaBottom />\r\n"
            "   <attachmode val=tlamNone />\r\n"
            "   <font name=\"DejaVu Sans\" size=9 color=$000000 style=\"fsBold fsUnderline\" />\r\n"
            "   <style val=tlsimple />\r\n"
            " </custtextlbl>\r\n");
  // Indent 300 yields exactly 255 blanks, so the indentation is capped.
  WriteLabel(t, dir, lbl, u"x", 300);
  String line;
  t.ReadLn(line);
  EXPECT_EQ(line, String(255, u' ') + u"<?xml version=\"1.0\"?>");
  t.Close();
}

TEST(TextLabel, ReadsBackWhatItWrote) {
  ScratchDir dir;
  TCustomTextLabel lbl;
  lbl.SetTxtLblPosX(-123.456);
  lbl.SetTxtLblPosY(0.001234567);
  lbl.SetTxtLblCaption(u"two\nlines");
  lbl.SetTxtLblColorBkg(0x00123456);
  lbl.SetTxtLblShadowDx(-3);
  lbl.SetTxtLblLayer(7);
  lbl.SetTxtLblTranspar(true);
  lbl.SetTxtLblVisible(false);
  lbl.SetTxtLblAlignment(taRightJustify);
  lbl.SetTxtLblVertAlignment(vaTop);
  lbl.SetTxtLblScreenPos(tlamBoth);
  lbl.SetTxtLblMode(tlShadow);
  TFont f;
  f.SetSize(14);
  f.SetColor(0x0000FF);
  f.SetStyle({fsItalic});
  lbl.SetTxtLblFont(f);
  TextFile t;
  WriteLabel(t, dir, lbl, u"LABEL1", 2);
  TCustomTextLabel back;
  int fired = 0;
  back.OnChange = [&](TObject*) { ++fired; };
  // The id is matched regardless of letter case: written as LABEL1, read as Label1. The whole read
  // fires OnChange once.
  ASSERT_TRUE(back.ReadFromOpenXMLFile(t, u"Label1"));
  EXPECT_EQ(fired, 1);
  // -123.456 is written as -123.5 and 0.001234567 as 0.001235, so only four digits come back.
  EXPECT_DOUBLE_EQ(back.PosX(), -123.5);  // 4 significant digits
  EXPECT_DOUBLE_EQ(back.PosY(), 0.001235);
  EXPECT_EQ(back.Caption(), u"two\nlines");
  EXPECT_EQ(back.ColorBkg(), 0x00123456);
  EXPECT_EQ(back.ShadowDx(), -3);
  EXPECT_EQ(back.Layer(), 7);
  EXPECT_TRUE(back.Transparent());
  EXPECT_FALSE(back.Visible());
  EXPECT_EQ(back.Alignment(), taRightJustify);
  EXPECT_EQ(back.VertAlignment(), vaTop);
  EXPECT_EQ(back.AttachDat(), tlamBoth);
  EXPECT_EQ(back.Mode(), tlShadow);
  EXPECT_EQ(back.Font().Size(), 14);
  EXPECT_EQ(back.Font().Color(), 0x0000FF);
  EXPECT_TRUE(back.Font().Style().Contains(fsItalic));
  t.Close();
}

TEST(TextLabel, ReaderEdgeCases) {
  ScratchDir dir;
  struct Case { const char* text; const char* id; bool ok; double posx; const char* next; };
  const Case cases[] = {
      // An empty id takes the first element; the reader stops right after the closing tag.
      {"<custtextlbl sig=\"quorwerks\" id=\"a\">\n<posxy x=1,5 y= />\n</custtextlbl>\nafter\n", "", true, 1.5, ""},
      {"<custtextlbl sig=\"Quorwerks\" id=\" A \">\n<posxy x=2 />\n</custtextlbl>NEXT\n", "a", true, 2, "NEXT"},
      // No matching id, no element, or no closing tag: false and nothing changes.
      {"<custtextlbl sig=\"Quorwerks\" id=\"b\">\n<posxy x=2 />\n</custtextlbl>\n", "a", false, 100, nullptr},
      {"nothing here\n", "", false, 100, nullptr},
      {"<custtextlbl sig=\"Quorwerks\">\n<posxy x=2 />\n<layer val=3", "", false, 100, nullptr},
      // Malformed attributes give 0; unknown elements are skipped.
      {"<custtextlbl quorwerks>\n<what ever=1 />\n<posxy x==3 />\n</custtextlbl>", "", true, 0, ""},
  };
  // The signature is matched regardless of case, surrounding blanks are trimmed from the id, and
  // "1,5" reads as 1.5. When a case fails, PosX keeps its default of 100.
  for (const Case& k : cases) {
    dir.Put("r.xml", k.text);
    TextFile t;
    t.Assign(OSName{dir.Path("r.xml")});
    t.Reset();
    TCustomTextLabel lbl;
    int fired = 0;
    lbl.OnChange = [&](TObject*) { ++fired; };
    EXPECT_EQ(lbl.ReadFromOpenXMLFile(t, FromUtf8(k.id)), k.ok) << k.text;
    EXPECT_EQ(fired, k.ok ? 1 : 0) << k.text;
    EXPECT_EQ(lbl.PosX(), k.posx) << k.text;
    if (k.next) {
      String rest;
      // The reader consumes only up to the closing tag, so the rest of that line ("NEXT" or empty)
      // is read next.
      t.ReadLn(rest);
      EXPECT_EQ(rest, FromUtf8(k.next)) << k.text;
    }
    t.Close();
  }
  TCustomTextLabel lbl;
  TextFile closed;
  // Writing to a file that was never opened throws EInOutError.
  EXPECT_THROW(lbl.WriteToOpenXMLFile(closed, false, u"", 1), EInOutError);
}

}  // namespace
}  // namespace quor
