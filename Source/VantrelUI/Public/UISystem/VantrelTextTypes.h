#pragma once
// The symbolic looks of the game's texts, resolved to fonts and colours by UVantrelTextSettings.
#include "Object/ObjectMacros.h"

QS_ENUM(EFontWeight, uint8, Regular = 0, SemiBold = 1, Italic = 2)
QS_ENUM(EFontSize, uint8, Small = 0, Regular = 1, Header = 2, ExtraLarge = 3, Huge = 4)
QS_ENUM(EFontColor, uint8, White = 0, Brown = 1, Yellow1 = 2, Yellow2 = 3, MildBrown = 4, DarkBrown = 5, PaleBrown = 6, Beige = 7)
// The interaction state a text is tinted for (a button's label hovered, pressed...).
QS_ENUM(ETintType, uint8, None = 0, Hovered = 1, Pressed = 2, Disabled = 3, Used = 4)
