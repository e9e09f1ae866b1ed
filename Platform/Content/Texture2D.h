#pragma once
// A 2D texture asset (icons and images of the interface); headless, it only names its image file and its size.
#include "Object/Object.h"

class UTexture2D : public UObject
{
    QS_CLASS(UTexture2D, UObject)
public:
    FString SourceImage;
    // Pixels, as the document states them (0 when it does not).
    int32 SizeX = 0;
    int32 SizeY = 0;
    int32 GetSizeX() const { return SizeX; }
    int32 GetSizeY() const { return SizeY; }
};
