/*
 * Keeps a legend of input hints in step with game state. The subsystem loads the configured preset
 * asynchronously, hooks itself to each entry group that has a condition, then sets that condition
 * up. From then on a condition re-evaluates itself when the state it watches reports a change and
 * broadcasts only when its result flips, which the subsystem turns into one activated or
 * deactivated event per entry. The live condition state sits inside the loaded preset itself, so
 * Deinitialize has to undo both the conditions' own subscriptions and the subsystem's hook on
 * them.
 */
#include "ControlsLegend/VantrelControlsLegendPreset.h"
#include "ControlsLegend/VantrelControlsLegendSubsystem.h"
#include "Settings/VantrelSystemSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelControlsLegendPreset, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, ConditionalEntries); })
QS_IMPLEMENT_CLASS(UVantrelControlsLegendSubsystem, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, ControlsLegendPreset); })
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendEntry, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, InputAction);
    QS_PROPERTY(S, Text);
})
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendConditionalEntry, "VantrelSystem", [](auto& S) {
    // An instanced struct can hold a condition of a derived type or nothing at all, which is why
    // its readers fetch a typed pointer and test it first.
    QS_PROPERTY(S, Condition);
    QS_PROPERTY(S, Entries);
})
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendCondition, "VantrelSystem")
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendCondition_Composite, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, Conditions); })
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendCondition_GameplayTags, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, RequiredTags);
    QS_PROPERTY(S, ForbiddenTags);
})
QS_IMPLEMENT_STRUCT(FVantrelControlsLegendCondition_InputMethod, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, InputMethod); })

// --- conditions ---

void FVantrelControlsLegendCondition::SetUpCondition(UWorld* World)
{
    // The first result is broadcast whether it is true or false, so a listener added before this
    // call receives a starting state instead of having to wait for a flip.
    bIsConditionMet = EvaluateCondition(World);
    OnConditionChanged.Broadcast(bIsConditionMet);
    InitializeCondition(World);
}

// Change sources call this freely, since a result equal to the stored one ends here. Two tag
// events that both leave the condition met cause no broadcast.
void FVantrelControlsLegendCondition::RefreshCondition(UWorld* World)
{
    const bool bResult = EvaluateCondition(World);
    if (bResult != bIsConditionMet)
    {
        // Stored before the broadcast because a composite listening to this part reads
        // bIsConditionMet rather than the broadcast value; in the other order it would evaluate
        // the old state.
        bIsConditionMet = bResult;
        OnConditionChanged.Broadcast(bResult);
    }
}

void FVantrelControlsLegendCondition_Composite::InitializeCondition(UWorld* World)
{
    for (FInstancedStruct& Part : Conditions)
    {
        if (auto* Condition = Part.GetMutablePtr<FVantrelControlsLegendCondition>())
        {
            Condition->SetUpCondition(World);
            // A flip of one part re-evaluates the whole set. The lambda holds a bare this and
            // World, so it may not outlive either; DeinitializeCondition is what removes it.
            Condition->OnConditionChanged.AddLambda([this, World](bool) { RefreshCondition(World); });
        }
    }
}

void FVantrelControlsLegendCondition_Composite::DeinitializeCondition(UWorld* World)
{
    for (FInstancedStruct& Part : Conditions)
    {
        if (auto* Condition = Part.GetMutablePtr<FVantrelControlsLegendCondition>())
        {
            Condition->DeinitializeCondition(World);
            // Clear drops every listener on the part, not just the lambda added in
            // InitializeCondition.
            Condition->OnConditionChanged.Clear();
        }
    }
}

// Logical AND over the results the parts have stored; the parts are not evaluated again here. With
// parts met and unmet the answer is false, and it turns true once the second part flips and its
// broadcast leads to RefreshCondition. An empty list, or one whose parts hold no condition, counts
// as met.
bool FVantrelControlsLegendCondition_Composite::EvaluateCondition(UWorld*) const
{
    for (const FInstancedStruct& Part : Conditions)
    {
        const auto* Condition = Part.GetPtr<FVantrelControlsLegendCondition>();
        if (Condition && !Condition->bIsConditionMet)
        {
            return false;
        }
    }
    return true;
}

namespace
{
// Looked up afresh on each call through the first player controller, so the answer follows
// whichever pawn that controller has at the moment.
UAbilitySystemComponent* PlayerAbilitySystem(const UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
}

// Null if the world, the game instance or the first local player is missing; callers read that as
// no input information.
UCommonInputSubsystem* FirstPlayerInput(const UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    return Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
}
} // namespace

void FVantrelControlsLegendCondition_GameplayTags::InitializeCondition(UWorld* World)
{
    UAbilitySystemComponent* Abilities = PlayerAbilitySystem(World);
    if (!Abilities)
    {
        return;
    }
    TWeakObjectPtr<UWorld> WeakWorld(World);
    // Both sets are watched, since gaining a forbidden tag can end the condition just as losing a
    // required one can.
    for (const FGameplayTagContainer* Tags : {&RequiredTags, &ForbiddenTags})
    {
        for (const FGameplayTag& Tag : *Tags)
        {
            // NewOrRemoved reports a tag only when it first appears or fully disappears. Further
            // counts of a tag already present cannot change the result, so they need no refresh.
            TagHandles[Tag] = Abilities->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::NewOrRemoved).AddLambda([this, WeakWorld](const FGameplayTag, int32) {
                if (UWorld* Live = WeakWorld.Get())
                {
                    RefreshCondition(Live);
                }
            });
        }
    }
}

void FVantrelControlsLegendCondition_GameplayTags::DeinitializeCondition(UWorld* World)
{
    if (UAbilitySystemComponent* Abilities = PlayerAbilitySystem(World))
    {
        for (const auto& [Tag, Handle] : TagHandles)
        {
            Abilities->UnregisterGameplayTagEvent(Handle, Tag, EGameplayTagEventType::NewOrRemoved);
        }
    }
    // Emptied even when no ability system was found, so a later InitializeCondition does not start
    // with handles from an earlier run.
    TagHandles.clear();
}

// Unmet without an ability system, even if both tag sets are empty. Otherwise one forbidden tag is
// enough to fail, however many required tags are present.
bool FVantrelControlsLegendCondition_GameplayTags::EvaluateCondition(UWorld* World) const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilitySystem(World);
    if (!Abilities)
    {
        return false;
    }
    return !Abilities->HasAnyMatchingGameplayTags(ForbiddenTags) && Abilities->HasAllMatchingGameplayTags(RequiredTags);
}

void FVantrelControlsLegendCondition_InputMethod::InitializeCondition(UWorld* World)
{
    if (UCommonInputSubsystem* Input = FirstPlayerInput(World))
    {
        TWeakObjectPtr<UWorld> WeakWorld(World);
        // If the world is gone, null is passed on; FirstPlayerInput then yields no subsystem and
        // the condition reads as unmet.
        Handle = Input->OnInputMethodChangedNative.AddLambda([this, WeakWorld](ECommonInputType) { RefreshCondition(WeakWorld.Get()); });
        // Remembered so that DeinitializeCondition removes the handle from the very object it was
        // added to, without another lookup through the world.
        InputSubsystem = Input;
    }
}

void FVantrelControlsLegendCondition_InputMethod::DeinitializeCondition(UWorld*)
{
    if (UCommonInputSubsystem* Input = InputSubsystem.Get(); Input && Handle.IsValid())
    {
        Input->OnInputMethodChangedNative.Remove(Handle);
    }
    Handle.Reset();
}

bool FVantrelControlsLegendCondition_InputMethod::EvaluateCondition(UWorld* World) const
{
    const UCommonInputSubsystem* Input = FirstPlayerInput(World);
    return Input && Input->GetCurrentInputType() == InputMethod;
}

// --- the service ---

void UVantrelControlsLegendSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UWorldSubsystem::Initialize(Collection);
    const FSoftObjectPath Path = GetDefault<UVantrelSystemSettings>()->ControlsLegendPreset.ToSoftObjectPath();
    // With no preset configured the subsystem stays idle: nothing is broadcast and
    // GetAllActiveEntries adds nothing.
    if (Path.IsNull())
    {
        return;
    }
    // The load can finish after this subsystem is gone, so the callback holds it weakly and does
    // nothing in that case.
    TWeakObjectPtr<UVantrelControlsLegendSubsystem> WeakThis(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, std::function<void()>([WeakThis, Path] {
                                                                if (UVantrelControlsLegendSubsystem* Self = WeakThis.Get())
                                                                {
                                                                    Self->OnControlsLegendPresetLoaded(Path);
                                                                }
                                                            }));
}

void UVantrelControlsLegendSubsystem::OnControlsLegendPresetLoaded(FSoftObjectPath Path)
{
    // An asset that is missing or of another class leaves the preset null, which Deinitialize and
    // GetAllActiveEntries both accept.
    ControlsLegendPreset = Cast<UVantrelControlsLegendPreset>(Path.ResolveObject());
    if (!ControlsLegendPreset)
    {
        return;
    }
    for (FVantrelControlsLegendConditionalEntry& Conditional : ControlsLegendPreset->ConditionalEntries)
    {
        auto* Condition = Conditional.Condition.GetMutablePtr<FVantrelControlsLegendCondition>();
        if (!Condition)
        {
            continue;
        }
        // Added before SetUpCondition so that its opening broadcast reaches the legend. The
        // entries are captured by value, and binding to this is what lets Deinitialize find the
        // lambda with RemoveAll.
        Condition->OnConditionChanged.AddWeakLambda(this, [this, Entries = Conditional.Entries](bool bMet) {
            for (const FVantrelControlsLegendEntry& Entry : Entries)
            {
                (bMet ? OnEntryActivated : OnEntryDeactivated).Broadcast(Entry);
            }
        });
        Condition->SetUpCondition(GetWorld());
    }
}

void UVantrelControlsLegendSubsystem::Deinitialize()
{
    if (ControlsLegendPreset)
    {
        for (FVantrelControlsLegendConditionalEntry& Conditional : ControlsLegendPreset->ConditionalEntries)
        {
            if (auto* Condition = Conditional.Condition.GetMutablePtr<FVantrelControlsLegendCondition>())
            {
                Condition->DeinitializeCondition(GetWorld());
                Condition->OnConditionChanged.RemoveAll(this);
            }
        }
    }
    UWorldSubsystem::Deinitialize();
}

// Appends to the caller's vector without clearing it. An entry listed under two met conditions is
// added twice.
void UVantrelControlsLegendSubsystem::GetAllActiveEntries(std::vector<FVantrelControlsLegendEntry>& Entries) const
{
    if (!ControlsLegendPreset)
    {
        return;
    }
    for (const FVantrelControlsLegendConditionalEntry& Conditional : ControlsLegendPreset->ConditionalEntries)
    {
        const auto* Condition = Conditional.Condition.GetPtr<FVantrelControlsLegendCondition>();
        if (Condition && Condition->bIsConditionMet)
        {
            Entries.insert(Entries.end(), Conditional.Entries.begin(), Conditional.Entries.end());
        }
    }
}
