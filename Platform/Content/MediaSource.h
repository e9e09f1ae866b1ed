#pragma once
// A video the interface plays; headless, it only names its file.
#include "Object/Object.h"

class UMediaSource : public UObject
{
    QS_CLASS(UMediaSource, UObject)
public:
    FString FilePath;
};
