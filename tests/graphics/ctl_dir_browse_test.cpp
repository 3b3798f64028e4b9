// The folder menu base on a real temporary folder tree: which names match,
// the sorted menu tree, labels without extensions, tags that index the file
// list, empty submenus pruned or kept, several folders, and a link back to an
// ancestor that is not followed.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "graphics/controls/DirScanner.h"
#include "graphics/controls/IDirBrowseControlBase.h"

using namespace plugkit::gui;
namespace fs = std::filesystem;

namespace {

struct Browser : IDirBrowseControlBase
{
  using IDirBrowseControlBase::IDirBrowseControlBase;
  void Draw(IGui&) override {}
};

std::vector<std::string> Texts(const plugkit::gui::IPopupMenu& m)
{
  std::vector<std::string> t;
  for (int i = 0; i < m.NItems(); ++i)
    t.emplace_back(m.GetItemText(i));
  return t;
}

struct DirBrowse : ::testing::Test
{
  DirBrowse()
  {
    root = fs::temp_directory_path() /
        ("plugkit_dir_browse_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* name :
         {"a.fxp", ".fxp", "b.fxp.bak", "c.fxpx", "B.fxp", "c.fxp", "fxp-notes.fxp", "c.FXP", "abfxp"})
      Touch(root / name);
    fs::create_directories(root / "sub" / "deeper");
    Touch(root / "sub" / "x.fxp");
    Touch(root / "sub" / "deeper" / "y.fxp");
    fs::create_directories(root / "hidden-only");
    Touch(root / "hidden-only" / ".h.fxp");
    fs::create_directories(root / "nested-empty" / "inner");
  }
  ~DirBrowse() override
  {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static void Touch(const fs::path& p) { std::ofstream(p.string()) << "x"; }

  fs::path root;
};

TEST_F(DirBrowse, MatchingNamesSortedWithoutRegardToCase)
{
  Browser b(IRECT(), "fxp");
  b.AddScanFolder(root.string().c_str(), "Root");
  b.BuildMenu();
  IPopupMenu& m = b.GetMainMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"a.fxp", "abfxp", "B.fxp", "c.fxp", "sub"}));
  IPopupMenu* sub = m.GetItem(4)->GetSubmenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Texts(*sub), (std::vector<std::string>{"deeper", "x.fxp"}));
  EXPECT_EQ(b.NFiles(), 6);
  EXPECT_EQ(b.NItems(), 6);
  // Every leaf's tag indexes the file list, whatever the menu order.
  for (int i = 0; i < b.NItems(); ++i)
  {
    const IPopupMenu::Item* item = b.GetItem(i);
    ASSERT_GE(item->GetTag(), 0);
    ASSERT_LT(item->GetTag(), b.NFiles());
    const std::string file = b.GetFile(item->GetTag());
    EXPECT_EQ(file.substr(file.size() - std::strlen(item->GetText())), item->GetText());
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  EXPECT_EQ(b.GetSelectedItemIndex(), -1);
}

TEST_F(DirBrowse, LabelsWithoutExtensionsAndEmptySubmenusKept)
{
  Browser b(IRECT(), "fxp", false, true);
  b.AddScanFolder((root.string() + "/").c_str(), "Root");
  b.BuildMenu();
  EXPECT_EQ(Texts(b.GetMainMenu()),
            (std::vector<std::string>{"a", "a", "B", "c", "hidden-only", "nested-empty", "sub"}));
}

TEST_F(DirBrowse, TwoFoldersGiveTwoLabelledSubmenusInOrder)
{
  Browser b(IRECT(), ".fxp");
  b.AddScanFolder((root / "sub").string().c_str(), "Zeta");
  b.AddScanFolder(root.string().c_str(), "Alpha");
  b.BuildMenu();
  IPopupMenu& m = b.GetMainMenu();
  ASSERT_EQ(Texts(m), (std::vector<std::string>{"Zeta", "Alpha"}));
  EXPECT_EQ(Texts(*m.GetItem(0)->GetSubmenu()), (std::vector<std::string>{"deeper", "x.fxp"}));
  // Rebuilding starts again from nothing.
  b.BuildMenu();
  EXPECT_EQ(m.NItems(), 2);
  EXPECT_EQ(b.NFiles(), 2 + 6); // with ".fxp", fxp-notes.fxp matches and abfxp does not
}

TEST_F(DirBrowse, MissingOrEmptyFolderAddsNothing)
{
  Browser b(IRECT(), "fxp");
  b.AddScanFolder((root / "nested-empty").string().c_str(), "");
  b.BuildMenu();
  EXPECT_EQ(b.GetMainMenu().NItems(), 0);
  Browser missing(IRECT(), "fxp");
  missing.AddScanFolder((root / "none").string().c_str(), "");
  missing.BuildMenu();
  EXPECT_EQ(missing.GetMainMenu().NItems(), 0);
  DirScanner scanner;
  EXPECT_EQ(scanner.First(""), -1);
  EXPECT_EQ(scanner.First(nullptr), -1);
  EXPECT_EQ(scanner.First((root / "none").string().c_str()), 1);
}

TEST_F(DirBrowse, LinkBackToAnAncestorIsNotFollowed)
{
  std::error_code ec;
  fs::create_directory_symlink(root, root / "sub" / "up", ec);
  if (ec)
    GTEST_SKIP() << "no folder links here: " << ec.message();
  fs::create_directory_symlink(root / "sub" / "deeper", root / "side", ec);
  Browser b(IRECT(), "fxp");
  b.AddScanFolder(root.string().c_str(), "");
  b.BuildMenu();
  const std::vector<std::string> top = Texts(b.GetMainMenu());
  EXPECT_EQ(Texts(*b.GetMainMenu().GetItem(static_cast<int>(top.size()) - 2)->GetSubmenu()),
            (std::vector<std::string>{"y.fxp"})); // "side": a link elsewhere is entered
  IPopupMenu* sub = b.GetMainMenu().GetItem(static_cast<int>(top.size()) - 1)->GetSubmenu();
  EXPECT_EQ(Texts(*sub), (std::vector<std::string>{"deeper", "x.fxp"}));
  EXPECT_EQ(b.NFiles(), 7);

#if !defined(_WIN32)
  DirScanner scanner;
  ASSERT_EQ(scanner.First((root / "sub").string().c_str()), 0);
  int kindOfUp = -1;
  do
  {
    if (std::string(scanner.GetCurrentName()) == "up")
      kindOfUp = scanner.IsDirectory();
  } while (scanner.Next());
  EXPECT_EQ(kindOfUp, DirScanner::kLinkToScannedOrAncestor);
#endif
}

#if !defined(_WIN32)
// The scan's rules as a table, each on a fresh folder: the extension match, the case-blind
// sort, labels, dot entries and pruning. Links are made natively only.
TEST(DirScanTable, Cases)
{
  struct Case
  {
    const char* what;
    std::vector<const char*> files; // "dir/" makes a folder
    bool showExtensions;
    bool showEmptySubmenus;
    std::vector<std::string> menu;
  };
  const Case cases[] = {
      {"sorted without regard to case", {"B.fxp", "a.fxp"}, false, false, {"a", "B"}},
      {"extension first at the start, or in another case", {"fxp-notes.fxp", "c.FXP", "d.fxp"}, true, false, {"d.fxp"}},
      {"extension without a dot: the character before it is dropped", {"abfxp"}, false, false, {"a"}},
      {"too short a name keeps its whole name", {"xfxp"}, false, false, {"xfxp"}},
      {"dot files and dot folders are skipped", {".a.fxp", ".hidden/", ".hidden/x.fxp", "b.fxp"}, false, false, {"b"}},
      {"a folder of dot files only is pruned", {"dots/", "dots/.x.fxp", "b.fxp"}, false, false, {"b"}},
      {"... and kept when empty submenus are shown", {"dots/", "dots/.x.fxp", "b.fxp"}, false, true, {"b", "dots"}},
      {"nested empty folders are pruned from the inside out", {"outer/", "outer/inner/"}, false, false, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const fs::path root = fs::temp_directory_path() / ("plugkit_dir_table_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* f : c.files)
    {
      const std::string name = f;
      if (name.back() == '/')
        fs::create_directories(root / name);
      else
        DirBrowse::Touch(root / name);
    }
    Browser b(IRECT(), "fxp", c.showExtensions, c.showEmptySubmenus);
    b.AddScanFolder(root.string().c_str(), "");
    b.BuildMenu();
    EXPECT_EQ(Texts(b.GetMainMenu()), c.menu);
    fs::remove_all(root);
  }
}

// The root keeps an empty stored path, so full names start with one "/".
TEST(DirScanTable, RootFolderGivesFullNamesWithOneSlash)
{
  DirScanner scanner;
  ASSERT_EQ(scanner.First("/"), 0);
  EXPECT_EQ(scanner.GetFolder(), "");
  EXPECT_EQ(scanner.GetCurrentFullName(), std::string("/") + scanner.GetCurrentName());
}

// Two links back to the scanned folder (one absolute, one relative) and one to its parent: each
// is told apart as a link to the scanned folder or an ancestor and never entered. Entered, each
// level would double the work until paths grew too long to open.
TEST(DirScanTable, LinksBackToTheFolderOrItsAncestorsAreNeverEntered)
{
  const fs::path root = fs::temp_directory_path() / ("plugkit_dir_selflinks_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Sub");
  DirBrowse::Touch(root / "a.fxp");
  DirBrowse::Touch(root / "Sub" / "b.fxp");
  std::error_code ec;
  fs::create_directory_symlink(root, root / "self", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::create_directory_symlink(".", root / "again", ec);
  fs::create_directory_symlink("..", root / "Sub" / "parent", ec);
  fs::create_directory_symlink(root.parent_path(), root / "above", ec);
  ASSERT_FALSE(ec) << ec.message();

  DirScanner scanner;
  ASSERT_EQ(scanner.First(root.string().c_str()), 0);
  int links = 0;
  do
  {
    const std::string name = scanner.GetCurrentName();
    if (name == "self" || name == "again" || name == "above")
    {
      EXPECT_EQ(scanner.IsDirectory(), DirScanner::kLinkToScannedOrAncestor) << name;
      ++links;
    }
  } while (scanner.Next());
  EXPECT_EQ(links, 3);

  Browser b(IRECT(), "fxp");
  b.AddScanFolder((root.string() + "/").c_str(), "");
  b.BuildMenu();
  ASSERT_EQ(Texts(b.GetMainMenu()), (std::vector<std::string>{"a.fxp", "Sub"}));
  EXPECT_EQ(Texts(*b.GetMainMenu().GetItem(1)->GetSubmenu()), (std::vector<std::string>{"b.fxp"}));
  EXPECT_EQ(b.NFiles(), 2);
  fs::remove_all(root);
}
#endif

// A tree with a link back to its root made on the host before the test runs
// (the Windows build cannot make one under Wine): see tests/CMakeLists.txt.
TEST(DirBrowseHostTree, LinkBackToTheRootIsNotFollowed)
{
  const fs::path tree = fs::path(PLUGKIT_BINARY_DIR) / "dir_browse_links";
  if (!fs::exists(tree / "sub" / "x.fxp"))
    GTEST_SKIP() << "no host-made tree at " << tree.string();
  Browser b(IRECT(), "fxp");
  b.AddScanFolder(tree.string().c_str(), "");
  b.BuildMenu();
  ASSERT_EQ(Texts(b.GetMainMenu()), (std::vector<std::string>{"a.fxp", "sub"}));
  EXPECT_EQ(Texts(*b.GetMainMenu().GetItem(1)->GetSubmenu()), (std::vector<std::string>{"x.fxp"}));
  EXPECT_EQ(b.NFiles(), 2);
}

TEST(DirScannerPaths, AncestorsComparedWithoutCaseAtSeparators)
{
  EXPECT_TRUE(DirScanner::IsSameOrAncestor("/a/b", "/a/b"));
  EXPECT_TRUE(DirScanner::IsSameOrAncestor("/A/b", "/a/B/c"));
  EXPECT_TRUE(DirScanner::IsSameOrAncestor("/", "/a"));
  EXPECT_FALSE(DirScanner::IsSameOrAncestor("/a/b", "/a/bc"));
  EXPECT_FALSE(DirScanner::IsSameOrAncestor("/a/b/c", "/a/b"));
  EXPECT_TRUE(DirScanner::IsSameOrAncestor("C:\\x", "c:\\X\\y"));
}

} // namespace
