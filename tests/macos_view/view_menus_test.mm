// Native menus built from IPopupMenu, the deferred menu after its editor closed, and the text
// field's formatter.

#import "tests/macos_view/support_view.h"

#include <StandinMenus.h>

#include "graphics/platforms/macos/CoreTextFonts.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

TEST_F(ViewTest, MenuPrefixesAndASubmenuChoice)
{
  OpenEditor();
  IPopupMenu menu;
  menu.SetPrefix(IPopupMenu::kPrefixTwoDigits);
  menu.AddItem("First");
  menu.AddSeparator();
  menu.AddItem("Third", IPopupMenu::Item::kDisabled);
  auto* sub = new IPopupMenu();
  sub->AddItem("Inner A");
  sub->AddItem("Inner B", IPopupMenu::Item::kChecked);
  menu.AddItem("More", sub);

  IGuiMenuRcvr_vKorvelGravelstomp_aax* receiver = [[IGuiMenuRcvr_vKorvelGravelstomp_aax alloc] init];
  IGuiMenu_vKorvelGravelstomp_aax* nsMenu =
      [[IGuiMenu_vKorvelGravelstomp_aax alloc] initWithIPopupMenuAndReceiver:(&menu):(receiver)];
  ASSERT_EQ([nsMenu numberOfItems], 4);
  EXPECT_STREQ([[[nsMenu itemAtIndex:0] title] UTF8String], "01: First");
  EXPECT_TRUE([[nsMenu itemAtIndex:1] isSeparatorItem]);
  EXPECT_STREQ([[[nsMenu itemAtIndex:2] title] UTF8String], "03: Third");
  EXPECT_FALSE([[nsMenu itemAtIndex:2] isEnabled]);
  NSMenu* nsSub = [[nsMenu itemAtIndex:3] submenu];
  ASSERT_NE(nsSub, nil);
  EXPECT_EQ([[nsSub itemAtIndex:1] state], NSOnState);

  // Choosing inside the submenu gives the submenu with the index inside it.
  [nsSub performActionForItemAtIndex:1];
  IPopupMenu* chosen = ChosenPopupMenu([receiver menuItem]);
  EXPECT_EQ(chosen, sub);
  EXPECT_EQ(sub->GetChosenItemIdx(), 1);
  EXPECT_EQ(ChosenPopupMenu(nil), nullptr);
  [nsMenu release];
  [receiver release];
}

// The menu is shown from the main queue after the call returns; the editor (graphics object,
// control and menu) is deleted before that.
TEST_F(ViewTest, DeferredMenuTouchesNothingOnceItsEditorClosed)
{
  IGuiMac* g = OpenEditor();
  RecordingControl* c = mDelegate.control;
  IPopupMenu& menu = g->GetPromptMenu();
  menu.AddItem("a");
  g->CreatePopupMenu(*c, menu, c->GetRECT());
  mDelegate.CloseWindow();
  ASSERT_EQ(mDelegate.GetUI(), nullptr);
  RunUntil([] { return false; }, 0.2);
}

// The host closes the editor while the menu is up (the user then picks an item): the choice
// reaches neither the menu's function nor the closed editor, whose menu is gone with it (ASan
// would report the freed menu and view).
TEST_F(ViewTest, MenuChoiceAfterTheEditorClosedDuringTheMenuRunsNothing)
{
  IGuiMac* g = OpenEditor();
  RecordingControl* c = mDelegate.control;
  IPopupMenu& menu = g->GetPromptMenu();
  menu.AddItem("a");
  bool functionRan = false;
  menu.SetFunction([&](IPopupMenu*) { functionRan = true; });
  bool tracked = false;
  standin::SetMenuTracking([&](NSMenu* shown) {
    tracked = true;
    mDelegate.CloseWindow();
    [shown performActionForItemAtIndex:0];
  });
  g->CreatePopupMenu(*c, menu, c->GetRECT());
  EXPECT_TRUE(RunUntil([&] { return tracked; }, 5.0));
  standin::SetMenuTracking(nullptr);
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  EXPECT_FALSE(functionRan);
}

// A choice while the editor stays open reaches the menu's function and the control.
TEST_F(ViewTest, MenuChoiceReachesTheFunctionAndTheControl)
{
  IGuiMac* g = OpenEditor();
  RecordingControl* c = mDelegate.control;
  IPopupMenu& menu = g->GetPromptMenu();
  menu.AddItem("a");
  menu.AddItem("b");
  int chosenInFunction = -1;
  menu.SetFunction([&](IPopupMenu* m) { chosenInFunction = m->GetChosenItemIdx(); });
  standin::SetMenuTracking([](NSMenu* shown) { [shown performActionForItemAtIndex:1]; });
  g->CreatePopupMenu(*c, menu, c->GetRECT());
  EXPECT_TRUE(RunUntil([&] { return c->menuChoices > 0; }, 5.0));
  standin::SetMenuTracking(nullptr);
  EXPECT_EQ(chosenInFunction, 1);
  EXPECT_EQ(c->lastMenu, &menu);
}

// Text that is not UTF-8 still gives every menu title and the text field's text (as Latin-1):
// AppKit raises on the nil that a UTF-8 conversion answers.
TEST_F(ViewTest, TextThatIsNotUTF8StillReachesMenusAndTheTextField)
{
  IGuiMac* g = OpenEditor();
  IPopupMenu menu;
  menu.SetPrefix(IPopupMenu::kPrefixTwoDigits);
  menu.AddItem("caf\xE9");
  menu.AddItem("\xFF", new IPopupMenu());
  IGuiMenuRcvr_vKorvelGravelstomp_aax* receiver = [[IGuiMenuRcvr_vKorvelGravelstomp_aax alloc] init];
  IGuiMenu_vKorvelGravelstomp_aax* nsMenu =
      [[IGuiMenu_vKorvelGravelstomp_aax alloc] initWithIPopupMenuAndReceiver:(&menu):(receiver)];
  ASSERT_EQ([nsMenu numberOfItems], 2);
  EXPECT_STREQ([[[nsMenu itemAtIndex:0] title] UTF8String], "01: caf\xC3\xA9");
  EXPECT_STREQ([[[nsMenu itemAtIndex:1] title] UTF8String], "02: \xC3\xBF");
  [nsMenu release];
  [receiver release];

  g->CreatePlatformTextEntry(-1, IText(), IRECT(10.f, 10.f, 110.f, 40.f), 0, "0,5 \xB0");
  ASSERT_NE([View() textField], nil);
  EXPECT_STREQ([[[View() textField] stringValue] UTF8String], "0,5 \xC2\xB0");
  [View() endUserInput];

  // Such text forms no URL and names no file: nothing opens.
  EXPECT_TRUE(g->OpenURL("\xFF\xFE"));
  EXPECT_FALSE(g->RevealPathInFileManager("/tmp/\xFF", true));
}

// The text field shows the text in the face the editor draws it with: the font's descriptor
// from the cache, at the size scaled by its em ratio; a font never loaded gets the system font.
TEST_F(ViewTest, TextFieldTakesTheCachedFontAndTheSystemFontOnlyWithoutOne)
{
  IGuiMac* g = OpenEditor();
  ASSERT_TRUE(g->LoadFont("FieldFace", "Roboto", kTextStyleNormal)) << "Roboto is not installed";
  IGuiView_vKorvelGravelstomp_aax* view = View();
  const IRECT area(10.f, 10.f, 110.f, 40.f);

  g->CreatePlatformTextEntry(-1, IText(20.f, DEFAULT_TEXT_COLOR, "FieldFace"), area, 0, "x");
  NSFont* cached = [[view textField] font];
  ASSERT_NE(cached, nil);
  EXPECT_STREQ([[cached familyName] UTF8String], "Roboto");
  double emRatio = 0.0;
  {
    StaticCache<CoreTextDescriptorEntry>& cache = CoreTextFontCache();
    plugkit::ScopedLock lock(cache.GetMutex());
    const CoreTextDescriptorEntry* entry = cache.Find("FieldFace", 1.0);
    ASSERT_NE(entry, nullptr);
    emRatio = entry->GetEmRatio();
  }
  EXPECT_NEAR([cached pointSize], 20.0 * emRatio, 0.01);
  [view endUserInput];

  g->CreatePlatformTextEntry(-1, IText(20.f, DEFAULT_TEXT_COLOR, "NeverLoaded"), area, 0, "x");
  NSFont* fallback = [[view textField] font];
  ASSERT_NE(fallback, nil);
  EXPECT_STREQ([[fallback familyName] UTF8String], [[[NSFont systemFontOfSize:20.0] familyName] UTF8String]);
  EXPECT_NEAR([fallback pointSize], 20.0, 0.01);
  [view endUserInput];
}

namespace {

struct FormatterCase
{
  int paramIdx;
  int maxLength;
  const char* text;
  bool valid;
};

} // namespace

TEST_F(ViewTest, TextEntryFormatterByParameterType)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  const FormatterCase cases[] = {
      {3, 0, "0.5", true},       {3, 0, "-1.25e", false},   {1, 0, "12", true}, {1, 0, "1.5", false},
      {0, 0, "+1", true},        {2, 0, "2", true},         {2, 0, "x", false}, {3, 7, "1234567", true},
      {3, 7, "12345678", false}, {-1, 0, "anything", true},
  };
  for (const FormatterCase& fc : cases)
  {
    g->CreatePlatformTextEntry(fc.paramIdx, IText(), IRECT(10.f, 10.f, 110.f, 40.f), fc.maxLength, "");
    ASSERT_NE([view textField], nil);
    NSFormatter* formatter = [[view textField] formatter];
    const bool valid = formatter ? [formatter isPartialStringValid:[NSString stringWithUTF8String:fc.text]
                                                  newEditingString:NULL
                                                  errorDescription:NULL]
                                 : true;
    EXPECT_EQ(valid, fc.valid) << fc.paramIdx << " " << fc.text;
    [view endUserInput];
  }
}

TEST_F(ViewTest, TextEntryCellByVerticalAlignment)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  const IRECT area(10.f, 10.f, 110.f, 40.f);
  g->CreatePlatformTextEntry(-1, IText(14.f, kVAlignMiddle), area, 0, "x");
  EXPECT_TRUE([[[view textField] cell] isKindOfClass:[IGuiTextFieldCell_vKorvelGravelstomp_aax class]]);
  // A second request while one is open is ignored.
  IGuiTextField_vKorvelGravelstomp_aax* first = [view textField];
  g->CreatePlatformTextEntry(-1, IText(14.f, kVAlignTop), area, 0, "y");
  EXPECT_EQ([view textField], first);
  [view endUserInput];
  g->CreatePlatformTextEntry(-1, IText(14.f, kVAlignTop), area, 0, "y");
  EXPECT_FALSE([[[view textField] cell] isKindOfClass:[IGuiTextFieldCell_vKorvelGravelstomp_aax class]]);
  [view endUserInput];
}

TEST_F(ViewTest, ColourPanelReportsEveryChange)
{
  IGuiMac* g = OpenEditor();
  std::vector<IColor> picked;
  IColor start(255, 10, 20, 30);
  EXPECT_TRUE(g->PromptForColor(start, "", [&](const IColor& c) { picked.push_back(c); }));
  // GNUstep's panel also sends its action when the colour is set from code.
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  [panel setColor:[NSColor colorWithDeviceRed:1.0 green:0.5 blue:0.0 alpha:0.5]];
  [View() onColorPicked:panel];
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked.back().A, 127);
  EXPECT_EQ(picked.back().R, 255);
  EXPECT_EQ(picked.back().G, 127);
  EXPECT_EQ(picked.back().B, 0);
  const size_t before = picked.size();
  [panel setColor:[NSColor colorWithDeviceRed:0.0 green:0.0 blue:1.0 alpha:1.0]];
  [View() onColorPicked:panel];
  EXPECT_GT(picked.size(), before);
  EXPECT_EQ(picked.back().B, 255);
  g->CloseWindow();
  EXPECT_FALSE(g->PromptForColor(start, "", nullptr)) << "no view, no panel";
}

// The colour panel outlives the editor. Its function holds the control that asked (a swatch
// holds itself in it), and a host may keep the view after the editor closed, or let it go:
// a later colour change reaches neither the deleted control nor the released view (ASan would
// report either).
TEST_F(ViewTest, ColourChangeAfterTheEditorClosedReachesNothing)
{
  for (const bool hostKeepsView : {true, false})
  {
    SCOPED_TRACE(hostKeepsView ? "host keeps the view" : "view released");
    IGuiMac* g = OpenEditor();
    RecordingControl* control = mDelegate.control;
    bool called = false;
    bool* const calledFlag = &called;
    IColor start(255, 10, 20, 30);
    // By value (GCC's Objective-C++ reads a list of captures as a message).
    const bool prompted = g->PromptForColor(start, "", [=](const IColor&) {
      *calledFlag = true;
      control->SetDirty(false);
    });
    ASSERT_TRUE(prompted);
    called = false; // GNUstep's panel reports the starting colour too
    NSColorPanel* panel = [NSColorPanel sharedColorPanel];
    IGuiView_vKorvelGravelstomp_aax* view = View();
    if (hostKeepsView)
      [view retain];
    mDelegate.CloseWindow();
    // GNUstep's panel sends its action to its target when the colour is set from code.
    [panel setColor:[NSColor colorWithDeviceRed:0.0 green:1.0 blue:0.0 alpha:1.0]];
    if (hostKeepsView)
    {
      [view onColorPicked:panel]; // an action already on its way to the view
      [view release];
    }
    EXPECT_FALSE(called);
  }
}

// The panel is shared by the process: closing one editor leaves it to the editor that took it
// since.
TEST_F(ViewTest, ClosingAnEditorLeavesTheColourPanelToTheEditorThatTookItSince)
{
  IGuiMac* g = OpenEditor();
  IColor start(255, 10, 20, 30);
  bool firstCalled = false;
  ASSERT_TRUE(g->PromptForColor(start, "", [&](const IColor&) { firstCalled = true; }));
  ViewDelegate other;
  other.OpenWindow(mHost);
  auto* otherGraphics = static_cast<IGuiMac*>(other.GetUI());
  std::vector<IColor> picked;
  ASSERT_TRUE(otherGraphics->PromptForColor(start, "", [&](const IColor& c) { picked.push_back(c); }));
  firstCalled = false; // GNUstep's panel reports the starting colour too
  picked.clear();
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  mDelegate.CloseWindow();
  [panel setColor:[NSColor colorWithDeviceRed:0.0 green:0.0 blue:1.0 alpha:1.0]];
  ASSERT_FALSE(picked.empty()) << "the panel no longer reaches the open editor";
  EXPECT_EQ(picked.back().B, 255);
  EXPECT_FALSE(firstCalled);
  other.CloseWindow();
}

// A host lets the closed editor's view go after another editor took the shared colour panel:
// the panel stays open for that editor.
TEST_F(ViewTest, ReleasingAViewLeavesTheColourPanelToTheEditorThatTookItSince)
{
  IGuiMac* g = OpenEditor();
  IColor start(255, 10, 20, 30);
  ASSERT_TRUE(g->PromptForColor(start, "", [](const IColor&) {}));
  IGuiView_vKorvelGravelstomp_aax* view = [View() retain];
  ViewDelegate other;
  other.OpenWindow(mHost);
  ASSERT_TRUE(static_cast<IGuiMac*>(other.GetUI())->PromptForColor(start, "", [](const IColor&) {}));
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  ASSERT_TRUE([panel isVisible]);
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  mDelegate.CloseWindow();
  [pool drain];
  ASSERT_EQ([view retainCount], 1u) << "the view is released by the host's release below";
  [view release];
  EXPECT_TRUE([panel isVisible]) << "the released view closed the other editor's panel";
  other.CloseWindow();
  EXPECT_FALSE([panel isVisible]) << "the editor that holds the panel closes it as it closes";
}

// A colour change whose function closes the editor (the host reacts to the edit): the function
// runs on to its end with what it holds, and the view stays alive until it has returned.
TEST_F(ViewTest, ColourFunctionThatClosesTheEditorRunsToItsEnd)
{
  IGuiMac* g = OpenEditor();
  IColor start(255, 10, 20, 30);
  auto held = std::make_shared<int>(0);
  bool ended = false;
  bool* const endedFlag = &ended;
  ViewDelegate* const delegate = &mDelegate;
  const bool prompted = g->PromptForColor(start, "", [=](const IColor&) {
    delegate->CloseWindow();
    ++*held;
    *endedFlag = true;
  });
  ASSERT_TRUE(prompted);
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  [View() onColorPicked:panel];
  EXPECT_TRUE(ended);
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  EXPECT_EQ(held.use_count(), 1) << "the function outlived the editor";
}
