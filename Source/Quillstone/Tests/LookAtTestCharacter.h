/*
 * Stands in for a character in look-at tests. Each query of the look-at interface is answered from
 * a public field, so a test writes the fields first and then runs the code that asks. Adding and
 * removing targets goes to a real target list instead, and additions pass along the world time the
 * test has set. The character class joins this observer to an actor, so one object serves both as
 * the actor and as the interface.
 */
#pragma once
// A character that looks: answers the look-at queries from fields the test sets, and keeps its look-at list as
// the common character base does.
#include "Animation/OstraCharacterAnimInstance.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Framework/Character.h"

#include <map>
#include <optional>

struct FLookAtTestObserver : IQuillstoneLookAtCharacterInterface
{
    FRotator GetLookAtFacing() const override { return Facing; }
    FVector GetLookAtOrigin() const override { return Origin; }
    FVector GetLookAtPointOf(const AActor* Other) const override
    {
        // An actor without an entry gives the zero vector, which a caller cannot tell from a point
        // set at the origin.
        const auto Found = LookPoints.find(Other);
        return Found != LookPoints.end() ? Found->second : FVector::ZeroVector();
    }
    bool GetLookAtControlRotation(FRotator& OutRotation) const override
    {
        // Without a control rotation OutRotation keeps whatever the caller put there, so the
        // return value has to be checked first.
        if (ControlRotation)
        {
            OutRotation = *ControlRotation;
        }
        return ControlRotation.has_value();
    }
    const AActor* GetCombatLookAtActor() const override { return CombatActor; }
    double GetLookAtObserverSpeed() const override { return Speed; }
    bool IsLookAtTargetInView() const override { return bInView; }
    const AActor* GetLookAtPlayerCharacter() const override { return Player; }
    bool GatherPasserbyCandidates(std::vector<TWeakObjectPtr<AActor>>& OutCandidates) const override
    {
        // Returning false leaves OutCandidates as it was, while true replaces its whole contents,
        // even with an empty list.
        if (!bFollowsRoads)
        {
            return false;
        }
        OutCandidates = RoadCandidates;
        return true;
    }
    int32 AddLookAtTarget(const FInstancedStruct& Target) override { return List.AddLookAtTarget(Target, WorldTime); }
    bool RemoveLookAtTarget(const FInstancedStruct& Target) override { return List.RemoveLookAtTarget(Target); }
    UOstraCharacterAnimInstance* GetLocomotionAnimInstance() const override { return AnimInstance; }

    FRotator Facing;
    FVector Origin = FVector::ZeroVector();
    std::map<const AActor*, FVector> LookPoints;
    std::optional<FRotator> ControlRotation;
    const AActor* CombatActor = nullptr;
    double Speed = 0.0;
    bool bInView = true;
    const AActor* Player = nullptr;
    bool bFollowsRoads = false;
    std::vector<TWeakObjectPtr<AActor>> RoadCandidates;
    // Moves only when a test writes it, so the times given to the list are exact.
    double WorldTime = 0.0;
    FQuillstoneLookAtTargetList List;
    UOstraCharacterAnimInstance* AnimInstance = nullptr;
};

class ALookAtTestCharacter : public ACharacter, public FLookAtTestObserver
{
    QS_CLASS(ALookAtTestCharacter, ACharacter)
};
