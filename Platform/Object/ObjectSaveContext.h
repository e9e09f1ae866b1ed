#pragma once
// What an object hears just before it is written out as content: whether the save cooks it for a target platform
// (which one, by name) or is a plain save of the editable asset.
#include "Core/CoreTypes.h"

#include <utility>

class FObjectPreSaveContext
{
public:
    FObjectPreSaveContext() = default;
    // The empty name is a plain save.
    explicit FObjectPreSaveContext(FString InTargetPlatformName) : TargetPlatformName(std::move(InTargetPlatformName)) {}

    const FString& GetTargetPlatformName() const { return TargetPlatformName; }
    bool IsCooking() const { return !TargetPlatformName.empty(); }

private:
    FString TargetPlatformName;
};
