#pragma once
// The drink-blood service: the hub that the drinking ability and the victim's component share. It turns drunk blood
// into effects on the player, holds the post-drinking effects, works out a victim's escape chance, counts innocent
// kills, plays the reaction dialogue after a kill and relays the drinking events to the HUD, audio and quests. Its
// implementation lives in the game's main module. Game thread only.
#include "DrinkBloodSettings.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"

class AActor;
class UGameplayEffect;

class UDrinkBloodSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UDrinkBloodSubsystem, UGameInstanceSubsystem)
public:
    // The game instance's service of the context's world; null without one.
    static UDrinkBloodSubsystem* GetDrinkBloodSubsystem(const UObject* WorldContextObject);
    // Broadcast the event of the same name with the actor; nothing without actor or service.
    static void NotifyBloodDrinkingInitialized(AActor* Actor);
    static void NotifyBloodDrinkingStarted(AActor* Actor);
    static void NotifyBloodDrinkingStopped(AActor* Actor);

    // Seconds the drink input may be held.
    float GetInputHoldTimeout() const { return GetDefault<UDrinkBloodSettings>()->HoldInputTimeout; }
    // 0..1: 1 for a boss, else the creature's chance (by its level preset when there is one); 0 without a victim or
    // creature entry.
    virtual float GetEscapeChance(const AActor* Victim) const = 0;
    // The victim between the drink's initialisation and its stop; null otherwise (and after a save-system reset).
    virtual AActor* GetCurrentlyDrinkedVictim() const = 0;
    // Null for a category without a configured effect.
    virtual TSubclassOf<UGameplayEffect> GetPostBloodDrinkingEffect(ECreatureCategoryType Type) const = 0;
    // The pin has played and its cooldown (real time) has not run out.
    virtual bool IsDialogueOnCooldown(const FPostDrinkBloodDialogueData& DialogueData) const = 0;
    // Refills the player's blood by InAmount: at once, or spread over InDuration seconds when above 0.
    virtual void ReplenishBlood(AActor* Victim, float InAmount, float InDuration) const = 0;
    // The post-drinking effects of the victim's category on the player.
    virtual void ApplyDrinkingEffects(AActor* Victim) const = 0;
    // One more to the innocent-kill fact, when one is configured.
    virtual void OnInnocentKill() = 0;
    virtual void TryPlayPostBloodDrinkingCreatureDialogue(FName CreatureType, EDrinkBloodTriggerContext TriggerContext) = 0;
    void TriggerBloodDrinkingInteraction() { OnShowInteraction.Broadcast(); }

    // The drink's events, each with the victim.
    TMulticastDelegate<void(AActor* InActor)> OnBloodDrinkingInitialized;
    TMulticastDelegate<void(AActor* InActor)> OnStruggleStarted;
    TMulticastDelegate<void(AActor* InActor)> OnBloodDrinkingStarted;
    TMulticastDelegate<void(AActor* InActor)> OnBloodDrinkingStopped;
    TMulticastDelegate<void(AActor* InActor)> OnBloodDrinkingCancelled;
    // The victim being drunk from changed (with the victim that starts or stops).
    TMulticastDelegate<void(AActor* InActor)> OnBloodDrinkingInProgressChanged;
    TMulticastDelegate<void()> OnShowInteraction;
    TMulticastDelegate<void()> OnInteractiveBloodDrinkingFinished;
};
