#pragma once
// Small helpers that several of the module's sources use word for word: kept once here, so that the sources can be
// compiled together without two definitions of the same name meeting.
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Actor.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Traversal/OstraGeomProcessor.h"

namespace QuillstoneShared
{
// The cheat flag as the console registrations take their flags.
inline constexpr uint32 Cheat = uint32(EConsoleVariableFlags::Cheat);

inline const FVector WorldUp(0, 0, 1);
inline const FVector Up = FVector::UpVector();

// The part of V across the plane of unit normal N, normalised (zero when it has no length).
inline FVector AcrossPlane(const FVector& V, const FVector& N) { return OstraGeom::UnitOrZero(V - N * V.Dot(N)); }

inline UAbilitySystemComponent* AbilitySystemOf(const AActor* Actor) { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true); }

// Where the actor's root component stands; zero without an actor or a root.
inline FVector RootLocation(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}

inline FName CreatureTypeOf(const AActor* Actor)
{
    const auto* Creature = Cast<ICreatureInterface>(Actor);
    return Creature ? Creature->GetCreatureType() : NAME_None;
}

// The game instance's subsystem of type T, through the world of Context; none without a context, world or instance.
template <typename T>
T* GameServiceOf(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

// Whether the overlap is the player-controlled character's capsule: the world volumes react to nothing else.
inline bool IsPlayerCapsule(const AActor* Other, const UPrimitiveComponent* OtherComponent)
{
    const auto* Character = Cast<ACharacter>(Other);
    return Character && Character->IsPlayerControlled() && OtherComponent && OtherComponent == Character->GetCapsuleComponent();
}
} // namespace QuillstoneShared
