#pragma once
// A world with a player pawn that is the focus-mode source, and helpers that place owners and their detectors.
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ScriptDelegate.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/Pawn.h"
#include "WorldTestTypes.h"

#include <vector>

class UFocusDetectorComponent;
class UFocusDetectorSystem;
struct FFocusDetectorEntry;

class AFocusTestPawn : public APawn, public IFocusModeInterface
{
    QS_CLASS(AFocusTestPawn, APawn)
public:
    float GetFocusModeActiveRange() const override { return Range; }
    FVector GetFocusModeSourceLocation() const override { return Source; }
    float Range = 0.0f;
    FVector Source;
};

// The focus-mode source with an ability system (the player's form and abilities).
class AFocusTestAbilityPawn : public AFocusTestPawn, public IAbilitySystemInterface
{
    QS_CLASS(AFocusTestAbilityPawn, AFocusTestPawn)
public:
    AFocusTestAbilityPawn();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Records the script events it is bound to by name.
class UFocusEventRecorder : public UObject
{
    QS_CLASS(UFocusEventRecorder, UObject)
public:
    void OnEntered() { Events.push_back("script entered"); }
    void OnLeft() { Events.push_back("script left"); }
    void OnTargeted(bool bTargeted) { Events.push_back(bTargeted ? "targeted" : "untargeted"); }
    void OnEndPlay(class UInteractableComponent*) { Events.push_back("end play"); }
    std::vector<FString> Events;
};

class FFocusWorldTest : public FWorldObjectsTest
{
protected:
    void SetUp() override;
    // An actor whose root is a box of the extent at the location.
    AActor* SpawnOwner(const FVector& Location, const FVector& BoxExtent = FVector(50));
    // Registers a detector (of the class, a detector's by default) on the owner, attached to its root.
    UFocusDetectorComponent* AddDetector(AActor& Owner, UClass* Class = nullptr, float SphereRadius = 32.0f, bool bEverMoves = false);
    UFocusDetectorSystem* Detectors() const;
    const FFocusDetectorEntry& EntryOf(const UFocusDetectorComponent& Detector) const;

    AFocusTestPawn* Pawn = nullptr;
};
