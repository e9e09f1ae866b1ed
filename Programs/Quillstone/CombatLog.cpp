/*
 * Turns combat events into log lines: start and end of combat, hits, deaths and changes of
 * attitude. Watch is the entry point and adds handlers to the world's combat subsystem, to the
 * AI's combat controller and to the combat components of the actors present at that moment. Hits
 * arrive by two routes, the attacker's impact event and a damage effect applied to the defender,
 * and both end in PrintHitNextTick. Hit and death lines wait for the next tick, when the damage is
 * in the attributes. Watch adds its world and actor handlers on every call, so it should run once
 * per world, after the actors exist.
 */
#include "CombatLog.h"
#include "HudLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectSpec.h"
#include "CharacterBaseAttributeSet.h"
#include "Components/CombatComponentBase.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "OstraAIStub.h"
#include "OstraAIControllers.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <map>
#include <vector>
#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCombat);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCombat, Log);

namespace
{
template <typename E> FString EnumName(E Value) { return StaticEnum<E>()->GetNameStringByValue(int64(Value)); }

FString OwnerName(const UActorComponent* Component) { return Component && Component->GetOwner() ? Component->GetOwner()->GetName() : FString("none"); }

// Returns 0 both for no health and for a missing component or ability system, so callers cannot
// tell these apart.
float Health(const UCombatComponentBase* Component)
{
    const UAbilitySystemComponent* Abilities = Component ? Component->GetAbilitySystemComponent() : nullptr;
    return Abilities ? Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) : 0.0f;
}

// Each defender's answer to the attack being resolved: given while it reacts, before the attacker's impact.
std::map<const UCombatComponentBase*, EDefenseType>& Answers()
{
    static std::map<const UCombatComponentBase*, EDefenseType> Map;
    return Map;
}

// Prints the hit once the frame has applied its damage: the health lost since Before and the health left.
void PrintHitNextTick(UWorld& World, const FString& AttackerName, const UCombatComponentBase& Defender, float Before, EDefenseType Answer)
{
    TWeakObjectPtr<const UCombatComponentBase> WeakDefender(&Defender);
    // The callback runs after this function has returned, so it captures copies and a weak pointer
    // instead of the references passed in. With 80 health before and 55 at the tick, the line
    // shows damage 25.0 and health left 55.0. If the defender is gone by then, its name reads
    // "none" and its health 0.
    World.GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([WeakDefender, AttackerName, Before, Answer] {
        const UCombatComponentBase* Defender = WeakDefender.Get();
        const float After = Health(Defender);
        QS_LOG(LogQuillstoneCombat, Display, "Combat hit: %s -> %s, answer %s, health damage %.1f, health left %.1f", AttackerName.c_str(),
               OwnerName(Defender).c_str(), EnumName(Answer).c_str(), Before - After, After);
        QuillstoneHudLog::PrintBars();
    }));
}

// After the line of the hit that killed, which waits for the frame's damage; once per character.
void PrintDeathNextTick(const UCombatComponentBase& Dying)
{
    static std::vector<TWeakObjectPtr<const UCombatComponentBase>> Printed;
    // Dead entries are dropped first, which keeps the list no longer than the number of living
    // components that have been printed.
    std::erase_if(Printed, [](const TWeakObjectPtr<const UCombatComponentBase>& Entry) { return !Entry.IsValid(); });
    UWorld* World = Dying.GetWorld();
    // Without a world the function returns before recording the component, so a later call can
    // still print the death.
    if (!World || std::find(Printed.begin(), Printed.end(), TWeakObjectPtr<const UCombatComponentBase>(&Dying)) != Printed.end())
    {
        return;
    }
    Printed.emplace_back(&Dying);
    // The name is taken now because the character may be destroyed before the next tick.
    const FString Name = OwnerName(&Dying);
    World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([Name] { QS_LOG(LogQuillstoneCombat, Display, "Combat death: %s", Name.c_str()); }));
}

// A hit on a character whose agent answers it: the agent's damaged reaction applies the hit's damage as an effect
// carrying "OstraAI.Parameter.Damage", from the attacker. The health it took is the health before the frame's first
// change.
void FollowAgentDamage(UCombatComponentBase& Combat)
{
    UAbilitySystemComponent* Abilities = Combat.GetAbilitySystemComponent();
    if (!Abilities || !Abilities->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()))
    {
        return;
    }
    // Health at the start of the latest frame in which it changed. The time starts at -1, which no
    // world time equals, so the first change is always recorded.
    struct FChange
    {
        double Time = -1.0;
        float Before = 0.0f;
    };
    // Shared by the two handlers below, the first writing and the second reading, and kept alive
    // by them after this function returns.
    auto Change = std::make_shared<FChange>();
    TWeakObjectPtr<UCombatComponentBase> Weak(&Combat);
    Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute()).AddLambda([Weak, Change](const FOnAttributeChangeData& Data) {
        const UWorld* World = Weak.IsValid() ? Weak->GetWorld() : nullptr;
        // World time stays the same within a frame, so only the first change of a frame is stored.
        // If health goes from 100 to 90 to 70 in one frame, Before stays 100.
        if (World && Change->Time != World->GetTimeSeconds())
        {
            Change->Time = World->GetTimeSeconds();
            Change->Before = Data.OldValue;
        }
    });
    Abilities->OnGameplayEffectAppliedDelegateToSelf.AddLambda([Weak, Change](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
        UCombatComponentBase* Defender = Weak.Get();
        UWorld* World = Defender ? Defender->GetWorld() : nullptr;
        // Effects without this magnitude, such as healing or other buffs, are not hits of this
        // kind and print nothing.
        if (!World || !Spec.HasSetByCallerMagnitude(TAG_OstraAI_Parameter_Damage))
        {
            return;
        }
        // When health has already changed in this frame, reading it now would miss the loss, so
        // the stored value is used. Otherwise the current health is still the one before the
        // damage.
        const float Before = Change->Time == World->GetTimeSeconds() ? Change->Before : Health(Defender);
        const AActor* Attacker = Spec.GetContext().GetInstigator();
        PrintHitNextTick(*World, Attacker ? Attacker->GetName() : FString("none"), *Defender, Before, EDefenseType::None);
    });
}

void Follow(UCombatComponentBase& Combat)
{
    const UCombatComponentBase* Key = &Combat;
    // A later answer replaces an earlier one that no impact has used yet.
    Combat.Events.OnDefended.AddLambda([Key](EDefenseType Defense) { Answers()[Key] = Defense; });
    TWeakObjectPtr<UCombatComponentBase> Weak(&Combat);
    Combat.Events.OnAttackImpact.AddLambda([Weak](const FAttackData& Attack, const FAttackData& Response) {
        UCombatComponentBase* Attacker = Weak.Get();
        // An attack without a lock target names no target: the answer comes from the defender.
        UCombatComponentBase* Defender = Attack.Target ? Attack.Target : Response.Instigator;
        UWorld* World = Attacker ? Attacker->GetWorld() : nullptr;
        if (!Defender || !World)
        {
            return;
        }
        // The damage lands right after the impact: the hit is printed once the frame has applied it.
        const float Before = Health(Defender);
        const auto Found = Answers().find(Defender);
        const EDefenseType Answer = Found != Answers().end() ? Found->second : EDefenseType::None;
        // An answer counts for one hit only. Left in the map, it would also be printed for the
        // next attack, even if the defender did not react to that one.
        Answers().erase(Defender);
        PrintHitNextTick(*World, OwnerName(Attacker), *Defender, Before, Answer);
    });
    FollowAgentDamage(Combat);
    // A character the AI runs never enters the Dead state: its death is the AI's (Watch).
    Combat.Events.OnCombatStateChangedNative.AddLambda([Weak](ECombatState State) {
        // The controller's death handler in Watch makes the opposite check on UsesStubAI, so a
        // death is reported by one of the two routes and not by both.
        if (UCombatComponentBase* Dying = Weak.Get(); State == ECombatState::Dead && !Dying->UsesStubAI())
        {
            PrintDeathNextTick(*Dying);
        }
    });
    if (auto* Npc = Cast<UNPCCombatComponent>(&Combat))
    {
        // The event passes only the new attitude, so the old one is kept here, starting from the
        // current value. It sits behind a shared pointer because the handler must update it from
        // call to call, and a plain captured copy would be const inside the lambda.
        auto Last = std::make_shared<ECharacterAttitude>(Npc->CurrentAttitude);
        TWeakObjectPtr<UNPCCombatComponent> WeakNpc(Npc);
        Npc->OnAttitudeChanged.AddLambda([Last, WeakNpc](ECharacterAttitude Attitude) {
            QS_LOG(LogQuillstoneCombat, Display, "Combat attitude: %s %s -> %s", OwnerName(WeakNpc.Get()).c_str(), EnumName(*Last).c_str(),
                   EnumName(Attitude).c_str());
            *Last = Attitude;
        });
    }
}
} // namespace

void QuillstoneCombatLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    if (UCombatSubsystem* Subsystem = World->GetSubsystem<UCombatSubsystem>())
    {
        Subsystem->CombatStartedEvent.AddLambda([] { QS_LOG(LogQuillstoneCombat, Display, "Combat started"); });
        Subsystem->CombatEndedEvent.AddLambda([] { QS_LOG(LogQuillstoneCombat, Display, "Combat ended"); });
    }
    // Once per combat controller: a map load keeps it.
    static TWeakObjectPtr<UOstraAICombatController> Followed;
    if (UOstraAICombatController* AICombat = UOstraAISubsystem::Get() ? UOstraAISubsystem::Get()->GetCombatController() : nullptr; AICombat && Followed.Get() != AICombat)
    {
        Followed = AICombat;
        AICombat->OnCharacterDiedDelegate.AddLambda([](UOstraAIStub* Victim, UOstraAIStub*) {
            // The victim may have no pawn, and the pawn may have no combat component. In either
            // case nothing is printed.
            const AActor* Pawn = Victim ? Victim->GetPawn() : nullptr;
            if (const auto* Combat = Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr; Combat && Combat->UsesStubAI())
            {
                PrintDeathNextTick(*Combat);
            }
        });
    }
    // Actors without a combat component are skipped, and those spawned after this loop are not
    // followed by this call.
    World->ForEachActor(AActor::StaticClass(), [](AActor* Actor) {
        if (auto* Combat = Actor->FindComponentByClass<UCombatComponentBase>())
        {
            Follow(*Combat);
        }
    });
}
