#pragma once
// How a texture or a back buffer stores its pixels.
#include "Object/ObjectMacros.h"

// PF_FloatR11G11B10: three packed floats in 32 bits (no alpha), half the memory of PF_FloatRGBA.
QS_ENUM(EPixelFormat, uint8, PF_Unknown, PF_B8G8R8A8, PF_FloatRGBA, PF_A2B10G10R10, PF_FloatR11G11B10, PF_DepthStencil)
