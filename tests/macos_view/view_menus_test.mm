// Native menus built from IPopupMenu, the deferred menu after its editor closed, and the text
// field's formatter.

#import "tests/macos_view/support_view.h"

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
