/*
 * Answers questions about drinking blood and applies its results: how likely a victim is to
 * escape, what the player gains, which dialogue follows. Initialize has to run first, since it
 * resolves the effect classes from the settings and hooks the start and stop notifications that
 * set and clear the current victim. The other methods look up the player, abilities and subsystems
 * anew on each call and fall back quietly when one is missing. Of its own state, only the cooldown
 * map and the current victim change during play.
 */
#include "Abilities/DrinkBlood/QuillstoneDrinkBloodSubsystem.h"
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Creatures/CreaturesSubsystem.h"
#include "FactsDB.h"
#include "Interfaces/CharacterInterfaces.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Content/CurveTable.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneDrinkBloodSubsystem, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LoadedBloodReplenishEffectClass);
    QS_PROPERTY(C, LoadedBloodReplenishDurationEffectClass);
    QS_PROPERTY(C, LoadedPostBloodDrinkingEffectClasses);
    QS_PROPERTY(C, DialoguePinLastPlayTimeMap);
})

namespace
{
AQuillstoneCharacterBase* PlayerCharacter(const UObject* WorldContext) { return Cast<AQuillstoneCharacterBase>(UGameplayStatics::GetPlayerPawn(WorldContext, 0)); }
} // namespace

void UQuillstoneDrinkBloodSubsystem::Initialize(FSubsystemCollectionBase&)
{
    const UDrinkBloodSettings* Settings = GetDefault<UDrinkBloodSettings>();
    LoadedBloodReplenishEffectClass = Settings->BloodReplenishEffectClass.LoadSynchronous();
    LoadedBloodReplenishDurationEffectClass = Settings->BloodReplenishDurationEffectClass.LoadSynchronous();
    LoadedPostBloodDrinkingEffectClasses.clear();
    for (const auto& [Category, Effect] : Settings->PostBloodDrinkingEffects)
    {
        LoadedPostBloodDrinkingEffectClasses[Category] = Effect.LoadSynchronous();
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // The weak binding ties the callback to this object's lifetime, and the handle is kept
        // because Deinitialize needs it to unbind. Clearing the map makes every pin playable again
        // at once.
        SaveSystemReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] {
            DialoguePinLastPlayTimeMap.clear();
            CurrentVictim.Reset();
        }));
    }
    InitializedHandle = OnBloodDrinkingInitialized.AddUObject(this, &UQuillstoneDrinkBloodSubsystem::OnDrinkingInProgress);
    StoppedHandle = OnBloodDrinkingStopped.AddUObject(this, &UQuillstoneDrinkBloodSubsystem::OnDrinkingNotInProgress);
}

void UQuillstoneDrinkBloodSubsystem::Deinitialize()
{
    OnBloodDrinkingInitialized.Remove(InitializedHandle);
    OnBloodDrinkingStopped.Remove(StoppedHandle);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnSaveSystemReady(SaveSystemReadyHandle);
    }
    SaveSystemReadyHandle.Reset();
}

void UQuillstoneDrinkBloodSubsystem::OnDrinkingInProgress(AActor* Victim)
{
    // Set before the broadcast, so a listener that calls GetCurrentlyDrinkedVictim from its
    // handler already gets this victim. The same delegate reports the stop, and that getter is
    // what tells the two apart.
    CurrentVictim = Victim;
    OnBloodDrinkingInProgressChanged.Broadcast(Victim);
}

void UQuillstoneDrinkBloodSubsystem::OnDrinkingNotInProgress(AActor* Victim)
{
    // Cleared first for the same reason: during this broadcast the getter returns null, while the
    // argument still names the victim just released.
    CurrentVictim.Reset();
    OnBloodDrinkingInProgressChanged.Broadcast(Victim);
}

TSubclassOf<UGameplayEffect> UQuillstoneDrinkBloodSubsystem::GetPostBloodDrinkingEffect(ECreatureCategoryType Type) const
{
    const auto It = LoadedPostBloodDrinkingEffectClasses.find(Type);
    return It != LoadedPostBloodDrinkingEffectClasses.end() ? It->second : nullptr;
}

double UQuillstoneDrinkBloodSubsystem::GetRealTime() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetRealTimeSeconds() : 0.0;
}

bool UQuillstoneDrinkBloodSubsystem::IsDialogueOnCooldown(const FPostDrinkBloodDialogueData& DialogueData) const
{
    const auto It = DialoguePinLastPlayTimeMap.find(DialogueData.PinName);
    // A pin that never played is not in the map and so is free. The end is inclusive: played at
    // 100 with a cooldown of 30, it is still blocked at 130 and free just after.
    return It != DialoguePinLastPlayTimeMap.end() && GetRealTime() <= It->second + double(DialogueData.CooldownDuration);
}

void UQuillstoneDrinkBloodSubsystem::ReplenishBlood(AActor* Victim, float InAmount, float InDuration) const
{
    AQuillstoneCharacterBase* Player = PlayerCharacter(this);
    UAbilitySystemComponent* Abilities = Player ? Player->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
    Context.AddInstigator(Victim, Victim);
    // A zero or negative duration takes the other effect class and hands over InAmount whole,
    // which also keeps the division below away from zero. For 30 blood over 10 seconds with a
    // period of 2, each period gets 30 * 2 / 10 = 6.
    const bool bOverTime = InDuration > 0.0f;
    const FGameplayEffectSpecHandle Spec =
        Abilities->MakeOutgoingSpec(bOverTime ? LoadedBloodReplenishDurationEffectClass : LoadedBloodReplenishEffectClass, 1.0f, Context);
    if (!Spec.IsValid())
    {
        return;
    }
    if (bOverTime)
    {
        // The amount per period, so that the whole duration adds InAmount.
        Spec.Data->SetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, InAmount * Spec.Data->GetPeriod() / InDuration);
        Spec.Data->SetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, InDuration);
    }
    else
    {
        Spec.Data->SetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, InAmount);
    }
    Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    UCharacterMaterialParamsLibrary::IncreaseCharacterMaterialParamValue(Player, ECharacterMaterialParamType::BloodDrink, 1.0f);
}

void UQuillstoneDrinkBloodSubsystem::ApplyDrinkingEffects(AActor* Victim) const
{
    UBloodDrinkableComponent* Component = UBloodDrinkableComponent::GetOrAddDrinkableComponent(Victim);
    if (AQuillstoneCharacterBase* Player = Component ? PlayerCharacter(this) : nullptr)
    {
        Component->ApplyDrinkingEffects(Player);
    }
}

float UQuillstoneDrinkBloodSubsystem::GetEscapeChance(const AActor* Victim) const
{
    if (!Victim)
    {
        return 0.0f;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Victim, true);
    // Bosses are settled before the creature lookup, so no table entry can lower their 1.0.
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Stats_IsBoss))
    {
        return 1.0f;
    }
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Creatures = GameInstance ? GameInstance->GetSubsystem<UCreaturesSubsystem>() : nullptr;
    bool bFound = false;
    const FCreatureEntry Entry = Creatures ? Creatures->GetCreatureEntryFromActor(Victim, bFound) : FCreatureEntry();
    // bFound can only be true if the subsystem was there, which is why GameInstance and Creatures
    // are dereferenced below without another test.
    if (!bFound)
    {
        return 0.0f;
    }
    const auto* StubComponent = Victim->FindComponentByClass<UActorStubComponent>();
    const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    const auto* Development = GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>();
    const UCurveTable* Presets = Creatures->LoadedCreaturesEscapeChancePresetsTable;
    const FRichCurve* Curve = !Entry.EscapeChancePreset.IsNone() && Presets ? Presets->FindCurve(Entry.EscapeChancePreset, "EscapeChance", false) : nullptr;
    if (!Stub || !Development || !Curve)
    {
        return Entry.EscapeChance;
    }
    // The curve is read at the creature's level minus the current development level: 12 against 9
    // reads it at 3, 5 against 8 at -3. The cast to int32 comes before the subtraction so that the
    // difference can be negative. The entry's flat chance is passed as the default.
    return Curve->Eval(float(int32(Stub->GetLevel()) - Development->GetCurrentLevel()), Entry.EscapeChance);
}

void UQuillstoneDrinkBloodSubsystem::OnInnocentKill()
{
    const FGameplayTag& Fact = GetDefault<UDrinkBloodSettings>()->KilledInnocentFactTag;
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (UFactsDB* Facts = Fact.IsValid() && Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->FactSetInt(Fact, Facts->FactGetInt(Fact) + 1);
    }
}

void UQuillstoneDrinkBloodSubsystem::TryPlayPostBloodDrinkingCreatureDialogue(FName CreatureType, EDrinkBloodTriggerContext TriggerContext)
{
    const UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    auto* Player = Controller ? Cast<ICharacterReactionDialoguePlayer>(Controller->GetPawn()) : nullptr;
    if (!Player)
    {
        return;
    }
    const UDrinkBloodSettings* Settings = GetDefault<UDrinkBloodSettings>();
    if (TriggerContext == EDrinkBloodTriggerContext::PetInteraction && !Settings->PetInteractionPostDrinkBloodDialogue.IsNone())
    {
        // This pin neither checks nor records a cooldown, and the creature list is skipped whether
        // or not it plays. When it is not set, a pet interaction goes on to that list.
        Player->PlayReactionDialogue(Settings->PetInteractionPostDrinkBloodDialogue, TDelegate<void()>(), false);
        return;
    }
    for (const FPostDrinkBloodDialogueData& Dialogue : Settings->PostBloodDrinkingCreatureDialogue)
    {
        if (!Dialogue.Creatures.Contains(CreatureType))
        {
            continue;
        }
        // The time is recorded only if the dialogue is reported as played, so a refused one can be
        // tried again at once.
        if (!Dialogue.PinName.IsNone() && !IsDialogueOnCooldown(Dialogue) && Player->PlayReactionDialogue(Dialogue.PinName, TDelegate<void()>(), false))
        {
            DialoguePinLastPlayTimeMap[Dialogue.PinName] = GetRealTime();
        }
        // The first entry that lists the creature decides, even if its pin is empty or cooling
        // down; later entries for the same creature are not tried.
        return;
    }
}
