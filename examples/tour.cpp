// A small program using quor the way an application would: tables, numbers, a text file and a
// string list. Build it in the tree (target `example_tour`) or against an installed quor with
// examples/consumer.
#include <cstdio>

#include "quor/quor.hpp"

using namespace quor;

int main() {
  // Month names of every language, Windows-1252 short strings converted to UTF-8 for printing.
  for (TLanguage lg : {lgEnglish, lgGerman, lgFrench, lgSpanish}) {
    std::printf("%-8s %s\n", ToUtf8(LanguageID[lgEnglish][lg]).c_str(), ToUtf8(MonthLong[lg][3]).c_str());
  }

  // The fixed and scientific forms, and a strict parse that reports bad input.
  std::printf("[%s] [%s]\n", ToUtf8(FixedForm(uc_PiH, 10, 4)).c_str(),
              ToUtf8(ScientificForm(uc_e, 14)).c_str());
  try {
    StrToInt(u"12x");
  } catch (const EConvertError& e) {
    std::printf("%s\n", e.what());
  }

  // A text file written with CR LF in Windows-1252, read back into a sorted string list.
  const String name = u"quor-example-tour.txt";
  TextFile f;
  f.Assign(name);
  f.Rewrite();
  for (const Char* w : {u"pear", u"\u00C4pfel", u"apple"}) f.WriteLn(w);
  f.Close();
  TStringList list;
  list.LoadFromFile(name);
  list.Sort();
  std::printf("%s", ToUtf8(list.Text()).c_str());
  std::remove(TranslatePath(name).c_str());
  return 0;
}
