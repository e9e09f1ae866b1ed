/*
 * Connects dialogues to the rest of the game: it blocks day phase changes while one is active,
 * informs the population system, and controls hunger effects and sounds for a vampire player.
 * Initialize binds to the cinematic subsystem, whose events then drive the rest: start, playback
 * start, nodes, choice, finish. For a dialogue with a hunger choice, playback start loads the
 * sounds and curve and listens for nodes; nodes bind to sequence progress, which raises
 * HungerIntensity towards 1 at the urge choice. OnDialogueFinished holds the matching cleanup.
 */
#include "VantrelDialogueSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Content/Curves.h"
#include "DialogueParticipantLookup.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "StartupTasks/WaitForLoadingScreenStartupTask.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VampireHungerCachedData.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSettings.h"
#include "OVVoiceManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelDialogueSubsystem, "VantrelDialogue", [](auto& C) { C.template Interface<IDayPhaseChangeBlockerInterface>(); })
QS_IMPLEMENT_STRUCT(FItemPaymentSpecialChoicePayload, "VantrelDialogue", [](auto& S) { QS_PROPERTY(S, RemovedItems); })
QS_IMPLEMENT_STRUCT(FOpenShopDialogueChoiceData, "VantrelDialogue", [](auto& S) { QS_PROPERTY(S, MerchantTag); })

namespace
{
UTimeSystemInterface* TimeSystemOf(const UWorld* World)
{
    return GetSubsystem<UTimeSystemInterface>(World);
}

UGlobalAudioComponent* GlobalAudioOf(const UObject* Context) { return UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(Context); }

void PostOnGlobal(const UObject* Context, const UAkAudioEvent* Event)
{
    if (UGlobalAudioComponent* Global = GlobalAudioOf(Context); Global && Event)
    {
        Global->PostAudioEvent(Event);
    }
}
} // namespace

void UVantrelDialogueSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UWorldSubsystem::Initialize(Collection);
    UCinematicSubsystem* Cinematics = Collection.InitializeDependency<UCinematicSubsystem>();
    CachedCinematicSubsystem = Cinematics;
    if (Cinematics)
    {
        // Scoped handles unbind when reset, which is all Deinitialize does for them.
        // OnPlaybackStarted is bound by name instead and has to be removed by name.
        DialogueStartedHandle = Cinematics->OnDialogueStarted.AddScopedUObject(this, &UVantrelDialogueSubsystem::OnDialogueStarted);
        Cinematics->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
            this, FName("OnDialoguePlaybackStarted"), &UVantrelDialogueSubsystem::OnDialoguePlaybackStarted));
        FinishedHandle = Cinematics->OnDialogueFinished.AddScopedUObject(this, &UVantrelDialogueSubsystem::OnDialogueFinished);
        LoadingScreenTask = NewObject<UWaitForLoadingScreenStartupTask>(this);
        Cinematics->AddDefaultStartupTask(LoadingScreenTask, EDialoguePlaybackMode::Cinematic, false);
    }
    if (UTimeSystemInterface* Time = TimeSystemOf(GetWorld()))
    {
        Time->AddDayPhaseChangeBlocker(this);
        // Remembers that registration happened, so Deinitialize unregisters only what was added.
        bBlockingDayPhase = true;
    }
}

void UVantrelDialogueSubsystem::Deinitialize()
{
    DialogueStartedHandle.Reset();
    FinishedHandle.Reset();
    ChoiceSelectedHandle.Reset();
    if (UCinematicSubsystem* Cinematics = CachedCinematicSubsystem.Get())
    {
        Cinematics->OnPlaybackStarted.Remove(this, FName("OnDialoguePlaybackStarted"));
        std::erase_if(Cinematics->DefaultStartupTasks, [this](const FDefaultStartupTask& Entry) { return Entry.Task == LoadingScreenTask; });
    }
    UnbindBuildup();
    if (bBlockingDayPhase)
    {
        if (UTimeSystemInterface* Time = TimeSystemOf(GetWorld()))
        {
            Time->RemoveDayPhaseChangeBlocker(this);
        }
        bBlockingDayPhase = false;
    }
    UWorldSubsystem::Deinitialize();
}

bool UVantrelDialogueSubsystem::IsBlockingDayPhaseChange() const
{
    const UCinematicSubsystem* Cinematics = CachedCinematicSubsystem.Get();
    return Cinematics && (Cinematics->IsDialogueActive() || Cinematics->GetActiveCinematicGameplayDialogue());
}

UVampireHungerSubsystem* UVantrelDialogueSubsystem::GetHunger() const
{
    if (UVampireHungerSubsystem* Cached = CachedVampireHungerSubsystem.Get())
    {
        return Cached;
    }
    UGameInstance* Game = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    UVampireHungerSubsystem* Hunger = Game ? Game->GetSubsystem<UVampireHungerSubsystem>() : nullptr;
    // The lookup result is cached from a const getter, hence the cast. A null result is looked up
    // again on the next call.
    const_cast<UVantrelDialogueSubsystem*>(this)->CachedVampireHungerSubsystem = Hunger;
    return Hunger;
}

bool UVantrelDialogueSubsystem::IsPlayerVampire() const
{
    const UVampireHungerSubsystem* Hunger = GetHunger();
    return Hunger && Hunger->bIsPlayerVampire;
}

void UVantrelDialogueSubsystem::OnDialogueStarted()
{
    if (UPopulationSystemInterface* Population = GetWorld() ? GetWorld()->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->SetDialogueInProgress(true);
    }
    if (IsPlayerVampire())
    {
        // IsPlayerVampire is true only if GetHunger found a subsystem, so the pointer is used
        // without a null check. The effects start at 0 and are raised later by
        // ApplyHungerIntensity.
        GetHunger()->OverrideHungerEffects(0.0f, EVampireHunger::Low, EVampireHunger::High);
    }
}

void UVantrelDialogueSubsystem::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    if (!Dialogue || !IsPlayerVampire())
    {
        return;
    }
    const auto* Data = Dialogue->CachedData.Find<FVampireHungerCachedDialogueData>();
    // Dialogues without a hunger choice stop here, so their nodes are not listened to and no
    // assets are loaded.
    if (!Data || !Data->bHasVampireHungerChoice)
    {
        return;
    }
    HungerDialogue = Dialogue;
    NodePlaybackHandle = Dialogue->OnNodePlaybackStarted.AddUObject(this, &UVantrelDialogueSubsystem::OnNodePlaybackStarted);
    const UVantrelDialogueSettings* Settings = GetDefault<UVantrelDialogueSettings>();
    CachedVampireHungerFearIntensityRtpc = Settings->VampireHungerFearIntensityRtpc.LoadSynchronous();
    CachedVampireHungerFearIntensityBuildupEvent = Settings->VampireHungerFearIntensityBuildupEvent.LoadSynchronous();
    CachedVampireHungerFearIntensityBuildupStopEvent = Settings->VampireHungerFearIntensityBuildupStopEvent.LoadSynchronous();
    CachedVampireHungerDrainNPCEvent = Settings->VampireHungerDrainNPCEvent.LoadSynchronous();
    CachedVampireHungerEffectIntensityCurve = Settings->VampireHungerEffectIntensityCurve.LoadSynchronous();
}

void UVantrelDialogueSubsystem::OnDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState)
{
    if (UPopulationSystemInterface* Population = GetWorld() ? GetWorld()->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->SetDialogueInProgress(false);
    }
    // A delayed progression no progress-time node took is dropped.
    DelayedProgressTimeSpecialChoice = nullptr;
    if (!IsPlayerVampire())
    {
        return;
    }
    // Lifts the override set in OnDialogueStarted, for dialogues with and without a hunger choice
    // alike; what follows concerns only the former.
    GetHunger()->ClearHungerEffectsOverride();
    const auto* Data = Dialogue ? Dialogue->CachedData.Find<FVampireHungerCachedDialogueData>() : nullptr;
    if (!Data || !Data->bHasVampireHungerChoice)
    {
        return;
    }
    // Unbinding comes before the reset, so that no progress update can raise the intensity again.
    UnbindBuildup();
    bHungerBuildupStarted = false;
    HungerBuildupDuration = 0.0f;
    HungerTimeToUrgeChoice = 0.0f;
    HungerIntensity = 0.0f;
    bHungerFearActive = false;
    CachedVampireHungerFearIntensityRtpc = nullptr;
    CachedVampireHungerFearIntensityBuildupEvent = nullptr;
    CachedVampireHungerFearIntensityBuildupStopEvent = nullptr;
    CachedVampireHungerDrainNPCEvent = nullptr;
    CachedVampireHungerEffectIntensityCurve = nullptr;
    ChoiceSelectedHandle.Reset();
}

// Can be called repeatedly: the handles and the binding list are emptied, so a second call finds
// nothing to remove. The dialogue or a player may be gone already, in which case there is nothing
// to unbind from it.
void UVantrelDialogueSubsystem::UnbindBuildup()
{
    if (UCinematicDialogue* Bound = HungerDialogue.Get())
    {
        Bound->OnNodePlaybackStarted.Remove(NodePlaybackHandle);
    }
    HungerDialogue = nullptr;
    NodePlaybackHandle.Reset();
    for (auto& [Player, Handle] : ProgressBindings)
    {
        if (ULevelSequencePlayer* Live = Player.Get())
        {
            Live->OnSequenceUpdated.Remove(Handle);
        }
    }
    ProgressBindings.clear();
}

// The hunger effects get the intensity through the curve, or unchanged if no curve is loaded,
// while the audio parameter gets the plain value and only while fear is active.
void UVantrelDialogueSubsystem::ApplyHungerIntensity()
{
    UVampireHungerSubsystem* Hunger = GetHunger();
    if (!Hunger)
    {
        return;
    }
    const float Blend = CachedVampireHungerEffectIntensityCurve ? CachedVampireHungerEffectIntensityCurve->GetFloatValue(HungerIntensity) : HungerIntensity;
    // A curve may leave the range 0 to 1, so the clamp comes after it.
    Hunger->OverrideHungerEffects(std::clamp(Blend, 0.0f, 1.0f), EVampireHunger::Low, EVampireHunger::High);
    if (bHungerFearActive && CachedVampireHungerFearIntensityRtpc)
    {
        if (UGlobalAudioComponent* Global = GlobalAudioOf(this))
        {
            Global->SetAudioRTPC(CachedVampireHungerFearIntensityRtpc, std::clamp(HungerIntensity, 0.0f, 1.0f), 0);
        }
    }
}

// Clears the buildup but keeps the bindings and loaded assets, so a later node in the same
// dialogue can start a new one.
void UVantrelDialogueSubsystem::ResetHungerBuildup()
{
    HungerBuildupDuration = 0.0f;
    HungerTimeToUrgeChoice = 0.0f;
    HungerIntensity = 0.0f;
    bHungerFearActive = false;
    bHungerBuildupStarted = false;
}

void UVantrelDialogueSubsystem::OnNodePlaybackStarted(UCinematicNode* Node)
{
    const auto* Data = Node ? Node->CachedData.Find<FVampireHungerCachedNodeData>() : nullptr;
    if (!Data)
    {
        return;
    }
    UCinematicSubsystem* Cinematics = CachedCinematicSubsystem.Get();
    if (Node->Type == ECinematicNodeType::Choice)
    {
        if (!Data->bIsVampireUrgeChoice)
        {
            return;
        }
        // The urge choice is the end of the buildup, so the intensity goes to 1 here even if
        // progress updates fell short or never ran.
        HungerIntensity = 1.0f;
        ApplyHungerIntensity();
        // OnChoiceSelected resets the handle once an urge choice is answered; the test prevents a
        // second binding if such a node plays again before that.
        if (Cinematics && !ChoiceSelectedHandle.IsBound())
        {
            ChoiceSelectedHandle = Cinematics->OnChoiceSelected.AddScopedUObject(this, &UVantrelDialogueSubsystem::OnChoiceSelected);
        }
        return;
    }
    // Only the first node leading to a hunger choice samples the hunger level. The flag is set
    // even when the level is not High, so a later rise does not start a buildup midway.
    if (!bHungerBuildupStarted && Data->bIsVampireHungerChoiceReachable)
    {
        bHungerBuildupStarted = true;
        const UVampireHungerSubsystem* Hunger = GetHunger();
        bHungerFearActive = Hunger && Hunger->GetVampireHungerLevel() == EVampireHunger::High;
        if (bHungerFearActive)
        {
            HungerBuildupDuration = HungerTimeToUrgeChoice = Data->TimeToVampireHungerChoice;
            const UCinematicDialogue* Dialogue = Node->GetDialogue();
            const auto* DialogueData = Dialogue ? Dialogue->CachedData.Find<FVampireHungerCachedDialogueData>() : nullptr;
            // The sound needs a target identity. If no actor matches it, the event goes to the
            // global audio component; with no identity set, nothing is posted.
            if (DialogueData && DialogueData->BloodDrinkingTarget.IsValid() && CachedVampireHungerFearIntensityBuildupEvent)
            {
                if (AActor* Target = DialogueParticipants::FindActorByIdentity(Dialogue, DialogueData->BloodDrinkingTarget))
                {
                    PostAudioEventOnActor(CachedVampireHungerFearIntensityBuildupEvent, Target);
                }
                else
                {
                    PostOnGlobal(this, CachedVampireHungerFearIntensityBuildupEvent);
                }
            }
        }
    }
    if (bHungerFearActive && Data->bIsVampireHungerChoiceReachable)
    {
        // The remaining time can only shrink, so a branch with a longer path does not push it back
        // up.
        HungerTimeToUrgeChoice = std::min(HungerTimeToUrgeChoice, Data->TimeToVampireHungerChoice);
        if (ULevelSequencePlayer* Player = Node->GetSequencePlayer())
        {
            // Bindings collect here as nodes start and stay until UnbindBuildup. The weak lambda
            // is tied to this subsystem and does not run once it is gone.
            ProgressBindings.emplace_back(Player, Player->OnSequenceUpdated.AddWeakLambda(this, [this](const ULevelSequencePlayer& Updated, FFrameTime, FFrameTime) {
                OnBuildupProgress(Updated);
            }));
        }
    }
}

void UVantrelDialogueSubsystem::OnBuildupProgress(const ULevelSequencePlayer& Player)
{
    // Also prevents a division by zero, for a choice with no time left at the start and after a
    // reset.
    if (HungerBuildupDuration <= 0.0f)
    {
        return;
    }
    const float Time = float(Player.GetCurrentTimeSeconds());
    // Maps the time left before the choice onto 0 to 1. With a duration of 20 seconds, a first
    // node 20 seconds away gives 1 - (20 - 5) / 20 = 0.25 at second 5. If the next node is 12
    // seconds away, it starts at 1 - 12 / 20 = 0.4 and reaches 1 at its second 12. The max keeps
    // the intensity from falling between updates.
    HungerIntensity = std::max(HungerIntensity, 1.0f - (HungerTimeToUrgeChoice - Time) / HungerBuildupDuration);
    ApplyHungerIntensity();
}

void UVantrelDialogueSubsystem::OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)
{
    UCinematicSubsystem* Cinematics = CachedCinematicSubsystem.Get();
    UCinematicDialogue* Dialogue = Cinematics ? Cinematics->GetActiveDialogue() : nullptr;
    auto* Node = Dialogue ? Cast<UCinematicNode_Choice>(Dialogue->GetActiveCinematicNode()) : nullptr;
    const auto* Data = Node ? Node->CachedData.Find<FVampireHungerCachedNodeData>() : nullptr;
    if (!Data || !Data->bIsVampireUrgeChoice)
    {
        return;
    }
    // An index out of range counts as not picking the urge and takes the else branch.
    const bool bValidIndex = ChoiceIndex >= 0 && ChoiceIndex < int32(Node->Choices.size());
    if (bValidIndex && Cast<UVampireUrgeSpecialDialogueChoice>(Node->Choices[ChoiceIndex].SpecialChoice))
    {
        if (bHungerFearActive)
        {
            PostOnGlobal(this, CachedVampireHungerFearIntensityBuildupStopEvent);
        }
        if (CachedVampireHungerDrainNPCEvent)
        {
            APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
            PostAudioEventOnActor(CachedVampireHungerDrainNPCEvent, Controller ? Controller->GetPawn() : nullptr);
        }
    }
    else
    {
        // Another answer was picked: the effects are reapplied from intensity 0, and a later node
        // may begin the buildup afresh.
        ResetHungerBuildup();
        ApplyHungerIntensity();
    }
    ChoiceSelectedHandle.Reset();
}
