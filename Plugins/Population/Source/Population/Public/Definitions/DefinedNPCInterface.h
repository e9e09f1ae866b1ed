#pragma once
// Implemented by actors that carry an NPC definition (spawned characters): the definition class they were
// made from, whose default object holds the definition.
#include "Framework/Actor.h"
#include "Object/Object.h"

class UDefinedNPCInterface : public UInterface
{
    QS_CLASS(UDefinedNPCInterface, UInterface)
};

class IDefinedNPCInterface
{
    QS_INTERFACE(UDefinedNPCInterface)
public:
    virtual ~IDefinedNPCInterface() = default;
    virtual void SetDefinitionClass(UClass* DefinitionClass) = 0;
    // May be null, or a class of another kind than the caller expects: callers check what they get.
    virtual UClass* GetDefinitionClass() const = 0;
};

class UCommunityNPCDefinitionBase;

// The default object of the definition class the actor names, when it is a T; none for the player, an actor
// without a definition or a definition of another kind.
template <typename T = UCommunityNPCDefinitionBase>
const T* GetNPCDefinitionFromActor(const AActor* Actor)
{
    const auto* Defined = Cast<IDefinedNPCInterface>(Actor);
    UClass* DefinitionClass = Defined ? Defined->GetDefinitionClass() : nullptr;
    return DefinitionClass ? Cast<T>(DefinitionClass->GetDefaultObject()) : nullptr;
}
