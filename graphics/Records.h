#pragma once

// All drawing and input records of the graphics core in one include.

#include "graphics/GuiEnums.h"
#include "graphics/IBitmap.h"
#include "graphics/IColor.h"
#include "graphics/IInput.h"
#include "graphics/ILayer.h"
#include "graphics/IMatrix.h"
#include "graphics/IRECT.h"
#include "graphics/IRECTList.h"
#include "graphics/ISVG.h"
#include "graphics/IText.h"
#include "graphics/Palette.h"
#include "graphics/Patterns.h"
#include "graphics/StyleConstants.h"
