/*
 * Extends the base traversal component with what the player's body does at ledges, during slides,
 * on bumps into NPCs and inside interiors. Evaluating a kind picks a montage entry from that
 * kind's set; a secondary entry just plays, while a primary one can start a traversal that places
 * warp targets and switches the character to flying. One traversal runs at a time, marked by
 * RunningKind, and its result stays held until EndTraversal runs from the end notify, the
 * blend-out or EndPlay. Apart from that, wall searches add to a list of ledge hits that each tick
 * turns into a ledge stop. Results are guarded by one lock per kind, and ledge hits and the tag
 * copy by locks of their own.
 */
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/QSPlayerMovementComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "VantrelAbilityTags.h"
#include "Interiors/InteriorSubsystem.h"

#include <algorithm>
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_STRUCT(FQuillstoneTraversalMontage, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Montage);
    QS_PROPERTY(S, bPrimary);
    QS_PROPERTY(S, ExtraData);
})
QS_IMPLEMENT_CLASS(UQuillstoneTraversalMontageSet, "Quillstone", [](auto& C) { QS_PROPERTY(C, Montages); })
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalExtraData_WarpTargetTransform, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WarpTargetName);
    QS_PROPERTY(S, LedgeRelativeTransform);
    QS_PROPERTY(S, bUseTestDirectionAsForwardAxis);
    QS_PROPERTY(S, bWalkableFloor);
})
QS_IMPLEMENT_CLASS(UQuillstoneTraversalAnimMetaData, "Quillstone", [](auto& C) { QS_PROPERTY(C, ExtraData); })

QS_IMPLEMENT_CLASS(UQSPlayerTraversalComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, StopOnLedgeCondition);
    QS_PROPERTY(C, VaultingMontageSet);
    QS_PROPERTY(C, ClimbingMontageSet);
    QS_PROPERTY(C, LedgeCatchingMontageSet);
    QS_PROPERTY(C, StartSlidingMontageSet);
    QS_PROPERTY(C, StopSlidingMontageSet);
    QS_PROPERTY(C, AutoClimbingCondition);
    QS_PROPERTY(C, BumpMontageSet);
    QS_PROPERTY(C, InteriorMovementProfile);
    QS_PROPERTY(C, BumpCooldown);
    QS_PROPERTY(C, LedgeTestDistance);
})

QS_DECLARE_LOG_CATEGORY(LogPlayerTraversal);
QS_DEFINE_LOG_CATEGORY(LogPlayerTraversal, Log);

namespace
{
using EKind = EOstraGeomProcessorType;

// Used for log text; a type without a reflected enum prints as "?" instead of dereferencing null.
template <typename E>
FString EnumNameOrUnknown(E Value)
{
    const UEnum* Names = StaticEnum<E>();
    return Names ? Names->GetNameStringByValue(int64(Value)) : FString("?");
}

// Every extra-data entry of the entry and of its montage's traversal metadata that holds a T.
template <typename T, typename F>
void ForEachExtraData(const FQuillstoneTraversalMontage& Entry, F&& Visit)
{
    auto Walk = [&Visit](const std::vector<FInstancedStruct>& Data) {
        for (const FInstancedStruct& Item : Data)
        {
            // An entry with no struct in it, or with a struct other than T, yields null and is
            // passed over.
            if (const T* Value = Item.GetMemory() ? Item.GetPtr<T>() : nullptr)
            {
                Visit(*Value);
            }
        }
    };
    if (Entry.Montage)
    {
        for (const UAnimMetaData* Meta : Entry.Montage->MetaData)
        {
            if (const auto* Traversal = Cast<UQuillstoneTraversalAnimMetaData>(Meta))
            {
                Walk(Traversal->ExtraData);
            }
        }
    }
    // The entry's own data is visited after the montage's. Since warp targets are added or updated
    // by name, an entry's target overrides one of the same name from the montage's metadata.
    Walk(Entry.ExtraData);
}

// The yaw from From to To about Up, both flattened, in (-180, 180].
float SignedYaw(const FVector& From, const FVector& To, const FVector& Up)
{
    // Removes the part of V along Up. This is a true projection only when Up has unit length, so
    // callers must pass a normalized axis.
    const auto Flat = [&Up](const FVector& V) { return V - Up * V.Dot(Up); };
    const FVector A = Flat(From);
    const FVector B = Flat(To);
    // atan2 needs no normalized inputs, because both terms scale by the same lengths. With Up
    // (0,0,1) and From (1,0,0), a To of (0,1,0) gives atan2(1, 0) = 90 and a To of (0,-1,0) gives
    // -90.
    const double Angle = FMath::RadiansToDegrees(std::atan2(A.Cross(B).Dot(Up), A.Dot(B)));
    // For opposite vectors atan2 can return -180 as well as 180, depending on the sign of a zero;
    // folding them gives straight back a single value.
    return Angle <= -180.0 ? 180.0f : float(Angle);
}
} // namespace

// Searches the kinds in a fixed priority: ledge catch, then climb, then vault. The result is
// copied out because it may be rewritten once the lock is released. It takes each kind's lock in
// turn, so it must not be called with one of them held. On false, OutResult is left as it was.
bool UQSPlayerTraversalComponent::GetCurrentLedgeResult(FQuillstoneLedgeTestResult& OutResult)
{
    for (const EKind Kind : {EKind::LedgeCatching, EKind::Climbing, EKind::Vaulting})
    {
        std::lock_guard Lock(GetKindLock(Kind));
        const FQuillstoneLedgeTestResult& Result = *GetKindResult(Kind);
        // A held result belongs to the running traversal and still counts after its kind has been
        // disabled; one that isn't held needs its kind to be allowed.
        if (Result.IsValid() && (Result.bHeld || !IsKindDisabled(Kind)))
        {
            OutResult = Result;
            return true;
        }
    }
    return false;
}

UQSPlayerTraversalComponent::FSelection* UQSPlayerTraversalComponent::Selection(EOstraGeomProcessorType Kind)
{
    // Selections is indexed from Vaulting, so the kinds it covers must stay consecutive in the
    // enum. A kind below Vaulting wraps to a huge unsigned value (one below gives the largest
    // size_t), so the single comparison below rejects both ends.
    const size_t Index = size_t(Kind) - size_t(EKind::Vaulting);
    return Index < Selections.size() ? &Selections[Index] : nullptr;
}

// The pointer leads into the montage set's own array, so it is good only while that array is
// unchanged. Null means that nothing is selected or that the kind has no selection slot.
const FQuillstoneTraversalMontage* UQSPlayerTraversalComponent::GetSelectedEntry(EOstraGeomProcessorType Kind) const
{
    const size_t Index = size_t(Kind) - size_t(EKind::Vaulting);
    return Index < Selections.size() ? Selections[Index].Entry : nullptr;
}

const UQuillstoneTraversalMontageSet* UQSPlayerTraversalComponent::MontageSet(EOstraGeomProcessorType Kind) const
{
    switch (Kind)
    {
    case EKind::Vaulting: return VaultingMontageSet;
    case EKind::Climbing: return ClimbingMontageSet;
    case EKind::LedgeCatching: return LedgeCatchingMontageSet;
    default: return nullptr;
    }
}

// Lays this result's ledge values over the component's general state, so that an entry's
// conditions are judged against the ledge found for this kind.
FQuillstoneTraversalState UQSPlayerTraversalComponent::KindState(const FQuillstoneLedgeTestResult& Result) const
{
    using V = EQuillstoneTraversalStateVariable;
    FQuillstoneTraversalState State = GetTraversalState();
    State.Set(V::LedgeDistance, Result.LedgeDistance);
    State.Set(V::LedgeHeight, Result.LedgeHeight);
    State.Set(V::JumpOverDistance, Result.JumpOverDistance);
    State.Set(V::ActorLedgeAngle, Result.ActorLedgeAngle);
    State.Set(V::InputLedgeAngle, Result.InputLedgeAngle);
    return State;
}

// Keeps the values that the next ChooseEntry hands to Matches as the previous state. Until the
// first call bHasPrevious is false and Matches gets null instead.
void UQSPlayerTraversalComponent::RememberLedgeValues(FSelection& Into, const FQuillstoneLedgeTestResult& Result)
{
    Into.Previous = KindState(Result);
    Into.bHasPrevious = true;
}

// Moves the remembered values on to the renewed result without choosing again; the selected entry
// stays as it was.
void UQSPlayerTraversalComponent::OnKindResultRenewed(EOstraGeomProcessorType Kind)
{
    if (FSelection* Selected = Selection(Kind))
    {
        RememberLedgeValues(*Selected, *GetKindResult(Kind));
    }
}

// Runs under the kind's lock. It drops the selection, so RequestTraversal finds nothing to start,
// and forgets every secondary montage of this kind, stopping those that aren't the running
// traversal's.
void UQSPlayerTraversalComponent::OnKindDisabled(EOstraGeomProcessorType Kind)
{
    if (FSelection* Selected = Selection(Kind))
    {
        Selected->Entry = nullptr;
    }
    UAnimInstance* Anim = GetOwnerAnimInstance();
    std::erase_if(SecondaryVaultingMontages, [this, Kind, Anim](const FQSTraversalSecondaryMontageInstance& Secondary) {
        if (Secondary.TraversalType != Kind)
        {
            return false;
        }
        // The running traversal's montage plays on: stopping it would end the traversal, whose end takes the kind's
        // lock that this runs under.
        if (Anim && Secondary.Montage && Secondary.Montage != VaultingMontage)
        {
            Anim->Montage_Stop(0.0f, Secondary.Montage);
        }
        return true;
    });
}

UAnimInstance* UQSPlayerTraversalComponent::GetOwnerAnimInstance() const
{
    const ACharacter* Character = Cast<ACharacter>(GetOwner());
    return Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
}

// Plays a montage alongside the normal movement, without touching RunningKind or the movement
// mode. The record kept here lets OnKindDisabled find and stop it later.
void UQSPlayerTraversalComponent::PlaySecondaryMontage(EOstraGeomProcessorType Kind, UAnimMontage* Montage)
{
    UAnimInstance* Anim = GetOwnerAnimInstance();
    const bool bRecorded = std::any_of(SecondaryVaultingMontages.begin(), SecondaryVaultingMontages.end(),
                                       [&](const FQSTraversalSecondaryMontageInstance& S) { return S.TraversalType == Kind && S.Montage == Montage; });
    // Chosen again on a later evaluation while it still plays: it goes on. The running traversal's montage is never
    // restarted as a secondary one (that would cut the traversal short).
    if (!Anim || !Montage || Montage == VaultingMontage || (bRecorded && Anim->GetActiveInstanceForMontage(Montage)))
    {
        return;
    }
    // A record outlives its montage. When the same pair is chosen after the montage has finished,
    // it plays again but is not recorded twice.
    if (Anim->Montage_Play(Montage, 1.0f) > 0.0f && !bRecorded)
    {
        SecondaryVaultingMontages.push_back({Kind, Montage});
    }
}

// Returns the first entry that passes, so the order of the set is its priority. Null covers a
// missing set, an invalid result and no match alike.
const FQuillstoneTraversalMontage* UQSPlayerTraversalComponent::ChooseEntry(EOstraGeomProcessorType Kind, const FQuillstoneLedgeTestResult& Result)
{
    const UQuillstoneTraversalMontageSet* Set = MontageSet(Kind);
    FSelection* Selected = Selection(Kind);
    if (!Set || !Selected || !Result.IsValid())
    {
        return nullptr;
    }
    const FQuillstoneTraversalState State = KindState(Result);
    FOstraGeomProcessor& Processor = *GetKindProcessor(Kind);
    for (const FQuillstoneTraversalMontage& Entry : Set->Montages)
    {
        // The entry's conditions come first, so collision tests run just for entries that already
        // match the state.
        if (!Entry.Montage || !Entry.Matches(State, Selected->bHasPrevious ? &Selected->Previous : nullptr, GameCharacter))
        {
            continue;
        }
        bool bPassed = true;
        // An entry without collision tests passes. After one failure the visit continues, but the
        // short circuit skips evaluating the remaining tests.
        ForEachExtraData<FQuillstoneTraversalExtraData_CollisionTest>(Entry, [&](const FQuillstoneTraversalExtraData_CollisionTest& Test) {
            bPassed = bPassed && Test.Evaluate(Processor, Result);
        });
        if (bPassed)
        {
            return &Entry;
        }
    }
    return nullptr;
}

// Chooses an entry for a fresh result and acts on it. A climb that isn't automatic stays selected
// here until RequestTraversal picks it up.
void UQSPlayerTraversalComponent::EvaluateKindResult(float DeltaTime, EOstraGeomProcessorType Kind, FQuillstoneLedgeTestResult& Result)
{
    FSelection* Selected = Selection(Kind);
    if (!Selected)
    {
        return;
    }
    // The choice must come before the values are remembered; the other way round, the previous
    // state would equal the current one and no change between evaluations could be seen.
    Selected->Entry = ChooseEntry(Kind, Result);
    RememberLedgeValues(*Selected, Result);
    if (Selected->Entry && !Selected->Entry->bPrimary)
    {
        PlaySecondaryMontage(Kind, Selected->Entry->Montage);
    }
    // A primary vault or ledge catch starts here; a climb on request, or here while AutoClimbingCondition matches
    // (after this evaluation the kind's next search is in flight, which a request waits out).
    const bool bAutoClimb = Kind == EKind::Climbing && AutoClimbingCondition && MatchesOnOwner(AutoClimbingCondition);
    if (Selected->Entry && Selected->Entry->bPrimary && (Kind != EKind::Climbing || bAutoClimb) && CanStartTraversal())
    {
        StartTraversal(Kind, *Selected->Entry, Result);
    }
}

// Refuses while a traversal runs or while a bump or sliding montage is still active on the mesh.
bool UQSPlayerTraversalComponent::CanStartTraversal()
{
    if (RunningKind != EKind::None)
    {
        return false;
    }
    const ACharacter* Character = Cast<ACharacter>(GetOwner());
    const UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
    // Asks the anim instance rather than the pointer alone, so a montage that is still stored but
    // has no active instance does not block a start.
    const auto Playing = [Anim](const UAnimMontage* Montage) { return Montage && Anim && Anim->GetActiveInstanceForMontage(Montage); };
    // Only a running traversal holds a result: the other kinds' results, which their tasks may be writing, are not read.
    return !Playing(ImpactMontage) && !Playing(SlidingMontage);
}

// Starts the entry left by the last evaluation. It refuses while a search is in flight, as the
// task may be writing the result, and holds the kind's lock until StartTraversal has finished
// reading it. On an early refusal nothing has changed, so the caller may ask again.
bool UQSPlayerTraversalComponent::RequestTraversal(EOstraGeomProcessorType Kind)
{
    std::lock_guard Lock(GetKindLock(Kind));
    const FSelection* Selected = Selection(Kind);
    if (!Selected || !Selected->Entry || IsKindTaskInFlight(Kind) || !IsKindEnabled(Kind) || IsKindDisabled(Kind) || !CanStartTraversal())
    {
        return false;
    }
    return StartTraversal(Kind, *Selected->Entry, *GetKindResult(Kind));
}

// Remembers the name along with the target, so that EndTraversal removes what this traversal
// placed and leaves other warp targets alone. Without a warping component nothing is placed or
// remembered.
void UQSPlayerTraversalComponent::PlaceWarpTarget(const FName& Name, const FTransform& Transform)
{
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        Warping->AddOrUpdateWarpTargetFromTransform(Name, Transform);
        PlacedWarpTargets.push_back(Name);
    }
}

// Checks everything that can refuse the start before changing any state. Result must be the kind's
// stored result, not a copy: the hold set here is read from there, and EndTraversal resets it
// there. Entry must outlive the traversal, since RunningEntry points at it.
bool UQSPlayerTraversalComponent::StartTraversal(EOstraGeomProcessorType Kind, const FQuillstoneTraversalMontage& Entry, FQuillstoneLedgeTestResult& Result)
{
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
    if (!Anim || !Entry.Montage || !Result.IsValid())
    {
        return false;
    }
    // Set before the montage plays, because the blend-out handler and PlaySecondaryMontage
    // recognize the traversal's montage by this pointer.
    VaultingMontage = Entry.Montage;
    Result.bHeld = true;
    RunningKind = Kind;
    RunningEntry = &Entry;

    const FString Base = GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName.ToString();
    const FVector Up = Result.UpDirection.IsNearlyZero() ? UpDirection : Result.UpDirection;
    // The main target faces along FacingNormal and sits 2.15 units above the ledge point along Up:
    // a ledge point of (100, 0, 120) with Up (0, 0, 1) gives (100, 0, 122.15).
    PlaceWarpTarget(FName(Base), FTransform(FQuat::FromXZ(Result.FacingNormal, Up), Result.LedgePoint + Up * 2.15));
    const FQuillstoneTraversalSnapshot& Owner = TakeSnapshot();
    // The same base name with "_Input" marks where the character stands now, turned toward the
    // input direction.
    PlaceWarpTarget(FName(Base + "_Input"), FTransform(FQuat::FromXZ(Owner.InputDirection, Up), Character->GetActorLocation()));
    // Targets authored in the data are given relative to the ledge and are composed with the
    // ledge's frame to reach the world. They are placed after the two above, so one that reuses
    // such a name replaces it.
    ForEachExtraData<FQuillstoneTraversalExtraData_WarpTargetTransform>(Entry, [&](const FQuillstoneTraversalExtraData_WarpTargetTransform& Target) {
        FQuillstoneTraversalSweepTestLocation Axis;
        Axis.bUseTestDirectionAsForwardAxis = Target.bUseTestDirectionAsForwardAxis;
        PlaceWarpTarget(Target.WarpTargetName, Target.LedgeRelativeTransform * QuillstoneLedgeFrame::ForLocation(Result, Axis));
    });
    // A distance of -1 marks a result without a far side, so the far edge and landing targets are
    // left out. Any other value, 0 included, places both.
    if (Result.JumpOverDistance != -1.0f)
    {
        PlaceWarpTarget(FName(Base + "_LedgeStart"), FTransform(FQuat::FromXZ(Result.FarNormal, Up), Result.LedgeEdge));
        PlaceWarpTarget(FName(Base + "_LedgeEnd"), FTransform(FQuat::FromXZ(Result.LandingNormal, Up), Result.LandingPoint));
    }

    // Flying applies no gravity, so the montage can lift the character. EndTraversal also looks
    // for this mode to tell whether the traversal still controls the movement.
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);
    Anim->Montage_Play(Entry.Montage, 1.0f);
    const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Entry.Montage);
    // The id tells this play apart from another play of the same montage, so a notify from an
    // earlier instance can't end this traversal.
    MontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
    BoundAnimInstance = Anim;
    // Bound after Montage_Play, so whatever is broadcast while the montage starts does not arrive
    // through these two handles.
    NotifyHandle = Anim->OnPlayMontageNotifyBegin.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageNotifyBegin);
    BlendOutHandle = Anim->OnMontageBlendingOut.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageBlendingOut);
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        // Loose tags are counted, so EndTraversal has to remove each of these exactly once. The
        // climb tag is added for every kind, vaults and catches included.
        Abilities->AddLooseGameplayTag(TAG_Traversal_Climb);
        Abilities->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    }
    QS_LOG(LogPlayerTraversal, Display, "Traversal: %s started", EnumNameOrUnknown(Kind).c_str());
    return true;
}

// The configured end notify gives control back before the montage is over. EndTraversal does not
// stop the montage, so its tail plays on while the character already walks.
void UQSPlayerTraversalComponent::OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    if (RunningKind != EKind::None && Payload.MontageInstanceID == MontageInstanceId && NotifyName == GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName)
    {
        EndTraversal();
    }
}

// One handler serves the bump, sliding and traversal bindings, which may sit on the same anim
// instance, so a single blend-out can arrive more than once. Clearing the matching pointer on the
// first call makes a repeat fall through. The null checks matter because the cleared pointers
// would otherwise equal a null Montage.
void UQSPlayerTraversalComponent::OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    if (Montage && Montage == ImpactMontage)
    {
        if (UAnimInstance* Anim = ImpactAnimInstance.Get())
        {
            Anim->OnMontageBlendingOut.Remove(ImpactBlendOutHandle);
        }
        ImpactAnimInstance.Reset();
        ImpactMontage = nullptr;
        return;
    }
    if (Montage && Montage == SlidingMontage)
    {
        if (UAnimInstance* Anim = SlidingAnimInstance.Get())
        {
            Anim->OnMontageBlendingOut.Remove(SlidingBlendOutHandle);
        }
        SlidingAnimInstance.Reset();
        SlidingInstanceId = -1;
        SlidingMontage = nullptr;
        if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
        {
            // Takes back the one count that PlaySlidingMontage added when sliding montages began.
            Abilities->RemoveLooseGameplayTag(TAG_Player_Input_BlockInteractions);
        }
        return;
    }
    // A montage that ends or is cut off before its end notify still ends the traversal.
    if (RunningKind != EKind::None && Montage == VaultingMontage)
    {
        EndTraversal();
    }
}

// Undoes what StartTraversal set up. RunningKind must not be None, as the kind's result and
// selection are used unchecked below. The kind's lock must not be held by the caller, because it
// is taken here.
void UQSPlayerTraversalComponent::EndTraversal()
{
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    // Must run before the switch to walking further down, after which this test could not pass. A
    // mode other than None or Flying means that something else has taken over the movement, and
    // the capsule's responses are then left alone.
    if (Movement && (Movement->MovementMode == EMovementMode::MOVE_None || Movement->MovementMode == EMovementMode::MOVE_Flying))
    {
        if (UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
        {
            for (const int32 Channel : {19, 18, 0})
            {
                Capsule->SetCollisionResponseToChannel(ECollisionChannel(Channel), ECollisionResponse::ECR_Block);
            }
        }
    }
    if (UAnimInstance* Anim = BoundAnimInstance.Get())
    {
        // Unbound here so that the montage's remaining notifies and its later blend-out no longer
        // reach this component through the traversal's handles.
        Anim->OnPlayMontageNotifyBegin.Remove(NotifyHandle);
        Anim->OnMontageBlendingOut.Remove(BlendOutHandle);
    }
    BoundAnimInstance.Reset();
    if (Movement)
    {
        Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    }
    VaultingMontage = nullptr;
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        for (const FName& Name : PlacedWarpTargets)
        {
            Warping->RemoveWarpTarget(Name);
        }
    }
    PlacedWarpTargets.clear();
    RunningEntry = nullptr;
    // Kept in a local because RunningKind is cleared next, while the log, the lock and the
    // selection still need the kind.
    const EKind Kind = RunningKind;
    RunningKind = EKind::None;
    MontageInstanceId = -1;
    QS_LOG(LogPlayerTraversal, Display, "Traversal: %s ended", EnumNameOrUnknown(Kind).c_str());
    {
        // Dropping the entry with the result means the kind can't be requested again until a new
        // evaluation has chosen one.
        std::lock_guard Lock(GetKindLock(Kind));
        GetKindResult(Kind)->Reset();
        Selection(Kind)->Entry = nullptr;
    }
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_Climb);
        Abilities->RemoveLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    }
}

// Reacts to humanoids other than player characters. The impact angle is refreshed on each such
// hit, even when a running bump or the cooldown keeps the montage from playing.
void UQSPlayerTraversalComponent::OnHit(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, FVector, const FHitResult& Hit)
{
    const auto* Npc = Cast<AHumanoidCharacter>(OtherActor);
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    if (!Npc || Cast<AQuillstonePlayerCharacter>(OtherActor) || !Character)
    {
        return;
    }
    const FVector Up = UpDirection.IsNearlyZero() ? FVector::UpVector() : UpDirection.GetSafeNormal();
    // Measured from the facing to the impact point: facing (1,0,0), an impact offset of (0,30,0)
    // gives 90 with Up (0,0,1).
    ActorImpactAngle = SignedYaw(Character->GetActorForwardVector(), Hit.ImpactPoint - Character->GetActorLocation(), Up);

    auto* Anim = Character->GetMesh() ? Cast<UOstraCharacterAnimInstance>(Character->GetMesh()->GetAnimInstance()) : nullptr;
    const UWorld* World = GetWorld();
    // A set ImpactAnimInstance means the last bump has not blended out yet. Starting another would
    // overwrite its handle and leave the old binding with nothing to remove it.
    if (!Anim || !World || ImpactAnimInstance.IsValid() || (ImpactMontage && Anim->GetActiveInstanceForMontage(ImpactMontage)))
    {
        return;
    }
    const double Now = World->GetTimeSeconds();
    // A negative LastBumpTime means no bump has played yet, so the first is not held back. With a
    // cooldown of 2 and a bump at 10.0, a hit at 11.5 is ignored and one at 12.0 may play.
    if (LastBumpTime >= 0.0 && Now - LastBumpTime < double(BumpCooldown))
    {
        return;
    }
    UAnimMontage* Montage = BumpMontageSet ? Anim->SelectMontageFromSet(BumpMontageSet) : nullptr;
    // Returns before LastBumpTime is written, so a montage that couldn't play costs no cooldown.
    if (!Montage || Anim->Montage_Play(Montage, 1.0f) <= 0.0f)
    {
        return;
    }
    ImpactMontage = Montage;
    ImpactAnimInstance = Anim;
    ImpactBlendOutHandle = Anim->OnMontageBlendingOut.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageBlendingOut);
    LastBumpTime = Now;
}

// Returns a copy made under the lock, since TickComponent overwrites the container each frame.
FGameplayTagContainer UQSPlayerTraversalComponent::CopyGameplayTags() const
{
    std::lock_guard Lock(TagCopyLock);
    return GameplayTags;
}

// After the base search, sweeps from the capsule's location in five directions around the input
// direction and collects the walls it meets for UpdateLedgeStop.
void UQSPlayerTraversalComponent::RunLedgeWallSearch(const FQuillstoneTraversalSnapshot& From)
{
    UQuillstoneTraversalComponent::RunLedgeWallSearch(From);
    float Distance = LedgeTestDistance;
    {
        std::lock_guard Lock(LedgeHitLock);
        // An override of 0 or more wins, so 0 switches these sweeps off through the check below; a
        // negative one falls back to LedgeTestDistance. Reading it once gives all five sweeps the
        // same length.
        Distance = LedgeTestOverrideDistance >= 0.0f ? LedgeTestOverrideDistance : LedgeTestDistance;
    }
    if (Distance <= 0.0f)
    {
        return;
    }
    std::vector<FQuillstoneLedgeHit> Found;
    for (const double Yaw : {0.0, 45.0, -45.0, 135.0, -135.0})
    {
        const FVector Direction = FQuat::FromAxisAngle(From.Up, FMath::DegreesToRadians(Yaw)).RotateVector(From.InputDirection);
        const FVector Delta = Direction * double(Distance);
        FHitResult Hit;
        // The walls' own query, which takes the ledge-wall lock by itself.
        if (TestMove(From.CapsuleLocation, From.CapsuleLocation + Delta, FQuat::Identity(), Delta, nullptr, Hit))
        {
            // Time is the fraction of the sweep covered before the hit: 0.25 of a 200 unit sweep
            // is stored as 50.
            Found.push_back(FQuillstoneLedgeHit{Hit.ImpactPoint, Hit.ImpactNormal, float(Hit.Time) * Distance});
        }
    }
    // The lock is taken after the sweeps on purpose. TestMove takes the ledge-wall lock, and
    // UpdateLedgeStop takes that one before LedgeHitLock; holding this lock across the sweeps
    // would reverse the order and could deadlock. The hits are appended, so several searches can
    // add up before they are consumed.
    std::lock_guard Lock(LedgeHitLock);
    LedgeHits.insert(LedgeHits.end(), Found.begin(), Found.end());
}

// Any negative distance is stored as -1 and removes the override, while 0 is kept as a real value.
void UQSPlayerTraversalComponent::SetLedgeTestOverrideDistance(float Distance)
{
    std::lock_guard Lock(LedgeHitLock);
    LedgeTestOverrideDistance = Distance >= 0.0f ? Distance : -1.0f;
}

// Gives the hits gathered since UpdateLedgeStop last emptied the list, so it may well be empty
// right after a tick.
std::vector<FQuillstoneLedgeHit> UQSPlayerTraversalComponent::CopyLedgeHits() const
{
    std::lock_guard Lock(LedgeHitLock);
    return LedgeHits;
}

// Out is written only when a stop was found; the stored hit is left over from an earlier stop
// otherwise.
bool UQSPlayerTraversalComponent::GetLedgeStopHit(FQuillstoneLedgeHit& Out) const
{
    std::lock_guard Lock(LedgeHitLock);
    if (bLedgeStopFound)
    {
        Out = LedgeStopHit;
    }
    return bLedgeStopFound;
}

// Decides which of the gathered hits stops the player, passes that to the movement and claw ride
// components, then empties the list.
void UQSPlayerTraversalComponent::UpdateLedgeStop()
{
    AActor* Owner = GetOwner();
    auto* ClawRide = Owner ? Owner->FindComponentByClass<UQSCharacterClawRideComponent>() : nullptr;
    const auto* AntiGrav = Owner ? Owner->FindComponentByClass<UQSCharacterAntiGravComponent>() : nullptr;
    if (!ClawRide || (AntiGrav && AntiGrav->GetAntiGravModeEnabled()))
    {
        return;
    }
    const FQuillstoneTraversalSnapshot& From = TakeSnapshot();
    // Wall lock first, hit lock second; code that needs both has to keep this order.
    std::lock_guard WallLock(GetKindLock(EKind::Traversal));
    std::lock_guard HitLock(LedgeHitLock);
    using V = EQuillstoneTraversalStateVariable;
    const FQuillstoneLedgeHit* Chosen = nullptr;
    for (FQuillstoneLedgeHit& Hit : LedgeHits)
    {
        // The ledge lies against the wall's normal.
        Hit.ActorAngle = SignedYaw(From.ActorForward, Hit.Normal * -1.0, From.Up);
        // An angle of 0 means heading straight at the wall. Input (1,0,0) against a normal of
        // (-1,0,0) gives 0; against a normal of (0,-1,0), flipped to (0,1,0), it gives 90 with Up
        // (0,0,1).
        Hit.InputAngle = SignedYaw(From.InputDirection, Hit.Normal * -1.0, From.Up);
        FQuillstoneTraversalState State = GetTraversalState();
        State.Set(V::LedgeDistance, Hit.Distance);
        State.Set(V::ActorLedgeAngle, Hit.ActorAngle);
        State.Set(V::InputLedgeAngle, Hit.InputAngle);
        const bool bStops = StopOnLedgeCondition && StopOnLedgeCondition->MatchesAny(State, nullptr, GameCharacter);
        // The nearest stopping hit wins, and the strict comparison keeps the earlier one on a tie.
        // Without a StopOnLedgeCondition no hit stops the player.
        if (bStops && (!Chosen || Hit.Distance < Chosen->Distance))
        {
            Chosen = &Hit;
        }
    }
    bLedgeStopFound = Chosen != nullptr;
    if (Chosen)
    {
        // Copied because Chosen points into LedgeHits, which is cleared at the end.
        LedgeStopHit = *Chosen;
    }
    if (auto* Movement = Cast<UQSPlayerMovementComponent>(GameMovement))
    {
        // The direction toward the ledge is turned out of world space into the gravity frame and
        // passed on as a yaw: with no rotation, (0,1,0) becomes 90. When nothing was found the
        // angle still comes from the last stored hit, so it means something only together with a
        // true flag.
        const FVector Ledge = From.GravityToWorld.Inverse().RotateVector(LedgeStopHit.Normal * -1.0);
        Movement->SetLedgeStop(bLedgeStopFound, float(FMath::RadiansToDegrees(std::atan2(Ledge.Y, Ledge.X))));
    }
    for (const FQuillstoneLedgeHit& Hit : LedgeHits)
    {
        // Sent after the loop above so that the angles are filled in, and before the verdict. Both
        // locks are still held here, so these callbacks must not call CopyLedgeHits or
        // GetLedgeStopHit, which take LedgeHitLock themselves.
        ClawRide->OnLedgeHit(Hit);
    }
    ClawRide->OnLedgeStop(bLedgeStopFound, LedgeStopHit);
    LedgeHits.clear();
}

// The ledge stop and the tag copy are brought up to date before the base tick, so code that runs
// from it sees this frame's values.
void UQSPlayerTraversalComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UpdateLedgeStop();
    if (const UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        // Assigned over the kept copy, whose room is reused from frame to frame.
        std::lock_guard Lock(TagCopyLock);
        Abilities->CopyOwnedGameplayTags(GameplayTags);
    }
    UQuillstoneTraversalComponent::TickComponent(DeltaTime, TickType);
}

// The type is remembered just for a mantle that really started, which keeps the log line in
// MantleEnd in step with it.
bool UQSPlayerTraversalComponent::MantleStart(const FOstraLocomotionComponentAndTransform& MantleLedgeWS, EOstraLocomotionMantleType MantleType)
{
    if (!UQuillstoneTraversalComponent::MantleStart(MantleLedgeWS, MantleType))
    {
        return false;
    }
    RunningMantleType = MantleType;
    QS_LOG(LogPlayerTraversal, Display, "Mantle: %s started", EnumNameOrUnknown(MantleType).c_str());
    return true;
}

void UQSPlayerTraversalComponent::MantleEnd()
{
    // Logged first: the end of a vault starts its drop.
    QS_LOG(LogPlayerTraversal, Display, "Mantle: %s ended", EnumNameOrUnknown(RunningMantleType).c_str());
    UQuillstoneTraversalComponent::MantleEnd();
}

// Takes the first matching entry, as ChooseEntry does, but against the general state alone: no
// ledge values, no previous state and no collision tests.
UAnimMontage* UQSPlayerTraversalComponent::ChooseSlidingMontage(const UQuillstoneTraversalMontageSet* Set) const
{
    if (!Set)
    {
        return nullptr;
    }
    for (const FQuillstoneTraversalMontage& Entry : Set->Montages)
    {
        if (Entry.Montage && Entry.Matches(GetTraversalState(), nullptr, GameCharacter))
        {
            return Entry.Montage;
        }
    }
    return nullptr;
}

// Serves both the start and the stop montage of a slide, tracking one of them at a time. If the
// new one can't play, the tracked one is left untouched.
void UQSPlayerTraversalComponent::PlaySlidingMontage(UAnimMontage* Montage)
{
    UAnimInstance* Anim = GetOwnerAnimInstance();
    if (!Anim || !Montage || Anim->Montage_Play(Montage, 1.0f) <= 0.0f)
    {
        return;
    }
    // The start montage may still be tracked when the stop montage replaces it. If its blend-out
    // has not been handled, just the binding moves over and the tag's count stays. If it was
    // handled during Montage_Play, the handler has already removed the tag, so the other branch
    // adds it again.
    if (UAnimInstance* Previous = SlidingAnimInstance.Get())
    {
        Previous->OnMontageBlendingOut.Remove(SlidingBlendOutHandle);
    }
    else if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        // One count while any sliding montage plays.
        Abilities->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    }
    SlidingMontage = Montage;
    const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Montage);
    SlidingInstanceId = Instance ? Instance->GetInstanceID() : -1;
    SlidingAnimInstance = Anim;
    SlidingBlendOutHandle = Anim->OnMontageBlendingOut.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageBlendingOut);
}

// Finds the start and end of a slide by comparing IsSliding before and after the base update, so
// the first reading has to be taken before that call.
void UQSPlayerTraversalComponent::UpdateMovementTest(float DeltaTime)
{
    const bool bWasSlidingBefore = IsSliding();
    UQuillstoneTraversalComponent::UpdateMovementTest(DeltaTime);
    const bool bSlidingNow = IsSliding();
    auto* Movement = Cast<UOstraCharacterMovement>(MovementComponent);
    const bool bWalking = Movement && Movement->MovementMode == EMovementMode::MOVE_Walking;
    if (!bWasSlidingBefore && bSlidingNow && bWalking)
    {
        PlaySlidingMontage(ChooseSlidingMontage(StartSlidingMontageSet));
    }
    else if (bWasSlidingBefore && !bSlidingNow)
    {
        if (UAnimMontage* Stop = ChooseSlidingMontage(StopSlidingMontageSet))
        {
            PlaySlidingMontage(Stop);
        }
        else if (UAnimInstance* Anim = SlidingAnimInstance.Get(); Anim && SlidingMontage)
        {
            // With no matching stop montage, the tracked one is cut at once with a blend time of 0
            // instead of playing on after the slide.
            Anim->Montage_Stop(0.0f, SlidingMontage);
        }
        // bWalking also implies that Movement is not null, which the call below relies on.
        if (bWalking)
        {
            Movement->StopSlides();
        }
    }
}

namespace
{
// Null when there is no world or no game instance, so callers have to check.
UInteriorSubsystem* TraversalInteriorsOf(const UActorComponent& Component)
{
    UWorld* World = Component.GetWorld();
    UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    return Instance ? Instance->GetSubsystem<UInteriorSubsystem>() : nullptr;
}
} // namespace

// Reached directly from BeginPlay or through the ready event, and drops that event's binding
// because it is needed once.
void UQSPlayerTraversalComponent::OnInteriorSubsystemReady()
{
    UInteriorSubsystem* Interiors = TraversalInteriorsOf(*this);
    if (!Interiors)
    {
        return;
    }
    Interiors->OnInteriorSubsystemReady.Remove(InteriorReadyHandle);
    InteriorReadyHandle = FDelegateHandle();
    // Guards against a second subscription, whose handle would overwrite the first and leave that
    // one bound after EndPlay.
    if (!InteriorChangedHandle.IsValid())
    {
        InteriorChangedHandle = Interiors->OnTopmostInteriorChanged.AddWeakLambda(this, [this](const FInteriorVolumeData& Topmost) { OnInteriorChanged(Topmost.bIsValid); });
    }
    // The event reports later changes, so a player who is already indoors needs the current state
    // applied now.
    OnInteriorChanged(Interiors->IsInInterior());
}

// A handle of 0 or more means that the profile is pushed. Calls may therefore repeat: true, true,
// false gives one push and one pop.
void UQSPlayerTraversalComponent::OnInteriorChanged(bool bInInterior)
{
    if (!GameMovement)
    {
        return;
    }
    if (bInInterior && InteriorProfileHandle < 0 && InteriorMovementProfile)
    {
        InteriorProfileHandle = GameMovement->PushMovementProfile(InteriorMovementProfile);
    }
    else if (!bInInterior && InteriorProfileHandle >= 0)
    {
        GameMovement->PopMovementProfile(InteriorProfileHandle);
        InteriorProfileHandle = -1;
    }
}

// Reads the form from the character itself, so it also works from BeginPlay, where no form change
// has been reported yet. Vampires get 90 for both angles, others the configured ones.
void UQSPlayerTraversalComponent::RefreshSlideableAngles()
{
    const auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner());
    if (Player && Player->IsVampire())
    {
        SetSlideableAngles(90.0f, 90.0f);
    }
    else
    {
        SetSlideableAngles(SlideableFloorAngle, LandscapeSlideableFloorAngle);
    }
}

void UQSPlayerTraversalComponent::BeginPlay()
{
    UQuillstoneTraversalComponent::BeginPlay();
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        FormHandle = Player->GetEvents().OnFormChanged.AddLambda([this](EPlayerFormState) { RefreshSlideableAngles(); });
    }
    if (auto* Character = Cast<ACharacter>(GetOwner()); Character && Character->GetCapsuleComponent())
    {
        HitHandle = Character->GetCapsuleComponent()->OnComponentHit.AddUObject(this, &UQSPlayerTraversalComponent::OnHit);
    }
    if (UInteriorSubsystem* Interiors = TraversalInteriorsOf(*this))
    {
        // When the subsystem is already ready, its event may not come again, so the handler is
        // called directly instead of waiting for it.
        if (Interiors->IsReady())
        {
            OnInteriorSubsystemReady();
        }
        else
        {
            InteriorReadyHandle = Interiors->OnInteriorSubsystemReady.AddUObject(this, &UQSPlayerTraversalComponent::OnInteriorSubsystemReady);
        }
    }
    RefreshSlideableAngles();
}

// Removes the bindings made while playing, then undoes lasting effects on the owner before the
// base class shuts down.
void UQSPlayerTraversalComponent::EndPlay(EEndPlayReason Reason)
{
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        Player->GetEvents().OnFormChanged.Remove(FormHandle);
    }
    if (auto* Character = Cast<ACharacter>(GetOwner()); Character && Character->GetCapsuleComponent())
    {
        Character->GetCapsuleComponent()->OnComponentHit.Remove(HitHandle);
    }
    if (UAnimInstance* Anim = ImpactAnimInstance.Get())
    {
        Anim->OnMontageBlendingOut.Remove(ImpactBlendOutHandle);
    }
    ImpactAnimInstance.Reset();
    if (UAnimInstance* Anim = SlidingAnimInstance.Get())
    {
        Anim->OnMontageBlendingOut.Remove(SlidingBlendOutHandle);
    }
    SlidingAnimInstance.Reset();
    if (UInteriorSubsystem* Interiors = TraversalInteriorsOf(*this))
    {
        Interiors->OnInteriorSubsystemReady.Remove(InteriorReadyHandle);
        Interiors->OnTopmostInteriorChanged.Remove(InteriorChangedHandle);
    }
    InteriorReadyHandle = InteriorChangedHandle = FDelegateHandle();
    // Pops the interior profile if it is still pushed, whatever interior the player is in.
    OnInteriorChanged(false);
    // Ending a running traversal here takes back its tags, warp targets and flying mode. The check
    // is required because EndTraversal can't run without a running kind.
    if (RunningKind != EKind::None)
    {
        EndTraversal();
    }
    UQuillstoneTraversalComponent::EndPlay(Reason);
}
