#pragma once
// A 2D sprite asset (icons of the interface); headless, it only names its image.
#include "Object/Object.h"

class UPaperSprite : public UObject
{
    QS_CLASS(UPaperSprite, UObject)
public:
    FString SourceImage;
};
