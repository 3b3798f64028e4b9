#pragma once

// All drawing and input records of the graphics core in one include.

#include "graphics/records/GuiEnums.h"
#include "graphics/records/IBitmap.h"
#include "graphics/records/IColor.h"
#include "graphics/records/IInput.h"
#include "graphics/records/ILayer.h"
#include "graphics/records/IMatrix.h"
#include "graphics/records/IRECT.h"
#include "graphics/records/IRECTList.h"
#include "graphics/records/ISVG.h"
#include "graphics/records/IText.h"
#include "graphics/records/Palette.h"
#include "graphics/records/Patterns.h"
#include "graphics/records/StyleConstants.h"
