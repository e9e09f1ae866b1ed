/*
 * Answers "Linux" unless a non-empty override is stored; the returned reference points to
 * whichever string applies.
 */
#include "Core/PlatformProperties.h"

namespace
{
FString& OverriddenName()
{
    static FString Name;
    return Name;
}
} // namespace

const FString& FPlatformProperties::PlatformName()
{
    static const FString Linux = "Linux";
    return OverriddenName().empty() ? Linux : OverriddenName();
}

void FPlatformProperties::SetPlatformNameForTests(const FString& Name) { OverriddenName() = Name; }
