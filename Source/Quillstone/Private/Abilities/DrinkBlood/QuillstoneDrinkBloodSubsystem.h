#pragma once
// The drink-blood service of the game (see DrinkBloodSubsystem.h for the contract): effect classes loaded once at
// start, the dialogue cooldowns in memory only, and the victim between the drink's initialisation and its stop. The
// save system's readiness forgets both. Game thread only.
#include "DrinkBloodSubsystem.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class UQuillstoneDrinkBloodSubsystem : public UDrinkBloodSubsystem
{
    QS_CLASS(UQuillstoneDrinkBloodSubsystem, UDrinkBloodSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    float GetEscapeChance(const AActor* Victim) const override;
    AActor* GetCurrentlyDrinkedVictim() const override { return CurrentVictim.Get(); }
    TSubclassOf<UGameplayEffect> GetPostBloodDrinkingEffect(ECreatureCategoryType Type) const override;
    bool IsDialogueOnCooldown(const FPostDrinkBloodDialogueData& DialogueData) const override;
    void ReplenishBlood(AActor* Victim, float InAmount, float InDuration) const override;
    void ApplyDrinkingEffects(AActor* Victim) const override;
    void OnInnocentKill() override;
    void TryPlayPostBloodDrinkingCreatureDialogue(FName CreatureType, EDrinkBloodTriggerContext TriggerContext) override;

    TSubclassOf<UGameplayEffect> LoadedBloodReplenishEffectClass;
    TSubclassOf<UGameplayEffect> LoadedBloodReplenishDurationEffectClass;
    std::map<ECreatureCategoryType, TSubclassOf<UGameplayEffect>> LoadedPostBloodDrinkingEffectClasses;
    // Real time (seconds) at which each pin last played.
    std::map<FName, double> DialoguePinLastPlayTimeMap;

protected:
    void OnDrinkingInProgress(AActor* Victim);
    void OnDrinkingNotInProgress(AActor* Victim);

private:
    double GetRealTime() const;

    TWeakObjectPtr<AActor> CurrentVictim;
    FDelegateHandle SaveSystemReadyHandle;
    FDelegateHandle InitializedHandle;
    FDelegateHandle StoppedHandle;
};
