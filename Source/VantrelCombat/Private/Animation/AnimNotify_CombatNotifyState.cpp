/*
 * Carries combat events from animations to whoever controls the animated actor, and finds the
 * attack window a montage is in or will reach next. Attack windows and single hits go first to the
 * AI agent driving the owner, as a tagged event with the notify's data as payload, and otherwise
 * to a component on the owner. Sphere hits, ability damage and repeated attacks go to combat
 * components directly. The two AI helpers are a pair: one finds the agent, the other reports an
 * event to it.
 */
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatHelpers.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Actor.h"
#include "Data/CombatAction.h"
#include "Object/ClassRegistration.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAICoreTags.h"
#include "Subsystems/CombatSubsystem.h"

QS_IMPLEMENT_STRUCT(FCombatNotifyData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyType);
    QS_PROPERTY(C, ActionDirection);
    QS_PROPERTY(C, WeaponSlot);
    QS_PROPERTY(C, WeaponID);
    QS_PROPERTY(C, CombatAction);
    QS_PROPERTY(C, bIsHarmless);
    QS_PROPERTY(C, bIsFromActiveAbility);
    QS_PROPERTY(C, BonusColliderLength);
    QS_PROPERTY(C, TagsRequired);
    QS_PROPERTY(C, AddCombatTags);
    QS_PROPERTY(C, ForcedAnimationMontage);
    QS_PROPERTY(C, ActivationChance);
    QS_PROPERTY(C, PlayerInputWaitDuration);
    QS_PROPERTY(C, AdditionalAttackRangeOffset);
    QS_PROPERTY(C, HandForClaws);
})
QS_IMPLEMENT_STRUCT(FAnimNotifyData_RepeatPreviousAttackWithTags, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AdditionalTagsForAttack);
    QS_PROPERTY(C, bUseOnlyWithAttackParryDifficultyOption);
})
QS_IMPLEMENT_STRUCT(FSingleHitNotifyData, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, BaseDistanceMultiplier);
    QS_PROPERTY(C, NPCTestDistance);
    QS_PROPERTY(C, NPCRadiusSphereTest);
    QS_PROPERTY(C, bShouldTraceDuringAdditiveHit);
    QS_PROPERTY(C, bEnableNPCDebug);
})
QS_IMPLEMENT_CLASS(UCombatNotifyWindowReceiver, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotify_CombatNotifyState, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyData);
    QS_PROPERTY(C, bEnabled);
})
QS_IMPLEMENT_CLASS(UAnimNotify_SingleHitSphereTest, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyData);
    QS_PROPERTY(C, bEnabled);
})
QS_IMPLEMENT_CLASS(UAnimNotify_SphereAbilityHit, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Radius);
    QS_PROPERTY(C, MaxAngleDegrees);
    QS_PROPERTY(C, MaxZDifference);
})
QS_IMPLEMENT_CLASS(UAnimNotify_AbilityDamage, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, CombatAction); })
QS_IMPLEMENT_CLASS(UAnimNotify_RepeatPreviousAttackWithTags, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, NotifyData);
    QS_PROPERTY(C, bEnabled);
})
QS_IMPLEMENT_CLASS(UAnimNotify_ParryPoint, "VantrelCombat")

UOstraAIStub* FindDrivingAIStub(const AActor* Owner)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // A console variable of 0 or below turns AI routing off as a whole; callers then see null and
    // fall through to their component path.
    if (!AI || !Owner || CVarOstraAISubsystem.GetValueOnGameThread() <= 0)
    {
        return nullptr;
    }
    const auto* Pawn = Cast<APawn>(Owner);
    // The owner may be the controller rather than the body, so it is swapped for its pawn before
    // the agent is looked up.
    if (const auto* Controller = Cast<AController>(Owner); !Pawn && Controller)
    {
        Pawn = Controller->GetPawn();
    }
    UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn);
    // A stub counts as driving the owner only if it is not the player's and has an AI definition.
    // Without these tests the player's own events would go to the AI and never reach the player
    // component.
    return Stub && Stub != AI->FindPlayerStub() && Stub->HasAIDefinition() ? Stub : nullptr;
}

// Payload is untyped, so it must point to a live instance of exactly the struct that PayloadType
// describes; the compiler cannot check this. A null stub or missing subsystem drops the event
// silently.
void QueueAnimNotifyAIEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, const UScriptStruct* PayloadType, const void* Payload)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI || !Stub)
    {
        return;
    }
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    Event.Payload.InitializeAs(PayloadType, Payload);
    Event.Recipient = Stub;
    AI->ReportEventToStub(Stub, Event);
}

using namespace CombatHelpers;

namespace
{
// The window's begin or end, to whoever drives the owner.
void RouteWindow(const UAnimNotify_CombatNotifyState& Notify, USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, bool bBegin)
{
    // A disabled notify is treated like one without an owner, which silences both its begin and
    // its end.
    AActor* Owner = Notify.bEnabled ? OwnerOf(MeshComp) : nullptr;
    if (!Owner)
    {
        return;
    }
    // The first match takes the event and the rest are not tried: AI agent, then combat component,
    // then the actor's own receiver interface. An actor with both an AI agent and a combat
    // component therefore hears of the window only through the agent.
    if (UOstraAIStub* Stub = FindDrivingAIStub(Owner))
    {
        QueueAnimNotifyAIEvent(Stub, bBegin ? TAG_OstraAI_AnimNotify_Combat_Begin : TAG_OstraAI_AnimNotify_Combat_End, FCombatNotifyData::StaticStruct(),
                               &Notify.NotifyData);
    }
    else if (auto* Combat = Owner->FindComponentByClass<UCombatComponentBase>())
    {
        bBegin ? Combat->OnCombatAnimNotifyBegin(Notify.NotifyData, Animation) : Combat->OnCombatAnimNotifyEnd(Notify.NotifyData, Animation);
    }
    else if (auto* Receiver = Cast<ICombatNotifyWindowReceiver>(Owner))
    {
        bBegin ? Receiver->OnCombatAnimNotifyBegin(Notify.NotifyData, Animation) : Receiver->OnCombatAnimNotifyEnd(Notify.NotifyData, Animation);
    }
}

UPlayerCombatComponent* ActivePlayerCombat(const AActor* Owner)
{
    auto* Player = Owner ? Owner->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // An inactive component is reported as none, so single hits and repeated attacks do nothing
    // while player combat is switched off.
    return Player && Player->IsActive() ? Player : nullptr;
}

FString EnabledName(bool bEnabled, const char* Name) { return bEnabled ? FString(Name) : "[DISABLED] " + FString(Name); }
} // namespace

FString UAnimNotify_CombatNotifyState::GetNotifyName() const
{
    if (NotifyData.NotifyType == ECombatNotifyType::None)
    {
        return "CombatNotify";
    }
    FString Type = StaticEnum<ECombatNotifyType>()->GetNameStringByValue(int64(NotifyData.NotifyType));
    // Enum names can come with their scope, so only the part after the last colon is kept:
    // ECombatNotifyType::AttackHit is shown as C:AttackHit. A name without a colon is used whole.
    if (const size_t Colon = Type.rfind(':'); Colon != FString::npos)
    {
        Type = Type.substr(Colon + 1);
    }
    return "C:" + Type;
}

void UAnimNotify_CombatNotifyState::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float, const FAnimNotifyEventReference&)
{
    RouteWindow(*this, MeshComp, Animation, true);
}

void UAnimNotify_CombatNotifyState::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference&)
{
    RouteWindow(*this, MeshComp, Animation, false);
}

FString UAnimNotify_SingleHitSphereTest::GetNotifyName() const { return EnabledName(bEnabled, "SingleHit"); }

void UAnimNotify_SingleHitSphereTest::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    // The flag gates only the combat handling; the base notify below runs either way.
    if (AActor* Owner = bEnabled ? OwnerOf(MeshComp) : nullptr)
    {
        if (UOstraAIStub* Stub = FindDrivingAIStub(Owner))
        {
            QueueAnimNotifyAIEvent(Stub, TAG_OstraAI_AnimNotify_SingleHit, FSingleHitNotifyData::StaticStruct(), &NotifyData);
        }
        else if (UPlayerCombatComponent* Player = ActivePlayerCombat(Owner))
        {
            Player->OnSingleHitAnimNotifyBegin(NotifyData, Animation);
        }
    }
    Super::Notify(MeshComp, Animation, EventReference);
}

void UAnimNotify_SphereAbilityHit::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (AActor* Owner = OwnerOf(MeshComp))
    {
        // Goes straight to the player component, with neither the AI routing nor the active test
        // that the single hit uses.
        if (auto* Player = Owner->FindComponentByClass<UPlayerCombatComponent>())
        {
            Player->PerformSphereAbilityHit(Radius, MaxAngleDegrees, MaxZDifference);
        }
    }
    Super::Notify(MeshComp, Animation, EventReference);
}

void UAnimNotify_AbilityDamage::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = OwnerOf(MeshComp);
    // Looks for the base component class, so this serves owners other than the player too.
    if (auto* Combat = Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        Combat->OnDamageAnimNotify(Animation, CombatAction);
    }
}

FString UAnimNotify_RepeatPreviousAttackWithTags::GetNotifyName() const { return EnabledName(bEnabled, "Repeat Attack"); }

void UAnimNotify_RepeatPreviousAttackWithTags::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                      const FAnimNotifyEventReference& EventReference)
{
    AActor* Owner = bEnabled ? OwnerOf(MeshComp) : nullptr;
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    if (const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        // A difficulty without a row of its own reads the fallback row, as every other difficulty query does.
        const bool bAlwaysRiposte = Combat->GetActionDifficultySettings().bAlwaysRiposteAfterAttackParry;
        // The option flag narrows the notify: when it is false the attack repeats on every
        // difficulty, and when it is true only where the settings always riposte after a parry.
        if (bAlwaysRiposte || !NotifyData.bUseOnlyWithAttackParryDifficultyOption)
        {
            if (UPlayerCombatComponent* Player = ActivePlayerCombat(Owner))
            {
                Player->RepeatPreviousAttack(NotifyData.AdditionalTagsForAttack);
            }
        }
    }
    Super::Notify(MeshComp, Animation, EventReference);
}

// Returns the attack-hit window that is running now, or else the nearest one ahead; null when the
// montage is not playing or has none left. The result points into Montage->Notifies, so it must
// not be kept past a change to that array or the montage's lifetime.
const FAnimNotifyEvent* FindCurrentOrNextAttackHitWindow(const UAnimInstance* AnimInstance, const UAnimMontage* Montage)
{
    // One instance lookup serves as the playing test (as Montage_IsPlaying makes it) and gives the position.
    const FAnimMontageInstance* Instance = AnimInstance && Montage ? AnimInstance->GetActiveInstanceForMontage(Montage) : nullptr;
    if (!Instance || !Instance->IsPlaying() || Instance->IsStopped())
    {
        return nullptr;
    }
    const float Position = Instance->GetPosition();
    const FAnimNotifyEvent* Best = nullptr;
    // Starting from the full length means the first match ahead is accepted; the bound then
    // shrinks to the nearest window found so far.
    float BestDistance = Montage->GetPlayLength();
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        // The timing first: the class test is the dearer one, and most events are ruled out by their times.
        const float Delta = Event.GetTriggerTime() - Position;
        const bool bAhead = Delta > 0.0f && Delta < BestDistance;
        // At position 1.0, a window starting at 0.8 and lasting 0.5 has Delta -0.2 and is running.
        // The end is exclusive, so an event of zero length never counts as running.
        const bool bRunning = Delta <= 0.0f && -Delta < Event.Duration;
        if (!bAhead && !bRunning)
        {
            continue;
        }
        const auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        if (!Window || Window->NotifyData.NotifyType != ECombatNotifyType::AttackHit)
        {
            continue;
        }
        // A running window wins at once, even over one ahead that was found earlier, so the result
        // does not depend on the notifies being sorted.
        if (bRunning)
        {
            return &Event;
        }
        Best = &Event;
        // Tightened only after the type test; doing it earlier would let an unrelated notify hide
        // a later attack window.
        BestDistance = Delta;
    }
    return Best;
}
