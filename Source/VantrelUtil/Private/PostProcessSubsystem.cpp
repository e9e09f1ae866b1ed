/*
 * Shows post-process looks while the first player's pawn carries matching gameplay tags. A tag
 * event loads the look's config asynchronously, OnConfigLoaded shows or caches it, and Tick and
 * the view callback then drive it every frame. Each look has two independent fades, one for a
 * material parameter and one for its blend weight, and a removal is finished by whichever fade-out
 * ends last. Fade-out tags suppress all looks together: shown ones move to a cache and return when
 * the last such tag goes. The maps are keyed by tag, and a look stays in PostProcessConfigs until
 * its fade-out has finished.
 */
#include "PostProcessSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/AssetManager.h"
#include "Core/StringUtils.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelPostProcessConfig.h"
#include "VantrelPostProcessSettings.h"

QS_IMPLEMENT_CLASS(UVantrelPostProcessConfig, "VantrelUtil", [](auto& C) {
    QS_PROPERTY(C, FadeInTime);
    QS_PROPERTY(C, FadeOutTime);
    QS_PROPERTY(C, PostProcess);
    QS_PROPERTY(C, ParametersCollection);
    QS_PROPERTY(C, AnimationParameterName);
    QS_PROPERTY(C, MaterialFadeInTime);
    QS_PROPERTY(C, MaterialFadeOutTime);
    QS_PROPERTY(C, Duration);
    QS_PROPERTY(C, StartTime);
    QS_PROPERTY(C, EndTime);
})

QS_IMPLEMENT_CLASS(UVantrelPostProcessSettings, "VantrelUtil", [](auto& C) {
    // These tables are filled from the Game config, and the subsystem reads them through the
    // class's default object.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, PostProcessesForPlayerTags);
    QS_CONFIG_PROPERTY(C, PlayVideoPostProcesses);
    QS_CONFIG_PROPERTY(C, FadeOutPostProcessesTags);
})

QS_IMPLEMENT_CLASS(UPostProcessSubsystem, "VantrelUtil")

UPostProcessSubsystem::UPostProcessSubsystem() = default;
UPostProcessSubsystem::~UPostProcessSubsystem() = default;

// --- lifecycle ---

void UPostProcessSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    if (!IsTemplate())
    {
        WorldBeginTearDownHandle = FWorldDelegates::OnWorldBeginTearDown().AddScopedUObject(this, &UPostProcessSubsystem::HandleWorldBeginTearDown);
    }
}

void UPostProcessSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UTickableWorldSubsystem::OnWorldBeginPlay(InWorld);
    APlayerController* Controller = UGameplayStatics::GetPlayerController(&InWorld, 0);
    if (Controller && !Controller->IsActorBeingDestroyed())
    {
        if (APawn* Pawn = Controller->GetPawn())
        {
            // A pawn possessed before this point raises no change event for this subsystem, so its
            // tags are hooked up by hand.
            OnPawnChanged(nullptr, Pawn);
        }
        Controller->OnPossessedPawnChanged.AddUObject(this, &UPostProcessSubsystem::OnPawnChanged);
    }
    BeginPostProcessSettingsHandle = InWorld.OnBeginPostProcessSettings.AddScopedUObject(this, &UPostProcessSubsystem::HandleBeginPostProcessSettings);
}

void UPostProcessSubsystem::HandleWorldBeginTearDown(UWorld* InWorld)
{
    // Every world's tear-down is announced; only this one's concerns this service.
    if (InWorld != GetWorld())
    {
        return;
    }
    APlayerController* Controller = UGameplayStatics::GetPlayerController(InWorld, 0);
    if (!Controller || Controller->IsActorBeingDestroyed())
    {
        return;
    }
    Controller->OnPossessedPawnChanged.RemoveAll(this);
    if (APawn* Pawn = Controller->GetPawn())
    {
        // Tag events live on the pawn's ability system, not on the controller, so they need their
        // own unregistering.
        UnregisterPlayerTagEvents(Pawn);
    }
}

void UPostProcessSubsystem::Deinitialize()
{
    if (!IsTemplate())
    {
        WorldBeginTearDownHandle.Reset();
    }
    if (UWorld* World = GetWorld())
    {
        // The timers call back into this subsystem, so none may stay pending once it is shut down.
        for (auto& [Tag, Handle] : DurationTimers)
        {
            World->GetTimerManager().ClearTimer(Handle);
        }
        BeginPostProcessSettingsHandle.Reset();
    }
    UTickableWorldSubsystem::Deinitialize();
}

// --- the player and its tags ---

void UPostProcessSubsystem::OnPawnChanged(APawn* OldPawn, APawn* NewPawn)
{
    // The stored handles belong to the old pawn's ability system, so they must be unregistered
    // there before the maps are emptied; afterwards nothing could identify them.
    UnregisterPlayerTagEvents(OldPawn);
    PlayerTagEventHandles.clear();
    FadeOutTagEventHandles.clear();
    ActiveFadeOutTags.clear();

    UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(NewPawn);
    if (!AbilitySystem)
    {
        return;
    }
    const UVantrelPostProcessSettings* Settings = GetDefault<UVantrelPostProcessSettings>();
    for (const auto& [Tag, Config] : Settings->PostProcessesForPlayerTags)
    {
        // NewOrRemoved fires when the tag first appears and when its last count goes, not on each
        // change of count in between. The handle is kept because unregistering needs it together
        // with the tag.
        PlayerTagEventHandles[Tag] = AbilitySystem->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::NewOrRemoved)
                                         .AddUObject(this, &UPostProcessSubsystem::OnPlayerTagChanged);
    }
    for (const FGameplayTag& Tag : Settings->FadeOutPostProcessesTags)
    {
        FadeOutTagEventHandles[Tag] = AbilitySystem->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::NewOrRemoved)
                                          .AddUObject(this, &UPostProcessSubsystem::OnFadeOutTagChanged);
    }
}

void UPostProcessSubsystem::UnregisterPlayerTagEvents(APawn* Pawn)
{
    UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
    if (!AbilitySystem)
    {
        return;
    }
    for (const auto& [Tag, Handle] : PlayerTagEventHandles)
    {
        AbilitySystem->UnregisterGameplayTagEvent(Handle, Tag, EGameplayTagEventType::NewOrRemoved);
    }
    for (const auto& [Tag, Handle] : FadeOutTagEventHandles)
    {
        AbilitySystem->UnregisterGameplayTagEvent(Handle, Tag, EGameplayTagEventType::NewOrRemoved);
    }
}

void UPostProcessSubsystem::OnPlayerTagChanged(FGameplayTag GameplayTag, int32 Count)
{
    const UVantrelPostProcessSettings* Settings = GetDefault<UVantrelPostProcessSettings>();
    const auto Found = Settings->PostProcessesForPlayerTags.find(GameplayTag);
    if (Found == Settings->PostProcessesForPlayerTags.end())
    {
        return;
    }
    if (Count < 1)
    {
        // Dropping the cached entry keeps a look whose tag left during suppression from waiting in
        // the cache.
        CachedFadedOutPostProcesses.erase(GameplayTag);
        // The tag may have no shown look, for instance because its config is still loading or it
        // was suppressed; then there is nothing to fade out.
        if (PostProcessConfigs.count(GameplayTag))
        {
            RemovePostProcess(GameplayTag);
        }
        return;
    }
    // Suppression is recorded at request time because it may have changed by the time the load
    // completes, and OnConfigLoaded treats the two moments differently.
    const bool bSuppressed = !ActiveFadeOutTags.empty();
    const TSoftObjectPtr<UVantrelPostProcessConfig> Config = Found->second;
    const TWeakObjectPtr<UPostProcessSubsystem> WeakThis(this);
    // The load can finish after this subsystem is gone, so the callback holds a weak pointer and
    // does nothing when it no longer resolves.
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Config.ToSoftObjectPath(), [WeakThis, GameplayTag, Config, bSuppressed]() {
        if (UPostProcessSubsystem* Self = WeakThis.Get())
        {
            Self->OnConfigLoaded(GameplayTag, Config, bSuppressed);
        }
    });
}

void UPostProcessSubsystem::OnConfigLoaded(FGameplayTag Tag, TSoftObjectPtr<UVantrelPostProcessConfig> Config, bool bWasSuppressedAtRequest)
{
    // Looked up again instead of being captured with the request, since the player may have
    // another pawn by now.
    UAbilitySystemComponent* AbilitySystem = GetPlayerAbilitySystem(true);
    if (!AbilitySystem || !AbilitySystem->HasMatchingGameplayTag(Tag))
    {
        return; // the tag left the player while its look was loading
    }
    UVantrelPostProcessConfig* Loaded = Config.Get();
    if (!Loaded)
    {
        return;
    }
    if (bWasSuppressedAtRequest && Loaded->Duration > 0.0f)
    {
        return; // a timed look asked for while looks were suppressed is dropped
    }
    if (ActiveFadeOutTags.empty())
    {
        ApplyPostProcess(Tag, Loaded);
        if (Loaded->Duration > 0.0f)
        {
            StartDurationTimer(Tag, Loaded->Duration);
        }
    }
    else
    {
        // Suppression is active now, so the look waits for ReapplyCachedPostProcesses. A timed
        // look gets here only if suppression began during the load, and its timer starts when it
        // is reapplied.
        CachedFadedOutPostProcesses[Tag] = Loaded;
    }
}

void UPostProcessSubsystem::OnFadeOutTagChanged(FGameplayTag Tag, int32 Count)
{
    // Only the change between no fade-out tag and some acts. With two such tags, the first to
    // arrive fades everything out, the second changes nothing, and looks return only after both
    // have left.
    const size_t OldSize = ActiveFadeOutTags.size();
    if (Count < 1)
    {
        ActiveFadeOutTags.erase(Tag);
    }
    else
    {
        ActiveFadeOutTags.insert(Tag);
    }
    const size_t NewSize = ActiveFadeOutTags.size();
    if (OldSize == 0 && NewSize > 0)
    {
        FadeOutAllPostProcesses();
    }
    else if (OldSize > 0 && NewSize == 0)
    {
        ReapplyCachedPostProcesses();
    }
}

void UPostProcessSubsystem::FadeOutAllPostProcesses()
{
    // The snapshot is taken before any removal begins. It can include looks already fading out
    // because their tag has gone; ReapplyCachedPostProcesses filters those by checking the tag
    // again.
    CachedFadedOutPostProcesses = PostProcessConfigs;
    std::vector<FGameplayTag> Tags;
    Tags.reserve(PostProcessConfigs.size());
    for (const auto& [Tag, Config] : PostProcessConfigs)
    {
        Tags.push_back(Tag);
    }
    // Ending a removal erases from PostProcessConfigs, so the loop walks copied tags and checks
    // each one again instead of iterating over the live map.
    for (const FGameplayTag& Tag : Tags)
    {
        if (PostProcessConfigs.count(Tag))
        {
            RemovePostProcess(Tag);
        }
    }
}

void UPostProcessSubsystem::ReapplyCachedPostProcesses()
{
    UAbilitySystemComponent* AbilitySystem = GetPlayerAbilitySystem(true);
    // The cache is emptied before anything is reapplied, and also when there is no ability system,
    // so old entries don't carry over to a later suppression.
    const std::map<FGameplayTag, UVantrelPostProcessConfig*> Cached = std::move(CachedFadedOutPostProcesses);
    CachedFadedOutPostProcesses.clear();
    if (!AbilitySystem)
    {
        return;
    }
    for (const auto& [Tag, Config] : Cached)
    {
        if (IsValid(Config) && AbilitySystem->HasMatchingGameplayTag(Tag))
        {
            ApplyPostProcess(Tag, Config);
            // A timed look starts over with its full time: one of 5 seconds suppressed after 3
            // runs another 5, not the remaining 2.
            if (Config->Duration > 0.0f)
            {
                StartDurationTimer(Tag, Config->Duration);
            }
        }
    }
}

void UPostProcessSubsystem::StartDurationTimer(FGameplayTag Tag, float Seconds)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerHandle& Handle = DurationTimers[Tag];
    World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateUObject(this, &UPostProcessSubsystem::OnDurationExpired, Tag), Seconds, false, -1.0f);
}

void UPostProcessSubsystem::OnDurationExpired(FGameplayTag Tag)
{
    // The timer has fired, so its entry goes first; otherwise the removal that follows would find
    // it and try to clear it.
    DurationTimers.erase(Tag);
    // Only one count is taken away. If something else still holds the tag, it stays on the player
    // and the look stays with it, now without a timer.
    if (UAbilitySystemComponent* AbilitySystem = GetPlayerAbilitySystem(false))
    {
        // The last count going raises OnPlayerTagChanged with 0, which fades the look out.
        AbilitySystem->RemoveLooseGameplayTag(Tag, 1);
    }
}

// --- showing and removing one look ---

void UPostProcessSubsystem::ApplyPostProcess(FGameplayTag Tag, UVantrelPostProcessConfig* Config)
{
    // The config has to be stored first, because both fade-in methods look it up by tag and return
    // without it. Erasing the interpolators drops a fade-out still in progress, whose end callback
    // would otherwise remove the look just applied.
    PostProcessConfigs[Tag] = Config;
    MaterialBlendInterpolators.erase(Tag);
    WeightBlendInterpolators.erase(Tag);
    StartMaterialFadeIn(Tag);
    StartWeightFadeIn(Tag);
}

void UPostProcessSubsystem::RemovePostProcess(FGameplayTag Tag)
{
    // Announces the start of the fade; OnPostProcessRemoved follows once the look is really gone.
    // Until then the config stays in the map, so time and weight keep being applied during the
    // fade-out.
    OnPostProcessBlendOutStarted.Broadcast(Tag);
    // Both running fades are dropped before either fade-out starts. A leftover weight fade-in
    // would make the material fade-out believe the other fade is still pending.
    MaterialBlendInterpolators.erase(Tag);
    WeightBlendInterpolators.erase(Tag);
    StartMaterialFadeOut(Tag);
    StartWeightFadeOut(Tag);
}

// Returns the tag's interpolator, creating it when absent. An entry in the map also means "this
// fade is running", which the end callbacks rely on, so entries are erased when a fade ends.
FValueTimerInterpolator& UPostProcessSubsystem::ResetInterpolator(std::unordered_map<FGameplayTag, std::unique_ptr<FValueTimerInterpolator>>& Map,
                                                                  FGameplayTag Tag)
{
    std::unique_ptr<FValueTimerInterpolator>& Slot = Map[Tag];
    if (!Slot)
    {
        Slot = std::make_unique<FValueTimerInterpolator>();
    }
    return *Slot;
}

void UPostProcessSubsystem::StartMaterialFadeIn(FGameplayTag Tag)
{
    UVantrelPostProcessConfig* Config = FindShownConfig(Tag);
    if (!Config)
    {
        return;
    }
    // The parameter collection keeps its values between showings, so time and animation are set
    // back before the fade begins. A negative StartTime counts as 0.
    SetTimeParameter(Config, FMath::Max(Config->StartTime, 0.0f));
    UKismetMaterialLibrary::SetScalarParameterValue(this, Config->ParametersCollection, Config->AnimationParameterName, 0.0f);
    const TWeakObjectPtr<UVantrelPostProcessConfig> WeakConfig(Config);
    ResetInterpolator(MaterialBlendInterpolators, Tag)
        .Start(
            this, 0.0f, 1.0f, Config->MaterialFadeInTime,
            [this, WeakConfig](float Value) {
                if (const UVantrelPostProcessConfig* Shown = WeakConfig.Get())
                {
                    UKismetMaterialLibrary::SetScalarParameterValue(this, Shown->ParametersCollection, Shown->AnimationParameterName, Value);
                }
            },
            [this, Tag]() { MaterialBlendInterpolators.erase(Tag); });
}

void UPostProcessSubsystem::StartWeightFadeIn(FGameplayTag Tag)
{
    UVantrelPostProcessConfig* Config = FindShownConfig(Tag);
    if (!Config || !(Config->FadeInTime > 0.0f))
    {
        return; // shown at full weight at once
    }
    // A missing weight reads as 1, so without this the look could flash at full strength before
    // the fade's first update.
    PostProcessWeights[Tag] = 0.0f;
    ResetInterpolator(WeightBlendInterpolators, Tag)
        .Start(
            this, 0.0f, 1.0f, Config->FadeInTime,
            [this, Tag](float Value) {
                // Uses find instead of operator[], so an update for a removed look can't create
                // its weight entry again.
                if (const auto It = PostProcessWeights.find(Tag); It != PostProcessWeights.end())
                {
                    It->second = Value;
                }
            },
            [this, Tag]() { WeightBlendInterpolators.erase(Tag); });
}

void UPostProcessSubsystem::StartMaterialFadeOut(FGameplayTag Tag)
{
    UVantrelPostProcessConfig* Config = FindShownConfig(Tag);
    if (!Config)
    {
        return;
    }
    // Fading starts from the present value to avoid a jump: a look removed when its fade-in had
    // reached 0.4 goes from 0.4 to 0, still over the whole MaterialFadeOutTime.
    const float Current = UKismetMaterialLibrary::GetScalarParameterValue(this, Config->ParametersCollection, Config->AnimationParameterName);
    const TWeakObjectPtr<UVantrelPostProcessConfig> WeakConfig(Config);
    ResetInterpolator(MaterialBlendInterpolators, Tag)
        .Start(
            this, Current, 0.0f, Config->MaterialFadeOutTime,
            [this, WeakConfig](float Value) {
                if (const UVantrelPostProcessConfig* Shown = WeakConfig.Get())
                {
                    UKismetMaterialLibrary::SetScalarParameterValue(this, Shown->ParametersCollection, Shown->AnimationParameterName, Value);
                }
            },
            [this, Tag]() {
                MaterialBlendInterpolators.erase(Tag);
                // While the weight fade is still running, the removal is left to its end callback,
                // which makes the same check the other way round.
                if (!WeightBlendInterpolators.count(Tag))
                {
                    FinishPostProcessRemoval(Tag);
                }
            });
}

void UPostProcessSubsystem::StartWeightFadeOut(FGameplayTag Tag)
{
    UVantrelPostProcessConfig* Config = FindShownConfig(Tag);
    if (!Config || !(Config->FadeOutTime > 0.0f))
    {
        return; // the material fade-out alone ends the removal
    }
    // A look shown at once has no running weight: it fades from full weight.
    const float Current = PostProcessWeights.try_emplace(Tag, 1.0f).first->second;
    ResetInterpolator(WeightBlendInterpolators, Tag)
        .Start(
            this, Current, 0.0f, Config->FadeOutTime,
            [this, Tag](float Value) {
                if (const auto It = PostProcessWeights.find(Tag); It != PostProcessWeights.end())
                {
                    It->second = Value;
                }
            },
            [this, Tag]() {
                WeightBlendInterpolators.erase(Tag);
                if (!MaterialBlendInterpolators.count(Tag))
                {
                    FinishPostProcessRemoval(Tag);
                }
            });
}

void UPostProcessSubsystem::FinishPostProcessRemoval(FGameplayTag Tag)
{
    // A look can be removed before its time is up, for example by suppression or an early loss of
    // its tag. Its timer must go too, or it would later take a tag count that it no longer has a
    // claim to.
    if (const auto Timer = DurationTimers.find(Tag); Timer != DurationTimers.end())
    {
        if (UWorld* World = GetWorld())
        {
            World->GetTimerManager().ClearTimer(Timer->second);
        }
        DurationTimers.erase(Timer);
    }
    PostProcessWeights.erase(Tag);
    PostProcessConfigs.erase(Tag);
    // Broadcast last, so listeners already find the look absent from the maps.
    OnPostProcessRemoved.Broadcast(Tag);
}

// --- every frame ---

void UPostProcessSubsystem::Tick(float DeltaTime)
{
    const FName TimeName(TimeParameterName);
    for (const auto& [Tag, Config] : PostProcessConfigs)
    {
        // The parameter itself is the clock: its value is read back each frame and no separate
        // elapsed time is kept.
        float Time = UKismetMaterialLibrary::GetScalarParameterValue(this, Config->ParametersCollection, TimeName);
        // Timed looks advance as a share of their duration: with Duration 4, a frame of 0.02 s
        // adds 0.005, so the value gains 1 in 4 seconds. Looks without a duration advance in
        // seconds.
        Time += Config->Duration > 0.0f ? DeltaTime / Config->Duration : DeltaTime;
        // A positive EndTime holds the clock at that value, on the same scale: EndTime 0.5 with
        // Duration 4 and a start at 0 is reached after 2 seconds. Zero or less leaves it running.
        if (Config->EndTime > 0.0f)
        {
            Time = FMath::Min(Config->EndTime, Time);
        }
        SetTimeParameter(Config, Time);
    }
}

void UPostProcessSubsystem::SetTimeParameter(const UVantrelPostProcessConfig* Config, float Value)
{
    UKismetMaterialLibrary::SetScalarParameterValue(this, Config->ParametersCollection, FName(TimeParameterName), Value);
}

void UPostProcessSubsystem::HandleBeginPostProcessSettings(FVector, FSceneView* View)
{
    if (!View)
    {
        return;
    }
    // Looks that are fading out are still in this map, so their falling weight reaches the view
    // until the removal finishes.
    for (const auto& [Tag, Config] : PostProcessConfigs)
    {
        View->OverridePostProcessSettings(Config->PostProcess, GetPostProcessWeight(Tag));
    }
}

// --- helpers and state ---

UVantrelPostProcessConfig* UPostProcessSubsystem::FindShownConfig(const FGameplayTag& Tag) const
{
    const auto It = PostProcessConfigs.find(Tag);
    return It != PostProcessConfigs.end() ? It->second : nullptr;
}

UAbilitySystemComponent* UPostProcessSubsystem::GetPlayerAbilitySystem(bool bSearchComponents) const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(UGameplayStatics::GetPlayerPawn(this, 0), bSearchComponents);
}

float UPostProcessSubsystem::GetPostProcessWeight(const FGameplayTag& Tag) const
{
    const auto It = PostProcessWeights.find(Tag);
    // No entry means full weight. Looks without a fade-in time create none when shown, and
    // StartWeightFadeOut adds one at 1 if they later fade.
    return It != PostProcessWeights.end() ? It->second : 1.0f;
}

FTimerHandle UPostProcessSubsystem::GetDurationTimer(const FGameplayTag& Tag) const
{
    const auto It = DurationTimers.find(Tag);
    // A default handle stands for "no timer", which is also the answer for looks without a
    // duration.
    return It != DurationTimers.end() ? It->second : FTimerHandle();
}

std::vector<FString> UPostProcessSubsystem::DescribePostProcesses() const
{
    std::vector<FString> Lines;
    for (const auto& [Tag, Config] : PostProcessConfigs)
    {
        // One line per look, such as "<tag>: <config> weight 0.500, weight fade" halfway through a
        // linear weight fade. Suppressed looks follow in a second group, so a tag still fading out
        // can appear in both.
        Lines.push_back(QS::Printf("%s: %s weight %.3f%s%s", Tag.ToString().c_str(), Config->GetName().c_str(), GetPostProcessWeight(Tag),
                                   IsMaterialFadeRunning(Tag) ? ", material fade" : "", IsWeightFadeRunning(Tag) ? ", weight fade" : ""));
    }
    for (const auto& [Tag, Config] : CachedFadedOutPostProcesses)
    {
        Lines.push_back(QS::Printf("%s: %s cached", Tag.ToString().c_str(), Config ? Config->GetName().c_str() : "none"));
    }
    return Lines;
}
