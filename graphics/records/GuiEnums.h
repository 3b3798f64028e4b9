#pragma once

// Small enumerations shared by the drawing records, the graphics context and
// the controls. Each is an int with fixed values: the numbers are what the
// platform layers, hosts and saved layouts see.

#include "plugkit/Resources.h"

namespace plugkit {
namespace gui {

// Horizontal text alignment.
enum EAlign : int
{
  kAlignNear = 0, // left
  kAlignCenter = 1,
  kAlignFar = 2 // right
};

// Vertical text alignment.
enum EVAlign : int
{
  kVAlignTop = 0,
  kVAlignMiddle = 1,
  kVAlignBottom = 2
};

// Orientation of knobs, sliders and switches.
enum EDirection : int
{
  kVertical = 0,
  kHorizontal = 1
};

// Mouse cursor shapes. Any other code shows the arrow.
enum ECursor : int
{
  kCursorArrow = 0,
  kCursorIBeam = 1, // text insertion beam
  kCursorWait = 2,
  kCursorCross = 3,
  kCursorUpArrow = 4,
  kCursorSizeNWSE = 5,     // diagonal resize, north-west to south-east
  kCursorSizeNESW = 6,     // diagonal resize, north-east to south-west
  kCursorSizeWE = 7,       // horizontal resize
  kCursorSizeNS = 8,       // vertical resize
  kCursorSizeAll = 9,      // move in all directions
  kCursorNo = 10,          // not allowed
  kCursorHand = 11,        // pointing hand
  kCursorAppStarting = 12, // arrow with busy indicator
  kCursorHelp = 13
};

// Where a named resource was found: the framework core's EResourceSource
// (kNotFound, kFilePath, kEmbedded), visible here as plugkit::gui is nested
// in plugkit.
using plugkit::EResourceSource;

// Style of a system font asked for by family name.
enum ETextStyle : int
{
  kTextStyleNormal = 0,
  kTextStyleBold = 1,
  kTextStyleItalic = 2
};

// Compositing rules (Porter-Duff). A value outside 0..9 leaves the backend's
// current rule in force.
enum EBlend : int
{
  kBlendDefault = 0, // source over
  kBlendSourceIn = 1,
  kBlendSourceOut = 2,
  kBlendSourceAtop = 3,
  kBlendDestOver = 4,
  kBlendDestIn = 5,
  kBlendDestOut = 6,
  kBlendDestAtop = 7,
  kBlendAdd = 8,
  kBlendXOR = 9
};

// What a shape is painted with.
enum EPatternType : int
{
  kSolidPattern = 0,
  kLinearPattern = 1,
  kRadialPattern = 2
};

// How a gradient continues outside its range.
enum EPatternExtend : int
{
  kExtendPad = 1,
  kExtendReflect = 2,
  kExtendRepeat = 3
};

enum ELineCap : int
{
  kCapButt = 0,
  kCapRound = 1,
  kCapSquare = 2
};

enum ELineJoin : int
{
  kJoinMiter = 0,
  kJoinRound = 1,
  kJoinBevel = 2
};

enum EFillRule : int
{
  kFillWinding = 0,        // non-zero winding: the last sub-path is solid
  kFillEvenOdd = 1,        // the last sub-path is a hole
  kFillPreserveWinding = 2 // keep the windings the sub-paths carry
};

// Path windings as the path interface takes them.
enum EWinding : int
{
  kWindingCW = 0, // clockwise on screen (y down)
  kWindingCCW = 1
};

} // namespace gui
} // namespace plugkit
