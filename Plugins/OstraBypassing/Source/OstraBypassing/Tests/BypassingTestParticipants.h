#pragma once
// The bypassing tests' world: characters on the locomotion movement that follow roads, and participants that stand
// in the actor-stub layer for them.
#include "Framework/Character.h"
#include "OstraBypassInterface.h"
#include "OstraCharacterMovement.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraSpatialElementProxyInterface.h"

#include <vector>

struct FOstraSpatialElement;

// A character on the locomotion movement that follows roads and counts what the bypassing pass tells it.
class ABypassTestCharacter : public ACharacter, public IOstraRoadsAgentInterface
{
    QS_CLASS(ABypassTestCharacter, ACharacter)
public:
    void OnStartedFollowing(bool) override {}
    void OnFinishedFollowing(uint8) override {}
    void SetFaceControlRotation() override {}
    void ClearFaceControlRotation() override {}
    uint16 GetOverlappingPawnCount() const override { return 0; }
    bool IsBypassing() const override { return bBypassing; }
    void SetIsBypassing(bool bInBypassing) override
    {
        bBypassing = bInBypassing;
        ++BypassingCalls;
    }
    bool bBypassing = false;
    int32 BypassingCalls = 0;
    UOstraCharacterMovement* Movement() const { return Cast<UOstraCharacterMovement>(GetCharacterMovement()); }
};

// A participant standing in the actor-stub layer for its character, answering what the test sets.
class UBypassTestParticipant : public UObject, public IOstraBypassInterface, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UBypassTestParticipant, UObject)
public:
    EOstraBypassMode GetBypassMode() const override { return Mode; }
    ACharacter* GetBypassCharacter() const override { return Character; }
    bool StartBypassReaction(bool bToRight) override
    {
        Reactions.push_back(bToRight);
        return bReactionStarts;
    }
    void NotifyBumped() override { ++Bumps; }
    FVector GetProxyLocation() const override { return Character ? Character->GetActorLocation() : FVector(); }
    FVector GetProxyExtent() const override { return FVector(42.0); }
    UObject* GetProxyObject() const override { return const_cast<UBypassTestParticipant*>(this); }

    EOstraBypassMode Mode = EOstraBypassMode::Bypass;
    ABypassTestCharacter* Character = nullptr;
    FOstraSpatialElement* Element = nullptr;
    bool bReactionStarts = true;
    std::vector<bool> Reactions;
    int32 Bumps = 0;
};
