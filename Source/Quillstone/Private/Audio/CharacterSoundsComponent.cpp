/*
 * Gathers what happens to a character from its combat, fall damage and ability system components
 * and from the character itself, and raises it again as this component's own events, so a listener
 * has one place to bind to. BeginPlay subscribes to the sources it finds and skips those missing.
 * Each source is remembered weakly with its handle, and EndPlay unsubscribes from those still
 * alive.
 */
#include "Audio/CharacterSoundsComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatComponentBase.h"
#include "VantrelEffectTags.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterSoundsComponent, "Quillstone")

template <typename TEvent, typename THandler>
void UCharacterSoundsComponent::AddCombatBinding(TEvent& Event, THandler&& Handler)
{
    const FDelegateHandle Handle = Event.AddWeakLambda(this, std::forward<THandler>(Handler));
    // The events differ in signature, so each removal is wrapped in a plain function to fit one
    // list. It refers to the event inside the combat component and may run only while that
    // component lives.
    CombatUnbinds.push_back([&Event, Handle] { Event.Remove(Handle); });
}

void UCharacterSoundsComponent::BeginPlay()
{
    Super::BeginPlay();
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    if (UCombatComponentBase* CombatComponent = Owner->FindComponentByClass<UCombatComponentBase>())
    {
        // Leaves BeginPlay altogether, not just the combat part: an owner with stub AI gets no
        // fall, invincibility or instant damage events either.
        if (CombatComponent->UsesStubAI())
        {
            return;
        }
        BindCombat(*CombatComponent);
    }
    if (UFallDamageComponent* Fall = Owner->FindComponentByClass<UFallDamageComponent>())
    {
        FallDamage = Fall;
        // A deadly fall is raised as OnDied, the same event as a death in combat, so listeners
        // cannot tell the two apart.
        FallDeathHandle = Fall->OnFallDeath.AddWeakLambda(this, [this] { OnDied.Broadcast(); });
    }
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(Owner);
    if (UAbilitySystemComponent* AbilitySystem = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr)
    {
        Abilities = AbilitySystem;
        // New or removed: the first count starts it, the last removal ends it, counts between raise nothing.
        InvincibilityHandle = AbilitySystem->RegisterGameplayTagEvent(TAG_Effect_Invincibility, EGameplayTagEventType::NewOrRemoved)
                                  .AddWeakLambda(this, [this](FGameplayTag, int32 NewCount) {
                                      // Two overlapping effects take the count through 1, 2, 1, 0;
                                      // the handler runs for the first 1 and for the 0, giving one
                                      // start and one end.
                                      if (NewCount > 0)
                                      {
                                          OnInvincibilityStarted.Broadcast();
                                      }
                                      else
                                      {
                                          OnInvincibilityEnded.Broadcast();
                                      }
                                  });
    }
    if (auto* QuillstoneCharacter = Cast<AQuillstoneCharacterBase>(Owner))
    {
        Character = QuillstoneCharacter;
        InstantDamageHandle = QuillstoneCharacter->InstantDamageReceivedEvent.AddWeakLambda(this, [this] { OnInstantDamageReceived.Broadcast(); });
    }
}

void UCharacterSoundsComponent::BindCombat(UCombatComponentBase& CombatComponent)
{
    // Remembered before binding, because EndPlay runs the stored removals only while this pointer
    // is valid.
    Combat = &CombatComponent;
    // A guard is the block stance; the active frame is the attack's hit window.
    AddCombatBinding(CombatComponent.Events.OnDodgeStarted, [this] { OnDodgeStarted.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnHitDodgedEvent, [this](AActor* Attacker, AActor* Defender) { OnHitDodged.Broadcast(Attacker, Defender); });
    AddCombatBinding(CombatComponent.Events.OnBlockStarted, [this] { OnGuardEntered.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnBlockEnded, [this] { OnGuardExited.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnAttackMontagePlayed, [this] { OnAttackAnimationTriggered.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnAttackBlockedNative, [this](ACharacter* Defender) { OnBlockAnimationTriggered.Broadcast(Defender); });
    AddCombatBinding(CombatComponent.Events.OnAttackHitWindowOpened, [this] { OnAttackActiveFrameEntered.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnAttackHitWindowClosed, [this] { OnAttackActiveFrameExited.Broadcast(); });
    AddCombatBinding(CombatComponent.Events.OnDiedEvent, [this] { OnDied.Broadcast(); });
}

void UCharacterSoundsComponent::EndPlay(EEndPlayReason Reason)
{
    // The removals refer to events owned by the combat component; running them after it is gone
    // would touch freed memory. Its events are gone with it, so skipping them loses nothing.
    if (Combat.IsValid())
    {
        for (const std::function<void()>& Unbind : CombatUnbinds)
        {
            Unbind();
        }
    }
    // Cleared in either case, so that a later BeginPlay starts with an empty list and does not
    // keep removals of old handles.
    CombatUnbinds.clear();
    Combat.Reset();
    if (UFallDamageComponent* Fall = FallDamage.Get())
    {
        Fall->OnFallDeath.Remove(FallDeathHandle);
    }
    FallDeathHandle = FDelegateHandle();
    if (UAbilitySystemComponent* AbilitySystem = Abilities.Get())
    {
        // The tag and the event type must be the ones used at registration, since they select the
        // event the handle belongs to.
        AbilitySystem->UnregisterGameplayTagEvent(InvincibilityHandle, TAG_Effect_Invincibility, EGameplayTagEventType::NewOrRemoved);
    }
    InvincibilityHandle = FDelegateHandle();
    if (AQuillstoneCharacterBase* QuillstoneCharacter = Character.Get())
    {
        QuillstoneCharacter->InstantDamageReceivedEvent.Remove(InstantDamageHandle);
    }
    InstantDamageHandle = FDelegateHandle();
    Super::EndPlay(Reason);
}
