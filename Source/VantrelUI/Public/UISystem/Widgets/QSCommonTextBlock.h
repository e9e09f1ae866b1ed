#pragma once
// The game's text block: the common UI text block, taking its look from a style class (UVantrelTextStyle for the
// game's own styles).
#include "UI/CommonUI/CommonTextBlock.h"

class UQSCommonTextBlock : public UCommonTextBlock
{
    QS_CLASS(UQSCommonTextBlock, UCommonTextBlock)
};
