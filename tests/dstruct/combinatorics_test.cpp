/*
 * Tests stepping through combinations and permutations held in a TCombination. Element 0 holds the
 * count and elements 1..count hold the members. Every test fills the unused tail with 0xEE and
 * checks afterwards that the stepping functions write nothing past the count. NextCombination
 * walks the k-subsets of 1..n in lexicographic order and returns false after the last one.
 * NextPermutation returns false once the members are fully reversed and leaves that order in
 * place.
 */
#include "quor/dstruct/combinatorics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quor {
namespace {

// Members are stored as bytes, and the size of the list becomes the count in element 0.
TCombination Make(std::initializer_list<int> members, uint8_t fill = 0xEE) {
  TCombination c;
  c.fill(fill);  // elements above the count must stay as they are
  c[0] = uint8_t(members.size());
  int i = 1;
  for (int m : members) c[i++] = uint8_t(m);
  return c;
}

std::string Members(const TCombination& c) {
  std::string s;
  // Joins the members without separators, which stays unambiguous only while every member is a
  // single digit.
  for (int i = 1; i <= c[0]; ++i) s += std::to_string(c[i]);
  return s;
}

TEST(Combinatorics, CombinationsOf2OutOf4) {
  TCombination c = Make({1, 2});
  std::vector<std::string> seen = {Members(c)};
  while (NextCombination(c, 4)) seen.push_back(Members(c));
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "13", "14", "23", "24", "34"}));
  // Past the last combination, a further call also returns false and leaves "34" as it is.
  EXPECT_FALSE(NextCombination(c, 4));
  EXPECT_EQ(Members(c), "34");
  EXPECT_EQ(c[3], 0xEE);
}

TEST(Combinatorics, CombinationsAreCompleteAndOrdered) {
  struct Case {
    int n, k;
    int count;
  };
  // The counts are binomial coefficients: C(7,3)=35, C(10,1)=10, C(6,6)=1 and C(12,5)=792.
  for (const Case& t : {Case{7, 3, 35}, Case{10, 1, 10}, Case{6, 6, 1}, Case{12, 5, 792}}) {
    // Make({}) sets only the fill and a zero count; the count and the first k members are then
    // written by hand.
    TCombination c = Make({});
    c[0] = uint8_t(t.k);
    for (int i = 1; i <= t.k; ++i) c[i] = uint8_t(i);
    std::vector<std::vector<uint8_t>> all;
    do {
      all.emplace_back(c.begin() + 1, c.begin() + 1 + t.k);
    } while (NextCombination(c, t.n));
    EXPECT_EQ(int(all.size()), t.count) << t.n << " " << t.k;
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));  // lexicographic, hence distinct
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(c[t.k + 1], 0xEE);
  }
  // n beyond the byte range counts as 255: the full set of 255 is the only combination.
  TCombination full = Make({});
  full[0] = 255;
  for (int i = 1; i <= 255; ++i) full[i] = uint8_t(i);
  EXPECT_FALSE(NextCombination(full, 1000));
}

TEST(Combinatorics, PermutationsOf3InTheirOrder) {
  TCombination p = Make({1, 2, 3});
  std::vector<std::string> seen = {Members(p)};
  while (NextPermutation(p)) seen.push_back(Members(p));
  // This is the function's own order, not lexicographic order: "213" follows "123".
  EXPECT_EQ(seen, (std::vector<std::string>{"123", "213", "231", "132", "312", "321"}));
  EXPECT_FALSE(NextPermutation(p));
  EXPECT_EQ(Members(p), "321");
  EXPECT_EQ(p[4], 0xEE);
}

TEST(Combinatorics, PermutationsAreCompleteAndEndReversed) {
  for (int n = 1; n <= 6; ++n) {
    TCombination p = Make({});
    p[0] = uint8_t(n);
    for (int i = 1; i <= n; ++i) p[i] = uint8_t(i);
    std::set<std::string> seen = {Members(p)};
    int count = 1;
    while (NextPermutation(p)) {
      seen.insert(Members(p));
      ++count;
    }
    int factorial = 1;
    // n! in int, at most 720 for n=6.
    for (int i = 2; i <= n; ++i) factorial *= i;
    EXPECT_EQ(count, factorial) << n;
    EXPECT_EQ(int(seen.size()), factorial) << n;
    std::string reversed;
    for (int i = n; i >= 1; --i) reversed += std::to_string(i);
    EXPECT_EQ(Members(p), reversed);
    EXPECT_EQ(p[n + 1], 0xEE);
  }
  // An array that is no permutation ends the stepping without harm.
  TCombination bad = Make({7, 7, 7});
  // Repeated members admit no next arrangement, and the array comes back unchanged.
  EXPECT_FALSE(NextPermutation(bad));
  EXPECT_EQ(Members(bad), "777");
}

}  // namespace
}  // namespace quor
