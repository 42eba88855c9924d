#include "quor/streams/mixed_file_stream.hpp"

#include <gtest/gtest.h>

#include "../host/scratch_dir.hpp"
#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(MixedFStream, TextAndValuesInOneFile) {
  ScratchDir dir;
  {
    TMixedFStream f(dir.U("m.dat"), fmCreate);
    f.WriteLn(u"head\tline");
    f.WriteByte(200);
    f.WriteInteger(-5);
    f.WriteDouble(0.25);
    f.Write(u"12 -3.5e1 tail");
    EXPECT_TRUE(f.Eos());
  }
  EXPECT_EQ(dir.Get("m.dat").substr(0, 11), "head\tline\r\n");
  TMixedFStream f(dir.U("m.dat"), fmOpenRead);
  EXPECT_FALSE(f.Eos());
  EXPECT_EQ(f.ReadLn(4), u"head\tline");  // the tab is kept
  bool error = true;
  EXPECT_EQ(f.ReadByte(error), 200);
  EXPECT_FALSE(error);
  EXPECT_EQ(f.ReadInteger(error), -5);
  EXPECT_EQ(f.ReadDouble(error), 0.25);
  EXPECT_FALSE(error);
  EXPECT_EQ(f.ReadDecimal(), 12);
  EXPECT_EQ(f.ReadFPNum(true, 1), -35.0L);
  EXPECT_EQ(f.ReadLn(0), u"tail");  // the end of the file ends the line
  EXPECT_TRUE(f.Eos());
  EXPECT_EQ(f.ReadExtended(error), 0.0L);
  EXPECT_TRUE(error);
  EXPECT_EQ(f.ReadLn(0), u"");
}

TEST(MixedFStream, ReadLnDropsControlBytes) {
  ScratchDir dir;
  dir.Put("l.txt", std::string("a\x01\r\nb\rc\n\rd", 11));
  TMixedFStream f(dir.U("l.txt"), fmOpenRead);
  EXPECT_EQ(f.ReadLn(4), u"a");   // \x01 dropped, CR LF ends
  EXPECT_EQ(f.ReadLn(3), u"bc");  // the lone CR is dropped; LF CR ends the line
  EXPECT_EQ(f.ReadLn(3), u"d");
  EXPECT_THROW(TMixedFStream(dir.U("missing"), fmOpenRead), EFOpenError);
}

}  // namespace
}  // namespace quor
