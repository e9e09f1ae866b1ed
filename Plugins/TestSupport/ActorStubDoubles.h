#pragma once
// Actor stubs whose record the test sets and reads (a plain stub and an AI agent), and an actor-stub component
// that holds one.
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "CommunityRow.h"
#include "Extensions/PopulationExtension.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// A row of one phase of the behaviour, with an extension configuration record that names no class: with Crowd, a
// crowd row.
inline void SetUpOnePhaseRow(FCommunityRow& Row, ECommunityBehavior Behavior)
{
    FCommunityPhase Phase;
    Phase.CommunityBehavior = Behavior;
    Row.Phases = {Phase};
    Row.PopulationExtensionConfig = FInstancedStruct::Make(FPopulationExtensionConfig());
}

// The stub's part of a double derived from UActorStub or from one of its subclasses.
template <typename TStub>
class TTestActorStub : public TStub
{
public:
    using TStub::NotifyRecordFlagChanged;
    using TStub::SetPersistentRecordFlag;
    uint16 GetRecordFlags() const override { return Flags.GetBits(); }
    void SetPersistentRecordFlag(uint16 Flag, bool bSet) override { Flags.Set(FActorStubRecordFlags::FromBits(Flag), bSet); }
    uint16 GetAppearanceIndex() const override { return AppearanceIndex; }
    void SetAppearanceIndex(uint16 Index) override { AppearanceIndex = Index; }
    // Kept in order of the notifications.
    void NotifyRecordFlagChanged(uint16 Flag) override { Notified.push_back(EActorStubRecordFlag(Flag)); }
    FName GetBodyTypeName() const override { return BodyType; }
    uint8 GetLevel() const override { return Level; }
    // Kept here for GetLevel and passed on, so that an agent stores it as its own.
    void SetLevel(uint8 InLevel) override
    {
        Level = InLevel;
        TStub::SetLevel(InLevel);
    }
    // Takes RefreshedLevel when the test set one; counted.
    void RefreshLevelFromDefinition() override
    {
        ++LevelRefreshes;
        if (RefreshedLevel)
        {
            Level = RefreshedLevel;
        }
    }
    FVector GetStubLocation() const override { return Location; }
    float GetStubYaw() const override { return Yaw; }
    void SetStubLocationAndYaw(const FVector& InLocation, float InYaw) override
    {
        Location = InLocation;
        Yaw = InYaw;
    }

    bool IsPawnDead() const override { return bPawnDead; }
    void SetPawnDead(bool bDead) override
    {
        bPawnDead = bDead;
        ++PawnDeadChanges;
    }
    bool ShouldSkipPersistedStates() const override { return bSkipPersistedStates; }
    void SetPawnClass(const TSoftClassPtr<APawn>& InPawnClass) override { PawnClass = InPawnClass; }
    void SetBodyTypeName(FName InBodyType) override { BodyType = InBodyType; }
    // The stub's own answer unless the test set one.
    uint8 GetCommunityAssignmentState() const override { return AssignmentState ? *AssignmentState : TStub::GetCommunityAssignmentState(); }
    std::optional<uint8> AssignmentState;
    FText GetDisplayName() const override { return DisplayName; }
    void SetDisplayName(const FText& Name) override { DisplayName = Name; }
    FGameplayTag GetVoiceTag() const override { return VoiceTag; }
    void SetVoiceTag(FGameplayTag Tag) override { VoiceTag = Tag; }
    uint8 GetAppearanceRow() const override { return AppearanceRow; }
    void SetAppearanceRow(uint8 Row) override { AppearanceRow = Row; }
    const FGameplayTagContainer* GetSpawnEntryTags() const override { return bHasSpawnEntry ? &SpawnEntryTags : nullptr; }
    TSoftObjectPtr<UAnimMontage> GetSpawnMontageOverride() const override { return SpawnMontageOverride; }
    const FCommunityRow* GetCommunityRow() const override { return bHasCommunityRow ? &CommunityRow : nullptr; }

    bool bPawnDead = false;
    int32 PawnDeadChanges = 0;
    bool bSkipPersistedStates = false;
    FActorStubRecordFlags Flags;
    uint16 AppearanceIndex = 0;
    std::vector<EActorStubRecordFlag> Notified;
    FName BodyType = FName("Man");
    uint8 Level = 1;
    uint8 RefreshedLevel = 0;
    int32 LevelRefreshes = 0;
    FVector Location;
    float Yaw = 0.0f;
    TSoftClassPtr<APawn> PawnClass;
    FText DisplayName;
    FGameplayTag VoiceTag;
    uint8 AppearanceRow = 0;
    bool bHasSpawnEntry = false;
    FGameplayTagContainer SpawnEntryTags;
    TSoftObjectPtr<UAnimMontage> SpawnMontageOverride;
    bool bHasCommunityRow = false;
    FCommunityRow CommunityRow;

    // The crowd's use: the community assignment, the creating entry and area, and what the crowd did.
    // The set answers stand over the stub's own assignment; a release is counted and then made.
    bool IsAssignmentResolved() const override { return bAssignmentResolved || TStub::IsAssignmentResolved(); }
    bool GetAssignmentLocation(FVector& OutLocation) const override
    {
        if (!bHasAssignmentLocation)
        {
            return TStub::GetAssignmentLocation(OutLocation);
        }
        OutLocation = AssignmentLocation;
        return true;
    }
    void ReleaseAssignment() override
    {
        ++AssignmentReleases;
        TStub::ReleaseAssignment();
    }
    const FPopulationAreaEntry* GetCreatingEntry() const override { return CreatingEntry; }
    // The area set here, else the stub's own answer.
    APopulationArea* GetCreatingArea() const override { return CreatingArea.IsValid() ? CreatingArea.Get() : TStub::GetCreatingArea(); }
    bool bAssignmentResolved = false;
    bool bHasAssignmentLocation = false;
    FVector AssignmentLocation;
    int32 AssignmentReleases = 0;
    const FPopulationAreaEntry* CreatingEntry = nullptr;
    TWeakObjectPtr<APopulationArea> CreatingArea;
};

class UTestActorStub : public TTestActorStub<UActorStub>
{
    QS_CLASS(UTestActorStub, UActorStub)
};

class UTestAIStub : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(UTestAIStub, UOstraAIStub)
public:
    bool HasAIDefinition() const override { return bHasDefinition; }
    // Registration with the AI asks for a definition.
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
    // Only the player's stub gets the set attitude.
    EOstraAIAttitude GetAttitudeTowards(const UOstraAIStub* Other) const override
    {
        return Other && Other == TowardsPlayer.Get() ? AttitudeTowardsPlayer : EOstraAIAttitude::Neutral;
    }
    bool HasTag(const FGameplayTag& Tag) const override { return Tags.HasTag(Tag); }
    bool IsTargetable() const override { return bTargetable; }
    const UCommunityNPCDefinitionBase* GetNPCDefinition() const override { return Definition; }
    FGameplayTag GetFaction() const override { return Faction; }
    bool bHasDefinition = true;
    // The agent's own board field: a test hands the agent a board without initialising it.
    UOstraAIBoard*& Board = AIBoard;
    bool bTargetable = true;
    const UCommunityNPCDefinitionBase* Definition = nullptr;
    FGameplayTag Faction;
    bool IsInCombat() const override { return bInCombat; }
    bool IsAttitudeTowardsPlayerCounted() const override { return bAttitudeCounted; }
    bool bAttitudeCounted = false;
    std::vector<TWeakObjectPtr<UOstraAIStub>> GetAttackers() const override { return Attackers; }
    std::vector<TWeakObjectPtr<UOstraAIStub>> Attackers;
    bool bInCombat = false;
    bool IsLeaderOrFollowerOfPlayer() const override { return bInPlayerFormation; }
    bool IsInteractionBlockedByReaction() const override { return bReactionBlocksInteraction; }
    bool IsAtRiskOfPunishment() const override { return bAtRiskOfPunishment; }
    bool bAtRiskOfPunishment = false;
    bool bInPlayerFormation = false;
    bool bReactionBlocksInteraction = false;
    TWeakObjectPtr<const UOstraAIStub> TowardsPlayer;
    EOstraAIAttitude AttitudeTowardsPlayer = EOstraAIAttitude::Neutral;
    FGameplayTagContainer Tags;
    // The services FindService answers by tag and the AI configuration class.
    FOstraAIService* FindService(const FGameplayTag& Tag) const override
    {
        const auto Found = std::find_if(Services.begin(), Services.end(), [&Tag](const auto& Entry) { return Entry.first == Tag; });
        return Found != Services.end() ? Found->second : nullptr;
    }
    const UClass* GetAIConfigClass() const override { return AIConfigClass; }
    void PerformDynamicAction(const FGameplayTagContainer& ActionTags) override { DynamicActions.push_back(ActionTags); }
    void ReceiveEvent(const FOstraAIEvent& Event) override { ReceivedEvents.push_back(Event); }
    std::vector<FOstraAIEvent> ReceivedEvents;
    std::vector<FGameplayTagContainer> DynamicActions;
    std::vector<std::pair<FGameplayTag, FOstraAIService*>> Services;
    const UClass* AIConfigClass = nullptr;
    bool IsBusy() const override { return bBusy; }
    bool bBusy = false;
    bool IsBusyForDialogue() const override { return bBusyForDialogue; }
    bool bBusyForDialogue = false;
    void SetResolveBlocked(bool bBlocked) override { bResolveBlocked = bBlocked; }
    // The focus set last (none after a clear), and how often it was set.
    void SetFocus(UOstraAIStub* InFocus) override
    {
        Focus = InFocus;
        ++FocusCalls;
    }
    TWeakObjectPtr<UOstraAIStub> Focus;
    int32 FocusCalls = 0;
    std::vector<TWeakObjectPtr<UOstraAIStub>> GetSurroundings() const override { return Surroundings; }
    std::vector<TWeakObjectPtr<UOstraAIStub>> Surroundings;
    // Counted whether or not the agent is in combat (the agent decides).
    void RefreshCombatService() override { ++CombatServiceRestarts; }
    int32 CombatServiceRestarts = 0;
    // The agent's own proxy field, which a test may set.
    using UOstraAIStub::EquipmentProxy;
    bool bResolveBlocked = false;
    // A cancel drops the pending montage and is counted.
    bool HasPendingWeaponStowOrDrawMontage() const override { return bWeaponMontagePending; }
    void CancelPendingWeaponStowOrDrawMontage() override
    {
        bWeaponMontagePending = false;
        ++WeaponMontageCancels;
    }
    bool bWeaponMontagePending = false;
    int32 WeaponMontageCancels = 0;
};

class UTestStubComponent : public UActorStubComponent
{
    QS_CLASS(UTestStubComponent, UActorStubComponent)
public:
    UActorStub* GetStub() const override { return Stub; }
    UActorStub* Stub = nullptr;

    // Binds the actor to the stub: through the stub component the actor has (the characters make one), else
    // through a new one of this class.
    static UActorStubComponent* AddTo(AActor& Actor, UActorStub* Stub)
    {
        if (auto* Own = Actor.FindComponentByClass<UActorStubComponent>(); Own && !Cast<UTestStubComponent>(Own))
        {
            Own->SetStub(Stub);
            return Own;
        }
        auto* Component = Cast<UTestStubComponent>(Actor.AddComponentByClass(StaticClass()));
        Component->Stub = Stub;
        return Component;
    }
};
