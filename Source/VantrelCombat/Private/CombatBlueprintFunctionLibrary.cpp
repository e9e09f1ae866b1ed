/*
 * Gathers the stateless helpers that combat code shares for montages, actor geometry, hit windows,
 * tags and gameplay effects. Much of it rests on the combat meta data attached to a montage: its
 * type tag picks the blend time, the play rate and the root motion scale. Blend tables, config and
 * difficulty come from the combat subsystem of the world, so the helpers that need them fall back
 * to defaults when there is no world or subsystem. Times and scales that do not exist are mostly
 * reported as -1, which callers must test before using the number.
 */
#include "CombatBlueprintFunctionLibrary.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "ActorStub.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/FairRandomSection.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Components/CombatComponentTags.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TimerManager.h"
#include "Items/ItemWeaponDataAsset.h"
#include "NPCCombatComponent.h"
#include "Framework/CapsuleComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Weapons/WeaponBase.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/AnimInstance.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "FocusAbilities/FocusAttack.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UCombatBlueprintFunctionLibrary, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FCustomEnemiesEffects, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, TargetIdentificationTag);
    QS_PROPERTY(S, EffectsTag);
    QS_PROPERTY(S, Effects);
})

FString GetTagLastNamePart(const FGameplayTag& Tag)
{
    // "Combat.AttackStrength.Medium" gives "Medium", a name without a dot is returned whole, and
    // an invalid tag gives an empty string. Blend tables use these short names for their rows and
    // columns, so two tags with the same last part share an entry.
    const FString Name = Tag.IsValid() ? Tag.ToString() : FString();
    const size_t Dot = Name.rfind('.');
    return Dot == FString::npos ? Name : Name.substr(Dot + 1);
}

// Returns the first entry of the combat type in the montage's meta data; further ones are ignored.
// The other meta data readers here go through this method, so they share its null result for a
// null montage or one without combat meta data.
const UCombatAnimMetaData* UCombatBlueprintFunctionLibrary::GetCombatMetaData(const UAnimMontage* Montage)
{
    if (!Montage)
    {
        return nullptr;
    }
    for (const UAnimMetaData* MetaData : Montage->MetaData)
    {
        if (const auto* Combat = Cast<UCombatAnimMetaData>(MetaData))
        {
            return Combat;
        }
    }
    return nullptr;
}

FGameplayTag UCombatBlueprintFunctionLibrary::GetTagFromMontageData(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->AnimationMontageType : FGameplayTag();
}

// A result of -1 means that no meta data was found. GetRootMotionScalingFromMontage reads any
// negative value as a multiplier of 1, so 0 stays a real value that removes the motion.
float UCombatBlueprintFunctionLibrary::GetCustomRootMotionMultiplayer(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->CustomRootMultiplayer : -1.0f;
}

// Here too a negative value means "not set", and GetRootMotionScalingFromMontage then keeps the
// metric chosen by montage type.
float UCombatBlueprintFunctionLibrary::GetCustomRootMotionScaleFromMontageData(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta ? Meta->CustomMetricsRootMotionScale : -1.0f;
}

bool UCombatBlueprintFunctionLibrary::GetCustomBlendForMontage(const UAnimMontage* MontageToPlay, const FGameplayTag& PreviousAnimTag, FAlphaBlend& OutBlend)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    if (!Meta)
    {
        return false;
    }
    // The lookup uses the exact tag of the previous animation. OutBlend is written only on a hit,
    // so on false the caller still holds what it passed in.
    const auto Found = Meta->CustomBlendPerPreviousAnimation.find(PreviousAnimTag);
    if (Found == Meta->CustomBlendPerPreviousAnimation.end())
    {
        return false;
    }
    OutBlend = Found->second;
    return true;
}

bool UCombatBlueprintFunctionLibrary::IsAdditiveHit(const UAnimMontage* MontageToPlay)
{
    const UCombatAnimMetaData* Meta = GetCombatMetaData(MontageToPlay);
    return Meta && Meta->AdditionalMontageTags.HasTag(TAG_Combat_AdditiveHit);
}

// Searches in the order of the Notifies array and returns the first window of the wanted type. The
// returned object belongs to the montage asset and is not a copy.
UAnimNotify_CombatNotifyState* UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType CombatNotifyType, const UAnimMontage* AnimMontage)
{
    if (!AnimMontage)
    {
        return nullptr;
    }
    for (const FAnimNotifyEvent& Event : AnimMontage->Notifies)
    {
        auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
        if (Window && Window->NotifyData.NotifyType == CombatNotifyType)
        {
            return Window;
        }
    }
    return nullptr;
}

// Reads one cell of the matrix: the old tag picks the row and the new tag the column. The two
// kinds of miss differ: -1 means no table, row or row struct, while 0 means that the row exists
// but has no float column of that name. MatrixBlendTime depends on this difference.
float UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(const FGameplayTag& Old, const FGameplayTag& New, const UDataTable* BlendTimeMatrix)
{
    const FString Row = GetTagLastNamePart(Old);
    const void* Values = BlendTimeMatrix && !Row.empty() ? BlendTimeMatrix->FindRowUnchecked(FName(Row)) : nullptr;
    if (!Values || !BlendTimeMatrix->GetRowStruct())
    {
        return -1.0f;
    }
    // FName compares ignoring case, as the matrix's columns are matched.
    const FName Column(GetTagLastNamePart(New));
    for (const FProperty* Property : BlendTimeMatrix->GetRowStruct()->GetAllProperties())
    {
        // The type is checked as well as the name because the row is raw memory, and reading
        // another type as a float would give a meaningless number.
        if (Property->GetFName() == Column && Property->GetType().GetTypeName() == "float")
        {
            return *static_cast<const float*>(Property->ContainerPtrToValuePtr(Values));
        }
    }
    return 0.0f;
}

// Finds the two tables that blend times are read from. Both outputs are cleared first, so they are
// null, not stale, on an early return; the global table is still delivered when no custom one
// matches.
void ResolveBlendTimeMatrices(const UWorld* World, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, const UDataTable*& OutGlobal, const UDataTable*& OutCustom)
{
    OutGlobal = nullptr;
    OutCustom = nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (!Combat)
    {
        return;
    }
    OutGlobal = Combat->GlobalBlendTimes;
    const UCombatConfig* Config = Combat->GetCombatConfig();
    if (Config && !CustomBlendTimesMatrix.IsNull())
    {
        // The config holds soft paths and the subsystem holds the tables, paired by index. Entry 2
        // of one must belong to entry 2 of the other, and the double bound protects the lookup
        // when the subsystem has fewer tables than the config has paths.
        for (size_t Index = 0; Index < Config->CustomBlendTimes.size() && Index < Combat->CustomBlendTimes.size(); ++Index)
        {
            if (Config->CustomBlendTimes[Index].ToSoftObjectPath() == CustomBlendTimesMatrix.ToSoftObjectPath())
            {
                OutCustom = Combat->CustomBlendTimes[Index];
                return;
            }
        }
    }
}

namespace
{
// Carries both lookup results as one value; either pointer may be null, and the tables are not
// owned here.
struct FMatrices
{
    const UDataTable* Global = nullptr;
    const UDataTable* Custom = nullptr;
};

FMatrices ResolveMatrices(const UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix)
{
    FMatrices Matrices;
    const AActor* Owner = AnimInstance ? AnimInstance->GetOwningActor() : nullptr;
    ResolveBlendTimeMatrices(Owner ? Owner->GetWorld() : nullptr, CustomBlendTimesMatrix, Matrices.Global, Matrices.Custom);
    return Matrices;
}

// The global time, replaced by a custom value of 0 or more; none (below 0) when the global matrix is missing.
float MatrixBlendTime(const FMatrices& Matrices, const FGameplayTag& From, const FGameplayTag& To, float Fallback)
{
    // Without a global matrix the custom one is not consulted either: the caller's Fallback is
    // returned, as it is for an invalid tag.
    if (!Matrices.Global || !From.IsValid() || !To.IsValid())
    {
        return Fallback;
    }
    float Time = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(From, To, Matrices.Global);
    if (Matrices.Custom)
    {
        const float Custom = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(From, To, Matrices.Custom);
        // With a global time of 0.25, a custom answer of 0.1 gives 0.1 and -1 keeps 0.25. A custom
        // row that lacks the column answers 0, which counts as a value and replaces the 0.25.
        if (Custom >= 0.0f)
        {
            Time = Custom;
        }
    }
    return Time;
}
} // namespace

// Chooses the blend-in, then a start section, and only then starts the montage. The blend is
// written into the montage object itself, so it stays there after this call, and when neither the
// matrix nor the meta data supplies one the montage plays with the blend it already has.
float UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix,
                                                            UAnimMontage* MontageToPlay, float InPlayRate, EMontagePlayReturnType ReturnValueType,
                                                            float InTimeToStartMontageAt, bool bStopAllMontages)
{
    if (!AnimInstance || !MontageToPlay)
    {
        return 0.0f;
    }
    const FMatrices Matrices = ResolveMatrices(AnimInstance, CustomBlendTimesMatrix);
    const FGameplayTag Next = GetTagFromMontageData(MontageToPlay);
    const UAnimMontage* Playing = AnimInstance->GetCurrentActiveMontage();
    // Read before Montage_Play, which would make the new montage the active one. With nothing
    // playing, a dedicated tag lets the tables hold a time for blending in from rest; a playing
    // montage without meta data gives an invalid tag and skips the matrix.
    const FGameplayTag Previous = Playing ? GetTagFromMontageData(Playing) : FGameplayTag(TAG_Animation_NoAnimation);
    if (Matrices.Global && Previous.IsValid() && Next.IsValid())
    {
        const float Time = MatrixBlendTime(Matrices, Previous, Next, 0.0f);
        // A missing row answers -1, which becomes an instant blend of 0.
        MontageToPlay->BlendIn.SetBlendTime(Time > 0.0f ? Time : 0.0f);
        MontageToPlay->BlendIn.SetBlendOption(EAlphaBlendOption::HermiteCubic);
        MontageToPlay->BlendIn.Reset();
    }
    FAlphaBlend Custom(0.2f);
    // Runs after the matrix so that a blend set for this exact predecessor wins over the table.
    // The 0.2 in Custom never reaches the montage, since the assignment happens only when the
    // lookup has overwritten it.
    if (GetCustomBlendForMontage(MontageToPlay, Previous, Custom))
    {
        MontageToPlay->BlendIn = Custom;
    }
    if (MontageToPlay->GetNumSections() > 1)
    {
        std::vector<int32> RandomSections;
        for (int32 Section = 0; Section < MontageToPlay->GetNumSections(); ++Section)
        {
            // Sections whose name starts with "Random_" are alternatives of the same move; others
            // never become candidates.
            if (QS::StartsWith(MontageToPlay->GetSectionName(Section).ToString(), "Random_", true))
            {
                RandomSections.push_back(Section);
            }
        }
        if (!RandomSections.empty())
        {
            // The pick narrows the candidates in place and answers a position among those left.
            const int32 Position = PickFairRandomIndex(MontageToPlay, AnimInstance, RandomSections, true);
            // The position refers to the narrowed list, not to the montage. If candidates {1, 2}
            // are narrowed to {2}, position 0 means section 2.
            const int32 Chosen = RandomSections[size_t(Position)];
            float Start = 0.0f, End = 0.0f;
            MontageToPlay->GetSectionStartAndEndTime(Chosen, Start, End);
            // The requested start time counts from the beginning of the chosen section: 0.1 into a
            // section that starts at 1.5 plays from 1.6.
            InTimeToStartMontageAt += Start;
        }
    }
    return AnimInstance->Montage_Play(MontageToPlay, InPlayRate, ReturnValueType, InTimeToStartMontageAt, bStopAllMontages);
}

// Blends out with the time the matrix gives for going from the stopped montage to OutTag, or with
// the montage's own blend-out time when the matrix cannot be used. Nothing happens when no montage
// is active.
void UCombatBlueprintFunctionLibrary::StopMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix,
                                                           const FGameplayTag& OutTag, UAnimMontage* Montage)
{
    const UAnimMontage* Playing = AnimInstance ? AnimInstance->GetCurrentActiveMontage() : nullptr;
    if (!Playing)
    {
        return;
    }
    const FMatrices Matrices = ResolveMatrices(AnimInstance, CustomBlendTimesMatrix);
    // A null Montage borrows the active one only to work out the blend time; Montage_Stop below
    // still receives the null, so its own meaning of "no particular montage" is kept.
    const UAnimMontage* Current = Montage ? Montage : Playing;
    const float Own = Current->GetDefaultBlendOutTime();
    // A type without a row answers -1: stop at once.
    AnimInstance->Montage_Stop(std::max(0.0f, MatrixBlendTime(Matrices, GetTagFromMontageData(Current), OutTag, Own)), Montage);
}

// --- geometry -------------------------------------------------------------------------------------------------------

namespace
{
// A missing actor or root counts as the world origin, so callers for which that would be a wrong
// answer test their actors first.
FVector RootLocation(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

// Drops the height so that a slope or a difference in floor level does not affect a left, right or
// front test. A purely vertical vector becomes zero.
FVector Horizontal(FVector V)
{
    V.Z = 0.0;
    return V;
}

FVector ActorForward(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetForwardVector() : FVector::ForwardVector();
}
} // namespace

bool UCombatBlueprintFunctionLibrary::IsActorInFrontOfOtherActor(const AActor* Actor, const AActor* OtherActor)
{
    if (!Actor || !OtherActor)
    {
        return false;
    }
    const FVector Towards = Horizontal(RootLocation(Actor) - RootLocation(OtherActor)).GetSafeNormal();
    // True when the direction to Actor is less than 90 degrees away from where OtherActor faces.
    // With OtherActor at the origin facing +X, an actor at (100, 50, 300) gives about 0.89 and is
    // in front; one exactly beside it, or at the same spot, gives 0 and is not.
    return Towards.Dot(Horizontal(ActorForward(OtherActor)).GetSafeNormal()) > 0.0;
}

bool UCombatBlueprintFunctionLibrary::IsActorLeftOriented(const AActor* Actor, const AActor* OtherActor)
{
    if (!Actor || !OtherActor)
    {
        return false;
    }
    const FVector F = Horizontal(ActorForward(OtherActor)).GetSafeNormal();
    const FVector D = Horizontal(RootLocation(Actor) - RootLocation(OtherActor)).GetSafeNormal();
    return F.X * D.Y - F.Y * D.X > 0.0;
}

float UCombatBlueprintFunctionLibrary::GetDeltaAngleToTestActor(const AActor* Instigator, const AActor* TestActor)
{
    if (!Instigator || !TestActor)
    {
        return 0.0f;
    }
    const double Yaw = (RootLocation(TestActor) - RootLocation(Instigator)).Rotation().Yaw;
    // The difference of two yaws can leave the half-circle range, so it is normalized: a target at
    // yaw 170 seen by an instigator facing -170 gives 340, which becomes -20 degrees.
    return float(FRotator::NormalizeAxis(Yaw - Instigator->GetActorRotation().Yaw));
}

// Places TestActor on a scale that runs from -Angle to +Angle around the direction to FocusTarget,
// in degrees. With Angle 30, an offset of -30 gives 0, 0 gives 0.5 and 15 gives 45 / 60 = 0.75.
// The result is not clamped, so an offset of 60 gives 1.5.
float UCombatBlueprintFunctionLibrary::GetPercentageValueInAngleBounds(const AActor* Instigator, const AActor* FocusTarget, float Angle, const AActor* TestActor)
{
    if (!Instigator || !FocusTarget || !TestActor)
    {
        return 0.0f;
    }
    const FVector Origin = RootLocation(Instigator);
    const double Offset = FRotator::NormalizeAxis((RootLocation(TestActor) - Origin).Rotation().Yaw - (RootLocation(FocusTarget) - Origin).Rotation().Yaw);
    // A scale of no width would divide by zero, so it turns into a step: 1 from the offset Angle
    // upwards, 0 below it.
    if (std::abs(2.0 * Angle) <= 1e-8)
    {
        return Angle <= Offset ? 1.0f : 0.0f;
    }
    return float((Offset + Angle) / (2.0 * Angle));
}

// Edits the list in place and keeps the order of the actors that stay. AngleRadians is measured
// from the axis to the edge, so the whole cone is twice as wide; the axis points at FocusTarget,
// or along the instigator's forward vector without one. Unlike the front test, height counts here.
void UCombatBlueprintFunctionLibrary::FilterActorsInCone(const AActor* Instigator, const AActor* FocusTarget, std::vector<AActor*>& Actors, float AngleRadians)
{
    if (!Instigator || Actors.empty())
    {
        return;
    }
    const FVector Origin = RootLocation(Instigator);
    const FVector Axis = FocusTarget ? (RootLocation(FocusTarget) - Origin).GetSafeNormal() : ActorForward(Instigator);
    // In single precision, as the angle comes: a cone of pi keeps the actor straight behind.
    const double MinDot = std::cos(AngleRadians);
    // For a quarter of pi MinDot is about 0.71: an actor 30 degrees off the axis scores 0.87 and
    // stays, one 60 degrees off scores 0.5 and goes. An actor at the instigator's own position
    // scores 0 and is dropped by such a narrow cone.
    std::erase_if(Actors, [&](const AActor* Actor) { return (RootLocation(Actor) - Origin).GetSafeNormal().Dot(Axis) < MinDot; });
}

std::vector<AActor*> UCombatBlueprintFunctionLibrary::GetActorsSortedRightToLeftFromTargetData(const FGameplayAbilityTargetDataHandle& TargetData,
                                                                                                 const FVector& PlayerLocation, const FVector& ForwardVectorRef)
{
    std::vector<std::pair<double, AActor*>> Keyed;
    for (int32 Index = 0; Index < TargetData.Num(); ++Index)
    {
        for (const TWeakObjectPtr<AActor>& Entry : TargetData.Get(Index)->Actors)
        {
            // Targets are held weakly, so an actor destroyed since the data was gathered is
            // skipped.
            if (AActor* Actor = Entry.Get())
            {
                const FVector D = (RootLocation(Actor) - PlayerLocation).GetSafeNormal();
                // The key is the Z part of the cross product of forward and direction. Facing +X,
                // an actor towards +Y scores 1 and one towards -Y scores -1. It is a sine, not an
                // angle, so for a level unit forward vector, targets at 30 and 150 degrees both
                // score 0.5.
                Keyed.emplace_back(ForwardVectorRef.X * D.Y - ForwardVectorRef.Y * D.X, Actor);
            }
        }
    }
    // Largest key first; the stable sort leaves ties in the order of the target data, so equal
    // input gives equal output.
    std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    std::vector<AActor*> Sorted;
    for (const auto& Entry : Keyed)
    {
        Sorted.push_back(Entry.second);
    }
    return Sorted;
}

AActor* UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(const AActor* ActorOrigin, const UFocusAbilityBase* Ability)
{
    const UWorld* World = ActorOrigin ? ActorOrigin->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    return Combat ? Combat->FindNearestAliveTargetForAbility(ActorOrigin, Ability) : nullptr;
}

// Sweeps the actor's capsule from where it stands along RelativeDir, given in the actor's own
// space, and reports whether the way is free. An actor without a capsule has nothing to sweep and
// counts as having space, while one without a world does not.
bool UCombatBlueprintFunctionLibrary::CheckSpaceForActor(const AActor* Actor, const FVector& RelativeDir, float Distance)
{
    const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    if (!World)
    {
        return false;
    }
    const UCapsuleComponent* Capsule = Actor->FindComponentByClass<UCapsuleComponent>();
    if (!Capsule)
    {
        return true;
    }
    const FVector Start = Actor->GetActorLocation();
    // The direction is normalized first, so its length does not matter and Distance alone sets the
    // reach.
    const FVector End = Start + Actor->GetActorRotation().RotateVector(RelativeDir.GetSafeNormal()) * double(Distance);
    // The half-height is cut by 20 units, which lifts the lower end of the swept shape off the
    // ground the actor stands on.
    const FCollisionShape Shape = FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight() - 20.0f);
    const FCollisionQueryParams Params(FName("CheckSpaceForActor"), false, Actor);
    return !World->SweepTestByChannel(Start, End, FQuat::Identity(), ECollisionChannel::ECC_Visibility, Shape, Params);
}

// --- hit windows ----------------------------------------------------------------------------------------------------

namespace
{
// Gives null as soon as one link from the stub to its pawn, character, mesh or animation instance
// is missing, so the callers need a single check.
UAnimInstance* StubAnimInstance(const UOstraAIStub* Stub)
{
    const auto* Character = Stub ? Cast<ACharacter>(Stub->GetPawn()) : nullptr;
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// World seconds at which the montage reaches Time; -1 when it does not advance.
float WorldTimeOfMontageTime(const UAnimInstance& Anim, const UAnimMontage& Montage, float Time)
{
    const float Rate = Anim.Montage_GetPlayRate(&Montage);
    const UWorld* World = Anim.GetWorld();
    // A rate of 0 would divide by zero, and a montage that stands still never reaches the time.
    if (Rate == 0.0f || !World)
    {
        return -1.0f;
    }
    // At world time 100, a montage at position 0.5 with rate 2 reaches 1.5 after 0.5 seconds, so
    // the answer is 100.5. A point already passed gives a time before now.
    return float(World->GetTimeSeconds()) + (Time - Anim.Montage_GetPosition(&Montage)) / Rate;
}
} // namespace

// Gives the start or end, in world seconds, of the attack window that is open now or comes next.
// The world clock makes the results of two fighters comparable although their montages differ in
// position and rate.
float UCombatBlueprintFunctionLibrary::GetHitWindowTime(const UOstraAIStub* AIStub, bool bEndTime)
{
    UAnimInstance* Anim = StubAnimInstance(AIStub);
    const UAnimMontage* Montage = Anim ? Anim->GetCurrentActiveMontage() : nullptr;
    const FAnimNotifyEvent* Window = FindCurrentOrNextAttackHitWindow(Anim, Montage);
    // The dereferences below rely on this check: a window can only be used together with the
    // instance and montage it was searched in.
    if (!Window)
    {
        return -1.0f;
    }
    return WorldTimeOfMontageTime(*Anim, *Montage, bEndTime ? Window->GetEndTriggerTime() : Window->GetTriggerTime());
}

float UCombatBlueprintFunctionLibrary::GetParryPointNotificationTime(const UOstraAIStub* AIStub)
{
    UAnimInstance* Anim = StubAnimInstance(AIStub);
    const UAnimMontage* Montage = Anim ? Anim->GetCurrentActiveMontage() : nullptr;
    if (!Montage)
    {
        return -1.0f;
    }
    for (const FAnimNotifyEvent& Event : Montage->Notifies)
    {
        // The first parry point in array order decides, even if playback has already passed it;
        // the time then lies in the past.
        if (Cast<UAnimNotify_ParryPoint>(Event.Notify))
        {
            return WorldTimeOfMontageTime(*Anim, *Montage, Event.GetTriggerTime());
        }
    }
    return -1.0f;
}

// Tells whether the attack windows of two fighters overlap by more than a required time. That time
// is a share of the shorter window, scaled by the difficulty setting. Unblockable attacks on
// either side rule it out.
bool UCombatBlueprintFunctionLibrary::AreHitWindowsCover(float CoverThreshold, const UOstraAIStub* Attacker, const UOstraAIStub* Target)
{
    const UOstraAIBoard* AttackerBoard = IsValid(Attacker) ? Attacker->GetAIBoard() : nullptr;
    const UOstraAIBoard* TargetBoard = IsValid(Target) ? Target->GetAIBoard() : nullptr;
    if (!AttackerBoard || !TargetBoard || AttackerBoard->Combat.bIsDuringUnblockableAttack || TargetBoard->Combat.bIsDuringUnblockableAttack)
    {
        return false;
    }
    // Only two living fighters can trade blows.
    if (Attacker == Target || !IsStubAlive(Attacker) || !IsStubAlive(Target))
    {
        return false;
    }
    const float A0 = GetHitWindowTime(Attacker, false);
    const float T0 = GetHitWindowTime(Target, false);
    // One missing window is enough to end the test, because -1 would otherwise enter the sums as a
    // real time.
    if (A0 < 0.0f || T0 < 0.0f)
    {
        return false;
    }
    const float A1 = GetHitWindowTime(Attacker, true);
    const float T1 = GetHitWindowTime(Target, true);
    const APawn* Pawn = Attacker->GetPawn();
    const UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    // Without a subsystem the multiplier of a default-built difficulty is used, so the test still
    // has a sensible scale.
    const float Multiplier = Combat ? Combat->GetActionDifficultySettings().AttackParryCoverWindowMultiplier : FVantrelActionDifficulty().AttackParryCoverWindowMultiplier;
    const float Least = std::min(T1 - T0, A1 - A0) * CoverThreshold * Multiplier;
    // Windows 10.0 to 10.4 and 10.2 to 10.5 with threshold 0.5 and multiplier 1 need more than 0.3
    // * 0.5 = 0.15. The distances are 0.2 and 0.5, so they cover each other; a threshold of 0.8
    // needs 0.24 and fails. Both tests are needed since either fighter may strike first.
    return A1 - T0 > Least && T1 - A0 > Least;
}

// --- montages -------------------------------------------------------------------------------------------------------

namespace
{
// Which setting serves each animation type: the play rates or the root-motion metrics.
struct FSettingsByType
{
    using FField = float FMetricsScalingSettings::*;
    // Pointers to members of the settings, so that one lookup by montage type can serve two sets
    // of values. The tables below fill them by position: a field added or moved here must be added
    // or moved in both.
    FField Attack, StrongAttack, Block, BlockReaction, ParryReaction, Dodge, ShadowDodge, Taunt, Parry, ParryVsUnarmed, Hit, StrongHit;
    // A "Combat.AttackStrength.Medium" hit counts as strong.
    bool bMediumHitIsStrong;
    // For other types, montages without meta data and attacks without an attack hit window.
    float Fallback;
};

// A medium hit does not count as strong for the play rate, and the fallback of 1 leaves the speed
// unchanged.
constexpr FSettingsByType PlayRates{&FMetricsScalingSettings::AttackPlayrate, &FMetricsScalingSettings::StrongAttackPlayrate,
                                    &FMetricsScalingSettings::BlockPlayrate, &FMetricsScalingSettings::BlockReactionPlayrate,
                                    &FMetricsScalingSettings::ParryReactionPlayrate, &FMetricsScalingSettings::DodgePlayrate,
                                    &FMetricsScalingSettings::ShadowDodgePlayrate, &FMetricsScalingSettings::TauntPlayrate,
                                    &FMetricsScalingSettings::ParryPlayrate, &FMetricsScalingSettings::ParryVsUnarmedPlayrate,
                                    &FMetricsScalingSettings::HitReactionPlayrate, &FMetricsScalingSettings::StrongHitReactionPlayrate, false, 1.0f};
// The fallback of 0 means "no metric", which GetRootMotionScalingFromMontage answers with the bare
// multiplier.
constexpr FSettingsByType Metrics{&FMetricsScalingSettings::AttackMetric, &FMetricsScalingSettings::StrongAttackMetric,
                                  &FMetricsScalingSettings::BlockMetric, &FMetricsScalingSettings::BlockReactionMetric,
                                  &FMetricsScalingSettings::ParryReactionMetric, &FMetricsScalingSettings::DodgeMetric,
                                  &FMetricsScalingSettings::ShadowDodgeMetric, &FMetricsScalingSettings::TauntMetric,
                                  &FMetricsScalingSettings::ParryMetric, &FMetricsScalingSettings::ParryVsUnarmedMetric,
                                  &FMetricsScalingSettings::HitReactionMetric, &FMetricsScalingSettings::StrongHitReactionMetric, true, 0.0f};

// Maps the montage's type tag to one field of Settings through the table By. Type tags are
// compared for equality, so a child tag of a listed type ends in the fallback.
float ValueForMontageType(const UAnimMontage* Montage, const FMetricsScalingSettings& Settings, const FSettingsByType& By)
{
    const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage);
    if (!Meta)
    {
        return By.Fallback;
    }
    const FGameplayTag Type = Meta->AnimationMontageType;
    const FGameplayTagContainer& Tags = Meta->AdditionalMontageTags;
    if (Type == TAG_Animation_Attack)
    {
        const UAnimNotify_CombatNotifyState* Hit = UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType::AttackHit, Montage);
        if (!Hit)
        {
            return By.Fallback;
        }
        // An attack's strength is taken from the action of its first hit window, not from the
        // montage tags. A window without an action counts as a normal attack.
        const UCombatAction* Action = Hit->NotifyData.CombatAction;
        return Settings.*(Action && Action->AttackStrength == EAttackStrength::Strong ? By.StrongAttack : By.Attack);
    }
    const bool bStrongHit = Tags.HasTag(TAG_Combat_AttackStrength_Strong) || (By.bMediumHitIsStrong && Tags.HasTag(TAG_Combat_AttackStrength_Medium));
    // Built anew on each call because the parry and hit rows depend on this montage's additional
    // tags.
    const std::pair<FGameplayTag, FSettingsByType::FField> ByType[] = {
        {TAG_Animation_Block, By.Block},
        {TAG_Animation_BlockReaction, By.BlockReaction},
        {TAG_Animation_ParryReaction, By.ParryReaction},
        {TAG_Animation_Dodge, By.Dodge},
        {TAG_Animation_ShadowDodge, By.ShadowDodge},
        {TAG_Animation_Taunt, By.Taunt},
        {TAG_Animation_Parry, Tags.HasTag(TAG_Combat_AttackStrength_Unarmed) ? By.ParryVsUnarmed : By.Parry},
        {TAG_Animation_Hit, bStrongHit ? By.StrongHit : By.Hit},
    };
    for (const auto& [Tag, Field] : ByType)
    {
        if (Type == Tag)
        {
            return Settings.*Field;
        }
    }
    return By.Fallback;
}
} // namespace

float UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(const UAnimMontage* AnimMontage, const FMetricsScalingSettings& Settings)
{
    return ValueForMontageType(AnimMontage, Settings, PlayRates);
}

// Finds the factor that makes the montage's root motion cover a wanted distance. That distance
// comes from the montage type unless the meta data sets its own, and the custom multiplier is
// applied on top in every case.
float UCombatBlueprintFunctionLibrary::GetRootMotionScalingFromMontage(const UAnimInstance* AnimInstance, const UAnimMontage* AnimMontage,
                                                                       const FMetricsScalingSettings& Settings)
{
    float Metric = ValueForMontageType(AnimMontage, Settings, Metrics);
    const float CustomMultiplier = GetCustomRootMotionMultiplayer(AnimMontage);
    const float Multiplier = CustomMultiplier < 0.0f ? 1.0f : CustomMultiplier;
    const float CustomScale = GetCustomRootMotionScaleFromMontageData(AnimMontage);
    if (CustomScale >= 0.0f)
    {
        Metric = CustomScale;
    }
    // With no wanted distance there is nothing to fit, so only the multiplier remains. A custom
    // scale of 0 also ends here, since it replaces the metric.
    if (Metric == 0.0f || !AnimMontage)
    {
        return Multiplier;
    }
    float Start = 0.0f;
    float End = AnimMontage->GetPlayLength();
    const FName Section = AnimInstance ? AnimInstance->Montage_GetCurrentSection(AnimMontage) : FName();
    // PlayMontageWithBlend may have started one of several "Random_" sections; only that section
    // is measured, as the whole montage would add the motion of the alternatives.
    if (!Section.IsNone() && QS::StartsWith(Section.ToString(), "Random_", true))
    {
        AnimMontage->GetSectionStartAndEndTime(AnimMontage->GetSectionIndex(Section), Start, End);
    }
    const FVector Translation = AnimMontage->ExtractRootMotionFromTrackRange(Start, End).GetTranslation();
    // The largest single axis stands for the distance, not the length of the vector. A metric of
    // 300 over a motion of (150, 20, 0) gives 2, and a multiplier of 1.5 makes it 3.
    const double Largest = std::max({std::abs(Translation.X), std::abs(Translation.Y), std::abs(Translation.Z)});
    // A montage that hardly moves would need a huge factor, or a division by zero, so it gets the
    // multiplier alone.
    return Largest <= 1e-8 ? Multiplier : float(Metric / Largest) * Multiplier;
}

void UCombatBlueprintFunctionLibrary::ModifyGameplayEffectStartTime(UAbilitySystemComponent* EffectOwnerASC, FActiveGameplayEffectHandle Handle, float StartTimeDiff)
{
    if (EffectOwnerASC)
    {
        EffectOwnerASC->ModifyActiveEffectStartTime(Handle, StartTimeDiff);
    }
}

// Freezes a montage and lets a timer resume it. The caller owns Timer and should pass the same
// handle again, because a new pause then replaces the pending resume instead of being cut short by
// it.
void UCombatBlueprintFunctionLibrary::PauseMontageOnTime(FTimerHandle& Timer, UAnimInstance* AnimInstance, UAnimMontage* MontageToPause, float Time)
{
    UWorld* World = AnimInstance ? AnimInstance->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    // A Time of 0 is a request for the configured duration, not for a pause without length.
    if (Time == 0.0f)
    {
        const UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>();
        const UCombatConfig* Config = Combat ? Combat->GetCombatConfig() : nullptr;
        Time = Config ? Config->BlockStopSwordTime : 0.0f;
    }
    AnimInstance->Montage_Pause(MontageToPause);
    FTimerManager& Timers = World->GetTimerManager();
    Timers.ClearTimer(Timer);
    const TWeakObjectPtr<UAnimMontage> Montage(MontageToPause);
    // The delegate is tied to the animation instance and does not run once that is gone, which is
    // what allows the raw pointer in the capture. bAll is stored because a weak pointer reads null
    // both for "no montage given" and for a montage destroyed since; in the second case nothing
    // may be resumed.
    Timers.SetTimer(Timer, FTimerDelegate::CreateWeakLambda(AnimInstance, [AnimInstance, Montage, bAll = MontageToPause == nullptr] {
                        if (bAll || Montage.IsValid())
                        {
                            AnimInstance->Montage_Resume(Montage.Get());
                        }
                    }),
                    Time, false);
}

// --- conversions ----------------------------------------------------------------------------------------------------

EWeaponSwingDirection UCombatBlueprintFunctionLibrary::ComboTagToAttackSwingDirection(const FGameplayTag& InTag)
{
    using namespace CombatComponentTags;
    // Compares for equality, so a tag below one of these directions gives None, as does an invalid
    // tag.
    if (InTag == DirectionLeft)
    {
        return EWeaponSwingDirection::Left;
    }
    if (InTag == DirectionRight)
    {
        return EWeaponSwingDirection::Right;
    }
    if (InTag == DirectionTop)
    {
        return EWeaponSwingDirection::Top;
    }
    if (InTag == DirectionBottom)
    {
        return EWeaponSwingDirection::Bottom;
    }
    return EWeaponSwingDirection::None;
}

FGameplayTag UCombatBlueprintFunctionLibrary::GetReflectDamageDirectionTag(EWeaponSwingDirection SwingDirection)
{
    using namespace CombatComponentTags;
    // Answers the side opposite to the swing, as seen for a blow sent back: left gives right and
    // bottom gives top. Top and None both fall into the default and give bottom.
    switch (SwingDirection)
    {
    case EWeaponSwingDirection::Left:
        return DirectionRight;
    case EWeaponSwingDirection::Right:
        return DirectionLeft;
    case EWeaponSwingDirection::Bottom:
        return DirectionTop;
    default:
        return DirectionBottom;
    }
}

FGameplayTag UCombatBlueprintFunctionLibrary::GetAttackDirectionTag(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = IsValid(Stub) ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return FGameplayTag();
    }
    // The first active attack action whose tag lies under the direction tag wins. MatchesTag
    // accepts child tags, so the result can be more specific than the plain directions; without a
    // match it is an invalid tag.
    for (const FGameplayTag& ActionTag : Board->GetActiveActionTags(TAG_OstraAI_Action_Attack))
    {
        if (ActionTag.MatchesTag(CombatComponentTags::Direction))
        {
            return ActionTag;
        }
    }
    return FGameplayTag();
}

float UCombatBlueprintFunctionLibrary::GetFocusAttackSuccessChance(TSubclassOf<UFocusAttack> FocusAttack, const AActor*)
{
    // Read from the class defaults, so no instance of the attack is needed; an unset class gives a
    // chance of 0.
    const UFocusAttack* Default = FocusAttack.GetDefaultObject();
    return Default ? Default->SuccessChance : 0.0f;
}

// Looks first at the mesh named by the data asset, then at the base mesh in the defaults of the
// weapon's blueprint class. The class is tested against AWeaponBase before its default object is
// used.
UStaticMesh* UCombatBlueprintFunctionLibrary::GetWeaponStaticMesh(const UItemWeaponDataAsset* Weapon)
{
    if (!Weapon)
    {
        return nullptr;
    }
    if (auto* Mesh = Cast<UStaticMesh>(Weapon->GetWeaponMesh().Get()))
    {
        return Mesh;
    }
    // Resolved only: a class that is not loaded yet gives nothing.
    UClass* WeaponClass = Weapon->WeaponBlueprint.Get();
    const auto* Default = WeaponClass && WeaponClass->IsChildOf(AWeaponBase::StaticClass()) ? Cast<AWeaponBase>(WeaponClass->GetDefaultObject()) : nullptr;
    return Default && Default->BaseMesh ? Default->BaseMesh->GetStaticMesh() : nullptr;
}

void UCombatBlueprintFunctionLibrary::SetAttributeValue(AActor* AttributeOwner, const FGameplayAttribute& AttributeToSet, float AttributeValue)
{
    const auto* Interface = AttributeOwner ? Cast<IAbilitySystemInterface>(AttributeOwner) : nullptr;
    if (UAbilitySystemComponent* Abilities = Interface ? Interface->GetAbilitySystemComponent() : nullptr)
    {
        // Sets the base value, so modifiers from active effects still apply on top and the current
        // value may differ from the number passed in.
        Abilities->SetNumericAttributeBase(AttributeToSet, AttributeValue);
    }
}

// --- routines of the focus abilities and of the combat code ---------------------------------------------------------

bool UCombatBlueprintFunctionLibrary::IsActorOnScreen(const UObject* WorldContext, const AActor* Actor)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    FVector2D Screen;
    FVector2D Size;
    // The order matters: the viewport is dereferenced only after the player and its client are
    // known, and Screen and Size are read only after both calls have filled them.
    if (!Player || !Player->ViewportClient || !Controller->ProjectWorldLocationToScreen(RootLocation(Actor), Screen, true) ||
        !Player->ViewportClient->GetViewportSize(Size))
    {
        return false;
    }
    // Both margins of 100 at half a percent each: the whole viewport, edges included.
    constexpr double Margin = 100.0 * 0.005;
    // For a width of 1920 the margin is 0.5 * 1920, so X may run from 960 - 960 = 0 to 960 + 960 =
    // 1920. Only the actor's root point is tested: a body that reaches into view with its root
    // outside does not count.
    const bool bInX = Screen.X >= Size.X / 2 - Margin * Size.X && Screen.X <= Size.X / 2 + Margin * Size.X;
    const bool bInY = Screen.Y >= Size.Y / 2 - Margin * Size.Y && Screen.Y <= Size.Y / 2 + Margin * Size.Y;
    return bInX && bInY;
}

// Applies or removes the effects of those entries whose identification tag the NPC's ability
// system carries. One NPC can match several entries, and each match is handled.
void UCombatBlueprintFunctionLibrary::ToggleCustomEnemyEffects(const std::vector<FCustomEnemiesEffects>& Entries, bool bEnabled, const UNPCCombatComponent* NPC)
{
    const auto* Interface = NPC && NPC->GetOwner() ? Cast<IAbilitySystemInterface>(NPC->GetOwner()) : nullptr;
    UAbilitySystemComponent* Abilities = Interface ? Interface->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    for (const FCustomEnemiesEffects& Entry : Entries)
    {
        if (!Abilities->HasMatchingGameplayTag(Entry.TargetIdentificationTag))
        {
            continue;
        }
        if (!bEnabled)
        {
            // Removal goes by EffectsTag and not by the Effects list, so it takes away active
            // effects with that tag whoever applied them, and an effect without the tag stays.
            Abilities->RemoveActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyEffectTags(FGameplayTagContainer(Entry.EffectsTag)));
            continue;
        }
        for (const TSubclassOf<UGameplayEffect>& Effect : Entry.Effects)
        {
            if (const auto* Default = Effect ? Cast<UGameplayEffect>(Effect->GetDefaultObject()) : nullptr)
            {
                // Applied at level 1 from the class defaults, with a fresh context for each
                // effect. There is no test for an effect that is already active, so enabling twice
                // applies it twice.
                Abilities->ApplyGameplayEffectToSelf(Default, 1.0f, Abilities->MakeEffectContext());
            }
        }
    }
}

void UCombatBlueprintFunctionLibrary::CollectAggressiveNPCOwners(std::vector<AActor*>& OutTargets, const UNPCCombatComponent* NPC)
{
    AActor* Owner = NPC ? NPC->GetOwner() : nullptr;
    // The list may already hold owners from earlier calls; the search keeps each of them in it
    // once and in the order of arrival.
    if (std::find(OutTargets.begin(), OutTargets.end(), Owner) == OutTargets.end())
    {
        OutTargets.push_back(Owner);
    }
}

// Requests the class without blocking and applies it when the load completes. The callback may run
// long after this call, so it holds the component weakly and its own copy of the soft pointer, as
// the reference parameter may be gone by then.
void UCombatBlueprintFunctionLibrary::ApplyEffectClassWhenLoaded(const TSoftClassPtr<UGameplayEffect>& EffectClass, UCombatComponentBase* CombatComponent)
{
    const TWeakObjectPtr<UCombatComponentBase> Component(CombatComponent);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(EffectClass.ToSoftObjectPath(), FStreamableDelegate::CreateLambda([EffectClass, Component] {
        UCombatComponentBase* Target = Component.Get();
        UAbilitySystemComponent* Abilities = Target ? Target->ParentAbilitySystemComponent : nullptr;
        UClass* Loaded = EffectClass.Get();
        // Checked only now because the component may have died during the load, the load may have
        // failed, or the path may name a class that is not a gameplay effect.
        if (!Abilities || !Loaded || !Loaded->IsChildOf(UGameplayEffect::StaticClass()))
        {
            return;
        }
        Abilities->ApplyGameplayEffectToSelf(Cast<UGameplayEffect>(Loaded->GetDefaultObject()), 1.0f, Abilities->MakeEffectContext());
    }));
}
