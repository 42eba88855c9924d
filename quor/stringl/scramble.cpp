#include "quor/stringl/scramble.hpp"

#include <array>

#include "quor/host/random.hpp"

namespace quor {
namespace {

using Table = std::array<uint8_t, 256>;

struct Tables {
  Table encode{};
  Table decode{};
};

// Draws the permutation from the host generator as it stands.
Tables Build() {
  Tables t;
  for (int i = 1; i <= 255; ++i) {
    int a;
    do {
      a = Random(255) + 1;
    } while (t.decode[size_t(a)] != 0);
    t.encode[size_t(i)] = uint8_t(a);
    t.decode[size_t(a)] = uint8_t(i);
  }
  return t;
}

// The start-up tables leave the generator's state as the program found it, so a program
// draws the same numbers whether or not it links the scrambler.
Tables StartupTables() {
  const int32_t saved = RandSeed;
  RandSeed = kScrambleSeed;
  Tables t = Build();
  RandSeed = saved;
  return t;
}

Tables g_tables = StartupTables();

String Map(const String& s, const Table& table) {
  String out(s);
  for (Char& c : out) {
    if (c < 256) c = table[c];
  }
  return out;
}

}  // namespace

void InitScramble(int32_t Seed) {
  RandSeed = Seed;
  g_tables = Build();
}

String Scramble(const String& s) { return Map(s, g_tables.encode); }

String DeScramble(const String& s) { return Map(s, g_tables.decode); }

}  // namespace quor
