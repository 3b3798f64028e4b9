/*
 * Draws and drives the extra controls. The knob and toggle draw their base control and then the
 * shared-menu dot. The threshold knob eases its value arc toward a target on each frame. The edit
 * box and group control show the parameter through the caption's string and pass typed text to the
 * editor delegate as raw messages. The graph display turns point values into normalised heights
 * and x positions and draws them over optional grids. The group control keeps its nine names in
 * place and fills empty slots from the parameter's display text as it draws.
 */
#include "plugin/controls/HFurtherControls.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/IGui.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "plugkit/IParam.h"

namespace korvel {

using namespace plugkit::gui;
using plugkit::IParam;
using plugkit::StringBuf;

// --- Knob and toggle with the shared menu ------------------------------------------------------

void HKnobControl::Draw(IGui& g)
{
  // The dot sits at the horizontal centre, 7 px above the bottom edge, and is drawn after the knob
  // so it stays on top.
  IVKnobControl::Draw(g);
  const IRECT& r = GetRECT();
  DrawIndicator(g, static_cast<int>((r.L + r.R) / 2.f), static_cast<int>(r.B - 7.f));
}

// The dot goes 7 px in from the right and bottom edges, over the drawn toggle.
void HToggleControl::Draw(IGui& g)
{
  IVToggleControl::Draw(g);
  const IRECT& r = GetRECT();
  DrawIndicator(g, static_cast<int>(r.R - 7.f), static_cast<int>(r.B - 7.f));
}

// --- Threshold knob ------------------------------------------------------------------------------

void HThresholdKnobControl::SetThreshold(double value)
{
  const IParam* p = GetParam(0);
  // Without a parameter the value is taken as already normalised. Either way it is clamped to 0..1
  // and then stretched to -1..1, so a normalised 0.25 stores -0.5.
  const double v = std::clamp(p ? p->ToNormalized(value) : value, 0.0, 1.0);
  mThreshold = 2.0 * v - 1.0;
  SetDirty(false);
}

// The angle argument is ignored: the arc follows the eased threshold rather than the knob's own
// value, and is drawn over a full-range track in the kExtra3 colour.
void HThresholdKnobControl::DrawValueArc(IGui& g, float angle, float cx, float cy, float radius)
{
  (void)angle;
  const IVStyle& s = GetStyle();
  if (s.trackThickness > 0.f)
    g.DrawArc(GetColor(kExtra3), cx, cy, radius, mStartAngle, mEndAngle, GetBlend(), s.trackThickness,
              s.arcStrokeOptions);
  if (s.valueArcThickness > 0.f)
  {
    const int fps = g.FPS() > 0 ? g.FPS() : 60;
    // This is a one-pole smoother at the frame rate: moving down toward a lower target uses a slow
    // weight, moving up a near-instant one. At 60 fps the downward weight is exp(-1/18), about
    // 0.946, so each frame closes about 5% of the gap, while the upward weight is about 0.000015.
    const double w = mThreshold < mDisplayThreshold ? std::exp(-1.0 / (fps * 0.3)) : std::exp(-1.0 / (fps * 0.0015));
    mDisplayThreshold = (1.0 - w) * mThreshold + w * mDisplayThreshold;
    // The end angle scales with the signed threshold, so a negative value lands on the other side
    // of the start angle; min and max keep the sweep in increasing order either way.
    const float end = static_cast<float>(mEndAngle * mDisplayThreshold);
    g.DrawArc(GetColor(kExtra1), cx, cy, radius, std::min(mStartAngle, end), std::max(mStartAngle, end), GetBlend(),
              s.valueArcThickness, s.arcStrokeOptions);
  }
}

// --- Edit box ------------------------------------------------------------------------------------

HVEditBoxControl::HVEditBoxControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style)
    : HCaptionControl(bounds, paramIdx, text, style, "")
{}

void HVEditBoxControl::SetText(const char* text)
{
  mStr.Set(text ? text : "");
  SetDirty(false);
}

void HVEditBoxControl::DrawBox(IGui& g)
{
  g.EnableMouseOver(true);
  // Alpha 63 dims the box while disabled; otherwise it is opaque.
  g.FillRoundRect(IColor(IsDisabled() ? 63 : 255, 60, 60, 60), GetRECT(), 5.f);
}

void HVEditBoxControl::Draw(IGui& g)
{
  DrawBox(g);
  // The string is rebuilt from the parameter on every draw, so the parameter's text is what shows.
  UpdateStringFromParam();
  DrawBackgroundAndString(g);
}

void HVEditBoxControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Opens text entry over the box, prefilled with the current string, under value index -1.
  if (IGui* ui = GetUI())
    ui->CreateTextEntry(*this, GetText(), GetRECT(), mStr.Get() ? mStr.Get() : "", -1);
}

void HVEditBoxControl::OnTextEntryDone(const char* str, int)
{
  mStr.Set(str ? str : "");
  // The address of the control's own text: meaningful only inside the editor's process.
  const char* text = mStr.Get();
  // The message has tag 99 and control tag the parameter index, and its payload is the pointer
  // value itself (sizeof text bytes), not the characters.
  if (auto* dlg = GetDelegate())
    dlg->SendArbitraryMsgFromUI(99, GetParamIdx(), static_cast<int>(sizeof text), &text);
  SetDirty(false);
}

// --- Group control ---------------------------------------------------------------------------------

HVGroupControl::HVGroupControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style)
    : HVEditBoxControl(bounds, paramIdx, text, style)
{}

void HVGroupControl::SetGroupName(int index, const char* name)
{
  // Indices outside 0..8 are ignored. A null name stores an empty string, which Draw later refills
  // with display text.
  if (index >= 0 && index < kNumGroupNames)
    mGroupNames[index] = name ? name : "";
}

int HVGroupControl::NameIndex() const
{
  const IParam* p = GetParam(0);
  if (!p)
    return -1;
  const int i = p->Int();
  // A value outside the name slots, or a missing parameter, gives -1, so callers never index the
  // array with it.
  return i >= 0 && i < kNumGroupNames ? i : -1;
}

std::string HVGroupControl::NameOrDisplay(int i) const
{
  if (i >= 0 && i < kNumGroupNames && !mGroupNames[i].empty())
    return mGroupNames[i];
  const IParam* p = GetParam(0);
  if (!p)
    return std::string();
  StringBuf s;
  // Value i is passed as a plain, not normalised, value, so the result is the parameter's own
  // display text for entry i.
  p->GetDisplay(static_cast<double>(i), false, s, true);
  return s.Get();
}

void HVGroupControl::Draw(IGui& g)
{
  DrawBox(g);
  if (const IParam* p = GetParam(0))
  {
    // Caching the display text in an empty slot means every slot already drawn holds a name. For
    // value 3 with slot 3 empty, slot 3 becomes the display text of 3, and the box shows that
    // text, a space and the unit label.
    const int i = NameIndex();
    // A value past the nine names shows its display text and stores nothing.
    if (i >= 0 && mGroupNames[i].empty())
      mGroupNames[i] = NameOrDisplay(i);
    std::string text = i >= 0 ? mGroupNames[i] : NameOrDisplay(p->Int());
    text += " ";
    text += p->GetLabel();
    mStr.Set(text.c_str());
  }
  DrawBackgroundAndString(g);
}

void HVGroupControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  // A plain left click opens the value menu; any other press, a right click included, opens the
  // one-item rename menu.
  if (mod.L && !mod.R)
  {
    ShowValueMenu(0);
    return;
  }
  const IParam* p = GetParam(0);
  // mMenuOpen tells OnPopupMenuChoice that this menu, not the value menu, is closing.
  mMenuOpen = true;
  mMenu.Clear();
  // Value 0 cannot be renamed: Edit is disabled there, and also when there is no parameter.
  const bool atZero = !p || p->Value() == 0.0;
  mMenu.AddItem("Edit", atZero ? IPopupMenu::Item::kDisabled : IPopupMenu::Item::kNoFlags);
  if (IGui* ui = GetUI())
    ui->CreatePopupMenu(*this, mMenu, GetRECT(), -1);
}

void HVGroupControl::ShowValueMenu(int valIdx)
{
  const IParam* p = GetParam(valIdx);
  if (!p)
    return;
  mMenu.Clear();
  // Each display text gets one entry named by NameOrDisplay, with the current value checked; entry
  // i stands for value i.
  const int current = p->Int();
  for (int i = 0; i < p->NDisplayTexts(); ++i)
    mMenu.AddItem(NameOrDisplay(i).c_str(), i == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  if (IGui* ui = GetUI())
    ui->CreatePopupMenu(*this, mMenu, GetRECT(), valIdx);
}

void HVGroupControl::OnPopupMenuChoice(IPopupMenu* menu, int valIdx)
{
  if (mMenuOpen)
  {
    // Only item 0, Edit, acts: it opens text entry prefilled with the current name.
    if (menu && menu->GetChosenItemIdx() == 0)
      if (IGui* ui = GetUI())
      {
        const IParam* p = GetParam(0);
        ui->CreateTextEntry(*this, GetText(), GetRECT(), NameOrDisplay(p ? p->Int() : 0).c_str(), -1);
      }
  }
  else
  {
    // On the value-menu path the base applies the chosen entry, and the string is then refreshed
    // to the new name at once rather than waiting for Draw.
    IControl::OnPopupMenuChoice(menu, valIdx);
    SetDirty(true);
    if (const IParam* p = GetParam(0))
      mStr.Set(NameOrDisplay(p->Int()).c_str());
    SetDirty(false);
  }
  // Cleared on both paths so the next menu starts in value-menu mode.
  mMenuOpen = false;
}

void HVGroupControl::OnTextEntryDone(const char* str, int)
{
  const int i = NameIndex();
  // When the value is past the names nothing is stored, yet the message still goes out with index
  // -1.
  if (i >= 0)
    mGroupNames[i] = str ? str : "";
  // The message is 24 bytes: the address of the name list (meaningful only inside the editor's
  // process), the number of names and the renamed index. Handing the address of a lone pointer
  // with that size would let the receiver read past it.
  struct GroupNamesMsg
  {
    uint64_t names;
    int64_t count;
    int64_t index;
  };
  static_assert(sizeof(GroupNamesMsg) == 24, "the message is 24 bytes");
  // The address is widened to 64 bits, so the layout does not depend on the pointer width.
  const GroupNamesMsg msg{static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mGroupNames)), kNumGroupNames, i};
  if (auto* dlg = GetDelegate())
    dlg->SendArbitraryMsgFromUI(0, GetParamIdx(), 24, &msg);
  // The box shows the bare name until the next Draw adds the unit label.
  mStr.Set(str ? str : "");
  SetDirty(false);
}

// --- Graph display ---------------------------------------------------------------------------------

HVGraphDisplay::HVGraphDisplay(const IRECT& bounds, int numPoints, float xMin, float xMax, float yMin, float yMax,
                               bool xGrid, bool yGrid, bool logX, const IVStyle& style, bool fill)
    : IControl(bounds),
      IVectorBase(style),
      mNumPoints(std::max(0, numPoints)),
      mYValues(static_cast<size_t>(std::max(0, numPoints)), 0.f),
      mXPositions(static_cast<size_t>(std::max(0, numPoints)), 0.f),
      mXMin(xMin),
      mXMax(xMax),
      mYMin(yMin),
      mYMax(yMax),
      mXGrid(xGrid),
      mYGrid(yGrid),
      mLogX(logX),
      mFill(fill)
{
  mOwnerControl = this;
  const float s = style.labelText.mSize;
  // The plot is inset by two label sizes on the left, the right and below, which leaves room for
  // the axis numbers. With a 10 px label size, a 200 px wide widget gets a 160 px wide plot.
  mPlotBounds = IRECT(bounds.L + 2.f * s, bounds.T, bounds.R - 2.f * s, bounds.B - 2.f * s);
}

void HVGraphDisplay::AddMark(std::vector<double>& marks, float v)
{
  // Marks are compared as doubles widened from float, so duplicates are skipped and removal needs
  // the same float that was added.
  if (std::find(marks.begin(), marks.end(), static_cast<double>(v)) == marks.end())
    marks.push_back(v);
}

void HVGraphDisplay::RemoveMark(std::vector<double>& marks, float v)
{
  marks.erase(std::remove(marks.begin(), marks.end(), static_cast<double>(v)), marks.end());
}

void HVGraphDisplay::SetNumPoints(int n)
{
  mNumPoints = std::max(0, n);
  // Resizing discards earlier values: every point restarts at 0 until the next SetValues.
  mYValues.assign(static_cast<size_t>(mNumPoints), 0.f);
  mXPositions.assign(static_cast<size_t>(mNumPoints), 0.f);
}

void HVGraphDisplay::SetValues(const double* values, bool linear)
{
  if (!values)
    return;
  const float span = mYMax - mYMin;
  // Reads exactly mNumPoints entries from values, so the caller must supply at least that many.
  for (int i = 0; i < mNumPoints; ++i)
  {
    float a = static_cast<float>(values[i]);
    if (!linear)
      a = static_cast<float>(std::log(std::fabs(a)) * 8.685889638065037);
    if (std::isnan(a) || a < mYMin)
      a = mYMin;
    // Heights are normalised to the range with no upper clamp: with yMin -60 and yMax 0, -30
    // becomes 0.5 and +6 becomes 1.1. A zero span flattens every point to 0.
    mYValues[static_cast<size_t>(i)] = span != 0.f ? (a - mYMin) / span : 0.f;
  }
  SetDirty(false);
}

bool HVGraphDisplay::Drawable() const
{
  if (mNumPoints < 2)
    return false;
  if (mYGrid && static_cast<int>(mYMax - mYMin) < 1)
    return false;
  if (mXGrid && !mLogX && static_cast<int>(mXMax - mXMin) < 1)
    return false;
  // A log axis needs a bin width of at least 1 after integer division (48000 over 2*512 gives 46).
  // It also needs xMax above 10, because 10 is the axis origin and log(xMax) - log(10) is the
  // divisor.
  if (mLogX && (mSampleRate / (2 * mNumPoints) < 1 || !(mXMax > 10.f)))
    return false;
  return mPlotBounds.W() > 0.f && mPlotBounds.H() > 0.f;
}

void HVGraphDisplay::Draw(IGui& g)
{
  const IRECT& r = GetRECT();
  DrawBackground(g, r);
  // Shapes the axes cannot place draw the background only (no division by zero, no grid loop
  // that never advances).
  if (!Drawable())
    return;
  const IRECT& P = mPlotBounds;
  const float s = GetStyle().labelText.mSize;
  const IColor& line = GetColor(kFrame);
  char num[32];

  const int n = mNumPoints;
  // Linear points spread evenly from 0 to 1: five points sit at 0, 0.25, 0.5, 0.75 and 1.
  if (!mLogX)
    for (int i = 0; i < n; ++i)
      mXPositions[static_cast<size_t>(i)] = static_cast<float>(i) / (n - 1);
  else
  {
    // Point i stands for i*b and is placed by its log distance from 10 over the log span up to
    // xMax. With b = 46 and xMax = 20000, point 1 lands near 0.2. Points below 10 come out
    // negative.
    const int b = mSampleRate / (2 * n);
    const double denom = std::log(mXMax) - std::log(10.0);
    // The first bin (0 Hz) has no place on a log axis: it sits at the left edge.
    for (int i = 0; i < n; ++i)
      mXPositions[static_cast<size_t>(i)] =
          i == 0 ? 0.f : static_cast<float>((std::log(static_cast<double>(i) * b) - std::log(10.0)) / denom);
  }

  if (mYGrid)
  {
    const float ySpan = mYMax - mYMin;
    int k = static_cast<int>(ySpan);
    // If lines one unit apart would be closer than a label plus 4 px, the count drops to what
    // fits. A span of 60 over 200 px with 10 px labels gives 14 lines instead of 60.
    if (s + 4.f > P.H() / k)
      k = std::max(1, static_cast<int>(P.H() / (s + 4.f)));
    for (int i = 0; i <= k; ++i)
    {
      const float y = static_cast<float>(static_cast<int>(P.T + P.H() * i / k));
      g.DrawLine(line, r.L, y, r.R, y);
      // Labels run from 0 at the top to the full span at the bottom, not from mYMin, and are
      // printed on both sides.
      std::snprintf(num, sizeof num, "%d", static_cast<int>(i * ySpan / k));
      g.DrawText(GetStyle().labelText, num, IRECT(r.L, y, r.L + 2.f * s, y + s));
      g.DrawText(GetStyle().labelText, num, IRECT(r.R - 2.f * s, y, r.R, y + s));
    }
    for (double m : mYMarks)
    {
      // Marks are placed by their share of the span within the whole widget rect, not the inset
      // plot.
      const float y = static_cast<float>(static_cast<int>(r.T + r.H() * std::fabs(m / ySpan)));
      g.DrawLine(GetColor(kHighlight), P.L, y, P.R, y);
    }
  }

  if (mXGrid)
  {
    if (!mLogX)
    {
      const float xSpan = mXMax - mXMin;
      // The pixel spacing is the plot width over the whole-number span: 300 px over a span of 10
      // gives a line every 30 px. A span wider than the plot gives 0 and draws no lines.
      const int c = static_cast<int>(P.W() / static_cast<int>(xSpan));
      if (c > 0)
        for (float x = P.L; x < P.R; x += static_cast<float>(c))
          g.DrawLine(line, x, r.B, x, r.T);
      for (double m : mXMarks)
      {
        const float x = static_cast<float>(static_cast<int>(r.L + r.W() * std::fabs(m / xSpan)));
        g.DrawLine(GetColor(kHighlight), x, P.T, x, P.B);
      }
    }
    else
    {
      const double denom = std::log(mXMax) - std::log(10.0);
      // Each decade from 10 upward gets lines at 1 to 9 times its base and a label at its first
      // line. With xMax 20000 the decades 10, 100, 1000 and 10000 are drawn, and the last one's
      // lines run to 90000. The 1e12 cap bounds the loop.
      for (double d = 10.0;; d *= 10.0)
      {
        for (int i = 1; i <= 9; ++i)
        {
          const double f = i * d;
          const float x = static_cast<float>(std::round(P.L + P.W() * (std::log(f) - std::log(10.0)) / denom));
          g.DrawLine(line, x, r.B, x, r.T);
          if (i == 1)
          {
            const int len = std::snprintf(num, sizeof num, "%.0f", f);
            g.DrawText(GetStyle().labelText, num, IRECT(x, r.B - 2.f * s, x + len * s, r.B));
          }
        }
        if (!(mXMax >= 9.0 * d) || d > 1e12)
          break;
      }
    }
  }

  // The path starts at the plot's lower-left, the curve is drawn from the heights and positions
  // with optional fill, and the path is cleared so nothing carries into later drawing.
  g.PathMoveTo(P.L, P.B);
  g.DrawDataPlot(GetColor(kForeground), P, mYValues.data(), n, mXPositions.data(), GetBlend(), 2.f, mFill);
  g.PathClear();

  if (GetStyle().drawFrame)
    g.DrawRect(line, GetWidgetRect(), nullptr, GetStyle().frameThickness);
}

} // namespace korvel
