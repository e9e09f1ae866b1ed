#pragma once
// An image that only the layout designer shows: in the game it collapses as soon as it is built.
#include "UI/Image.h"

class UEditorOnlyImage : public UImage
{
    QS_CLASS(UEditorOnlyImage, UImage)
protected:
    void OnLiveChanged(bool bNowLive) override;
};
