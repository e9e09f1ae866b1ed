/*
 * Links AI services and logic tree filters to the ability system, the regions and the stats
 * settings. The combat and indicator services register gameplay tag listeners in OnStart, write
 * what those report to the stub's AI board, and unregister in OnStop, so each start needs its
 * matching stop. The two filters keep no state of their own and work out their answer from the
 * execution context on each call.
 */
#include "AI/LogicTree/QuillstoneAILogicNode_Filter_BlockChance.h"
#include "AI/LogicTree/QuillstoneAILogicNode_Filter_MyRegionIs.h"
#include "AI/Reactions/QuillstoneAIReactionCondition_CreatureType.h"
#include "AI/Services/QuillstoneAIService_Combat.h"
#include "AI/Services/QuillstoneAIService_Indicator.h"
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "Regions/RegionsSubsystem.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "StatsConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIConfig.h"
#include "VantrelCharacterTags.h"
#include "VantrelStatsSettings.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIService_Combat, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIService_RootMotionScaling, "Quillstone")

const UVantrelAIConfig* FQuillstoneAIService_RootMotionScaling::GetSlidingConfig() const { return UVantrelAIConfig::FindForStub(Stub.Get()); }

// Walks from the stub to its world and on to the combat subsystem. A gap anywhere on that path
// yields null, so callers have to check the result.
const UCombatConfig* FQuillstoneAIService_RootMotionScaling::GetCombatConfig() const
{
    const UOstraAIStub* Own = Stub.Get();
    const UWorld* World = Own ? Own->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    return Combat ? Combat->GetCombatConfig() : nullptr;
}
QS_IMPLEMENT_STRUCT(FQuillstoneAIService_Indicator, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAILogicNode_Filter_MyRegionIs, "Quillstone", [](auto& S) { QS_PROPERTY(S, RegionTags); })
QS_IMPLEMENT_STRUCT(FQuillstoneAILogicNode_Filter_BlockChance, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIReactionCondition_CreatureType, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, CreatureType);
})

FQuillstoneAIService_Indicator::FQuillstoneAIService_Indicator()
{
    // The indicator service gives its base's settings their defaults itself.
    TickInterval = 0.0f;
    bIsEnabled = true;
    bAutoStart = false;
    bRunning = false;
}

namespace
{
// The weak spots in the order of their handles and indicator types (10 + index).
FGameplayTag WeakSpotTag(size_t Index)
{
    // The default branch takes every index from 3 up, so callers must keep Index below 4
    // themselves.
    switch (Index)
    {
    case 0:
        return TAG_OstraAI_WeakSpot_Left;
    case 1:
        return TAG_OstraAI_WeakSpot_Right;
    case 2:
        return TAG_OstraAI_WeakSpot_Top;
    default:
        return TAG_OstraAI_WeakSpot_Bottom;
    }
}
} // namespace

// Returns true even when the pawn has no ability system: the service then runs without listeners,
// and OnStop finds nothing to unregister.
bool FQuillstoneAIService_Indicator::OnStart()
{
    const UOstraAIStub* Stub = GetOwner();
    const auto* Pawn = Stub ? Cast<IAbilitySystemInterface>(Stub->GetPawn()) : nullptr;
    UAbilitySystemComponent* Abilities = Pawn ? Pawn->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return true;
    }
    // Remembered so that OnStop unregisters from the very component used here, whatever pawn the
    // stub has by then.
    WeakSpotAbilitySystem = Abilities;
    // The order must match WeakSpotTag, here and in OnStop, or a handle would be paired with the
    // wrong tag.
    FDelegateHandle* Handles[] = {&WeakSpotLeftListenerHandle, &WeakSpotRightListenerHandle, &WeakSpotTopListenerHandle, &WeakSpotBottomListenerHandle};
    for (size_t Index = 0; Index < 4; ++Index)
    {
        // The listener holds a view of the service: its type decides whether the handler gets it.
        FOstraAIService* View = this;
        *Handles[Index] = Abilities->RegisterGameplayTagEvent(WeakSpotTag(Index), EGameplayTagEventType::NewOrRemoved).AddLambda([View](FGameplayTag Tag, int32 Count) {
            // View is a raw pointer, so the service must stay at its address until OnStop has
            // removed the listeners. A view of another type is passed on as null, which the
            // handler ignores.
            const bool bIndicator = View->ServiceType && View->ServiceType->IsChildOf(FQuillstoneAIService_Indicator::StaticStruct());
            HandleWeakSpotChanged(bIndicator ? static_cast<FQuillstoneAIService_Indicator*>(View) : nullptr, Tag, Count);
        });
    }
    return true;
}

void FQuillstoneAIService_Indicator::OnStop()
{
    if (UAbilitySystemComponent* Abilities = WeakSpotAbilitySystem.Get())
    {
        FDelegateHandle* Handles[] = {&WeakSpotLeftListenerHandle, &WeakSpotRightListenerHandle, &WeakSpotTopListenerHandle, &WeakSpotBottomListenerHandle};
        for (size_t Index = 0; Index < 4; ++Index)
        {
            // Tag and event type repeat those given at registration, since the handle belongs to
            // that pair.
            Abilities->UnregisterGameplayTagEvent(*Handles[Index], WeakSpotTag(Index), EGameplayTagEventType::NewOrRemoved);
            *Handles[Index] = FDelegateHandle();
        }
    }
    WeakSpotAbilitySystem = nullptr;
}

// Shows or removes the board indicator of one weak spot. WeakSpotIndicatorIds holds the id of the
// indicator shown for each spot, which is what a later removal needs.
void FQuillstoneAIService_Indicator::HandleWeakSpotChanged(FQuillstoneAIService_Indicator* Service, const FGameplayTag& Tag, int32 NewCount)
{
    // Maps the tag back to its index. An unknown tag ends at 4 and is turned away below, before it
    // could index past the four ids.
    size_t Index = 0;
    while (Index < 4 && WeakSpotTag(Index) != Tag)
        ++Index;
    UOstraAIBoard* Board = Service && Service->GetOwner() ? Service->GetOwner()->GetAIBoard() : nullptr;
    if (!Board || Index == 4)
    {
        return;
    }
    int32& Shown = Service->WeakSpotIndicatorIds[Index];
    if (NewCount < 1)
    {
        Board->RemoveIndicatorState(Shown);
        Shown = -1;
        return;
    }
    FOstraIndicatorState State;
    // Index 2, the top, gives 10 + 2 = 12. The four weak spot icon types must therefore stay
    // consecutive and in the order of WeakSpotTag.
    State.IconType = EOstraIndicatorIconType(uint8(EOstraIndicatorIconType::WeakSpotOnTheLeft) + Index);
    // This overwrites the stored id, so an add must be followed by a removal before the next add.
    // Listening for NewOrRemoved rather than every count change serves that.
    Shown = Board->AddIndicatorState(EOstraIndicatorStatePriority::Low, State, false);
}

bool FQuillstoneAIService_Combat::OnStart()
{
    // The base starts first, and if it refuses, no listener has been registered yet that would
    // need undoing.
    if (!StructSuper::OnStart())
    {
        return false;
    }
    UOstraAIStub* Stub = GetOwner();
    const auto* Pawn = Stub ? Cast<IAbilitySystemInterface>(Stub->GetPawn()) : nullptr;
    UAbilitySystemComponent* Abilities = Pawn ? Pawn->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return true;
    }
    StunAbilitySystem = Abilities;
    // The listener captures weak pointers instead of the service, so it keeps neither object
    // alive. HandleStunChanged receives null for whichever is gone and returns.
    const TWeakObjectPtr<UAbilitySystemComponent> WeakAbilities(Abilities);
    const TWeakObjectPtr<UOstraAIBoard> WeakBoard(Stub->GetAIBoard());
    // AnyCountChange also reports a second stun that lands while the first is active, which is
    // needed to keep the newest one on the board.
    StunListenerHandle = Abilities->RegisterGameplayTagEvent(TAG_Character_State_Stun, EGameplayTagEventType::AnyCountChange)
                             .AddLambda([WeakAbilities, WeakBoard](FGameplayTag, int32 Count) { HandleStunChanged(WeakAbilities.Get(), WeakBoard.Get(), Count); });
    // The service's own answer to a weak spot appearing or going stays neutral until the AI's combat logic gives it.
    WeakSpotListenerHandle = Abilities->RegisterGameplayTagEvent(TAG_OstraAI_WeakSpot, EGameplayTagEventType::NewOrRemoved).AddLambda([](FGameplayTag, int32) {});
    return true;
}

void FQuillstoneAIService_Combat::OnStop()
{
    if (UAbilitySystemComponent* Abilities = StunAbilitySystem.Get())
    {
        Abilities->UnregisterGameplayTagEvent(StunListenerHandle, TAG_Character_State_Stun, EGameplayTagEventType::AnyCountChange);
        Abilities->UnregisterGameplayTagEvent(WeakSpotListenerHandle, TAG_OstraAI_WeakSpot, EGameplayTagEventType::NewOrRemoved);
    }
    // The handles are cleared even if the component no longer exists. The base stops last, the
    // reverse of OnStart.
    StunListenerHandle = FDelegateHandle();
    WeakSpotListenerHandle = FDelegateHandle();
    StunAbilitySystem = nullptr;
    StructSuper::OnStop();
}

// Copies the asset tags of the most recently started stun effect to the board. When the count
// falls to zero it returns early, so the board keeps the tags of the last stun.
void FQuillstoneAIService_Combat::HandleStunChanged(const UAbilitySystemComponent* Abilities, UOstraAIBoard* Board, int32 NewCount)
{
    if (NewCount < 1 || !Abilities || !Board)
    {
        return;
    }
    const FActiveGameplayEffect* Newest = nullptr;
    for (const FActiveGameplayEffect* Effect : Abilities->GetActiveGameplayEffects())
    {
        FGameplayTagContainer Granted;
        Effect->Spec.GetAllGrantedTags(Granted);
        // The comparison is strict, so of effects with equal start times the first one listed
        // wins: starts of 4.0, 9.5 and 9.5 select the second.
        if (Granted.HasTag(TAG_Character_State_Stun) && (!Newest || Effect->StartWorldTime > Newest->StartWorldTime))
        {
            Newest = Effect;
        }
    }
    if (Newest)
    {
        Board->Combat.NewestStunEffectAssetTags = Newest->Spec.GetAllAssetTags();
    }
}

FQuillstoneAILogicNode_Filter_MyRegionIs::FQuillstoneAILogicNode_Filter_MyRegionIs()
{
    bNot = false;
    bAlwaysPass = false;
}

// Drops the common prefix for readability, so a tag Region.North appears as North.
FString FQuillstoneAILogicNode_Filter_MyRegionIs::GetLabel() const { return "My Region is " + QS::ReplaceAll(RegionTags.ToStringSimple(), "Region.", ""); }

bool FQuillstoneAILogicNode_Filter_MyRegionIs::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const URegionsSubsystem* Regions = URegionsSubsystem::GetFromWorldContext(Stub);
    if (!Regions)
    {
        // Without a regions subsystem the filter fails regardless of bNot.
        return false;
    }
    const FGameplayTag Region = Regions->GetRegionForActor(Stub->GetPawn()).RegionTag;
    const bool bFound = std::find(RegionTags.begin(), RegionTags.end(), Region) != RegionTags.end();
    // Comparing with bNot does the inversion: a listed region passes when bNot is false and fails
    // when it is true. The search above looks for an equal tag and doesn't consider parent tags.
    return bFound != bNot;
}

// Reads a multiplier from a curve over the level difference between the stub and its recent
// attacker. Whenever a level or the curve is unavailable it returns 1.0, which as a factor changes
// nothing.
float FQuillstoneAILogicNode_Filter_BlockChance::GetFailureMultiplier(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIStub* Attacker = Board ? Board->Combat.RecentAttacker.Get() : nullptr;
    const UAbilitySystemComponent* Own = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    const UAbilitySystemComponent* Theirs = Attacker ? Attacker->GetAbilitySystemComponent() : nullptr;
    const FGameplayAttribute Level = UCharacterBaseAttributeSet::GetLevelAttribute();
    if (!Own || !Theirs || !Own->HasAttributeSetForAttribute(Level) || !Theirs->HasAttributeSetForAttribute(Level))
    {
        return 1.0f;
    }
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    const UCurveFloat* Curve = Stats ? Stats->NPCBlockingChanceIncreaseMultiplier : nullptr;
    if (!Curve)
    {
        return 1.0f;
    }
    // Each level is cut to a whole number before subtracting, so 12.9 against 10.2 gives 2. A
    // stronger attacker makes the gap negative, 5 against 8 being -3, so the curve must cover
    // values below zero too.
    const int32 Gap = int32(Own->GetNumericAttribute(Level)) - int32(Theirs->GetNumericAttribute(Level));
    return Curve->GetFloatValue(float(Gap));
}
