// The NPC's fight: activation, the blackboard, taunts, stuns, the block assist and the overrides that read the
// enemy configuration.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "AI/BehaviorTreeComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/CombatAnimations.h"
#include "Components/PlayerCombatComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Core/Random.h"
#include "Data/EnemyConfig.h"
#include "Framework/CameraComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/CollisionQueries.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "NPCCombatComponent.h"
#include "NPCContactDetector.h"
#include "NPCDefenseController.h"
#include "NPCOffenseController.h"
#include "OstraCharacterMovement.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "Weapons/WeaponBase.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------------------------------
// Activation

void UNPCCombatComponent::Activate(bool bReset)
{
    // The base decides whether activation succeeds. The combat changes to movement follow only if
    // the component really became active.
    Super::Activate(bReset);
    // A second activation must not save the combat values as the ones to restore.
    if (!IsActive() || bCombatMovementApplied)
    {
        return;
    }
    bCombatMovementApplied = true;
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    if (Movement)
    {
        // The avoidance settings are saved before they are overwritten, and Deactivate puts them
        // back. The flag above makes sure this happens once per fight.
        bSavedUseRVOAvoidance = Movement->bUseRVOAvoidance;
        SavedAvoidanceWeight = Movement->AvoidanceWeight;
        Movement->bUseRVOAvoidance = true;
        Movement->AvoidanceWeight = 0.5f;
    }
    if (auto* Locomotion = Cast<UOstraCharacterMovement>(Movement))
    {
        if (UOstraCharacterMovementProfile* Profile = EnemyConfig ? EnemyConfig->DefaultCombatMovementProfile.Get() : nullptr)
        {
            // The handle identifies this profile on the movement component's stack, so Deactivate
            // can remove it without touching others.
            CombatMovementProfileHandle = Locomotion->PushMovementProfile(Profile);
        }
        // Deactivate makes the same request with false, which ends it.
        Locomotion->SetLockToNavMeshRequest(2, true, true);
    }
    // A fight starts without an attack ticket, so the NPC first keeps the distance meant for
    // waiting. OnNPCTicketGranted changes that.
    WriteFavoredDistances(false);
}

void UNPCCombatComponent::Deactivate()
{
    Super::Deactivate();
    // Everything below undoes an Activate. SetAttitudeInternal also calls this for NPCs that were
    // not fighting, and they must neither get unsaved movement values nor the healing.
    if (!bCombatMovementApplied)
    {
        return;
    }
    bCombatMovementApplied = false;
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    if (Movement)
    {
        Movement->bUseRVOAvoidance = bSavedUseRVOAvoidance;
        Movement->AvoidanceWeight = SavedAvoidanceWeight;
    }
    if (auto* Locomotion = Cast<UOstraCharacterMovement>(Movement))
    {
        // -1 means that no profile was pushed, as happens without a configured one or with another
        // kind of movement component.
        if (CombatMovementProfileHandle != -1)
        {
            Locomotion->PopMovementProfile(CombatMovementProfileHandle);
        }
        Locomotion->SetLockToNavMeshRequest(2, false, false);
    }
    CombatMovementProfileHandle = -1;
    // Only the last action montage is stopped, and only if it still plays, so other animations on
    // the character go on.
    if (UAnimInstance* Anim = GetOwnerAnimInstance(); Anim && MontageWatch.LastPlayedActionMontage.IsValid() && Anim->Montage_IsPlaying(MontageWatch.LastPlayedActionMontage.Get()))
    {
        Anim->Montage_Stop(0.25f, MontageWatch.LastPlayedActionMontage.Get());
    }
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    // Healing is tied to having been in a fight, since the check at the top returns for an NPC
    // that never entered one.
    if (Abilities && Config && Config->HealingAfterCombatLeftEffectClass)
    {
        Abilities->ApplyGameplayEffectToSelf(Config->HealingAfterCombatLeftEffectClass.GetDefaultObject(), 0.0f, Abilities->MakeEffectContext());
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Blackboard

UBlackboardComponent* UNPCCombatComponent::GetBlackboard() const
{
    // OwnerController can be unset, for instance before the base has stored it, so the pawn's own
    // controller is tried next. Null when neither is an AI controller.
    const auto* Controller = Cast<AAIController>(OwnerController.Get());
    if (!Controller)
    {
        const auto* Pawn = Cast<APawn>(GetOwner());
        Controller = Pawn ? Cast<AAIController>(Pawn->GetController()) : nullptr;
    }
    return Controller ? Controller->GetBlackboardComponent() : nullptr;
}

// Writes how far from its target the NPC should stay. The ticket holder uses the attack distances,
// the others the waiting distances, so changing hands of a ticket needs a call for both NPCs.
void UNPCCombatComponent::WriteFavoredDistances(bool bHasTicket)
{
    UBlackboardComponent* Board = GetBlackboard();
    if (!Board || !EnemyConfig)
    {
        return;
    }
    const float Min = bHasTicket ? EnemyConfig->FavoredDistanceMin : EnemyConfig->MinFavoredDistanceWithoutTicket;
    const float Max = bHasTicket ? EnemyConfig->FavoredDistanceMax : EnemyConfig->MaxFavoredDistanceWithoutTicket;
    float CameraDistance = 0.0f;
    if (const AActor* Target = AggresiveTowards.Get())
    {
        if (const UCameraComponent* Camera = Target->FindComponentByClass<UCameraComponent>())
        {
            FVector Offset = Camera->GetComponentLocation() - Target->GetActorLocation();
            // Height is left out, because the distances are measured along the ground.
            Offset.Z = 0.0;
            CameraDistance = float(Offset.Size());
        }
    }
    Board->SetValueAsFloat("MinFavoredDistance", Min);
    Board->SetValueAsFloat("MaxFavoredDistance", Max);
    // The camera trails behind the player, so its distance is added to keep the NPC as far from
    // the player as intended. With a minimum of 200, a maximum of 350 and the camera 300 away, the
    // values are 500 and 650.
    Board->SetValueAsFloat("MinFavoredDistanceToCamera", Min + CameraDistance);
    Board->SetValueAsFloat("MaxFavoredDistanceToCamera", Max + CameraDistance);
    Board->SetValueAsFloat("ConeAngleForBackwardEnemies", EnemyConfig->MaxConeAngleForBackwardEnemies);
    Board->SetValueAsFloat("ConeAngleWithoutBackwardEnemies", EnemyConfig->MinConeAngleForBackwardEnemies);
    // The angle is converted from degrees to radians, so a cone of 60 degrees is stored as 0.5. A
    // dot product of unit vectors can then be compared without computing an angle.
    Board->SetValueAsFloat("DOTForBackwardEnemies", std::cos(EnemyConfig->MaxConeAngleForBackwardEnemies * 0.017453292f));
}

// Picks the point the fight is tied to, which lies between the NPC and the place or route it was
// busy with. SetAttitudeInternal calls it on turning Aggressive, before the fight is activated.
void UNPCCombatComponent::ChooseCombatOrigin()
{
    UBlackboardComponent* Board = GetBlackboard();
    if (!Board)
    {
        return;
    }
    const auto* Current = Cast<AActor>(Board->GetValueAsObject("CurrentCommunityObject"));
    const auto* Next = Cast<AActor>(Board->GetValueAsObject("TargetCommunityObject"));
    const FVector Own = GetOwner() ? GetOwner()->GetActorLocation() : FVector::ZeroVector();
    // Two different objects mean that the NPC was on its way from one to the other, so the path
    // between them counts and not just an end point.
    if (Current && Next && Current != Next)
    {
        const FVector A = Current->GetActorLocation();
        const FVector Segment = Next->GetActorLocation() - A;
        const double Length2 = Segment.SizeSquared();
        // Position of the nearest point on the path, held between its ends. With A at (0, 0), the
        // next object at (10, 0) and the NPC at (4, 6), T is 0.4, the nearest point is (4, 0) and
        // the origin becomes (4, 3). Two objects in one place give a length of 0, and T stays 0 to
        // avoid the division.
        const double T = Length2 > 0.0 ? std::clamp((Own - A).Dot(Segment) / Length2, 0.0, 1.0) : 0.0;
        CombatOrigin = (Own + (A + Segment * T)) * 0.5;
    }
    else if (const AActor* One = Current ? Current : Next)
    {
        // With one object known, or the same one twice, the origin is halfway between it and the
        // NPC.
        CombatOrigin = (Own + One->GetActorLocation()) * 0.5;
    }
    else
    {
        CombatOrigin = SpawnLocation;
    }
    Board->SetValueAsVector("CombatOrigin", CombatOrigin);
    if (Config)
    {
        // Each new fight starts with the full time.
        EscapeCountdown = Config->SecondsInSoftAreaUntilPlayerEscapes;
    }
}

void UNPCCombatComponent::UpdateCombatTargetOnBlackboard()
{
    if (UBlackboardComponent* Board = GetBlackboard())
    {
        Board->SetValueAsObject("CombatTarget", AggresiveTowards.Get());
        // The abort mode follows the target, so the two keys are written together: 1 with a valid
        // target, 0 without.
        Board->SetValueAsEnum("APDesiredAbortMode", AggresiveTowards.IsValid() ? 1 : 0);
    }
}

// Puts the NPC's own neutral and offense trees into the slots that the running behavior tree marks
// with these tags. Without an AI controller or a tree component nothing happens.
void UNPCCombatComponent::SetCombatSubtrees()
{
    const AAIController* Controller = Cast<AAIController>(OwnerController.Get());
    if (!Controller)
    {
        const auto* Pawn = Cast<APawn>(GetOwner());
        Controller = Pawn ? Cast<AAIController>(Pawn->GetController()) : nullptr;
    }
    if (UBehaviorTreeComponent* Tree = Controller ? Controller->FindComponentByClass<UBehaviorTreeComponent>() : nullptr)
    {
        Tree->SetDynamicSubtree(TAG_AI_Behavior_Combat_Neutral, NeutralBehaviorTree);
        Tree->SetDynamicSubtree(TAG_AI_Behavior_Combat_Offense, OffenseBehaviorTree);
    }
}

void UNPCCombatComponent::OnNPCTicketGranted(AActor*)
{
    // The count belongs to a single ticket and starts again with each one, even when the target is
    // not a player.
    OffenseController->AttacksSinceTicketGranted = 0;
    APawn* Target = Cast<APawn>(AggresiveTowards.Get());
    UPlayerCombatComponent* Player = Target ? Target->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    if (!Player)
    {
        return;
    }
    TargetPlayer = Player;
    // The player has one main enemy at a time. The previous one is sent back to the waiting
    // distance before it is replaced, because afterwards it can no longer be found here. If it is
    // this NPC, there is nothing to undo.
    if (UNPCCombatComponent* Previous = Player->GetAttackers().MainEnemy.Get(); Previous && Previous != this)
    {
        Previous->WriteFavoredDistances(false);
    }
    Player->SetMainEnemy(this);
    WriteFavoredDistances(true);
}

// Asked by the opponent's movement component whether its next step would run into this NPC's
// distance capsule. Returns true with a filled hit if so; on false OutHit is left untouched.
bool FNPCContactDetector::TestMove(const FVector& Start, const FVector&, const FQuat&, const FVector& Delta, UOstraCharacterMovement* Movement,
                                   FHitResult& OutHit)
{
    const UEnemyConfig* Enemy = Owner.EnemyConfig;
    const AActor* Self = Owner.GetOwner();
    const auto* Getter = Movement ? Cast<ICombatComponentGetterInterface>(Movement->GetOwner()) : nullptr;
    const UCombatComponentBase* Opponent = Getter ? Getter->GetCombatComponent() : nullptr;
    // Only a mover with a combat component is held off, so other characters do not meet this
    // capsule.
    if (!Enemy || !Self || !Enemy->bEnableCombatDistanceCapsule || !Opponent)
    {
        return false;
    }
    // Either side passing through pawns (a finisher, a focus ability) lets the two meet.
    if (Owner.GetBodyEffects().CollisionSuspensionCount > 0 || Opponent->GetBodyEffects().CollisionSuspensionCount > 0)
    {
        return false;
    }
    const FVector Centre = Self->GetActorLocation();
    // The opponent's offset adds to the NPC's radius, so 40 and 60 keep the two centres 100 apart.
    const float Radius = Opponent->GetDistanceCapsuleRadiusOffset() + Enemy->DistanceCapsuleRadius;
    float Fraction = 0.0f;
    // The whole step is passed as the velocity, which makes the result a fraction of the step: 0.5
    // means contact halfway.
    if (!UNPCCombatComponent::PredictContact(Start, Delta, Centre, Radius, Fraction))
    {
        return false;
    }
    FVector Towards(Centre.X - Start.X, Centre.Y - Start.Y, 0.0);
    const double Length = Towards.Size();
    // A mover exactly above or on the centre has no direction towards it, so the normal becomes
    // zero rather than a division by zero.
    Towards = Length > 1e-8 ? Towards / Length : FVector::ZeroVector();
    OutHit = FHitResult();
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = Start + Delta;
    OutHit.Location = FVector(Start.X + Delta.X * Fraction, Start.Y + Delta.Y * Fraction, Start.Z);
    OutHit.ImpactPoint = OutHit.Location;
    // Points from the NPC back at the mover and lies flat, so the mover is pushed or slides
    // sideways and not up or down.
    OutHit.Normal = Towards * -1.0;
    OutHit.ImpactNormal = OutHit.Normal;
    OutHit.Time = Fraction;
    OutHit.Distance = Fraction * Delta.Size();
    OutHit.bBlockingHit = true;
    return true;
}

// Defined here because destroying the owned contact detector needs its complete type, which this
// source file includes.
UNPCCombatComponent::~UNPCCombatComponent() = default;

IOstraCollisionDetectorInterface* UNPCCombatComponent::GetContactDetector() const { return ContactDetector.get(); }

// Attaches the distance capsules to a target or detaches them. The detector goes onto the target's
// movement, since it is the mover that must be stopped; between two NPCs each one's movement gets
// the other's detector.
void UNPCCombatComponent::SetCollisionDetectorTarget(bool bAdd, AActor* Target)
{
    if (!ContactDetector)
    {
        ContactDetector = std::make_unique<FNPCContactDetector>(*this);
    }
    // On removal the caller's target is ignored and the remembered one used, so callers can pass
    // null.
    AActor* Other = bAdd ? Target : CollisionDetectorTarget.Get();
    const auto* OtherCharacter = Cast<ACharacter>(Other);
    auto* OtherMovement = OtherCharacter ? Cast<UOstraCharacterMovement>(OtherCharacter->GetCharacterMovement()) : nullptr;
    const auto* OwnCharacter = Cast<ACharacter>(GetOwner());
    auto* OwnMovement = OwnCharacter ? Cast<UOstraCharacterMovement>(OwnCharacter->GetCharacterMovement()) : nullptr;
    const auto* Getter = Cast<ICombatComponentGetterInterface>(Other);
    auto* OtherNpc = Getter ? Cast<UNPCCombatComponent>(Getter->GetCombatComponent()) : nullptr;
    if (bAdd)
    {
        CollisionDetectorTarget = Target;
        if (OtherMovement)
        {
            OtherMovement->AddMovementModifier(this, ContactDetector.get());
            if (OwnMovement && OtherNpc && OtherNpc != this)
            {
                // The other NPC may not have been in a fight yet, so its detector is created for
                // it. It belongs to that NPC, and this one's movement only gets a pointer to it.
                if (!OtherNpc->ContactDetector)
                {
                    OtherNpc->ContactDetector = std::make_unique<FNPCContactDetector>(*OtherNpc);
                }
                OwnMovement->AddMovementModifier(OtherNpc, OtherNpc->ContactDetector.get());
            }
        }
        return;
    }
    if (OtherMovement)
    {
        OtherMovement->RemoveMovementModifier(ContactDetector.get());
    }
    if (OwnMovement && OtherNpc && OtherNpc->ContactDetector)
    {
        OwnMovement->RemoveMovementModifier(OtherNpc->ContactDetector.get());
    }
    CollisionDetectorTarget.Reset();
}

// Finds when a moving point first touches an upright cylinder around Centre. OutFraction lies
// between 0 and 1 and is written only when the method returns true.
bool UNPCCombatComponent::PredictContact(const FVector& Start, const FVector& Velocity, const FVector& Centre, float Radius, float& OutFraction)
{
    // A purely vertical move cannot enter the cylinder from the side, and A below would be 0,
    // which the roots divide by.
    if (Velocity.X == 0.0 && Velocity.Y == 0.0)
    {
        return false;
    }
    FVector Direction = Centre - Start;
    const double Distance2 = Direction.SizeSquared();
    if (Distance2 < 1e-8)
    {
        // In the centre itself no direction exists. A zero vector makes the dot product below 0,
        // so the move is not taken for one leading away and ends as contact at 0.
        Direction = FVector::ZeroVector();
    }
    else if (Distance2 != 1.0)
    {
        Direction = Direction / std::sqrt(Distance2);
    }
    // Moving away is let through, so a mover that is already too close can leave. A height
    // difference of more than 200 at the end of the move means passing above or below.
    if (Velocity.Dot(Direction) < 0.0 || std::abs(Start.Z + Velocity.Z - Centre.Z) > 200.0)
    {
        return false;
    }
    // |Start + t * V - Centre|² = Radius², horizontally.
    const double Dx = Start.X - Centre.X;
    const double Dy = Start.Y - Centre.Y;
    // Example: start (0, 0), centre (300, 0), move (400, 0) and radius 100 give A = 160000, B =
    // -240000 and C = 80000. The roots are 0.5 and 1.0, so contact is at 0.5, where the mover
    // stands at 200, exactly 100 from the centre.
    const double A = Velocity.X * Velocity.X + Velocity.Y * Velocity.Y;
    const double B = 2.0 * (Dx * Velocity.X + Dy * Velocity.Y);
    const double C = Dx * Dx + Dy * Dy - double(Radius) * Radius;
    // C is at most 0 when the start lies within the radius. The move is then blocked from its
    // beginning.
    if (C <= 0.0)
    {
        OutFraction = 0.0f;
        return true;
    }
    double Discriminant = B * B - 4.0 * A * C;
    // A path that just grazes the circle can come out slightly below zero through rounding, and
    // still counts as a touch.
    if (Discriminant < 0.0 && Discriminant > -1e-5)
    {
        Discriminant = 0.0;
    }
    if (Discriminant < 0.0)
    {
        return false;
    }
    const double Root = std::sqrt(Discriminant);
    const double T1 = (-B - Root) / (2.0 * A);
    const double T2 = (-B + Root) / (2.0 * A);
    // With the start outside the circle both roots have the same sign, so the smaller in size is
    // the entry and the other the exit. Two negative roots mean that the circle lies behind, which
    // the next test rejects.
    const double T = std::abs(T1) <= std::abs(T2) ? T1 : T2;
    if (T > 1.0 || T < 0.0)
    {
        return false;
    }
    OutFraction = float(T);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Fighting

UAnimMontage* UNPCCombatComponent::PickTauntMontage()
{
    // Taunts are drawn without putting them back, so none repeats until the list is used up. Then
    // it is filled again from the current animation set, leaving out empty entries.
    if (TauntMontagesReadyToGo.empty())
    {
        if (const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations())
        {
            for (UAnimMontage* Montage : Animations->Taunts.AnimMontages)
            {
                if (Montage)
                {
                    TauntMontagesReadyToGo.push_back(Montage);
                }
            }
        }
    }
    const int32 Count = int32(TauntMontagesReadyToGo.size());
    if (Count == 0)
    {
        return nullptr;
    }
    // With 3 montages a random value of 0.5 gives index 1. A value of exactly 1 would give 3, one
    // past the end, so the index is held to 2.
    const int32 Index = std::min(int32(std::floor(FMath::FRand() * float(Count))), Count - 1);
    UAnimMontage* Picked = TauntMontagesReadyToGo[size_t(Index)];
    TauntMontagesReadyToGo.erase(TauntMontagesReadyToGo.begin() + Index);
    return Picked;
}

float UNPCCombatComponent::GetStunChanceForHealth(float HealthFraction) const
{
    // No chance without a configuration, above the threshold or at zero health, so a dead NPC is
    // not stunned. The threshold test also keeps the division below from being by 0.
    if (!EnemyConfig || EnemyConfig->StunThreshold <= 0.0f || HealthFraction <= 0.0f || HealthFraction > EnemyConfig->StunThreshold)
    {
        return 0.0f;
    }
    // Runs in a straight line from the maximum near zero health to the minimum at the threshold.
    // With a threshold of 0.4, a minimum of 0.1 and a maximum of 0.5, health of 0.2 gives a chance
    // of 0.3.
    return EnemyConfig->MaximumStunChance +
           (EnemyConfig->MinimumStunChance - EnemyConfig->MaximumStunChance) * HealthFraction / EnemyConfig->StunThreshold;
}

void UNPCCombatComponent::TryStunByHealth()
{
    const float Health = GetHealthPercentage();
    if (!EnemyConfig || Health <= 0.0f || Health > EnemyConfig->StunThreshold)
    {
        return;
    }
    TryStunWithChance(GetStunChanceForHealth(Health));
}

bool UNPCCombatComponent::TryStunWithChance(float Chance)
{
    // A chance of 1 succeeds on every roll, because the random value does not go above 1.
    if (FMath::FRand() <= Chance)
    {
        ApplyStun();
        return true;
    }
    return false;
}

void UNPCCombatComponent::SetForcedFistfight(bool bEnabled)
{
    Super::SetForcedFistfight(bEnabled);
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APawn* PlayerPawn = Controller ? Controller->GetPawn() : nullptr;
    UPlayerCombatComponent* Player = PlayerPawn ? PlayerPawn->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // The player's component may tell its NPC in turn: only a change is passed on.
    if (Player && Player->IsInForcedFistfight() != bEnabled)
    {
        Player->SetForcedFistfight(bEnabled);
    }
    if (bEnabled)
    {
        // Makes the player the target. Without a player pawn this passes null and the NPC turns
        // Passive.
        SetAggressiveTowards(PlayerPawn);
        // Taken away here as well, because SpawnFistfightWeapons leaves the weapons alone when no
        // fistfight set is configured, and the NPC would keep its armed ones.
        RemoveAllWeapons(true);
        SpawnFistfightWeapons();
    }
    else if (CurrentAttitude == ECharacterAttitude::Aggressive)
    {
        // Back to the attitude SetAttitudeInternal stored when the fight began. An NPC that has
        // already left the fight keeps its present attitude.
        SetAttitude(AttitudeBeforeCombat);
    }
}

namespace
{
bool SpawnConfiguredWeapons(UNPCCombatComponent& Component, const std::map<EWeaponSlot, TSoftClassPtr<AWeaponBase>>* Weapons, EWeaponAnimationType Type,
                            EWeaponAnimationType& OutType)
{
    // Checked before anything is removed, so an NPC without such a set keeps its weapons, and
    // false lets SetAggressiveTowards try the next set.
    if (!Weapons || Weapons->empty())
    {
        return false;
    }
    Component.RemoveAllWeapons(false);
    // Set before the weapons are spawned, so the new animation type is already in force while they
    // are being equipped.
    OutType = Type;
    for (const auto& [Slot, WeaponClass] : *Weapons)
    {
        // Unarmed weapons are small and needed at once: the fight cannot wait for a load.
        Component.SpawnWeaponOfClass(Slot, WeaponClass.LoadSynchronous(), nullptr);
    }
    return true;
}
} // namespace

bool UNPCCombatComponent::SpawnHandToHandWeapons()
{
    return SpawnConfiguredWeapons(*this, EnemyConfig ? &EnemyConfig->HandToHandWeapons : nullptr, EWeaponAnimationType::HandToHand,
                                  ModeState.CurrentWeaponAnimationType);
}

bool UNPCCombatComponent::SpawnFistfightWeapons()
{
    return SpawnConfiguredWeapons(*this, EnemyConfig ? &EnemyConfig->FistfightWeapons : nullptr, EWeaponAnimationType::FistFightMode,
                                  ModeState.CurrentWeaponAnimationType);
}

float UNPCCombatComponent::ScaleByDifficulty(EPlayRateType Kind, float Value) const
{
    // Difficulty affects attack speed only. With a multiplier of 1.5 a rate of 1.2 becomes 1.8;
    // without a difficulty row the rate stays as it is.
    if (Kind != EPlayRateType::Attack)
    {
        return Value;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    const FVantrelActionDifficulty* Row = Subsystem ? Subsystem->GetCurrentActionDifficulty() : nullptr;
    return Row ? Value * Row->AttackAnimationSpeedMultiplier : Value;
}

bool UNPCCombatComponent::IsDuringCombo() const { return OffenseController && OffenseController->IsDuringCombo(); }

void UNPCCombatComponent::SetFatigued(FGameplayTag Tag, int32 Count)
{
    Super::SetFatigued(Tag, Count);
    // A combo is broken when fatigue sets in, at a count of 1 or more, and not when the count
    // falls to 0. In stub mode the offense controller does not run the fight.
    if (!UsesStubAI() && Count >= 1 && OffenseController)
    {
        OffenseController->ResetCombo();
    }
}

// Starts the swing and then warns the target, which begins its reaction delay in
// NotifyIncomingAttack. The warning comes after the base call, so that CurrentAttack describes the
// new swing.
void UNPCCombatComponent::PerformAttack(const FAttackData& Attack, bool bForceCombo)
{
    SetState(ECombatState::Startup);
    Super::PerformAttack(Attack, bForceCombo);
    if (UCombatComponentBase* Target = GetAttackTarget())
    {
        Target->NotifyIncomingAttack(this, CurrentAttack);
    }
}

void UNPCCombatComponent::ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response)
{
    // In stub mode the hit is not handled here, and Response stays as the caller passed it.
    if (UsesStubAI())
    {
        return;
    }
    UCombatComponentBase* Attacker = AttackData.Instigator;
    // An NPC without a target turns on whoever struck it. One that is already fighting keeps its
    // opponent, and a Friendly one does not retaliate.
    if (CurrentAttitude != ECharacterAttitude::Friendly && !AggresiveTowards.IsValid() && Attacker)
    {
        SetAggressiveTowards(Attacker->GetOwner());
    }
    RemoveSlowdown();
    AActor* Self = GetOwner();
    const AActor* Striker = Attacker ? Attacker->GetOwner() : nullptr;
    // Asked before the base reacts, because the reaction itself can change the state and with it
    // the answer.
    const bool bTurns = Self && Striker && CanEnterState(ECombatState::Hitstun);
    // The defence is decided on the facing the NPC had when struck (a blow from behind stays one); then the NPC that
    // reacts faces the one who struck it.
    Super::ReactToHit(AnimData, AttackData, Response);
    if (bTurns)
    {
        const FVector Towards = Striker->GetActorLocation() - Self->GetActorLocation();
        // With both in the same place there is no direction to turn to, so the present facing
        // stays.
        if (std::abs(Towards.X) > 1e-4 || std::abs(Towards.Y) > 1e-4)
        {
            const FRotator Current = Self->GetActorRotation();
            // Only the yaw changes; pitch and roll are carried over, so the NPC does not tilt
            // towards a striker on higher or lower ground.
            Self->SetActorRotation(FRotator(Current.Pitch, FVector(Towards.X, Towards.Y, 0.0).Rotation().Yaw, Current.Roll));
        }
    }
    if (AController* Controller = OwnerController.Get(); Controller && Self)
    {
        // Keeps the controller's rotation equal to the body's, so that a character following its
        // controller does not turn back.
        Controller->SetControlRotation(Self->GetActorRotation());
    }
    if (DefenseController && DefenseController->IsInitialized())
    {
        DefenseController->OnAttackReceived(AttackData);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Block assist

void UNPCCombatComponent::StartBlockAssistSlowdown(UPlayerCombatComponent* Player, const FAttackData& Attack)
{
    if (!Player)
    {
        return;
    }
    TargetPlayer = Player;
    CurrentAttack = Attack;
    USlowMotionSubsystem* SlowMotion = GetWorld() ? GetWorld()->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    if (!SlowMotion || !Config)
    {
        return;
    }
    // The configured amount is what gets taken away: 0.7 leaves the game running at 0.3 of its
    // speed.
    SlowMotion->AddSlowdown(this, 1.0f - Config->BlockAssistSlowdownAmount, Config->BlockAssistSlowdownBlendTime, FGameplayTag(), false);
    // Set before the checks below, since RemoveSlowdown does nothing while the flag is false.
    bSlowdownActive = true;
    SlowdownPlayer = Player;
    // Weak bindings: a destroyed NPC is never called back.
    PlayerBlockingHandle = Player->Events.OnBlockingDirectionChanged.AddWeakLambda(this, [this] { RemoveSlowdownIfPlayerIsBlockingCorrectly(); });
    PlayerStateHandle = Player->Events.OnStateChanged.AddWeakLambda(this, [this](ECombatState State) { RemoveSlowdownIfPlayerIsInActiveState(State); });
    // The player may already be guarding or striking, and no change event would come for that, so
    // both conditions are tested once by hand. The second test is skipped if the first has ended
    // the slowdown.
    RemoveSlowdownIfPlayerIsBlockingCorrectly();
    if (bSlowdownActive)
    {
        RemoveSlowdownIfPlayerIsInActiveState(Player->CurrentState);
    }
}

void UNPCCombatComponent::RemoveSlowdownIfPlayerIsBlockingCorrectly()
{
    const UPlayerCombatComponent* Player = SlowdownPlayer.Get();
    if (!Player || !Player->WantsToBlock())
    {
        return;
    }
    const EBlockingDirection Guard = Player->BlockingDirection;
    // A swing without a direction is answered by either a left or a right guard. Any other swing
    // needs the one guard that GuardFor assigns to it.
    const bool bGuarded = CurrentAttack.Direction == EWeaponSwingDirection::None
                              ? Guard == EBlockingDirection::Left || Guard == EBlockingDirection::Right
                              : Guard == UNPCDefenseController::GuardFor(CurrentAttack.Direction);
    if (bGuarded)
    {
        RemoveSlowdown();
    }
}

void UNPCCombatComponent::RemoveSlowdownIfPlayerIsInActiveState(ECombatState NewState)
{
    if (NewState == ECombatState::Active)
    {
        RemoveSlowdown();
    }
}

void UNPCCombatComponent::RemoveSlowdown()
{
    // Called from many places without knowing whether a slowdown runs, so the flag makes further
    // calls harmless. It is cleared first, so a call made from within the steps below returns
    // here.
    if (!bSlowdownActive)
    {
        return;
    }
    bSlowdownActive = false;
    if (USlowMotionSubsystem* SlowMotion = GetWorld() ? GetWorld()->GetSubsystem<USlowMotionSubsystem>() : nullptr)
    {
        SlowMotion->RemoveSlowdown(this);
    }
    // If the player is gone, its events went with it, and only the handles on this side are left
    // to reset.
    if (UPlayerCombatComponent* Player = SlowdownPlayer.Get())
    {
        Player->Events.OnBlockingDirectionChanged.Remove(PlayerBlockingHandle);
        Player->Events.OnStateChanged.Remove(PlayerStateHandle);
    }
    PlayerBlockingHandle.Reset();
    PlayerStateHandle.Reset();
    SlowdownPlayer.Reset();
}

void UNPCCombatComponent::OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase* Animation)
{
    Super::OnCombatAnimNotifyEnd(Data, Animation);
    if (Data.NotifyType == ECombatNotifyType::AttackHit)
    {
        // The hit window is over, so the swing has missed or been resolved and the player needs no
        // more time.
        RemoveSlowdown();
    }
}

// Runs on the attacker when its swing reaches a defender. With a pre-hitstop speed configured, the
// animation slows down and the hit is queued for ResolvePreHitstopHits; otherwise the base
// resolves it at once.
void UNPCCombatComponent::ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint)
{
    // Every defender the swing reaches is resolved (a sweep hits several), not only the one it was aimed at.
    UCombatComponentBase* Defender = Target.Get();
    if (!Defender)
    {
        return;
    }
    if (!TargetPlayer)
    {
        TargetPlayer = Cast<UPlayerCombatComponent>(Defender);
    }
    // Reached at once: the sweep must not strike the same defender again while its hit waits out the hitstop.
    HitWindow.Reach(Defender->GetOwner());
    UAnimInstance* Anim = GetOwnerAnimInstance();
    const float Speed = Config ? Config->PreHitstopAnimSpeed : 0.0f;
    UWorld* World = GetWorld();
    // A speed above 0 also proves that Config exists, since it is 0 without one. The timer call
    // below relies on that.
    if (Speed > 0.0f && World)
    {
        if (Anim)
        {
            Anim->Montage_SetPlayRate(CurrentAttack.PlayedAttackMontage, Speed);
        }
        // Each hit keeps the attack it belongs to; defenders reached during the delay wait for the same timer.
        PendingPreHitstopHits.push_back({NotifyData, Target, ImpactPoint, CurrentAttack});
        FTimerManager& Timers = World->GetTimerManager();
        // A running timer is not restarted. A second defender reached 0.02 seconds after the first
        // is resolved together with it, and not later.
        if (!Timers.IsTimerActive(PreHitstopTimer))
        {
            Timers.SetTimer(PreHitstopTimer, FTimerDelegate::CreateUObject(this, &UNPCCombatComponent::ResolvePreHitstopHits), Config->PreHitstopTime, false);
        }
    }
    else
    {
        if (Anim)
        {
            Anim->Montage_SetPlayRate(CurrentAttack.PlayedAttackMontage, 1.0f);
        }
        Super::ResolveIncomingAttack(NotifyData, Target, ImpactPoint);
    }
    // The slowdown ends on contact, even when the hit itself is still waiting for the timer.
    RemoveSlowdown();
}

void UNPCCombatComponent::ResolvePreHitstopHits()
{
    std::vector<FPreHitstopHit> Hits;
    // The list is emptied before the hits are resolved, so one added meanwhile goes into a new
    // list and does not disturb this loop.
    Hits.swap(PendingPreHitstopHits);
    UAnimInstance* Anim = GetOwnerAnimInstance();
    for (const FPreHitstopHit& Hit : Hits)
    {
        if (Anim)
        {
            // The montage of the queued hit gets normal speed again, even if another attack has
            // begun since.
            Anim->Montage_SetPlayRate(Hit.Attack.PlayedAttackMontage, 1.0f);
        }
        // A hit resolves with its own attack; an attack begun meanwhile stays the current one.
        const bool bSameAttack = Hit.Attack.PlayedAttackMontageInstanceID == CurrentAttack.PlayedAttackMontageInstanceID;
        const FAttackData Meanwhile = CurrentAttack;
        // The base resolves against CurrentAttack, so the older attack is put in its place for the
        // call. If the attack is the same one, nothing is swapped and changes the base makes to it
        // remain.
        if (!bSameAttack)
        {
            CurrentAttack = Hit.Attack;
        }
        Super::ResolveIncomingAttack(Hit.NotifyData, Hit.Target, Hit.ImpactPoint);
        if (!bSameAttack)
        {
            CurrentAttack = Meanwhile;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Overrides that read the enemy configuration

float UNPCCombatComponent::GetDodgeStaminaCost() const { return EnemyConfig ? EnemyConfig->DodgeStaminaCost : Super::GetDodgeStaminaCost(); }
bool UNPCCombatComponent::IsLeftPoseEnabled() const { return EnemyConfig ? EnemyConfig->LeftPoseSettings.bLeftPoseEnabled : Super::IsLeftPoseEnabled(); }
bool UNPCCombatComponent::WantsRightPose() const { return EnemyConfig ? EnemyConfig->LeftPoseSettings.bWantsRightPose : Super::WantsRightPose(); }
// Unlike its neighbours this one does not ask the base: without an enemy configuration the answer
// is false.
bool UNPCCombatComponent::CanAttackAfterHit() const { return EnemyConfig && EnemyConfig->bBramAttackAfterHitTag; }
FSlidingConfig UNPCCombatComponent::GetSlidingConfig() const { return EnemyConfig ? EnemyConfig->SlidingConfig : Super::GetSlidingConfig(); }

UCombatComponentBase* UNPCCombatComponent::GetTargetedEnemy() const
{
    const AActor* Target = AggresiveTowards.Get();
    return Target ? Target->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

// Being in the Blocking state is not enough: the guard needs a direction, and the NPC must be
// neither moving nor taunting. TickComponent keeps bIsMoving up to date and broadcasts when it
// changes.
bool UNPCCombatComponent::IsBlocking() const
{
    const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    return CurrentState == ECombatState::Blocking && DefenseController && DefenseController->GuardDirection != EBlockingDirection::None && !bIsMoving &&
           !(Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Taunt));
}

float UNPCCombatComponent::GetGuardOpenness() const
{
    // 0 is a closed guard and 1 an open one. The state is not looked at here, so a chosen
    // direction alone closes it.
    return DefenseController && DefenseController->GuardDirection != EBlockingDirection::None ? 0.0f : 1.0f;
}

UCombatAction* UNPCCombatComponent::GetSpecialDefenseAction(ESpecialAttackType Type) const
{
    if (!EnemyConfig)
    {
        return nullptr;
    }
    // Looked up with find, which does not add an entry for a missing type. Null means that the NPC
    // has no special defence against this kind of attack.
    const auto Found = EnemyConfig->SpecialDefenseActions.find(Type);
    return Found != EnemyConfig->SpecialDefenseActions.end() ? Found->second : nullptr;
}

float UNPCCombatComponent::GetStaminaLossWhenParried() const
{
    return EnemyConfig && EnemyConfig->bLoseStaminaWhenParried ? EnemyConfig->StaminaLossWhenParried : 0.0f;
}

bool UNPCCombatComponent::ShouldPlayParryReactionOnOmniblock() const
{
    return Config && Config->PlayParryReactionWhenOmniblockIfInfinityParryWindow && EnemyConfig && EnemyConfig->bInfiniteParryWindow;
}

// The base's dodge rules hold (no dashing while disabled, no second dodge into the same quadrant); a stunned NPC may
// dodge out of its hit reaction as well.
bool UNPCCombatComponent::CanDodge() const { return Super::CanDodge() || CurrentState == ECombatState::Hitstun; }

UCombatComponentBase* UNPCCombatComponent::GetAttackTarget() const
{
    // A target chosen for the attack itself comes first; otherwise it is the one the NPC is
    // aggressive towards.
    if (UCombatComponentBase* Own = Super::GetAttackTarget())
    {
        return Own;
    }
    return GetTargetedEnemy();
}

float UNPCCombatComponent::GetMontagePlayRate(const UAnimMontage* Montage) const
{
    // With a configuration the rate and, below, the root motion scale both come from its
    // MetricsScalingSettings.
    return EnemyConfig ? UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(Montage, EnemyConfig->MetricsScalingSettings) : Super::GetMontagePlayRate(Montage);
}

float UNPCCombatComponent::GetRootMotionScale(const UAnimMontage* Montage) const
{
    return EnemyConfig ? UCombatBlueprintFunctionLibrary::GetRootMotionScalingFromMontage(GetOwnerAnimInstance(), Montage, EnemyConfig->MetricsScalingSettings)
                       : Super::GetRootMotionScale(Montage);
}

FVector UNPCCombatComponent::GetCombatForwardDirection() const
{
    const AActor* Target = AggresiveTowards.Get();
    const AActor* Self = GetOwner();
    if (!Target || !Self)
    {
        return Super::GetCombatForwardDirection();
    }
    FVector Towards = Target->GetActorLocation() - Self->GetActorLocation();
    // Flattened, so the direction stays level when the target stands higher or lower. If the two
    // are directly above each other no length is left, and the base's direction is used.
    Towards.Z = 0.0;
    const double Length = Towards.Size();
    return Length > 1e-8 ? Towards / Length : Super::GetCombatForwardDirection();
}

EDefenseType UNPCCombatComponent::ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable,
                                                   float ParryWindow)
{
    if (auto* Pawn = Cast<APawn>(Caster); Pawn && Pawn->IsPlayerControlled())
    {
        // Becomes hostile before the base works out the defence, so the NPC already has its target
        // and weapons when it reacts.
        SetAggressiveTowards(Pawn);
    }
    return Super::ReactToCustomHit(Tags, Caster, InHitDirection, bIsBlockable, ParryWindow);
}

void UNPCCombatComponent::ResetActionState()
{
    // Tested before the base resets the action, which may close the window. A swing cut off during
    // its hit window would otherwise leave the game slowed down.
    if (Windows.bAttackHitWindowOpen)
    {
        RemoveSlowdown();
    }
    Super::ResetActionState();
}

void UNPCCombatComponent::ResetCombatMode()
{
    // The stub-based AI takes its agent back into the fight itself.
    const bool bFighting = !UsesStubAI() && CurrentAttitude == ECharacterAttitude::Aggressive && AggresiveTowards.IsValid();
    // Brings an NPC that still has its target back into the fight, for instance after something
    // deactivated it, unless combat is blocked. It comes before the base call, so the reset finds
    // the component active.
    if (bFighting && !IsActive() && !IsCombatBlocked())
    {
        Activate(false);
    }
    Super::ResetCombatMode();
    if (bFighting && OwnerController.IsValid())
    {
        // Written again after the reset, so the behavior tree has its target whatever the reset
        // did to the board.
        UpdateCombatTargetOnBlackboard();
    }
}

bool UNPCCombatComponent::StartAttackFromMontage(UAnimMontage* Montage)
{
    UCombatComponentBase* Target = GetTargetedEnemy();
    if (!Target)
    {
        return false;
    }
    // Set before the base starts the attack, so GetAttackTarget can find it from the first moment.
    // Without an enemy no montage is started.
    AttackExecution.CurrentAttackTarget = Target;
    return Super::StartAttackFromMontage(Montage);
}
