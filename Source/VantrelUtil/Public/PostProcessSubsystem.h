#pragma once
// Turns gameplay tags on the player into full-screen looks, one world service per world.
//
// When the player's ability system gains a tag that the settings map to a look, the look is loaded and blended
// into every view, fading in, and its collection's animation scalar runs from 0 to 1; when the tag goes, both fade
// out and the look is forgotten. While the player carries any fade-out tag no look is shown: the shown ones fade
// out and come back (if their tag is still there) when the last fade-out tag leaves. A look with a duration takes
// one count of its own tag away from the player when the duration runs out.
//
// A look under a tag is: requested (loading, nothing kept) -> shown (in PostProcessConfigs, fading in) -> fading
// out (still shown, OnPostProcessBlendOutStarted raised) -> gone (OnPostProcessRemoved raised). Showing a tag
// that is fading out restarts both fades from 0.
//
// Game thread only: tag events, load completions, world timers and the core ticker all arrive there.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "ValueTimerInterpolator.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

class APawn;
class UAbilitySystemComponent;
class UVantrelPostProcessConfig;
struct FSceneView;

using FOnPostProcessTagEvent = TMulticastDelegate<void(FGameplayTag)>;

class UPostProcessSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UPostProcessSubsystem, UTickableWorldSubsystem)
public:
    UPostProcessSubsystem();
    ~UPostProcessSubsystem() override;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    // Advances the "Time" scalar of every shown look.
    void Tick(float DeltaTime) override;

    // Raised with the tag when a look starts to fade out, and when it is gone completely. Listeners unbind by handle.
    FOnPostProcessTagEvent OnPostProcessBlendOutStarted;
    FOnPostProcessTagEvent OnPostProcessRemoved;

    // --- state, for tools and tests ---
    // The looks shown, fading out included.
    const std::map<FGameplayTag, UVantrelPostProcessConfig*>& GetPostProcessConfigs() const { return PostProcessConfigs; }
    // Looks held back by fade-out tags, to show again afterwards.
    const std::map<FGameplayTag, UVantrelPostProcessConfig*>& GetCachedFadedOutPostProcesses() const { return CachedFadedOutPostProcesses; }
    // The blend weight of a shown look: its running weight, or 1 when it has none.
    float GetPostProcessWeight(const FGameplayTag& Tag) const;
    bool HasPostProcessWeight(const FGameplayTag& Tag) const { return PostProcessWeights.count(Tag) != 0; }
    bool IsMaterialFadeRunning(const FGameplayTag& Tag) const { return MaterialBlendInterpolators.count(Tag) != 0; }
    bool IsWeightFadeRunning(const FGameplayTag& Tag) const { return WeightBlendInterpolators.count(Tag) != 0; }
    const std::set<FGameplayTag>& GetActiveFadeOutTags() const { return ActiveFadeOutTags; }
    // The duration timer of a look; none when it has no running duration.
    FTimerHandle GetDurationTimer(const FGameplayTag& Tag) const;
    // One line per shown or cached look: tag, weight, fades running, and whether it is cached.
    std::vector<FString> DescribePostProcesses() const;

    // Name of the scalar that every look's collection advances over time.
    const FString TimeParameterName = "Time";

private:
    // Possession of player 0's pawn: the tag events follow the pawn.
    void OnPawnChanged(APawn* OldPawn, APawn* NewPawn);
    void OnPlayerTagChanged(FGameplayTag GameplayTag, int32 Count);
    void OnConfigLoaded(FGameplayTag Tag, TSoftObjectPtr<UVantrelPostProcessConfig> Config, bool bWasSuppressedAtRequest);
    void OnFadeOutTagChanged(FGameplayTag Tag, int32 Count);
    void UnregisterPlayerTagEvents(APawn* Pawn);

    void ApplyPostProcess(FGameplayTag Tag, UVantrelPostProcessConfig* Config);
    void RemovePostProcess(FGameplayTag Tag);
    void StartMaterialFadeIn(FGameplayTag Tag);
    void StartMaterialFadeOut(FGameplayTag Tag);
    void StartWeightFadeIn(FGameplayTag Tag);
    void StartWeightFadeOut(FGameplayTag Tag);
    void FinishPostProcessRemoval(FGameplayTag Tag);
    void FadeOutAllPostProcesses();
    void ReapplyCachedPostProcesses();
    void StartDurationTimer(FGameplayTag Tag, float Seconds);
    void OnDurationExpired(FGameplayTag Tag);
    void SetTimeParameter(const UVantrelPostProcessConfig* Config, float Value);

    void HandleWorldBeginTearDown(UWorld* InWorld);
    void HandleBeginPostProcessSettings(FVector ViewLocation, FSceneView* View);

    UVantrelPostProcessConfig* FindShownConfig(const FGameplayTag& Tag) const;
    // Player 0's ability system: through the pawn's interface, or (bSearchComponents) also among its components.
    UAbilitySystemComponent* GetPlayerAbilitySystem(bool bSearchComponents) const;
    // A fresh interpolator for the tag, replacing (and so stopping) a running one.
    FValueTimerInterpolator& ResetInterpolator(std::unordered_map<FGameplayTag, std::unique_ptr<FValueTimerInterpolator>>& Map, FGameplayTag Tag);

    // Interpolators are held by pointer: the core ticker calls them at their address while maps grow.
    std::unordered_map<FGameplayTag, std::unique_ptr<FValueTimerInterpolator>> MaterialBlendInterpolators;
    std::unordered_map<FGameplayTag, std::unique_ptr<FValueTimerInterpolator>> WeightBlendInterpolators;
    std::unordered_map<FGameplayTag, FDelegateHandle> PlayerTagEventHandles;
    std::unordered_map<FGameplayTag, float> PostProcessWeights;
    std::unordered_map<FGameplayTag, FTimerHandle> DurationTimers;
    std::map<FGameplayTag, UVantrelPostProcessConfig*> PostProcessConfigs;
    FScopedDelegateBinding BeginPostProcessSettingsHandle;
    FScopedDelegateBinding WorldBeginTearDownHandle;
    std::unordered_map<FGameplayTag, FDelegateHandle> FadeOutTagEventHandles;
    std::set<FGameplayTag> ActiveFadeOutTags;
    std::map<FGameplayTag, UVantrelPostProcessConfig*> CachedFadedOutPostProcesses;
};
