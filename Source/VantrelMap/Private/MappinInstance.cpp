/*
 * Keeps each pin's distance and height relative to the player up to date and tells listeners when
 * the player crosses the edge of a quest area.
 */
#include "MappinInstance.h"
#include "MappinSource.h"
#include "MappinSystemInterface.h"

float FMappinInstance::UpdateRelativeToPlayer(const FVector& PlayerLocation)
{
    DistanceSquared2D = float(FVector::DistSquared2D(Location, PlayerLocation));
    // Positive when the player is above the pin.
    HeightDifference = float(PlayerLocation.Z - Location.Z);
    return HeightDifference;
}

FVector FMappinInstance::GetWorldLocation() const
{
    const bool bHasDisplayLocation = DisplayLocation != UnsetDisplayLocation();
    // The display location replaces the real one only for quest pins that have one set and are not
    // told to use their own.
    return !bUseOwnLocation && IsQuestMappinType(Type) && bHasDisplayLocation ? DisplayLocation : Location;
}

float FQuestMappinInstance::UpdateRelativeToPlayer(const FVector& PlayerLocation)
{
    const float Height = FMappinInstance::UpdateRelativeToPlayer(PlayerLocation);
    const auto* Circle = Cast<UCircleMappinAreaType>(Area.Get());
    if (!Circle)
    {
        return Height;
    }
    const bool bInside = FVector::DistSquared2D(Location, PlayerLocation) < double(Circle->Radius) * Circle->Radius;
    // Only a change of side goes further, so staying put broadcasts nothing.
    if (bInside == bPlayerInsideArea)
    {
        return Height;
    }
    if (!bInside)
    {
        bPlayerInsideArea = false;
        if (System)
        {
            System->OnExitedMappinAreaMulticastDelegate.Broadcast(Id);
        }
    }
    else if (bEnabled)
    {
        bPlayerInsideArea = true;
        if (System)
        {
            System->OnEnteredMappinAreaMulticastDelegate.Broadcast(Id);
        }
    }
    return Height;
}
