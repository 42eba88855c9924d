/*
 * Checks the library's exception classes and the helpers that build their messages. Each error
 * class must be catchable as EQUORError and as Exception, while sibling classes must not catch
 * each other. The helpers must quote a component name as it is, prefix a class name, and throw the
 * requested class.
 */
#include "quor/quorbase/errors.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quor {
namespace {

TEST(Errors, EveryLibraryErrorIsAnEQUORErrorAndAnException) {
  const std::function<void()> raisers[] = {
      [] { throw EQUORError(u"base"); },
      [] { throw EQUORColArrayError(u"colors"); },
      [] { throw EQUORStringlError(u"matcher"); },
      [] { throw EQUORDStructError(u"grid"); },
      [] { throw EQUORFileSysError(u"files"); },
      [] { throw EQUORCpuIdError(u"cpu"); },
  };
  for (const auto& raise : raisers) {
    EXPECT_THROW(raise(), EQUORError);
    EXPECT_THROW(raise(), Exception);
  }
  // Index 3 is the grid lambda.
  EXPECT_THROW(raisers[3](), EQUORDStructError);
  // Siblings are distinct classes.
  try {
    // The EQUORDStructError handler comes first, so it would take the color-array error if the two
    // classes were related.
    raisers[1]();
  } catch (const EQUORDStructError&) {
    FAIL() << "a color-array error is no data-structure error";
  } catch (const EQUORColArrayError& e) {
    EXPECT_EQ(e.Message(), u"colors");
  }
}

TEST(Errors, ComponentMessageQuotesTheNameAsItIs) {
  TComponent c(nullptr);
  struct Case { String name; String want; };
  const Case cases[] = {
      {u"ColArray1", u"Component \"ColArray1\": not enough memory on heap"},
      {u"", u"Component \"\": not enough memory on heap"},
      {u"a \"b\" \u00E9", u"Component \"a \"b\" \u00E9\": not enough memory on heap"},
  };
  for (const Case& k : cases) {
    c.SetName(k.name);
    EXPECT_EQ(ComponentMessage(&c, u"not enough memory on heap"), k.want);
  }
  // A null component is treated as one with an empty name.
  EXPECT_EQ(ComponentMessage(nullptr, u"x"), u"Component \"\": x");
}

TEST(Errors, RaiseHelpersComposeTheMessageAndKeepTheClass) {
  TComponent c(nullptr);
  c.SetName(u"ColArray1");
  try {
    RaiseComponentError<EQUORColArrayError>(&c, u"not enough memory on heap");
    FAIL();
  } catch (const EQUORColArrayError& e) {
    EXPECT_EQ(e.Message(), u"Component \"ColArray1\": not enough memory on heap");
    // With ASCII-only text, what() carries the same message as narrow characters.
    EXPECT_STREQ(e.what(), "Component \"ColArray1\": not enough memory on heap");
  }
  EXPECT_EQ(ClassMessage(u"TStringArray", u"invalid numeric string"),
            u"Class TStringArray: invalid numeric string");
  try {
    RaiseClassError<EQUORDStructError>(u"TStringArray", u"failed to initialize (out of memory)");
    FAIL();
  } catch (const EQUORDStructError& e) {
    EXPECT_EQ(e.Message(), u"Class TStringArray: failed to initialize (out of memory)");
  }
}

}  // namespace
}  // namespace quor
