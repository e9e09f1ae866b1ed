// The attacker's side of a hit: which contacts of the weapon colliders and of the single-hit sweep count, how a
// counted contact becomes an AI event, a hit on a creature or a hit the defender answers, and the damage and
// events that follow the defender's response.
#include "Components/CombatComponentBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Creatures/CreatureInterface.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/SceneComponent.h"
#include "Framework/ShapeComponent.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "InventoryComponent.h"
#include "Items/ItemClothingDataAsset.h"
#include "OstraAIPayloads.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraAISubsystem.h"
#include "Settings/CombatConfig.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>
#include <cmath>

using namespace CombatComponentTags;
using namespace CombatHelpers;

namespace
{
// The trace channel of combat sweeps (the project's channel 19, which pawns block).
constexpr ECollisionChannel CombatTraceChannel = ECollisionChannel::ECC_GameTraceChannel6;

// The AttackHit window of the root-motion montage whose trigger time lies nearest to the montage's position, before
// or after it; a window triggering exactly at the position is passed over. Null without one.
const UAnimNotify_CombatNotifyState* FindNearestAttackHitWindow(const UAnimInstance* AnimInstance)
{
    // The search needs a montage that drives root motion and is still playing. A missing anim
    // instance, montage instance or montage, or one that has stopped, ends in null, which callers
    // take as no window found.
    const FAnimMontageInstance* Instance = AnimInstance ? AnimInstance->GetRootMotionMontageInstance() : nullptr;
    const UAnimMontage* Montage = Instance ? Instance->GetMontage() : nullptr;
    if (!Montage || !AnimInstance->Montage_IsPlaying(Montage))
    {
        return nullptr;
    }
    const float Position = Instance->GetPosition();
    const UAnimNotify_CombatNotifyState* Best = nullptr;
    // Starting from the full play length means any window inside the montage can beat it. At
    // position 0.5, windows triggering at 0.3 and 0.9 lie 0.2 and 0.4 away, so the one at 0.3 wins
    // although it has already passed. Of two equally near windows the first in the list stays, as
    // the comparison is strict.
    float BestDistance = Montage->GetPlayLength();
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        const auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        const float Distance = std::abs(Event.GetTriggerTime() - Position);
        if (Window && Window->NotifyData.NotifyType == ECombatNotifyType::AttackHit && Distance > 0.0f && Distance < BestDistance)
        {
            Best = Window;
            BestDistance = Distance;
        }
    }
    return Best;
}

// A found window becomes the open one, as its begin would make it.
void TakeOverAttackHitWindow(UCombatComponentBase& Combat, FCombatWindows& Windows, const UAnimNotify_CombatNotifyState& Window)
{
    Windows.AttackHitNotifyData = Window.NotifyData;
    Windows.bAttackHitWindowOpen = true;
    Windows.bHitWindowFromActiveAbility = Window.NotifyData.bIsFromActiveAbility;
    Combat.CurrentAttack.Direction = Window.NotifyData.ActionDirection;
    // A window that names no action leaves the current attack's action in place, so only its
    // direction changes.
    if (Window.NotifyData.CombatAction)
    {
        Combat.CurrentAttack.Action = Window.NotifyData.CombatAction;
    }
}

// One hit as the weapon's collider would land it, with the hit window open for its length only.
void StrikeWithWindowOpen(UCombatComponentBase& Combat, FCombatWindows& Windows, AActor* Actor, UPrimitiveComponent* Component, const FHitResult& Hit)
{
    // The previous state is put back rather than cleared. After TakeOverAttackHitWindow the flag
    // is already true and stays true; without a takeover a closed window is closed again after the
    // strike.
    const bool bWasOpen = Windows.bAttackHitWindowOpen;
    Windows.bAttackHitWindowOpen = true;
    // The null first argument tells OnHitboxOverlap that no weapon collider made this contact,
    // which switches on its extra HasReachedEarlier test.
    Combat.OnHitboxOverlap(nullptr, Actor, Component, 0, true, Hit);
    Windows.bAttackHitWindowOpen = bWasOpen;
}
} // namespace

// A slot without an entry and an entry holding null both give null, so callers have to test the
// result before using it.
AWeaponBase* UCombatComponentBase::GetWeaponInSlot(EWeaponSlot Slot) const
{
    const auto Found = WeaponState.SpawnedWeapons.find(Slot);
    return Found != WeaponState.SpawnedWeapons.end() ? Found->second : nullptr;
}

uint8 UCombatComponentBase::GetEquippedArmorMaterial() const
{
    // The garment's sound material is the armour's material (Naked 0 without one).
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    const auto* Armour = Inventory ? Cast<UItemClothingDataAsset>(CombatItemAsset(this, Inventory->GetEquippedHandle(EEquipmentSlotType::Chest, -1, false))) : nullptr;
    return Armour ? uint8(Armour->SoundType) : 0;
}

// Old bindings of this component are removed even when binding, so calling this twice with true
// still leaves one binding per hitbox and one call per overlap.
void UCombatComponentBase::SetHitboxOverlapBinding(bool bBind)
{
    for (const auto& [Index, Hitbox] : WeaponState.Hitboxes)
    {
        if (!Hitbox)
        {
            continue;
        }
        Hitbox->OnComponentBeginOverlap.RemoveAll(this);
        if (bBind)
        {
            Hitbox->OnComponentBeginOverlap.AddUObject(this, &UCombatComponentBase::OnHitboxOverlap);
        }
    }
}

void UCombatComponentBase::SetWeaponHitCollision(EWeaponSlot Slot, bool bEnable)
{
    AWeaponBase* Weapon = GetWeaponInSlot(Slot);
    UPrimitiveComponent* Collider = Weapon ? Cast<UPrimitiveComponent>(Weapon->HitCollider) : nullptr;
    if (!Collider)
    {
        return;
    }
    Collider->SetCollisionEnabled(bEnable ? ECollisionEnabled::QueryAndProbe : ECollisionEnabled::NoCollision);
    // Overlaps are refreshed after the collision change, so that bodies already touching the
    // collider are evaluated under the new setting without waiting for the weapon to move.
    Collider->UpdateOverlaps();
}

// ---------------------------------------------------------------------------------------------------------------------
// Contacts

void UCombatComponentBase::OnHitboxOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
                                           bool bFromSweep, const FHitResult& SweepResult)
{
    if (!OtherActor || OtherActor == GetOwner())
    {
        return;
    }
    const FVector ImpactPoint = SweepResult.ImpactPoint;
    UCombatComponentBase* Defender = OtherActor->FindComponentByClass<UCombatComponentBase>();
    if (!Defender)
    {
        // An actor without a combat component can only be a creature. One whose ability system
        // carries Dead is dropped here; one without an ability system goes on, and HitCreature
        // makes the remaining checks.
        const auto* AbilityOwner = Cast<IAbilitySystemInterface>(OtherActor);
        const UAbilitySystemComponent* Abilities = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
        if (!(Abilities && Abilities->HasMatchingGameplayTag(Dead)))
        {
            HitCreature(OtherActor, ImpactPoint);
        }
        return;
    }
    AActor* DefenderOwner = Defender->GetOwner();
    // HitWindow keeps a defender from being counted again for further contacts. The second test
    // applies only to strikes made through StrikeWithWindowOpen, which pass no collider; contacts
    // of the weapon's own hitbox skip it.
    if (Defender == this || Defender->IsUntargetable() || HitWindow.HasReached(DefenderOwner) ||
        (!OverlappedComponent && HitWindow.HasReachedEarlier(DefenderOwner)))
    {
        return;
    }
    // Hits of an active ability leave the normal path here: they are recorded and handed on before
    // the invincibility test, so neither the dodge events nor ResolveIncomingAttack run for them.
    if (Windows.bHitWindowFromActiveAbility)
    {
        HitWindow.Reach(DefenderOwner);
        OnActiveAbilityHit(OtherActor, ImpactPoint);
        return;
    }
    if (Carries(Defender, Invincibility))
    {
        // An attacker in bullet time hits an invincible defender all the same, unless that
        // defender's character is invisible.
        const bool bBreaksThrough = Carries(this, TAG_Character_State_BulletTime) && !Defender->BodyEffects.bCharacterInvisible;
        if (!bBreaksThrough)
        {
            // A dodged contact is announced on both sides but not entered in HitWindow, so a later
            // contact can still land once the invincibility has ended.
            Events.OnAttackPhasedThrough.Broadcast(GetCharacter(), OtherActor);
            Defender->Events.OnHitDodgedEvent.Broadcast(GetCharacter(), DefenderOwner);
            return;
        }
    }
    // Set before the defender answers, so it is also true for an attack that ends up blocked or
    // parried, and for one that the checks further down discard.
    Windows.bAttackLandedHit = true;

    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAIStub* AttackerStub = AIStub.Get();
    // Only an attacker with a stub other than the player's, striking a defender run by the stub
    // AI, takes the event path below. If either side fails that test, the hit is resolved directly
    // between the two components.
    const bool bAttackerIsNpcAgent = AttackerStub && AI && AI->FindPlayerStub() != AttackerStub;
    if (!(bAttackerIsNpcAgent && Defender->UsesStubAI()))
    {
        ResolveIncomingAttack(Windows.AttackHitNotifyData, Defender, ImpactPoint);
        return;
    }

    UOstraAIStub* DefenderStub = Defender->GetAIStub();
    // These exits come before HitWindow.Reach, so a contact refused for a closed window, a missing
    // weapon or a friendly attitude does not use up the defender for later contacts.
    if (!Windows.bAttackHitWindowOpen || !CurrentAttack.Weapon || !DefenderStub || !IsValid(DefenderStub) ||
        AttackerStub->GetAttitudeTowards(DefenderStub) == EOstraAIAttitude::Friendly)
    {
        return;
    }
    FOstraAI_AttackHit_Payload Payload;
    Payload.Attacker = AttackerStub;
    Payload.OverlappingWeaponActor = CurrentAttack.Weapon;
    Payload.Target = DefenderStub;
    Payload.HitLocation = ImpactPoint;
    Payload.AttackType = AIAttackTypeMeleeSwing;
    Payload.AttackData = FInstancedStruct::Make(CurrentAttack);
    Payload.ActionTags = CurrentAttack.AttackTags;
    // Whether the hit is critical is decided anew for each defender, so a tag left on the current
    // attack does not carry over. Only the payload's own tags change; CurrentAttack keeps its
    // tags.
    Payload.ActionTags.RemoveTag(TAG_Combat_CriticalHit);
    // Consuming a weak spot makes the hit critical only against the attack's chosen target. Any
    // other defender caught by the same swing needs IsCriticalHitAgainst to agree.
    if ((Payload.ActionTags.HasTag(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot) && CurrentAttack.Target == Defender) || IsCriticalHitAgainst(Defender, Payload.ActionTags))
    {
        Payload.ActionTags.AddTag(TAG_Combat_CriticalHit);
    }
    // Asked after the critical decision, because the tags passed in must already say whether this
    // hit is critical.
    if (IsInstantKillAgainst(Defender, Payload.ActionTags))
    {
        Payload.ActionTags.AddTag(TAG_Combat_AttackInstantKill);
    }
    FOstraAIEvent Event;
    Event.EventTag = AIEventAttackHit;
    Event.Payload = FInstancedStruct::Make(Payload);
    const UWorld* World = GetWorld();
    Event.TimeStamp = World ? float(World->GetTimeSeconds()) : 0.0f;
    AI->ReportEventToStub(DefenderStub, Event);
    if (HitImpactTimeline)
    {
        HitImpactTimeline->PlayFromStart();
    }
    HitWindow.Reach(DefenderOwner);
    // The effect asset also acts as the switch: without it nothing plays, even if a name is set.
    // With it, a set name takes precedence and the asset itself is played only when the name is
    // none.
    if (OnAttackHitEffect)
    {
        if (UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(this))
        {
            if (!OnAttackHitEffectName.IsNone())
            {
                Vibration->PlayDataTableVibration(OnAttackHitEffectName, false, false);
            }
            else if (auto* Behavior = Cast<UFeedbackBehavior>(OnAttackHitEffect))
            {
                Vibration->PlayVibration(Behavior, false, false);
            }
        }
    }
}

void UCombatComponentBase::OnSingleHitAnimNotifyBegin(const FSingleHitNotifyData& Data, UAnimSequenceBase* Animation)
{
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    if (!Owner || !World || !Config)
    {
        return;
    }
    const FVector Start = Owner->GetActorLocation();
    FVector Direction = Owner->GetActorForwardVector();
    // With a target the sweep aims at its targeting origin, including any height difference;
    // without one it runs along the owner's forward vector.
    if (AttackExecution.CurrentAttackTarget)
    {
        const FVector ToTarget = AttackExecution.CurrentAttackTarget->GetTargetingOrigin() - Start;
        // Scaled to length one so that Range alone sets the reach: an offset of (300, 0, 400) has
        // size 500 and becomes (0.6, 0, 0.8). An offset of almost zero stays as it is, which
        // avoids dividing by zero.
        Direction = ToTarget.SizeSquared() > 1e-8 ? ToTarget * (1.0 / ToTarget.Size()) : ToTarget;
    }

    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    float Range = Config->SingleHitTraceDistance;
    const UAnimNotify_CombatNotifyState* Window = nullptr;
    if (AnimInstance && AnimInstance->GetRootMotionMontageInstance())
    {
        // The multiplier applies to the configured distance only and the window's bonus is added
        // afterwards: 200 with a multiplier of 1.5 and a bonus of 50 gives 350, not 375. Without a
        // root-motion montage the configured distance is used as it stands.
        Range *= Data.BaseDistanceMultiplier;
        Window = FindNearestAttackHitWindow(AnimInstance);
        if (Window)
        {
            Range += Window->NotifyData.BonusColliderLength;
        }
    }

    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Owner);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Config->SingleHitTraceRadius);
    const FVector End = Start + Direction * double(Range);
    std::vector<FHitResult> Hits;
    FHitResult Hit;
    // Each sweep yields one blocking hit, so the sweep is repeated over the same path with every
    // actor found so far ignored. This collects the actors behind the first one, each once, until
    // nothing blocks.
    while (World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity(), CombatTraceChannel, Sphere, Params) && Hit.bBlockingHit)
    {
        // A hit without an actor cannot be ignored on the next sweep, which would find it again for ever.
        AActor* HitActor = Hit.GetActor();
        if (!HitActor || Params.IsIgnored(HitActor))
        {
            break;
        }
        Hits.push_back(Hit);
        Params.AddIgnoredActor(HitActor);
        Hit = FHitResult();
    }
    // The window is taken over only when something was hit, so a miss leaves the window state and
    // the current attack untouched. Hits without a window are dropped, as there is no notify data
    // to strike with.
    if (Hits.empty() || !Window)
    {
        return;
    }
    TakeOverAttackHitWindow(*this, Windows, *Window);
    for (const FHitResult& Each : Hits)
    {
        StrikeWithWindowOpen(*this, Windows, Each.GetActor(), Each.GetComponent(), Each);
    }
}

// Gathers everything within the radius, then keeps actors inside a height band and a horizontal
// cone around the facing. Unlike the single-hit sweep, it still strikes when no window is found,
// using the notify data already in Windows.
void UCombatComponentBase::PerformSphereAbilityHit(float Radius, float MaxAngleDegrees, float MaxZDifference)
{
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    if (!Owner || !World)
    {
        return;
    }
    const USceneComponent* Root = Owner->GetRootComponent();
    const FVector Origin = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    FVector Facing = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
    // Facing and the direction to each actor are both flattened, so the angle is measured on the
    // ground plane and height is judged only by MaxZDifference.
    Facing.Z = 0.0;
    if (Facing.SizeSquared() > 1e-8)
    {
        Facing = Facing * (1.0 / Facing.Size());
    }
    // In single precision, so that 180 degrees takes in the actor straight behind (its cosine rounds to -1).
    const float CosMax = std::cos(MaxAngleDegrees * 0.017453292f);

    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Owner);
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByChannel(Overlaps, Origin, FQuat::Identity(), CombatTraceChannel, FCollisionShape::MakeSphere(Radius), Params);
    if (Overlaps.empty())
    {
        return;
    }
    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (const UAnimNotify_CombatNotifyState* Window = AnimInstance && AnimInstance->GetRootMotionMontageInstance() ? FindNearestAttackHitWindow(AnimInstance) : nullptr)
    {
        TakeOverAttackHitWindow(*this, Windows, *Window);
    }
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.Actor.Get();
        if (!Actor)
        {
            continue;
        }
        const USceneComponent* ActorRoot = Actor->GetRootComponent();
        const FVector Location = ActorRoot ? ActorRoot->GetComponentLocation() : FVector::ZeroVector();
        if (std::abs(Location.Z - Origin.Z) > double(MaxZDifference))
        {
            continue;
        }
        FVector Direction = Location - Origin;
        Direction.Z = 0.0;
        Direction = Direction.SizeSquared() > 1e-8 ? Direction * (1.0 / Direction.Size()) : Direction;
        // The limit is measured to each side of the facing: 60 degrees gives a cosine of 0.5 and a
        // cone 120 degrees wide in all. An actor at the same horizontal spot has a zero direction
        // and a product of 0, so it fails at 60 degrees but passes at 120, where the limit is
        // -0.5.
        if (float(Direction.Dot(Facing)) >= CosMax)
        {
            FHitResult Hit;
            Hit.Location = Location;
            StrikeWithWindowOpen(*this, Windows, Actor, Overlap.Component.Get(), Hit);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Resolution

void UCombatComponentBase::ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint)
{
    // An attack must already be under way. The notify's action can replace the current one below
    // but cannot start an attack by itself.
    if (!CurrentAttack.Action)
    {
        return;
    }
    if (NotifyData.CombatAction)
    {
        CurrentAttack.Action = NotifyData.CombatAction;
    }
    AWeaponBase* Weapon = GetWeaponInSlot(NotifyData.WeaponSlot);
    CurrentAttack.Weapon = Weapon;
    if (!Weapon)
    {
        return;
    }
    // A copy is taken after action and weapon are settled, so the target set on it further down
    // does not reach CurrentAttack.
    FAttackData Attack = CurrentAttack;
    UCombatComponentBase* Defender = Target.Get();
    if (Defender)
    {
        // Recorded before the defender reacts, and even if it proves untargetable, so further
        // contacts with it are turned away in OnHitboxOverlap.
        HitWindow.Reach(Defender->GetOwner());
    }
    if (!Attack.Action || !Defender || Defender->IsUntargetable())
    {
        return;
    }
    // Each defender is listed once, however many hits it takes, so it counts a single time when
    // tickets are distributed.
    if (std::find(TicketState.AttackedEnemiesForTicketsDistribution.begin(), TicketState.AttackedEnemiesForTicketsDistribution.end(), Target) == TicketState.AttackedEnemiesForTicketsDistribution.end())
    {
        TicketState.AttackedEnemiesForTicketsDistribution.push_back(Target);
    }
    // A defender that does not answer (one run by the stub AI) must not leave the previous hit's response here.
    OpponentResponse = FAttackData();
    // The defender writes its answer into OpponentResponse. An action still null afterwards means
    // it gave none: the hit time is stamped, but no impact, damage or further event follows.
    Defender->ReactToHit(NotifyData, Attack, OpponentResponse);
    const UWorld* World = GetWorld();
    ActivityTimes.LastHitTime = World ? float(World->GetTimeSeconds()) : 0.0f;
    if (!OpponentResponse.Action)
    {
        return;
    }
    Events.OnAttackImpact.Broadcast(Attack, OpponentResponse);
    Weapon->NotifyAttackImpact(Attack, OpponentResponse, ImpactPoint, false);
    Attack.Target = Defender;
    AWeaponBase* DefenderWeapon = Defender->GetMainWeapon_WeakPtr().Get();
    BP_ApplyAttackDamage(Attack, OpponentResponse, Weapon, DefenderWeapon);

    ACharacter* AttackerCharacter = GetCharacter();
    ACharacter* DefenderCharacter = Cast<ACharacter>(Defender->GetOwner());
    const UCombatAction* Response = OpponentResponse.Action;
    // Damage has been applied by now for defensive and other responses alike; the type only
    // selects which event the defender sends. Defensive ones return early, so OnHitTakenNative is
    // never sent for a block or parry.
    if (Response->Type == ECombatActionType::Defensive)
    {
        if (HitImpactTimeline)
        {
            HitImpactTimeline->PlayFromStart();
        }
        const FGameplayTag AttackSound = SoundTagOf(Weapon);
        const FGameplayTag DefenceSound = SoundTagOf(DefenderWeapon);
        // Actions are compared by identity and the first match wins. A defensive response that is
        // none of the three named actions is reported as an ordinary block.
        if (Response == ParryAction)
        {
            Defender->Events.OnParriedNative.Broadcast(AttackSound, DefenceSound, AttackerCharacter, DefenderCharacter);
        }
        else if (Config && Response == Config->AttackParryAction)
        {
            Defender->Events.OnAttackParriedNative.Broadcast(AttackSound, DefenceSound, AttackerCharacter, DefenderCharacter);
        }
        else if (Response == Defender->GetOmniBlockAction())
        {
            Defender->Events.OnOmniBlockedNative.Broadcast(AttackSound, DefenceSound, AttackerCharacter, DefenderCharacter);
        }
        else
        {
            Defender->Events.OnBlockedNative.Broadcast(AttackSound, DefenceSound, AttackerCharacter, DefenderCharacter);
        }
        return;
    }
    // The component's current action is preferred, and the copy serves as fallback if the calls
    // above have cleared it. The copy's action was checked before the defender reacted, so it can
    // be read here.
    const uint8 Strength = CurrentAttack.Action ? uint8(CurrentAttack.Action->AttackStrength) : uint8(Attack.Action->AttackStrength);
    Defender->Events.OnHitTakenNative.Broadcast(Strength, SoundTagOf(Weapon), Defender->GetEquippedArmorMaterial(), AttackerCharacter, DefenderCharacter,
                                         Carries(Defender, Stun));
    if (HitImpactTimeline)
    {
        HitImpactTimeline->PlayFromStart();
    }
}

// Creatures have no combat component to answer with, so the hit is passed straight to their
// interface, and the attacker may then receive a configured gameplay effect.
void UCombatComponentBase::HitCreature(AActor* OtherActor, const FVector& ImpactPoint)
{
    ICreatureInterface* Creature = Cast<ICreatureInterface>(OtherActor);
    if (!Creature || Creature->IgnoresHits())
    {
        return;
    }
    Events.OnCreatureHit.Broadcast(AIStub.Get(), OtherActor);
    AWeaponBase* Weapon = GetWeaponInSlot(Windows.AttackHitNotifyData.WeaponSlot);
    if (Weapon)
    {
        Weapon->NotifyAttackImpact(CurrentAttack, OpponentResponse, ImpactPoint, true);
    }
    // A creature is struck even if the notify's slot holds no weapon; it then receives an empty
    // weapon kind tag.
    Creature->OnWeaponHit(Weapon ? Weapon->GetWeaponKindTag() : FGameplayTag(), SoundTagOf(Weapon));

    if (!Config || Config->EffectAfterKillingSimpleCharacter.IsNull())
    {
        return;
    }
    const TSoftClassPtr<UGameplayEffect> EffectClass = Config->EffectAfterKillingSimpleCharacter;
    // The effect class may finish loading after this component is gone, so the callback holds it
    // weakly and looks it up again when it runs.
    TWeakObjectPtr<UCombatComponentBase> WeakThis(this);
    auto Apply = [WeakThis, EffectClass] {
        UCombatComponentBase* Component = WeakThis.Get();
        UAbilitySystemComponent* Abilities = Component ? Component->GetAbilitySystemComponent() : nullptr;
        // Resolved inside the callback because the class may not be loaded when the lambda is
        // made. If it still cannot be found, no effect is applied.
        UClass* Class = EffectClass.Get();
        if (!Abilities || !Class)
        {
            return;
        }
        const FGameplayEffectSpecHandle Spec = Component->MakeOutgoingSpec(TSubclassOf<UGameplayEffect>(Class));
        if (Spec.IsValid())
        {
            Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
        }
    };
    // A class already in memory is applied at once, within this hit; otherwise the same lambda
    // runs when the asynchronous load completes.
    if (EffectClass.Get())
    {
        Apply();
        return;
    }
    UAssetManager::GetStreamableManager().RequestAsyncLoad(EffectClass.ToSoftObjectPath(), std::function<void()>(Apply));
}
