#pragma once
// Base of the definitions that configure spawned and placed NPCs and creatures. Its default object answers for the
// class; the base's answers are those of a definition that asks for nothing (subclasses and content fill them).
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class APawn;
class UActorStub;

class UPawnDefinitionBase : public UObject
{
    QS_CLASS(UPawnDefinitionBase, UObject)
public:
    // The capsule half height a stub of this definition stands with; false (OutHalfHeight untouched) here.
    virtual bool GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const { return false; }
    // Writes what the definition decides at spawn time into the stub; nothing here.
    virtual void ApplyToStub(UActorStub& Stub) const {}
    // Configures the spawned pawn (the stub may be null): here, a pawn that carries a definition learns this class.
    virtual void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const;
    // The pawn was made from this definition: it learns the class as ApplyToPawn does.
    virtual void NotifyDefinedNPC(APawn& Pawn) const;
    // Appends the assets a pawn of this definition needs loaded before it spawns; none here.
    virtual void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const {}
    // cm around a community object that count as there for NPCs of this definition; -1 keeps the population
    // settings' APAcceptableRadius.
    virtual float GetAcceptableRadiusOverride() const { return -1.0f; }
    virtual bool IsBoss() const { return false; }
    // Tags quests see on the NPC; none here.
    virtual FGameplayTagContainer GetExtraTags() const { return FGameplayTagContainer(); }

    // The sockets a character of this definition looks from and is looked at by.
    FGameplayTag DefaultLookSourceSocketTag;
    FGameplayTag DefaultLookTargetSocketTag;
};
