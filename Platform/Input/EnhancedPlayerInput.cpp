/*
 * Turns key values and injected values into input-action events for one player. Changes to the
 * applied contexts only set a dirty flag; the flat mapping list is rebuilt later, by the next
 * input pass or by whoever asks for the mappings first. A generation counter links that list to
 * the per-action states, whose stored indices hold for one rebuild only and are renewed before
 * evaluation. Each pass evaluates the action states, gathers the bindings that match their events,
 * and only then runs handlers, so the states must outlive the gathered pointers to them.
 */
#include "Input/EnhancedPlayerInput.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedInputUserSettings.h"
#include "Input/InputAction.h"
#include "Input/InputLog.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DEFINE_LOG_CATEGORY(LogEnhancedInput, Log);

QS_IMPLEMENT_CLASS(UEnhancedPlayerInput, "EnhancedInput")

namespace
{
// This player's own copy of an instanced trigger or modifier: they keep per-player state.
template <typename T>
std::vector<T*> CopyInstanced(UObject* Outer, const std::vector<T*>& Source)
{
    // Invalid originals are skipped, so the result can be shorter than the source and indices need
    // not match. Using the original as template gives the copy its configured values.
    std::vector<T*> Copies;
    for (const T* Original : Source)
    {
        if (!IsValid(Original))
        {
            continue;
        }
        FObjectCreateParams Params;
        Params.Outer = Outer;
        Params.Class = Original->GetClass();
        Params.Template = Original;
        if (auto* Copy = static_cast<T*>(StaticConstructObject(Params)))
        {
            Copies.push_back(Copy);
        }
    }
    return Copies;
}

// The larger magnitude per axis: opposite keys held together do not cancel, the first one seen stays.
void AccumulateHighestAbsolute(FVector& Combined, const FVector& Value)
{
    // The comparison is strict, so a tie keeps the earlier value: 1 then -1 gives 1, while 0.3
    // then -0.8 gives -0.8. The sign survives because only magnitudes are compared.
    if (std::abs(Value.X) > std::abs(Combined.X))
        Combined.X = Value.X;
    if (std::abs(Value.Y) > std::abs(Combined.Y))
        Combined.Y = Value.Y;
    if (std::abs(Value.Z) > std::abs(Combined.Z))
        Combined.Z = Value.Z;
}

// A key mapping's or an injection's contribution: its value after its modifiers, and its own trigger state.
struct FSourceResult
{
    FInputActionValue Value;
    ETriggerState State = ETriggerState::None;
    bool bHasTriggers = false;
};

// Modifiers run in list order, each on the previous one's output, and the triggers then judge the
// final value. Reordering the modifiers can therefore change both the value and the trigger state.
FSourceResult EvaluateSource(const UEnhancedPlayerInput* PlayerInput, FInputActionValue Value, const std::vector<UInputModifier*>& Modifiers,
                             const std::vector<UInputTrigger*>& Triggers, float DeltaTime)
{
    for (UInputModifier* Modifier : Modifiers)
    {
        if (IsValid(Modifier))
        {
            Value = Modifier->ModifyRaw(PlayerInput, Value, DeltaTime);
        }
    }
    FTriggerStateTracker Tracker;
    FSourceResult Result;
    for (UInputTrigger* Trigger : Triggers)
    {
        if (IsValid(Trigger))
        {
            Tracker.Add(Trigger->GetTriggerType(), Trigger->UpdateState(PlayerInput, Value, DeltaTime));
            // Stored only after UpdateState, so that during its update the trigger can still
            // compare the new value with the one from the previous evaluation.
            Trigger->LastValue = Value;
            Result.bHasTriggers = true;
        }
    }
    Result.Value = Value;
    Result.State = Tracker.GetState(Value);
    return Result;
}
} // namespace

// A context is held once: adding it at priority 0 and again at 5 leaves one entry with 5, in its
// old place in the list. That place decides between equal priorities in RebuildMappings.
void UEnhancedPlayerInput::AddMappingContext(const UInputMappingContext* Context, int32 Priority)
{
    if (!IsValid(Context))
    {
        QS_LOG(LogEnhancedInput, Warning, "AddMappingContext: no mapping context given");
        return;
    }
    auto It = std::find_if(AppliedInputContexts.begin(), AppliedInputContexts.end(), [&](const FAppliedContext& A) { return A.Context.Get() == Context; });
    if (It != AppliedInputContexts.end())
    {
        It->Priority = Priority;
    }
    else
    {
        AppliedInputContexts.push_back({TWeakObjectPtr<const UInputMappingContext>(Context), Priority});
    }
    bMappingsDirty = true;
}

bool UEnhancedPlayerInput::RemoveMappingContext(const UInputMappingContext* Context)
{
    const size_t Before = AppliedInputContexts.size();
    // Expired entries go in the same sweep. A null context therefore still tidies the list, but
    // the method answers false for it.
    std::erase_if(AppliedInputContexts, [&](const FAppliedContext& A) { return !A.Context.IsValid() || A.Context.Get() == Context; });
    bMappingsDirty = true;
    return Context && AppliedInputContexts.size() != Before;
}

// Only the contexts go at once. The built mappings remain until the next rebuild, and the action
// states stay so that running actions can still end.
void UEnhancedPlayerInput::ClearAllMappings()
{
    AppliedInputContexts.clear();
    bMappingsDirty = true;
}

std::optional<int32> UEnhancedPlayerInput::GetMappingContextPriority(const UInputMappingContext* Context) const
{
    for (const FAppliedContext& Applied : AppliedInputContexts)
    {
        if (Context && Applied.Context.Get() == Context)
        {
            return Applied.Priority;
        }
    }
    return std::nullopt;
}

const std::vector<FEnhancedActionKeyMapping>& UEnhancedPlayerInput::GetEnhancedActionMappings()
{
    // Only a change of contexts triggers a rebuild here. A pending RequestRebuildControlMappings
    // does not, as it has to wait for the input pass; a rebuild made here for a dirty list does
    // satisfy it, though.
    if (bMappingsDirty)
    {
        RebuildMappings();
    }
    return EnhancedActionMappings;
}

std::vector<FKey> UEnhancedPlayerInput::QueryKeysMappedToAction(const UInputAction* Action)
{
    std::vector<FKey> Keys;
    for (const FEnhancedActionKeyMapping& Mapping : GetEnhancedActionMappings())
    {
        if (Action && Mapping.Action == Action && std::find(Keys.begin(), Keys.end(), Mapping.Key) == Keys.end())
        {
            Keys.push_back(Mapping.Key);
        }
    }
    return Keys;
}

// Flattens the contexts into one list, one entry per key. Triggers and modifiers of the mappings
// are copied anew, so state they had built up does not carry over; the action states and their own
// triggers are untouched.
void UEnhancedPlayerInput::RebuildMappings()
{
    bMappingsDirty = false;
    bRebuildRequested = false;
    ++MappingGeneration;
    // The loop below dereferences each context without a check, which relies on expired ones being
    // removed here.
    std::erase_if(AppliedInputContexts, [](const FAppliedContext& A) { return !A.Context.IsValid(); });
    std::vector<FAppliedContext> Ordered = AppliedInputContexts;
    // The sort must be stable and work on a copy, so that equal priorities keep the order in which
    // contexts were added. Contexts A at 0, B at 5 and C at 5 come out as B, C, A.
    std::stable_sort(Ordered.begin(), Ordered.end(), [](const FAppliedContext& A, const FAppliedContext& B) { return A.Priority > B.Priority; });
    for (FEnhancedActionKeyMapping& Old : EnhancedActionMappings)
    {
        // These are this object's own copies from CopyInstanced; the contexts' originals must
        // never be marked here, since other players may use them.
        for (UInputTrigger* Trigger : Old.Triggers)
            Trigger->MarkAsGarbage();
        for (UInputModifier* Modifier : Old.Modifiers)
            Modifier->MarkAsGarbage();
    }
    EnhancedActionMappings.clear();
    // The player's own keys stand for the player-mappable mappings of the contexts the user settings know.
    const APlayerController* PC = GetOuterAPlayerController();
    // Each step may be null, for instance without a controller or a local player. Profile then
    // ends up null and the keys written in the contexts are used.
    const ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
    const auto* Subsystem = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    const UEnhancedInputUserSettings* Settings = Subsystem ? Subsystem->GetUserSettings() : nullptr;
    const UEnhancedPlayerMappableKeyProfile* Profile = Settings ? Settings->GetCurrentKeyProfile() : nullptr;
    // Keys that a higher context's consuming actions took.
    std::vector<FKey> Consumed;
    std::vector<FKey> Keys;
    for (const FAppliedContext& Applied : Ordered)
    {
        const UInputMappingContext* Context = Applied.Context.Get();
        const bool bPlayerMapped = Profile && Settings->IsMappingContextRegistered(Context);
        // Kept apart from Consumed until the context is done, so that a consuming action blocks
        // its key for lower contexts only. If one context maps E to two actions, both keep it; a
        // later context mapping E loses it.
        std::vector<FKey> ConsumedHere;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            if (!IsValid(Mapping.Action) || !Mapping.Key.IsValid())
            {
                continue;
            }
            Keys.clear();
            if (bPlayerMapped && Mapping.IsPlayerMappable())
            {
                // The profile may supply several keys, giving one entry each, or none, in which
                // case the mapping yields no entry in this build.
                Profile->GetPlayerMappedKeysForRebuildControlMappings(Mapping, Keys);
            }
            else
            {
                Keys.push_back(Mapping.Key);
            }
            for (const FKey& Key : Keys)
            {
                // The test is on the key finally chosen, so a rebound mapping is blocked by its
                // new key and not by the one in the context.
                if (!Key.IsValid() || std::find(Consumed.begin(), Consumed.end(), Key) != Consumed.end())
                {
                    continue;
                }
                if (Mapping.Action->bConsumeInput)
                {
                    // Consumption is settled here, at rebuild time. The key is withheld from lower
                    // contexts whether or not the consuming action is active in a given frame.
                    ConsumedHere.push_back(Key);
                }
                FEnhancedActionKeyMapping& Copy = EnhancedActionMappings.emplace_back();
                Copy.Action = Mapping.Action;
                Copy.Key = Key;
                // Copied for every key, so two keys of the same mapping do not share trigger
                // progress.
                Copy.Triggers = CopyInstanced(this, Mapping.Triggers);
                Copy.Modifiers = CopyInstanced(this, Mapping.Modifiers);
                Copy.PlayerMappableKeySettings = Mapping.PlayerMappableKeySettings;
            }
        }
        Consumed.insert(Consumed.end(), ConsumedHere.begin(), ConsumedHere.end());
    }
}

// Only the pointers to the given modifiers and triggers are stored, not copies, so the caller must
// keep those objects alive until the pass has used them. Several injections for one action add up
// as keys do: the largest magnitude per axis wins.
bool UEnhancedPlayerInput::InjectInputForAction(const UInputAction* Action, const FInputActionValue& RawValue, const std::vector<UInputModifier*>& Modifiers,
                                                const std::vector<UInputTrigger*>& Triggers)
{
    if (!IsValid(Action))
    {
        QS_LOG(LogEnhancedInput, Warning, "InjectInputForAction: no action given");
        return false;
    }
    // Converted to the action's value type now, so evaluation meets the same kind of value as from
    // a key.
    InjectedInputs.push_back({Action, RawValue.ConvertTo(Action->ValueType), Modifiers, Triggers});
    return true;
}

UEnhancedPlayerInput::FActionState* UEnhancedPlayerInput::FindState(const UInputAction* Action)
{
    for (FActionState& State : ActionStates)
    {
        // Compared through the weak pointer, so a state whose action is gone matches nothing.
        if (Action && State.Action.Get() == Action)
        {
            return &State;
        }
    }
    return nullptr;
}

const UEnhancedPlayerInput::FActionState* UEnhancedPlayerInput::FindState(const UInputAction* Action) const
{
    // The non-const search changes nothing itself, so the cast only saves a second copy of the
    // loop.
    return const_cast<UEnhancedPlayerInput*>(this)->FindState(Action);
}

// Needs a non-null action, as it reads the action's type, triggers and modifiers. They are copied
// once, when the state is made, so later edits to the action's lists do not reach an existing
// state.
UEnhancedPlayerInput::FActionState& UEnhancedPlayerInput::FindOrAddState(const UInputAction* Action)
{
    if (FActionState* Existing = FindState(Action))
    {
        return *Existing;
    }
    FActionState& State = ActionStates.emplace_back();
    State.Action = Action;
    State.Instance.SourceAction = Action;
    State.Instance.Value = FInputActionValue(Action->ValueType, FVector());
    State.Instance.Triggers = CopyInstanced(this, Action->Triggers);
    State.Instance.Modifiers = CopyInstanced(this, Action->Modifiers);
    return State;
}

// The pointer leads to the live instance, so what it shows changes with each pass or flush.
const FInputActionInstance* UEnhancedPlayerInput::FindActionInstanceData(const UInputAction* Action) const
{
    const FActionState* State = FindState(Action);
    return State ? &State->Instance : nullptr;
}

FInputActionValue UEnhancedPlayerInput::GetActionValue(const UInputAction* Action) const
{
    const FInputActionInstance* Instance = FindActionInstanceData(Action);
    return Instance ? Instance->GetValue() : FInputActionValue();
}

std::vector<const FInputActionInstance*> UEnhancedPlayerInput::GetActionInstances() const
{
    std::vector<const FInputActionInstance*> Result;
    for (const FActionState& State : ActionStates)
    {
        // Instances of destroyed actions stay stored but are left out here, because their
        // SourceAction no longer points at a live object.
        if (State.Action.IsValid())
        {
            Result.push_back(&State.Instance);
        }
    }
    return Result;
}

// Works in two stages: every mapping and injection is a source evaluated by itself, then the
// combined value goes through the action's own modifiers and triggers. The sources can hold back
// the action's state but not raise it.
void UEnhancedPlayerInput::EvaluateAction(FActionState& State, float DeltaTime)
{
    FInputActionInstance& Instance = State.Instance;
    const UInputAction* Action = Instance.SourceAction;
    FVector Combined;
    bool bAnySourceTriggers = false;
    ETriggerState SourceState = ETriggerState::None;
    auto Take = [&](const FSourceResult& Result) {
        bAnySourceTriggers |= Result.bHasTriggers;
        // Takes the strongest state of any source. This and the minimum below compare the enum's
        // numbers, so the enumerators must stay ordered from None up to Triggered.
        SourceState = ETriggerState(std::max(uint8(SourceState), uint8(Result.State)));
        // A mapping whose own triggers are not active adds nothing to the value.
        if (!Result.bHasTriggers || Result.State != ETriggerState::None)
        {
            AccumulateHighestAbsolute(Combined, Result.Value.GetAxis3D());
        }
    };
    for (const size_t Index : State.MappingIndices)
    {
        const FEnhancedActionKeyMapping& Mapping = EnhancedActionMappings[Index];
        // A key fills X only; its modifiers have to move the value to reach Y or Z.
        const FInputActionValue Raw(Action->ValueType, FVector(GetKeyValue(Mapping.Key), 0, 0));
        Take(EvaluateSource(this, Raw, Mapping.Modifiers, Mapping.Triggers, DeltaTime));
    }
    for (const FInjectedInput& Injected : InjectedInputs)
    {
        if (Injected.Action == Action)
        {
            Take(EvaluateSource(this, Injected.Value, Injected.Modifiers, Injected.Triggers, DeltaTime));
        }
    }
    const FSourceResult Own = EvaluateSource(this, FInputActionValue(Action->ValueType, Combined), Instance.Modifiers, Instance.Triggers, DeltaTime);
    ETriggerState NewState = Own.State;
    // The weaker of the two states wins: a source at Ongoing with the action itself at Triggered
    // gives Ongoing. If no source has triggers, the action's own state stands alone.
    if (bAnySourceTriggers)
    {
        NewState = ETriggerState(std::min(uint8(NewState), uint8(SourceState)));
    }
    // Must come before TriggerState is overwritten, since the event is derived from the step
    // between the old state and the new one.
    Instance.TriggerEvent = GetTriggerStateChangeEvent(Instance.TriggerState, NewState, Instance.bStartedThisFrame);
    Instance.TriggerState = NewState;
    Instance.Value = Own.Value;
    if (NewState == ETriggerState::None)
    {
        // A handler told that the action ended therefore reads a reset value, not the last active
        // one.
        Instance.Value.Reset();
    }
    // The first active frame already counts: three active frames of 0.1 s give 0.3. Falling back
    // from Triggered to Ongoing clears the triggered time, while the processed time runs on.
    Instance.ElapsedProcessedTime = NewState == ETriggerState::None ? 0.0f : Instance.ElapsedProcessedTime + DeltaTime;
    Instance.ElapsedTriggeredTime = NewState == ETriggerState::Triggered ? Instance.ElapsedTriggeredTime + DeltaTime : 0.0f;
}

void UEnhancedPlayerInput::ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused)
{
    if (bMappingsDirty || bRebuildRequested)
    {
        RebuildMappings();
    }
    // Each action knows its mappings, worked out once per rebuild rather than searched every frame.
    if (IndexedGeneration != MappingGeneration)
    {
        IndexedGeneration = MappingGeneration;
        for (FActionState& State : ActionStates)
        {
            // All lists are emptied first, as old indices could point past the new end. An action
            // that lost its mappings keeps its state with an empty list, is evaluated with zero
            // input and so can end.
            State.MappingIndices.clear();
        }
        for (size_t Index = 0; Index < EnhancedActionMappings.size(); ++Index)
        {
            FindOrAddState(EnhancedActionMappings[Index].Action).MappingIndices.push_back(Index);
        }
    }
    for (const FInjectedInput& Injected : InjectedInputs)
    {
        if (IsValid(Injected.Action))
        {
            // An action that no mapping names needs a state too, or the evaluation loop below
            // would pass its injection by.
            FindOrAddState(Injected.Action);
        }
    }
    // Kept between frames (taken out while in use, for a handler that processes input again).
    std::vector<FActionState*> ToDispatch;
    ToDispatch.swap(DispatchScratch);
    ToDispatch.clear();
    for (FActionState& State : ActionStates)
    {
        FInputActionInstance& Instance = State.Instance;
        // Cleared before the skip below, so that a paused action does not repeat last frame's
        // event. Its trigger state and elapsed times are left as they were.
        Instance.TriggerEvent = ETriggerEvent::None;
        Instance.bStartedThisFrame = false;
        // The weak pointer has to be tested first, because the second half dereferences the raw
        // SourceAction.
        if (!State.Action.IsValid() || (bGamePaused && !Instance.SourceAction->bTriggerWhenPaused))
        {
            continue;
        }
        EvaluateAction(State, DeltaTime);
        // A refusal only keeps the bindings from firing; the instance has already taken its new
        // state and value.
        if (PostEvaluateActionInstance(Instance))
        {
            ToDispatch.push_back(&State);
        }
    }
    // Gathered first and run after the walk: a handler may change the stack it came from.
    std::vector<std::pair<TDelegate<void(const FInputActionInstance&)>, const FInputActionInstance*>> ToRun;
    ToRun.swap(RunScratch);
    ToRun.clear();
    // The top of the stack is its last element. Testing before decrementing lets the unsigned
    // index stop properly: size 3 visits 2, 1, 0, and an empty stack visits nothing.
    for (size_t Index = Stack.size(); Index-- > 0;)
    {
        auto* Component = Cast<UEnhancedInputComponent>(Stack[Index]);
        if (IsValid(Component))
        {
            for (const FEnhancedInputActionEventBinding& Binding : Component->GetActionEventBindings())
            {
                for (const FActionState* State : ToDispatch)
                {
                    const FInputActionInstance& Instance = State->Instance;
                    if (Instance.SourceAction != Binding.Action || !Binding.Delegate.IsBound())
                    {
                        continue;
                    }
                    // An action can start and report a further event in the same frame. The flag
                    // lets Started bindings run then as well, beside those bound to the reported
                    // event.
                    if (Binding.TriggerEvent == Instance.TriggerEvent || (Binding.TriggerEvent == ETriggerEvent::Started && Instance.bStartedThisFrame))
                    {
                        // The delegate is held by value, so it survives a change to the
                        // component's bindings. The instance is held by address and read live: if
                        // a handler flushes input, later handlers see the reset instance.
                        ToRun.emplace_back(Binding.Delegate, &Instance);
                    }
                }
            }
        }
        // Tested after the component's own bindings were gathered, so a blocking component still
        // gets its events. Components of other classes have no action bindings here but can block
        // too.
        if (IsValid(Stack[Index]) && Stack[Index]->bBlockInput)
        {
            break;
        }
    }
    for (const auto& [Delegate, Instance] : ToRun)
    {
        // Asked again because the handlers that ran before this one may have changed what it is
        // bound to.
        if (Delegate.IsBound())
        {
            Delegate.Execute(*Instance);
        }
    }
    // Emptied before being handed back, so that no delegate copies or state pointers linger
    // between frames while the allocated room is reused.
    ToRun.clear();
    RunScratch.swap(ToRun);
    ToDispatch.clear();
    DispatchScratch.swap(ToDispatch);
    // Key bindings need this frame's key events, so they must run before FinishFrame.
    ProcessKeyBindings(Stack, bGamePaused);
    FinishFrame();
    InjectedInputs.clear();
}

void UEnhancedPlayerInput::ResetInstance(FInputActionInstance& Instance)
{
    // The hook runs first, while the instance still shows the state and value it is about to lose.
    OnActionInstanceReset(Instance);
    Instance.TriggerEvent = ETriggerEvent::None;
    Instance.TriggerState = ETriggerState::None;
    Instance.bStartedThisFrame = false;
    Instance.Value.Reset();
    Instance.ElapsedProcessedTime = 0.0f;
    Instance.ElapsedTriggeredTime = 0.0f;
    for (UInputTrigger* Trigger : Instance.Triggers)
    {
        Trigger->LastValue = FInputActionValue();
    }
}

// Mappings and contexts stay; only input state is dropped. The mappings' triggers are cleared
// separately because they belong to no action instance and ResetInstance does not reach them.
void UEnhancedPlayerInput::FlushPressedKeys()
{
    UPlayerInput::FlushPressedKeys();
    InjectedInputs.clear();
    for (FEnhancedActionKeyMapping& Mapping : EnhancedActionMappings)
    {
        for (UInputTrigger* Trigger : Mapping.Triggers)
        {
            Trigger->LastValue = FInputActionValue();
        }
    }
    for (FActionState& State : ActionStates)
    {
        if (State.Action.IsValid())
        {
            ResetInstance(State.Instance);
        }
    }
}

// Gives OnActionInstanceReset a last call for each action still alive, before the base class
// begins its own teardown.
void UEnhancedPlayerInput::BeginDestroy()
{
    for (FActionState& State : ActionStates)
    {
        if (State.Action.IsValid())
        {
            ResetInstance(State.Instance);
        }
    }
    UPlayerInput::BeginDestroy();
}
