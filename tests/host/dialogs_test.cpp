#include "quor/host/dialogs.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace quor {
namespace {

// Installs a scripted backend for one test and returns to the automatic choice afterwards.
class ScriptedDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFileDialogBackend(script_); }
  void TearDown() override { SetFileDialogBackend(nullptr); }
  std::shared_ptr<TScriptedDialogBackend> script_ = std::make_shared<TScriptedDialogBackend>();
};

TEST_F(ScriptedDialogTest, ShowsSettingsAndTypeChangeReachesTheNameField) {
  TFileSaveDialog d(nullptr);
  d.SetTitle(u"Save report");
  d.SetDefaultFolder(u"/data");
  d.AddFileType(u"Text", u"*.txt");
  d.AddFileType(u"CSV", u"*.csv");
  d.SetFileName(u"draft.txt");
  String seen;
  d.SetOnTypeChange([&](TObject* sender) {
    auto* dlg = static_cast<TFileSaveDialog*>(sender);
    seen = dlg->TypedFileName() + u"@" + String(1, Char(u'0' + dlg->FileTypeIndex()));
    dlg->SetTypedFileName(u"report.csv");
  });
  script_->Choices.push_back({.Accept = true, .TypedName = u"report.txt", .TypeIndex = 2});

  ASSERT_TRUE(d.Execute(42));
  EXPECT_EQ(d.FileName(), u"/data/report.csv");
  EXPECT_EQ(d.FileTypeIndex(), 2);
  EXPECT_EQ(seen, u"report.txt@2");
  EXPECT_EQ(d.ExtendedError(), 0u);
  ASSERT_EQ(script_->Shown.size(), 1u);
  const TScriptedShowing& s = script_->Shown[0];
  EXPECT_EQ(s.Title, u"Save report");
  EXPECT_EQ(s.DefaultFolder, u"/data");
  EXPECT_EQ(s.FileName, u"draft.txt");
  EXPECT_EQ(s.FileTypeIndex, 1);
  EXPECT_EQ(s.ParentWnd, HWND(42));
  EXPECT_EQ(s.FileTypes, (std::vector<TFileTypeItem>{{u"Text", u"*.txt"}, {u"CSV", u"*.csv"}}));
  EXPECT_EQ(s.NameAfterTypeChange, u"report.csv");
  // Closed, the dialog has no name field.
  EXPECT_EQ(d.TypedFileName(), u"");
  d.SetTypedFileName(u"ignored");
  EXPECT_EQ(d.FileName(), u"/data/report.csv");
}

// The folder of the proposed name wins over the default folder; a typed name with a folder of
// its own (Windows form included) replaces both.
TEST_F(ScriptedDialogTest, ChosenNameJoinsTheFolder) {
  struct Case {
    const char16_t* folder;
    const char16_t* proposed;
    std::optional<String> typed;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"/base", u"a.txt", std::nullopt, u"/base/a.txt"},
      {u"/base/", u"a.txt", u"b.txt", u"/base/b.txt"},
      {u"/base", u"/other/a.txt", std::nullopt, u"/other/a.txt"},
      {u"/base", u"a.txt", u"/abs/c.txt", u"/abs/c.txt"},
      {u"C:\\data", u"a.txt", std::nullopt, u"C:\\data\\a.txt"},
      {u"", u"a.txt", u"C:\\x\\report", u"C:\\x\\report"},
      {u"", u"a.txt", std::nullopt, u"a.txt"},
  };
  for (const Case& c : cases) {
    TFileSaveDialog d(nullptr);
    d.SetDefaultFolder(c.folder);
    d.SetFileName(c.proposed);
    script_->Choices.push_back({.Accept = true, .TypedName = c.typed});
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName(), c.want) << ToUtf8(c.folder) << " " << ToUtf8(c.proposed);
  }
}

// Cancel and failure leave name and type as they were, even after a type change meanwhile;
// only a failure sets the extended error.
TEST_F(ScriptedDialogTest, CancelAndFailureKeepTheSettings) {
  struct Case {
    std::optional<TScriptedChoice> choice;  // none: the script has run out
    uint32_t error;
  };
  const Case cases[] = {
      {TScriptedChoice{.Accept = false, .TypedName = u"x.csv", .TypeIndex = 2}, 0},
      {TScriptedChoice{.Accept = false, .TypedName = std::nullopt, .TypeIndex = 0, .Error = 0x3003}, 0x3003},
      {std::nullopt, cdeDialogFailure},
  };
  for (const Case& c : cases) {
    TFileSaveDialog d(nullptr);
    d.AddFileType(u"Text", u"*.txt");
    d.AddFileType(u"CSV", u"*.csv");
    d.SetFileName(u"/d/a.txt");
    if (c.choice) script_->Choices.push_back(*c.choice);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/d/a.txt");
    EXPECT_EQ(d.FileTypeIndex(), 1);
    EXPECT_EQ(d.ExtendedError(), c.error);
  }
}

TEST(DesktopDialogBackend, NeedsADisplay) {
  std::optional<std::string> x11, wayland;
  if (const char* v = getenv("DISPLAY")) x11 = v;
  if (const char* v = getenv("WAYLAND_DISPLAY")) wayland = v;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  String reason;
  EXPECT_EQ(CreateDesktopDialogBackend(reason), nullptr);
  EXPECT_EQ(reason, u"no display");
  if (x11) setenv("DISPLAY", x11->c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
}

// The terminal backend answered through pipes: the type question (with a retry for a bad
// answer), the name with its default, a relative name inside the folder, end of input.
TEST(TerminalDialogBackend, PromptsForTypeAndName) {
  struct Case {
    const char* input;
    bool accepted;
    const char16_t* name;
    int32_t type;
  };
  const Case cases[] = {
      {"\n\n", true, u"/d/report.txt", 1},
      {"2\n\n", true, u"/d/report.csv", 2},       // the type change renamed the proposal
      {"7\nx\n2\nout.dat\n", true, u"/d/out.dat", 2},
      {"1\n/abs/z.txt\n", true, u"/abs/z.txt", 1},
      {"  \n sub/n.txt \n", true, u"/d/sub/n.txt", 1},
      {"", false, u"/d/report.txt", 1},
      {"2\n", false, u"/d/report.txt", 1},
  };
  for (const Case& c : cases) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const std::string input = c.input;
    ASSERT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    close(in[1]);
    SetFileDialogBackend(std::make_shared<TTerminalDialogBackend>(in[0], out[1]));
    TFileSaveDialog d(nullptr);
    d.SetTitle(u"Save report");
    d.AddFileType(u"Text", u"*.txt");
    d.AddFileType(u"CSV", u"*.csv");
    d.SetFileName(u"/d/report.txt");
    d.SetOnTypeChange([](TObject* sender) {
      auto* dlg = static_cast<TFileSaveDialog*>(sender);
      if (dlg->FileTypeIndex() == 2) dlg->SetTypedFileName(u"report.csv");
    });
    EXPECT_EQ(d.Execute(), c.accepted) << c.input;
    SetFileDialogBackend(nullptr);
    close(out[1]);
    std::string shown(4096, '\0');
    shown.resize(size_t(std::max<ssize_t>(0, read(out[0], shown.data(), shown.size()))));
    close(in[0]);
    close(out[0]);
    EXPECT_EQ(d.FileName(), c.name) << c.input;
    EXPECT_EQ(d.FileTypeIndex(), c.type) << c.input;
    EXPECT_NE(shown.find("Save report\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  2  CSV (*.csv)\nFile type [1]: "), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace quor
