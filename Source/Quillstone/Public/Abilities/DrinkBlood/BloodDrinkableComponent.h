#pragma once
// The victim's side of a blood drink, added to a character the first time it is drunk from: it turns the victim's
// creature entry into drain rates, takes the victim's health tick by tick, tells how much blood each tick gives and
// which drinking stage the remaining health means, and at the end decides the victim's fate (released, unconscious or
// dead) and applies the post-drinking effects to the player. The drinking ability drives it. Game thread only.
#include "BloodDrinkableAnims.h"
#include "DrinkBloodSettings.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Delegate.h"
#include "Creatures/CreatureTypes.h"
#include "Framework/ActorComponent.h"

class AActor;
class AQuillstoneCharacterBase;
class UAbilitySystemComponent;

class UBloodDrinkableComponent : public UActorComponent
{
    QS_CLASS(UBloodDrinkableComponent, UActorComponent)
public:
    // The actor's component; a new registered one when it has none, set up from its creature entry when the creatures
    // service knows it. Null for no actor.
    static UBloodDrinkableComponent* GetOrAddDrinkableComponent(AActor* Actor);
    // The quest's drink: the whole victim at once, its blood to the player, then death (without its montage when
    // asked).
    static void DrinkInstantly(AActor* Victim, bool bWithoutMontage);
    // The victim's animation set: by identification tag, body type, creature type, else the default.
    static const TSoftObjectPtr<UBloodDrinkableAnims>& FindDrinkableAnims(const AActor* Actor);

    FCreatureEntry GetCreatureEntry() const { return CreatureEntry; }
    // The character has the trait of the category's buff ("CharDev.PostDrinkingHumanBuff" or "...AnimalBuff"); other
    // categories need none. False without an ability system.
    bool CanApplyDrinkingEffect(const AActor* InTargetCharacter, ECreatureCategoryType Type) const;
    // The drinker gets the category's post-drinking effect, and after an animal the base animal effect as well.
    void ApplyDrinkingEffect(AActor* InTargetCharacter, ECreatureCategoryType Type) const;
    void ApplyDrinkingEffects(AActor* InTargetCharacter) const { ApplyDrinkingEffect(InTargetCharacter, CreatureEntry.Category); }
    // After a kill: the innocent count, the drinker's blood-drink material, the killed flag.
    void PostKillingDrinking();

    // Takes the entry (run at the start of every drink). Data that would divide by zero gives rates of 0, and a full
    // drain time of 0 or below drains everything in one step.
    void InitFromCreatureEntry(const FCreatureEntry& Entry);
    // Health over maximum health; 0 without an ability system or a maximum.
    float GetHealthFraction() const;
    EBloodDrinkingStage GetStageForHealth() const;
    // Blood per unit of health fraction at the current health.
    float GetCurrentBloodRate() const;
    // Drains dt seconds' worth of the victim (its whole health over the drain time) and answers the blood it gave.
    float DrainTick(float DeltaTime, bool bLostControl);
    // Drains the rest of the victim and answers its blood.
    float DrainAll();
    void StartBeingDrunk();
    void StartStruggle();
    void CancelBloodDrinking();
    // The drink ended in the stage: released, unconscious (MediumDrinkingEnd) or dead (LongDrinkingEnd, or any end
    // of a victim always drunk whole).
    void ApplyDrinkingOutcome(EBloodDrinkingStage Stage);
    void KillVictim(bool bWithoutMontage);
    void FinishBloodDrinking(EDrinkBloodTriggerContext TriggerContext);
    const FSynchronisedAnimation& GetAnimationsForStage(EBloodDrinkingStage Stage) const;

    bool IsBeingDrunk() const { return bIsBeingDrunk; }
    bool WasKilledByDrinking() const { return bKilledByDrinking; }
    float GetShortStageFraction() const { return ShortStageFraction; }
    float GetMediumStageFraction() const { return MediumStageFraction; }
    float GetShortBloodRate() const { return ShortBloodRate; }
    float GetMediumBloodRate() const { return MediumBloodRate; }
    float GetLongBloodRate() const { return LongBloodRate; }

    TMulticastDelegate<void()> OnBloodDrinkingStarted;
    TMulticastDelegate<void()> OnBloodDrinkingStopped;
    TMulticastDelegate<void()> OnBloodDrinkingCancelled;

    FCreatureEntry CreatureEntry;
    UBloodDrinkableAnims* Anims = nullptr;
    UAbilitySystemComponent* OwnerAbilitySystemComponent = nullptr;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // Takes Amount of health through the drain spec (nothing without a component or spec).
    void DrainHealth(float Amount);
    void HoldStub(bool bHeld) const;

    FGameplayEffectSpecHandle DrainSpec;
    float ShortStageFraction = 0.0f;
    float MediumStageFraction = 0.0f;
    float ShortBloodRate = 0.0f;
    float MediumBloodRate = 0.0f;
    float LongBloodRate = 0.0f;
    float FullDrainBlood = 0.0f;
    bool bIsBeingDrunk = false;
    bool bKilledByDrinking = false;
};
