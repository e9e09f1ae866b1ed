#pragma once
// A text style of the common user interface: a class whose default object holds the look of a text, its font and its
// colour (text blocks take them; nothing is drawn).
#include "Core/Color.h"
#include "Object/Object.h"
#include "UI/SlateFontInfo.h"
#include "UI/TextBlockStyle.h"

class UCommonTextStyle : public UObject
{
    QS_CLASS(UCommonTextStyle, UObject)
public:
    // The look a text block takes from this style (its font and colour; a game's style may resolve them otherwise).
    virtual FTextBlockStyle ToTextBlockStyle() const { return FTextBlockStyle{Font, Color}; }

    FSlateFontInfo Font;
    FLinearColor Color = FLinearColor::White();
};
