#include "quor/host/classes.hpp"

#include <gtest/gtest.h>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

// Counts live instances so the test can see who deleted whom.
struct Probe : TComponent {
  explicit Probe(TComponent* owner, int* live) : TComponent(owner), live_(live) { ++*live_; }
  ~Probe() override { --*live_; }
  String ClassName() const override { return u"TProbe"; }
  int* live_;
};

TEST(Component, OwnerDeletesItsComponentsAndEarlyDeleteLeavesTheList) {
  int live = 0;
  auto* owner = new TComponent(nullptr);
  auto* a = new Probe(owner, &live);
  auto* b = new Probe(owner, &live);
  new Probe(a, &live);  // grandchild, owned by a
  ASSERT_EQ(owner->ComponentCount(), 2);
  delete a;  // early: takes its own child along and leaves owner's list
  EXPECT_EQ(live, 1);
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  delete owner;  // no double delete of a (ASan would report it)
  EXPECT_EQ(live, 0);
}

TEST(Component, NameTagAndDefaultAssignError) {
  int live = 0;
  Probe p(nullptr, &live);
  p.SetName(u"probe1");
  p.SetTag(42);
  EXPECT_EQ(p.Name(), u"probe1");
  EXPECT_EQ(p.Tag(), 42);
  TComponent other(nullptr);
  try {
    other.Assign(&p);
    FAIL() << "Assign between unrelated classes must raise";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TProbe to a TComponent");
  }
  EXPECT_THROW(other.Assign(nullptr), EConvertError);
}

}  // namespace
}  // namespace quor
