#pragma once
// A 2D texture asset (icons and images of the interface); headless, it only names its image file.
#include "Object/Object.h"

class UTexture2D : public UObject
{
    QS_CLASS(UTexture2D, UObject)
public:
    FString SourceImage;
};
