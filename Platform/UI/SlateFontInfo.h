#pragma once
// A font as widgets use it: the font asset, its typeface ("Regular", "Bold") and its size in points.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

class UObject;

struct FSlateFontInfo
{
    QS_STRUCT(FSlateFontInfo)

    UObject* FontObject = nullptr;
    FName TypefaceFontName;
    float Size = 24.0f;
    bool operator==(const FSlateFontInfo&) const = default;
};
