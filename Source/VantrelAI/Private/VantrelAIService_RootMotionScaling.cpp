/*
 * Scales the root motion of the agent's animations so that attacks cover the distance to the
 * target instead of falling short or overshooting. Each tick multiplies a scale taken from the
 * active montage by a sliding factor and writes the result to the character. The sliding factor
 * comes from the gap to the target, which may be measured to a predicted point when the target is
 * moving. Animation events set the scaling mode that decides whether sliding applies inside an
 * attraction window, and stopping the service puts the scale back to 1.
 */
#include "VantrelAIService_RootMotionScaling.h"

#include "Animation/AnimNotify_CombatRootMotion.h"
#include "Animation/CombatAnimMetaData.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Settings/CombatConfig.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelCombatTags.h"
#include "VantrelCombatTypes.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PawnMovementComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FVantrelAIService_RootMotionScaling, "VantrelAI", [](auto& S) { QS_PROPERTY(S, CapsuleComp); })

namespace
{
FVector VelocityOf(const AActor* Actor)
{
    const auto* Pawn = Cast<APawn>(Actor);
    const UPawnMovementComponent* Movement = Pawn ? Pawn->GetMovementComponent() : nullptr;
    return Movement ? Movement->Velocity : FVector();
}

float ScaledCapsuleRadius(const UCapsuleComponent* Capsule) { return Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f; }

const UCapsuleComponent* CapsuleOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    return Character ? Character->GetCapsuleComponent() : nullptr;
}
} // namespace

// Maps the gap to a scale that is 1 at StandardAttackDistance and 0 at MinimumAttackDistance, then
// clamps it. With 200 and 100 for these, a gap of 150 gives 0.5 and a gap of 300 gives 2, which a
// MaxSlidingScale of 1.5 cuts to 1.5. The lower limit wins if the two limits cross.
float FVantrelAIService_RootMotionScaling::ComputeSlidingFactor(const FSlidingConfig& Config, float Distance, bool bMovingBackwards, bool bPredicted)
{
    if (Config.StandardAttackDistance == 0.0f)
    {
        return 1.0f;
    }
    float Ratio = 1.0f;
    // When the agent moves backwards the ratio stays 1 and the lower limit is at least 1, so its
    // motion is never shortened, whatever the distance.
    float Lower = std::max(Config.MinSlidingScale, 1.0f);
    if (!bMovingBackwards)
    {
        // A configuration whose standard and minimum distances coincide has no way to scale over.
        const float Way = Config.StandardAttackDistance - Config.MinimumAttackDistance;
        Ratio = std::abs(Way) < 0.0001f ? 1.0f : (std::max(Distance, 0.0f) - Config.MinimumAttackDistance) / Way;
        // The floor of 0.1 keeps the animation moving forward even when the gap is at or below the
        // minimum distance and the ratio is zero or negative.
        Lower = std::max(Config.MinSlidingScale, 0.1f);
    }
    // The limit for a retreating target can raise the cap but never lower it.
    const float Upper = std::max(Config.MaxSlidingScale, bPredicted ? Config.MaxSlidingScaleIfEnemyIsMovingBack : Config.MaxSlidingScale);
    const float Factor = std::max(Lower, std::min(Upper, Ratio));
    return std::isfinite(Factor) ? Factor : 1.0f;
}

// Moves the target's location along its velocity by the time until the attack's active frames,
// capped by MaxPredictedDistance. At 300 per second and a start time of 0.5 the lead is 150; a cap
// of 100 makes it 100. bOutPredicted is true only when the moved point is the one returned.
FVector FVantrelAIService_RootMotionScaling::PredictTargetPoint(const FSlidingConfig& Config, const FVector& OwnLocation, const FVector& TargetLocation,
                                                                const FVector& TargetVelocity, bool& bOutPredicted)
{
    bOutPredicted = false;
    const double Speed = TargetVelocity.Size();
    // A standing target has no direction to follow, and the division by Speed below needs a value
    // above zero.
    if (Speed <= FMath::SmallNumber)
    {
        return TargetLocation;
    }
    const double Ahead = std::min(Speed * double(Config.ActiveFrameStartTime), double(Config.MaxPredictedDistance));
    const FVector Predicted = TargetLocation + TargetVelocity / Speed * Ahead;
    // A target that is closing in is taken where it stands; a prediction nearer to the agent would
    // shorten the attack.
    if (FVector::DistSquared2D(Predicted, OwnLocation) < FVector::DistSquared2D(TargetLocation, OwnLocation))
    {
        return TargetLocation;
    }
    bOutPredicted = true;
    return Predicted;
}

void FVantrelAIService_RootMotionScaling::OnInitialize()
{
    Stub = GetOwner();
    const UOstraAIStub* Own = Stub.Get();
    const auto* Character = Own ? Cast<ACharacter>(Own->GetPawn()) : nullptr;
    CapsuleComp = Character ? Character->GetCapsuleComponent() : nullptr;
}

// The scale lives on the character and would outlast the service, so it is reset here for whatever
// animation plays next.
void FVantrelAIService_RootMotionScaling::OnStop()
{
    const UOstraAIStub* Own = Stub.Get();
    if (auto* Character = Own ? Cast<ACharacter>(Own->GetPawn()) : nullptr)
    {
        Character->SetAnimRootMotionTranslationScale(1.0f);
    }
    CurrentScale = 1.0f;
}

void FVantrelAIService_RootMotionScaling::OnEvent(const FOstraAIEvent& Event)
{
    if (Event.EventTag != TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick && Event.EventTag != TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End)
    {
        return;
    }
    // An event without this payload leaves the mode as it was. The payload decides the mode for
    // both the tick and the end event.
    if (const auto* Data = Event.Payload.GetPtr<FVantrelNotifyState_CombatRootMotionScaling_Data>())
    {
        CurrentScalingMode = Data->bAttraction ? 1 : 0;
    }
}

void FVantrelAIService_RootMotionScaling::OnTick(float DeltaSeconds)
{
    const UOstraAIStub* Own = Stub.Get();
    auto* Character = Own ? Cast<ACharacter>(Own->GetPawn()) : nullptr;
    if (!Character)
    {
        return;
    }
    const USceneComponent* Root = Character->GetRootComponent();
    // Speed along the root's forward axis; a negative value tells SlidingFactor that the agent is
    // moving backwards.
    OwnForwardSpeed = Root ? float(Root->GetForwardVector().Dot(VelocityOf(Character))) : 0.0f;

    const UVantrelAIConfig* Config = GetSlidingConfig();
    const USkeletalMeshComponent* Mesh = Character->GetMesh();
    const UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    const FAnimMontageInstance* Active = Anim ? Anim->GetActiveMontageInstance() : nullptr;
    const UAnimMontage* Montage = Active ? Active->GetMontage() : nullptr;
    float Scale = 1.0f;
    bool bInAttraction = false;
    if (Active)
    {
        const FAnimMontageInstance* RootMotion = Anim->GetRootMotionMontageInstance();
        // When another montage than the active one supplies the root motion, the scale last
        // written stays in place, since a scale worked out for this montage would not fit the
        // other.
        if (RootMotion && RootMotion->GetMontage() != Montage)
        {
            return;
        }
        bInAttraction = Active->IsPositionInNotifyStateOfClass(UVantrelNotifyState_CombatRootMotionAttraction::StaticClass());
        if (Config)
        {
            Scale = UCombatBlueprintFunctionLibrary::GetRootMotionScalingFromMontage(Anim, Montage, Config->MetricsScalingSettings);
        }
    }
    if (const UCombatConfig* Combat = GetCombatConfig(); Combat && Combat->bEnableRootMotionScaling)
    {
        // Inside an attraction window sliding applies only if the last scaling event set the mode
        // to 1; outside the window the mode plays no part.
        if (!bSlidingSuppressed && Config && Anim && (!bInAttraction || CurrentScalingMode != 0))
        {
            // The two scales combine: a montage scale of 1.2 and a sliding factor of 0.5 give 0.6.
            Scale *= SlidingFactor(*Config, *Combat, Montage);
        }
        // With writing suppressed, both CurrentScale and the character keep their previous values.
        if (bScaleWriteSuppressed)
        {
            return;
        }
    }
    // A scale that is infinite or not a number would spoil the character's movement, so 1 takes
    // its place.
    CurrentScale = std::isfinite(Scale) ? Scale : 1.0f;
    Character->SetAnimRootMotionTranslationScale(CurrentScale);
}

// Expects a live stub with a pawn, which OnTick has checked; both are dereferenced here without a
// test. A result of 1 means that sliding leaves the montage's scale unchanged.
float FVantrelAIService_RootMotionScaling::SlidingFactor(const UVantrelAIConfig& Config, const UCombatConfig& Combat, const UAnimMontage* Montage) const
{
    const UOstraAIStub* Own = Stub.Get();
    const UOstraAIBoard* Board = Own->GetAIBoard();
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    const FSlidingConfig& Sliding = Config.SlidingConfig;
    if (!Target || !IsValid(Target) || Sliding.StandardAttackDistance == 0.0f)
    {
        return 1.0f;
    }
    FGameplayTag MontageType;
    // Only montages whose metadata type is among the configured ones slide. Without an active
    // montage this filter is skipped and the factor is still worked out.
    if (Montage)
    {
        const auto* Meta = Montage->FindMetaDataByClass<UCombatAnimMetaData>();
        MontageType = Meta ? Meta->AnimationMontageType : FGameplayTag();
        if (!MontageType.IsValid() || !MontageType.MatchesAny(Combat.ApplySlidingToAnimationTypes))
        {
            return 1.0f;
        }
    }
    const UOstraAIBoard* TargetBoard = Target->GetAIBoard();
    if (!Target->IsAlive() || (TargetBoard && TargetBoard->bIsDead))
    {
        return 1.0f;
    }
    const AActor* TargetPawn = Target->GetPawn();
    const FVector OwnLocation = Own->GetPawn()->GetActorLocation();
    const FVector TargetLocation = TargetPawn ? TargetPawn->GetActorLocation() : Target->GetStubLocation();
    bool bPredicted = false;
    FVector TargetPoint = TargetLocation;
    const auto* State = Board->Combat.CombatState.GetPtr<FOstraAICombatState>();
    // Once the current attack has hit the target, its present location is used, without a lead.
    // MontageType is empty when there is no montage, so the test can succeed only for a montage
    // tagged as an attack.
    const bool bAlreadyHit = TargetPawn && State && MontageType == TAG_Animation_Attack.GetTag() &&
                             std::any_of(State->ActorsHitByCurrentAttack.begin(), State->ActorsHitByCurrentAttack.end(),
                                         [TargetPawn](const TWeakObjectPtr<AActor>& Hit) { return Hit.Get() == TargetPawn; });
    if (!bAlreadyHit)
    {
        TargetPoint = PredictTargetPoint(Sliding, OwnLocation, TargetLocation, VelocityOf(TargetPawn), bPredicted);
    }
    // Gap between the capsules' surfaces, not their centres: 300 between centres with radii of 40
    // and 35 leaves 225. Overlapping capsules give a negative gap, which ComputeSlidingFactor
    // treats as 0.
    const float Distance = float((TargetPoint - OwnLocation).Size()) - ScaledCapsuleRadius(CapsuleComp) - ScaledCapsuleRadius(CapsuleOf(TargetPawn));
    return ComputeSlidingFactor(Sliding, Distance, OwnForwardSpeed < 0.0f, bPredicted);
}
