#pragma once
// Extra data that a project attaches to an asset or a component, found by its class.
#include "Object/Object.h"

#include <vector>

class UAssetUserData : public UObject
{
    QS_CLASS(UAssetUserData, UObject)
};

// The first entry of the class (or of a subclass), or null.
UAssetUserData* FindAssetUserDataOfClass(const std::vector<UAssetUserData*>& UserData, const UClass* Class);
