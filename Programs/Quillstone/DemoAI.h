#pragma once
// The demos' stand-in for the AI service, on the maps that the game configuration names ("+Maps=" under
// [/Script/QuillstoneGame.DemoAISubsystem]): every NPC with a combat component, and the player, get an agent with a
// board (a placed NPC's definition applied as the population would at spawn), every combat path exists and nobody
// is friendly, so the combat service sees a fight once an NPC turns aggressive and the player can lock on to it. The
// agents have no AI definition: no NPC is driven by stub AI. The demo maps' pawns are all there when play begins, and
// get their agents then.
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

#include <vector>

class UDemoAIBoard : public UOstraAIBoard
{
    QS_CLASS(UDemoAIBoard, UOstraAIBoard)
public:
    bool CheckCombatPathToStub(UOstraAIStub* Target) override { return Target != nullptr; }
    bool HasActiveActionWithTag(const FGameplayTag&) const override { return false; }
    FGameplayTagContainer GetActiveActionTags(const FGameplayTag&) const override { return {}; }
    int32 GetNumLiveHostileStubs() const override { return 0; }
};

class UDemoAIStub : public UOstraAIStub
{
    QS_CLASS(UDemoAIStub, UOstraAIStub)
public:
    // What the population would keep beside the stub's own id, pawn and record.
    uint16 GetAppearanceIndex() const override { return 0; }
    void SetAppearanceIndex(uint16) override {}
    void NotifyRecordFlagChanged(uint16) override {}
    FName GetBodyTypeName() const override { return FName(); }
    uint8 GetLevel() const override { return 1; }
    void RefreshLevelFromDefinition() override {}
    FVector GetStubLocation() const override;
    float GetStubYaw() const override;
    void SetStubLocationAndYaw(const FVector&, float) override {}
    bool IsPawnDead() const override { return false; }
    void SetPawnDead(bool) override {}
    bool ShouldSkipPersistedStates() const override { return true; }
    void SetPawnClass(const TSoftClassPtr<APawn>&) override {}
    void SetBodyTypeName(FName) override {}
    FText GetDisplayName() const override { return {}; }
    void SetDisplayName(const FText&) override {}
    FGameplayTag GetVoiceTag() const override { return {}; }
    void SetVoiceTag(FGameplayTag) override {}
    uint8 GetAppearanceRow() const override { return 0; }
    void SetAppearanceRow(uint8) override {}
    const FGameplayTagContainer* GetSpawnEntryTags() const override { return nullptr; }
    TSoftObjectPtr<UAnimMontage> GetSpawnMontageOverride() const override { return {}; }

    bool HasAIDefinition() const override { return false; }
    EOstraAIAttitude GetAttitudeTowards(const UOstraAIStub* Other) const override { return Other ? EOstraAIAttitude::Hostile : EOstraAIAttitude::Neutral; }
    bool HasTag(const FGameplayTag&) const override { return false; }
    UOstraAIBoard* GetBoard() const override { return Board; }
    bool IsTargetable() const override { return true; }
    const UCommunityNPCDefinitionBase* GetNPCDefinition() const override { return nullptr; }
    FGameplayTag GetAIFaction() const override { return {}; }
    bool IsInCombat() const override { return Board && Board->Combat.bInCombat; }
    bool IsLeaderOrFollowerOfPlayer() const override { return false; }
    bool IsInteractionBlockedByReaction() const override { return false; }

    UDemoAIBoard* Board = nullptr;
};

class UDemoAISubsystem : public UOstraAISubsystem
{
    QS_CLASS(UDemoAISubsystem, UOstraAISubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void OnWorldBeginPlay(UWorld& World) override;
    void Tick(float DeltaTime) override;

    void ReportEventToStub(UOstraAIStub*, const FOstraAIEvent&) override {}
    UOstraAIStub* GetPlayerStub() const override { return PlayerAgent; }
    bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float, bool, FName) override { return From && To; }
    void RequestPlayerAggressionUpdate() override {}
    FDelegateHandle RegisterTagListener(UObject*, const FGameplayTagQuery&, std::function<void(const FOstraAIEvent&)>) override { return {}; }
    void UnregisterTagListener(FDelegateHandle) override {}

private:
    UDemoAIStub* MakeAgent(APawn* Pawn);
    // Gives the player an agent, and one to each pawn with an NPC combat component that has none yet.
    void AssignAgents();

    UDemoAIStub* PlayerAgent = nullptr;
    std::vector<UDemoAIStub*> Agents;
    uint32 NextId = 1;
    bool bPlayerTagAdded = false;
};
