// The default look: palette, blends and default text styles.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/records/StyleConstants.h"

using namespace plugkit::gui;

// A default IText must compare equal to DEFAULT_TEXT, and each of its fields is pinned separately
// below.
TEST(GfxStyle, DefaultTextIsRobotoFourteenBlackOnWhiteCentred)
{
  const IText t;
  EXPECT_TRUE(t == DEFAULT_TEXT);
  EXPECT_STREQ(t.mFont, "Roboto-Regular");
  EXPECT_EQ(t.mSize, 14.f);
  EXPECT_EQ(t.mFGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(t.mTextEntryBGColor, IColor(255, 255, 255, 255));
  EXPECT_EQ(t.mTextEntryFGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(t.mAngle, 0.f);
  EXPECT_EQ(t.mAlign, kAlignCenter);
  EXPECT_EQ(t.mVAlign, kVAlignMiddle);

  struct Case
  {
    // The case holds a reference so that the global label and value styles themselves are checked,
    // not copies of them.
    const IText& text;
    float size;
    EVAlign valign;
  };
  // The label style is size 19 aligned top, and the value style is size 14 aligned bottom. Both
  // share the font, colour and horizontal centring.
  const Case cases[] = {{DEFAULT_LABEL_TEXT, 19.f, kVAlignTop}, {DEFAULT_VALUE_TEXT, 14.f, kVAlignBottom}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.text.mSize, c.size);
    EXPECT_EQ(c.text.mVAlign, c.valign);
    EXPECT_EQ(c.text.mAlign, kAlignCenter);
    EXPECT_STREQ(c.text.mFont, "Roboto-Regular");
    EXPECT_EQ(c.text.mFGColor, DEFAULT_TEXT_COLOR);
  }
  // The label differs from the default only in size and vertical alignment, so this shows that ==
  // compares those fields too.
  EXPECT_FALSE(DEFAULT_LABEL_TEXT == DEFAULT_TEXT);
}

TEST(GfxStyle, FontNamesAreBoundedAndNeverEmpty)
{
  const std::string longName(200, 'x');
  const IText t(12.f, COLOR_RED, longName.c_str());
  // A 200-character name is truncated to 63 characters instead of overflowing the font name.
  EXPECT_EQ(std::strlen(t.mFont), 63u);
  // An empty font name falls back to the default font.
  EXPECT_STREQ(IText(12.f, COLOR_RED, "").mFont, "Roboto-Regular");
  EXPECT_STREQ(DEFAULT_TEXT.WithFont("Text").mFont, "Text");
  EXPECT_EQ(DEFAULT_TEXT.WithFGColor(COLOR_RED).mFGColor, COLOR_RED);
}

TEST(GfxStyle, PaletteBlendAndDefaultColourValues)
{
  struct Case
  {
    IColor c;
    int a, r, g, b;
  };
  const Case palette[] = {
      {COLOR_TRANSPARENT, 0, 0, 0, 0},
      {COLOR_TRANSLUCENT, 10, 0, 0, 0},
      {COLOR_BLACK, 255, 0, 0, 0},
      {COLOR_HALF_BLACK, 128, 0, 0, 0},
      {COLOR_MID_GRAY, 255, 127, 127, 127},
      {COLOR_PALE_GRAY, 255, 240, 240, 240},
      {COLOR_LIGHT_GRAY, 255, 200, 200, 200},
      {COLOR_DARK_GRAY, 255, 70, 70, 70},
      {COLOR_WHITE, 255, 255, 255, 255},
      {COLOR_RED, 255, 255, 0, 0},
      {COLOR_GREEN, 255, 0, 255, 0},
      {COLOR_BLUE, 255, 0, 0, 255},
      {COLOR_YELLOW, 255, 255, 255, 0},
      {COLOR_ORANGE, 255, 255, 127, 0},
      {COLOR_INDIGO, 255, 75, 0, 130},
      {COLOR_VIOLET, 255, 148, 0, 211},
      {COLOR_SHADOW, 60, 0, 0, 0},
      {DEFAULT_BACKGROUND_COLOR, 0, 0, 0, 0},
      {DEFAULT_FOREGROUND_COLOR, 255, 200, 200, 200},
      {DEFAULT_PRESSED_COLOR, 255, 240, 240, 240},
      {DEFAULT_FRAME_COLOR, 255, 70, 70, 70},
      {DEFAULT_HIGHLIGHT_COLOR, 10, 0, 0, 0},
      {DEFAULT_EXTRA1_COLOR, 255, 0, 0, 0},
      {DEFAULT_EXTRA2_COLOR, 255, 0, 255, 0},
      {DEFAULT_EXTRA3_COLOR, 255, 0, 0, 255},
      {DEFAULT_TEXT_COLOR, 255, 0, 0, 0},
      {DEFAULT_TEXT_ENTRY_BG_COLOR, 255, 255, 255, 255},
      {DEFAULT_TEXT_ENTRY_FG_COLOR, 255, 0, 0, 0},
  };
  // Each constant is compared with IColor built from the row's alpha, red, green and blue values.
  for (const Case& c : palette)
    EXPECT_EQ(c.c, IColor(c.a, c.r, c.g, c.b));

  struct BlendCase
  {
    IBlend b;
    EBlend method;
    float weight;
  };
  const BlendCase blends[] = {
      {BLEND_75, kBlendDefault, 0.75f},  {BLEND_50, kBlendDefault, 0.5f},       {BLEND_25, kBlendDefault, 0.25f},
      {BLEND_10, kBlendDefault, 0.1f},   {BLEND_05, kBlendDefault, 0.05f},      {BLEND_01, kBlendDefault, 0.01f},
      {BLEND_DST_IN, kBlendDestIn, 1.f}, {BLEND_DST_OVER, kBlendDestOver, 1.f},
  };
  for (const BlendCase& c : blends)
  {
    EXPECT_EQ(c.b.mMethod, c.method);
    EXPECT_EQ(c.b.mWeight, c.weight);
  }
  // Pins the numeric values of these enumerators, so reordering EBlend makes this test fail.
  EXPECT_EQ(kBlendDestIn, 5);
  EXPECT_EQ(kBlendDestOver, 4);
}
