/*
 * Drives the save dialog through a scripted standard-dialog backend installed for each test. Each
 * Choose or Cancel queues one answer, Execute takes one answer per showing, and the backend
 * records what each showing was given in Shown. Handlers set on the dialog answer the overwrite,
 * forbidden-directory, custom-select and existence questions. Errors are compared by their full
 * text, which starts with the component name set in SetUp.
 */
#include "quor/filesys/univ_save_dialog.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "../host/scratch_dir.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Each test drives the dialog through a scripted standard dialog in a scratch directory
// holding one existing file, "old.txt".
class UnivSaveDialogTest : public ::testing::Test {
 protected:
  // The backend is installed before anything else so every Execute in the test uses script_.
  // TearDown resets it to null so that no later test runs against this fixture's script.
  void SetUp() override {
    SetFileDialogBackend(script_);
    dir_.Put("old.txt", "x");
    dlg_.SetName(u"Dlg");
  }
  void TearDown() override { SetFileDialogBackend(nullptr); }

  // Queues a pass that accepts with this typed name and type index.
  void Choose(const String& name, int32_t type = 0) { script_->Choices.push_back({.TypedName = name, .TypeIndex = type}); }
  // Queues a pass where the user cancels with nothing typed and no error code.
  void Cancel() { script_->Choices.push_back({.Accept = false, .TypedName = std::nullopt, .TypeIndex = 0, .Error = 0}); }
  // Overwrite replies given in turn.
  void Replies(std::vector<TModalResult> replies) {
    // The queue is shared with the handler so the replies outlive this call and each overwrite
    // question takes the next one in order.
    auto queue = std::make_shared<std::deque<TModalResult>>(replies.begin(), replies.end());
    dlg_.SetOnOverwrite([queue](TObject*, const String&, TModalResult& r) {
      r = queue->front();
      queue->pop_front();
    });
  }
  // SetUp names the dialog Dlg, so every error message carries this prefix.
  String Msg(const String& text) { return u"Component \"Dlg\": " + text; }

  ScratchDir dir_;
  std::shared_ptr<TScriptedDialogBackend> script_ = std::make_shared<TScriptedDialogBackend>();
  TUnivSaveDialog dlg_{nullptr};
};

// Raises with the message expected, else fails the test.
template <typename F>
void ExpectError(F&& f, const String& message) {
  // Only EQUORFileSysError is caught; any other exception escapes and fails the test on its own.
  try {
    f();
    ADD_FAILURE() << "no error, expected " << ToUtf8(message);
  } catch (const EQUORFileSysError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST_F(UnivSaveDialogTest, ParametersSetUpTheStandardDialog) {
  struct Case {
    const char16_t* params;
    std::vector<TFileTypeItem> types;
  };
  const Case cases[] = {
      {u"filter=\"Text files|*.txt|CSV|*.csv;*.tsv\" caption=\"Save report\" initialdir=\"/data\" ext=\"csv\"",
       {{u"Text files", u"*.txt"}, {u"CSV", u"*.csv;*.tsv"}}},
      {u"FILTER=\"Text files|*.txt|CSV\"", {{u"Text files", u"*.txt"}}},  // a trailing odd token is ignored
      {u"filter=\"Text files\"", {}},
      {u"caption=x", {}},
  };
  // The filter is split on '|' into description and mask pairs, so "Text files|*.txt|CSV" gives
  // one pair and a lone token gives none. FILTER shows that names match regardless of case.
  // Caption, folder and extension are compared with ExtractParamAsString, which returns empty for
  // a missing name.
  for (const Case& c : cases) {
    script_->Shown.clear();
    dlg_.SetParameters(c.params);
    dlg_.SetFilterIndex(2);
    dlg_.SetFileName(u"draft");
    dlg_.SetParentWnd(7);
    Cancel();
    // Cancel makes Execute return false, but the showing is still recorded.
    EXPECT_FALSE(dlg_.Execute());
    ASSERT_EQ(script_->Shown.size(), 1u);
    const TScriptedShowing& s = script_->Shown[0];
    EXPECT_EQ(s.FileTypes, c.types) << ToUtf8(c.params);
    EXPECT_EQ(s.Title, dlg_.ExtractParamAsString(u"caption"));
    EXPECT_EQ(s.DefaultFolder, dlg_.ExtractParamAsString(u"initialdir"));
    EXPECT_EQ(s.DefaultExtension, dlg_.ExtractParamAsString(u"ext"));
    EXPECT_EQ(s.FileTypeIndex, 2);
    EXPECT_EQ(s.FileName, u"draft");
    EXPECT_EQ(s.ParentWnd, HWND(7));
  }
}

TEST_F(UnivSaveDialogTest, NewFileIsAcceptedAndExistingOneNeedsAnOverwriteHandler) {
  // new.txt does not exist on disk, so it is accepted at once, and the parent window passed to
  // Execute reaches the showing.
  Choose(dir_.U("new.txt"));
  EXPECT_TRUE(dlg_.Execute(9));
  EXPECT_EQ(dlg_.FileName(), dir_.U("new.txt"));
  EXPECT_EQ(script_->Shown.at(0).ParentWnd, HWND(9));

  // old.txt exists, so the dialog must ask, and with no overwrite handler it raises.
  Choose(dir_.U("old.txt"));
  ExpectError([&] { dlg_.Execute(); }, Msg(u"Overwrite dialog is not assigned"));
}

// No shows the dialog again with the name and type of the pass before; Yes accepts and
// Cancel gives up; any other reply raises.
TEST_F(UnivSaveDialogTest, OverwriteReplies) {
  dlg_.SetParameters(u"filter=\"Text|*.txt|All|*.*\"");
  // No on the first pass shows the dialog again and Yes on the second accepts. The second showing
  // must carry the first pass's name and type index 2.
  Replies({mrNo, mrYes});
  Choose(dir_.U("old.txt"), 2);
  Choose(dir_.U("old.txt"));
  EXPECT_TRUE(dlg_.Execute());
  ASSERT_EQ(script_->Shown.size(), 2u);
  EXPECT_EQ(script_->Shown[1].FileName, dir_.U("old.txt"));
  EXPECT_EQ(script_->Shown[1].FileTypeIndex, 2);

  // No, then Cancel: Execute returns false after using both queued passes.
  Replies({mrNo, mrCancel});
  Choose(dir_.U("old.txt"));
  Choose(dir_.U("old.txt"));
  EXPECT_FALSE(dlg_.Execute());
  EXPECT_TRUE(script_->Choices.empty());

  // Anything other than Yes, No or Cancel, even mrOk or a raw 3, raises.
  for (TModalResult bad : {mrOk, mrNone, TModalResult(3)}) {
    Replies({bad});
    Choose(dir_.U("old.txt"));
    ExpectError([&] { dlg_.Execute(); }, Msg(u"Invalid reply argument from overwrite dialog"));
  }
}

// The forced extension replaces the chosen one, after OK and after Cancel alike; an empty name
// stays empty.
TEST_F(UnivSaveDialogTest, ForcedExtension) {
  struct Case {
    const char16_t* name;
    bool accept;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"C:\\data\\report.txt", true, u"C:\\data\\report.csv"},
      {u"C:\\data\\report", true, u"C:\\data\\report.csv"},
      {u"/d.v/report.tar.gz", true, u"/d.v/report.tar.csv"},
      {u"/d/report.txt", false, u"/d/report.csv"},
      {u"", false, u""},
  };
  // The forced extension replaces only the part after the last dot of the file part. A dot in a
  // directory such as d.v is left alone, and report.tar.gz keeps .tar.
  dlg_.SetParameters(u"ext=\"csv\"");
  for (const Case& c : cases) {
    // Accepted cases type the name over an empty proposal. Cancelled ones propose it, to show that
    // the extension is forced on FileName even after Cancel.
    if (c.accept) {
      dlg_.SetFileName(u"");
      Choose(c.name);
    } else {
      dlg_.SetFileName(c.name);
      Cancel();
    }
    EXPECT_EQ(dlg_.Execute(), c.accept) << ToUtf8(c.name);
    EXPECT_EQ(dlg_.FileName(), c.want);
  }
}

TEST_F(UnivSaveDialogTest, ForbiddenDirectory) {
  // The forbidden prefix matches regardless of case. With no OnForbiddenDir handler, the name is
  // still accepted.
  dlg_.SetForbiddenDir(u"C:\\Windows");
  Choose(u"c:\\windows\\system32\\x.txt");
  EXPECT_TRUE(dlg_.Execute());  // no handler: accepted

  struct Case {
    std::vector<TModalResult> replies;  // per pass, the dialog choosing the forbidden name
    bool result;
  };
  // One reply per pass: Yes accepts, Cancel gives up, and No or any other reply such as mrOk shows
  // the dialog again.
  const Case cases[] = {{{mrYes}, true}, {{mrCancel}, false}, {{mrNo, mrYes}, true}, {{mrOk, mrCancel}, false}};
  for (const Case& c : cases) {
    script_->Shown.clear();
    std::vector<String> paths;
    size_t pass = 0;
    // The handler is entered with r preset to mrYes. It is given the directory part of the chosen
    // name as typed, including its final backslash.
    dlg_.SetOnForbiddenDir([&](TObject*, const String& path, TModalResult& r) {
      paths.push_back(path);
      EXPECT_EQ(r, mrYes);
      r = c.replies[pass++];
    });
    for (size_t i = 0; i < c.replies.size(); ++i) Choose(u"c:\\WINDOWS\\system32\\x.txt");
    EXPECT_EQ(dlg_.Execute(), c.result);
    EXPECT_EQ(script_->Shown.size(), c.replies.size());
    EXPECT_EQ(paths, std::vector<String>(c.replies.size(), u"c:\\WINDOWS\\system32\\"));
  }
  // Outside the directory the handler is not asked.
  dlg_.SetOnForbiddenDir([](TObject*, const String&, TModalResult&) { ADD_FAILURE(); });
  Choose(dir_.U("new.txt"));
  EXPECT_TRUE(dlg_.Execute());
  // Yes on a forbidden name still checks for overwriting.
  dlg_.SetForbiddenDir(dir_.U());
  dlg_.SetOnForbiddenDir(nullptr);
  Choose(dir_.U("old.txt"));
  ExpectError([&] { dlg_.Execute(); }, Msg(u"Overwrite dialog is not assigned"));
}

// A type change puts the typed name (or the proposed one) with the new type's extension into
// the name field; "*.*" and masks that name no extension change nothing.
TEST_F(UnivSaveDialogTest, TypeChangeRenamesTheTypedName) {
  struct Case {
    std::optional<String> typed;
    int32_t type;
    const char16_t* after;  // the name field after the change
    const char16_t* chosen;
  };
  const Case cases[] = {
      {u"/d/report.txt", 2, u"report.csv", u"/d/report.csv"},
      {u"/d/report", 2, u"report.csv", u"/d/report.csv"},
      {u"/d/report.txt", 3, u"report.txt", u"/d/report.txt"},  // *.*
      {u"/d/report.txt", 4, u"report.txt", u"/d/report.txt"},  // data*
      {u"/d/report.txt", 5, u"report.dat", u"/d/report.dat"},  // *.dat;*.bin
      {std::nullopt, 2, u"proposal.csv", u"/p/proposal.csv"},  // nothing typed: the proposal
  };
  // Filter indices are 1-based: 1 Text, 2 CSV, 3 All, 4 Data, 5 Binary. The new name takes its
  // extension from the type's first mask, so *.dat;*.bin gives .dat, while *.* and data* keep
  // .txt.
  dlg_.SetParameters(u"filter=\"Text|*.txt|CSV|*.csv|All|*.*|Data|data*|Binary|*.dat;*.bin\"");
  for (const Case& c : cases) {
    script_->Shown.clear();
    dlg_.SetFilterIndex(1);
    dlg_.SetFileName(u"/p/proposal.txt");
    // A null TypedName means nothing was typed, so the proposal /p/proposal.txt is the name
    // renamed.
    script_->Choices.push_back({.TypedName = c.typed, .TypeIndex = c.type});
    EXPECT_TRUE(dlg_.Execute());
    EXPECT_EQ(script_->Shown.at(0).NameAfterTypeChange, c.after);
    EXPECT_EQ(dlg_.FileName(), c.chosen);
    EXPECT_EQ(dlg_.FilterIndex(), c.type);
  }
}

TEST_F(UnivSaveDialogTest, StandardDialogFailureRaisesItsCode) {
  script_->Choices.push_back({.Accept = false, .TypedName = std::nullopt, .TypeIndex = 0, .Error = 0x3003});
  ExpectError([&] { dlg_.Execute(); }, Msg(u"Error in standard dialog (errnum = $3003)."));
  // The first Execute used the only queued answer. The next one finds none, and the backend
  // reports $FFFF.
  ExpectError([&] { dlg_.Execute(); }, Msg(u"Error in standard dialog (errnum = $FFFF)."));  // nothing left
}

TEST_F(UnivSaveDialogTest, CustomDialog) {
  // With the standard dialog off, a missing OnFileSelect raises before anything is shown.
  dlg_.SetUseStandardDialog(false);
  dlg_.SetParameters(u"ext=\"csv\"");
  ExpectError([&] { dlg_.Execute(); }, Msg(u"File select dialog is not assigned"));

  // The custom dialog gets Parameters and the name, and no extension is forced; existence is
  // what OnFileCheck says, never the disk.
  std::vector<String> shown;
  // Each pass starts with action mrCancel and the current name. OnFileCheck reports taken.txt as
  // existing, so the No reply leads to a second pass that starts from taken.txt and returns
  // old.txt.
  dlg_.SetOnFileSelect([&](TObject*, const String& params, TModalResult& action, String& name) {
    EXPECT_EQ(params, u"ext=\"csv\"");
    EXPECT_EQ(action, mrCancel);
    shown.push_back(name);
    name = dir_.U(shown.size() == 1 ? "taken.txt" : "old.txt");
    action = mrOk;
  });
  // exists starts false. old.txt is on disk, but it is reported as absent, so no overwrite
  // question follows.
  dlg_.SetOnFileCheck([&](TObject*, const String& name, bool& exists) {
    EXPECT_FALSE(exists);
    exists = name == dir_.U("taken.txt");
  });
  Replies({mrNo});
  dlg_.SetFileName(u"start");
  EXPECT_TRUE(dlg_.Execute());
  EXPECT_EQ(shown, (std::vector<String>{u"start", dir_.U("taken.txt")}));
  EXPECT_EQ(dlg_.FileName(), dir_.U("old.txt"));
  EXPECT_TRUE(script_->Shown.empty());

  // A handler that leaves action at mrCancel makes Execute return false.
  dlg_.SetOnFileSelect([](TObject*, const String&, TModalResult&, String&) {});
  EXPECT_FALSE(dlg_.Execute());
}

TEST_F(UnivSaveDialogTest, ExtractParam) {
  // Values may be quoted or bare, and ratio uses a comma separator. n goes through the integer
  // scanner, which skips the spaces and stops at 'a', giving -17.
  dlg_.SetParameters(u"ratio=\"0,5\" big=1.5E3 n=\"  -17abc\" Name=\"a b\" empty=\"\"");
  EXPECT_EQ(dlg_.ExtractParamAsString(u"NAME"), u"a b");
  EXPECT_EQ(dlg_.ExtractParamAsString(u"missing"), u"");
  EXPECT_DOUBLE_EQ(dlg_.ExtractParamAsDouble(u"Ratio"), 0.5);
  EXPECT_DOUBLE_EQ(dlg_.ExtractParamAsDouble(u"big"), 1500.0);
  EXPECT_EQ(dlg_.ExtractParamAsInt(u"n"), -17);
  // For the numeric getters, a missing key and an empty value both raise, while the string getter
  // returns empty.
  for (const char16_t* name : {u"missing", u"empty"}) {
    ExpectError([&] { dlg_.ExtractParamAsInt(name); }, Msg(String(name) + u" is not specified in property Parameters"));
    ExpectError([&] { dlg_.ExtractParamAsDouble(name); }, Msg(String(name) + u" is not specified in property Parameters"));
  }
}

}  // namespace
}  // namespace quor
