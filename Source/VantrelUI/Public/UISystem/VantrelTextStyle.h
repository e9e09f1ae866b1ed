#pragma once
// The game's text style: a symbolic size, weight, colour and tint, resolved through UVantrelTextSettings whenever a
// text takes the style (so a designer's change of a symbol, or of the settings, shows at the next application).
// Drop shadow and outline are data for the look; headless texts carry only font and colour.
#include "UISystem/VantrelTextTypes.h"
#include "Core/Color.h"
#include "UI/CommonTextStyle.h"

class UVantrelTextStyle : public UCommonTextStyle
{
    QS_CLASS(UVantrelTextStyle, UCommonTextStyle)
public:
    // DefaultFont with the mapped size and typeface; the mapped colour times the mapped tint.
    FTextBlockStyle ToTextBlockStyle() const override;

    EFontWeight EWeight = EFontWeight::Regular;
    EFontSize ESize = EFontSize::Small;
    EFontColor EColor = EFontColor::White;
    bool bOverrideDropShadow = false;
    bool bShowDropShadow = false;
    int32 OutlineWidth = 0;
    FColor OutlineColor = FColor{0, 0, 0, 255};
    ETintType TintType = ETintType::None;
};
