#pragma once
// The project's text looks (configuration file "Game"): the default font and what each symbolic size, weight, colour
// and tint of a UVantrelTextStyle stands for. A symbol the maps lack keeps the default font's value (size, typeface)
// or white (colour); a tint the map lacks tints nothing.
#include "UISystem/VantrelTextTypes.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Object/DeveloperSettings.h"
#include "UI/SlateFontInfo.h"

#include <map>

class UVantrelTextSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelTextSettings, UDeveloperSettings)
public:
    FSlateFontInfo DefaultFont;
    FLinearColor RedTextColor = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
    FLinearColor GreenTextColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
    FLinearColor GrayTextColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
    // Points of each symbolic size.
    std::map<EFontSize, float> SizeMap;
    // Typeface name within DefaultFont of each weight.
    std::map<EFontWeight, FName> WeightMap;
    std::map<EFontColor, FLinearColor> ColorMap;
    // Multiplies the text's colour in each interaction state.
    std::map<ETintType, FLinearColor> TintMap;
    bool bUseDropShadow = true;
    FVector2D ShadowOffset;
    FLinearColor ShadowColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
};
