/*
 * Tests the Base64 and ASCII85 encoders and decoders, running each over byte strings between
 * memory streams. The checks cover standard vectors, line breaking, round trips of every length up
 * to 300, decoder leniency and status codes, how far the input stream is read, and overflow in
 * ASCII85 groups.
 */
#include "quor/dstruct/byte_codecs.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

// The stream codecs on byte strings; `consumed` is where the input was left.
struct Coded {
  // out holds everything written, status holds a decoder's return value (0 on success, negative on
  // error), and consumed holds the input position afterwards.
  std::string out;
  int32_t status = 0;
  int64_t consumed = 0;
};

TMemoryStream* Fill(TMemoryStream& s, const std::string& bytes) {
  s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  return &s;
}

std::string Contents(TMemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size())); }

template <typename Codec>
Coded Run(Codec codec, const std::string& input) {
  TMemoryStream in, out;
  Fill(in, input);
  Coded r;
  // The decoders return an int32 status that is recorded; the encoders return nothing.
  if constexpr (std::is_same_v<decltype(codec(&in, &out)), int32_t>) {
    r.status = codec(&in, &out);
  } else {
    codec(&in, &out);
  }
  r.out = Contents(out);
  r.consumed = in.Position();
  return r;
}

std::string B64(const std::string& s, bool breaks = false) {
  return Run([&](TStream* i, TStream* o) { EncodeBase64(i, o, breaks); }, s).out;
}
Coded UnB64(const std::string& s) { return Run(DecodeBase64, s); }
std::string A85(const std::string& s, bool breaks = false) {
  return Run([&](TStream* i, TStream* o) { EncodeASCII85(i, o, breaks); }, s).out;
}
Coded UnA85(const std::string& s) { return Run(DecodeASCII85, s); }

std::string RandomBytes(std::size_t n, uint32_t seed, bool zero_runs = false) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  // With zero_runs, each byte is 0 one time in three, so all-zero four-byte groups occur for
  // ASCII85.
  for (auto& c : s) c = char(zero_runs && gen() % 3 == 0 ? 0 : gen());
  return s;
}

TEST(ByteCodecs, Base64Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(B64(plain), coded) << plain;
    // With line breaks, any non-empty output ends in CR LF; empty input writes nothing.
    EXPECT_EQ(B64(plain, true), *plain ? std::string(coded) + "\r\n" : "") << plain;
    const Coded back = UnB64(coded);
    EXPECT_EQ(back.out, plain);
    EXPECT_EQ(back.status, 0);
  }
}

TEST(ByteCodecs, Base64LinesHold45Bytes) {
  const std::string b45 = RandomBytes(45, 1), b46 = RandomBytes(46, 2), b90 = RandomBytes(90, 3);
  const std::string one = B64(b45, true);
  // 45 bytes make 60 characters plus CR LF, 62 in all.
  ASSERT_EQ(one.size(), 62u);
  EXPECT_EQ(one.substr(60), "\r\n");
  const std::string two = B64(b46, true);
  // The 46th byte starts a second line of "xx==" plus CR LF, 6 characters.
  ASSERT_EQ(two.size(), 62u + 6u);
  EXPECT_EQ(two.substr(62), B64(b46.substr(45)) + "\r\n");
  EXPECT_EQ(two.substr(64, 4), "==\r\n");
  EXPECT_EQ(B64(b90, true).size(), 124u);  // two full lines, no empty third
  EXPECT_EQ(B64(b90).size(), 120u);
}

TEST(ByteCodecs, RoundTripsForEveryLengthUpTo300) {
  for (std::size_t n = 0; n <= 300; ++n) {
    // Even lengths use zero_runs so the ASCII85 "z" form is exercised.
    const std::string data = RandomBytes(n, uint32_t(n), n % 2 == 0);
    for (bool breaks : {false, true}) {
      const Coded b = UnB64(B64(data, breaks));
      EXPECT_EQ(b.out, data) << n << " " << breaks;
      EXPECT_EQ(b.status, 0);
      const Coded a = UnA85(A85(data, breaks));
      EXPECT_EQ(a.out, data) << n << " " << breaks;
      EXPECT_EQ(a.status, 0);
    }
  }
}

TEST(ByteCodecs, Base64DecoderSkipsLineEndsWherever) {
  const std::string data = RandomBytes(500, 4);
  const std::string coded = B64(data);
  for (std::size_t width : {1u, 7u, 60u, 76u, 88u, 1000u}) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      std::string text;
      // The decoder skips CR and LF anywhere, even in the middle of a four-character group (widths
      // 1 and 7).
      for (std::size_t at = 0; at < coded.size(); at += width) text += coded.substr(at, width) + eol;
      EXPECT_EQ(UnB64(text).out, data) << width;
    }
  }
}

TEST(ByteCodecs, Base64DecoderEdgeCases) {
  struct Case {
    std::string in;
    std::string out;
    int32_t status;
  };
  const Case cases[] = {
      {"QQ==", "A", 0},
      {"Q Q==", "", -1},                          // blank: below "+"
      {"QQ==QUI=", "AAB", 0},                     // decoding goes on after padding
      {"-AAA", std::string("\xFC\0\0", 3), 0},             // "-" counts as 127
      {"=QQQ", "\xFD\x04\x10", 0},                // so does a leading "="
      {"QUI", "AB", 0},                           // incomplete final groups: as if padded
      {"QQ", "A", 0},
      {"QUJDR", "ABC", 0},                        // a single final character gives nothing
      {"QUJD{", "", -1},                          // but is still checked
      {std::string(88, 'A') + "QQ=~", std::string(66, '\0'), -1},  // earlier windows are kept
  };
  for (const Case& c : cases) {
    const Coded r = UnB64(c.in);
    EXPECT_EQ(r.out, c.out) << c.in;
    EXPECT_EQ(r.status, c.status) << c.in;
  }
  // An error stops reading after the offending window.
  const Coded r = UnB64(std::string(88, 'A') + "\r\n" + "A~" + std::string(86, 'A') + "\nBBBB");
  // The 88 "A" characters form one window, which is decoded. The "~" in the next 88 characters
  // stops decoding after that window, so the final "\nBBBB" is never read.
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.consumed, 88 + 2 + 88);  // the window's 88 characters and one CR LF
}

TEST(ByteCodecs, Ascii85Examples) {
  // The encoder appends "~>" but no opening "<~". A final group of n bytes writes n + 1
  // characters.
  const std::pair<std::string, std::string> cases[] = {
      {"", "~>"},
      {"A", "!b~>"},
      {std::string("\0\0\0\0abc", 7), "z+B>H~>"},       // final group: the 3 bytes' value alone
      {"Man is distinguished", "9jqo^BlbD-BleB1DJ+*+F(f,q~>"},  // full groups as everywhere
      {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(A85(plain), coded);
    const Coded back = UnA85(coded);
    EXPECT_EQ(back.out, plain) << coded;
    EXPECT_EQ(back.status, 0);
  }
}

TEST(ByteCodecs, Ascii85LineBreaksFollowEvery12thDigitGroup) {
  const std::string text = A85(std::string(48, 'x'), true);
  // 48 bytes make 12 groups of 5, so 60 characters, then CR LF, then "~>".
  EXPECT_EQ(text.size(), 64u);
  EXPECT_EQ(text.substr(60), "\r\n~>");
  // Zero groups ("z") do not count towards the line.
  const std::string mixed = A85(std::string(8, '\0') + std::string(48, 'x'), true);
  EXPECT_EQ(mixed.substr(0, 2), "zz");
  // After the two "z" characters the 60 digit characters end at offset 62, where the break comes.
  EXPECT_EQ(mixed.substr(62), "\r\n~>");
  // With 13 groups, the break still follows the 12th group, at offset 60.
  EXPECT_EQ(A85(std::string(52, 'x'), true).substr(60, 2), "\r\n");
}

TEST(ByteCodecs, Ascii85DecoderStatusAndTerminator) {
  struct Case {
    std::string in;
    std::string out;
    int32_t status;
  };
  const Case cases[] = {
      {"!!!!v!b~>", std::string("\0\0\0\x55", 4) + "A", -1},  // "v" above "u": used as 85
      {"!!!!z~>", std::string("\0\0\0\x59", 4), -2},          // "z" inside a group
      {"!!!!z!!!!v~>", std::string("\0\0\0\x59\0\0\0\x55", 8), -1},  // the last one decides
      {"!!!!v!!!!z~>", std::string("\0\0\0\x55\0\0\0\x59", 8), -2},
      {"9jqo^\r\nBlbD-~>", "Man is d", 0},                       // CR and LF skipped
      {"9j", "A", 0},  // no terminator; 24 * 85 + 73 = 0x841, of which 1 byte
      {"<~9jqo^~>", "", 0},                                      // "<" is a digit, "~" ends
      {"!", "", 0},
  };
  for (const Case& c : cases) {
    const Coded r = UnA85(c.in);
    EXPECT_EQ(r.out, c.out) << c.in;
    EXPECT_EQ(r.status, c.status) << c.in;
  }
  // Up to three characters after "~>" are consumed with the group that holds "~".
  EXPECT_EQ(UnA85("z~>abcdef").consumed, 6);
  EXPECT_EQ(UnA85("!b~>abcdef").consumed, 5);
  EXPECT_EQ(UnA85("9jqo^~>abc").consumed, 10);
}

TEST(ByteCodecs, Ascii85DecoderOverflowKeepsWhatWasWritten) {
  // Each of these groups makes the decoder throw EIntOverflow; the output keeps the four bytes
  // decoded from the group before it.
  for (const std::string bad : {"s8W-\"", "! !!!", "uuuuu"}) {
    TMemoryStream in, out;
    Fill(in, "9jqo^" + bad + "~>");
    EXPECT_THROW(DecodeASCII85(&in, &out), EIntOverflow) << bad;
    EXPECT_EQ(Contents(out), "Man ") << bad;
  }
  EXPECT_EQ(UnA85("s8W-!~>").out, "\xFF\xFF\xFF\xFF");  // 2^32 - 1 still fits
}

}  // namespace
}  // namespace quor
