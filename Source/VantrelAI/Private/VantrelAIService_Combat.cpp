/*
 * Drives an agent's melee windows and stance from animation notifies, ticks and action changes.
 * Notify events open and close the windows for hits, combos, movement, invincibility, range checks
 * and claws, while attribute and movement delegates bound here send events or stop the root-motion
 * montage. CreateCombatState has to run first, since it caches the mesh and animation instance
 * that the montage steps read. A second service samples the skeleton on its tick and publishes the
 * pose to the board, the ability tags and a guard record.
 */
#include "VantrelAIService_Combat.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Appearance/AppearanceReceiver.h"
#include "CharacterBaseAttributeSet.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAIConfig.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "VantrelAICoreTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FVantrelAIService_Combat, "VantrelAI")
QS_IMPLEMENT_STRUCT(FVantrelAIService_CombatPose, "VantrelAI", [](auto& S) {
    QS_PROPERTY(S, LeftFootBoneName);
    QS_PROPERTY(S, RightFootBoneName);
    QS_PROPERTY(S, PelvisBoneName);
    QS_PROPERTY(S, LeftPosePelvisForwardDotRightMax);
})

namespace
{
// A null agent is dropped without an event, which lets the attribute callbacks hand over a weak
// pointer that has expired.
void QueueToStub(UOstraAIStub* Stub, const FGameplayTag& Tag, const FInstancedStruct& Payload)
{
    if (UOstraAISubsystem* AI = Stub ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->SendEvent(Stub, Tag, Payload);
    }
}

FInstancedStruct AttributeChangedPayload(UOstraAIStub* Stub, const FOnAttributeChangeData& Change)
{
    FOstraAI_AttributeChanged_Payload Payload;
    Payload.Stub = Stub;
    Payload.NewValue = Change.NewValue;
    Payload.OldValue = Change.OldValue;
    return FInstancedStruct::Make(Payload);
}

// The upper bound of a range that is not empty and has one; false otherwise.
bool FiniteUpperBound(const FFloatRange& Range, float& OutUpper)
{
    if (Range.IsEmpty() || !Range.HasUpperBound())
    {
        return false;
    }
    OutUpper = Range.UpperBound.Value;
    return true;
}

// Null when the event carries no such payload; OnEvent takes that to mean the event is no combat
// window.
const FCombatNotifyData* NotifyDataOf(const FOstraAIEvent& Event) { return Event.Payload.GetPtr<FCombatNotifyData>(); }
} // namespace

// --- combat service ---

bool FVantrelAIService_Combat::OnStart()
{
    if (UOstraAIStub* Stub = CombatStub.Get())
    {
        Stub->RequestQuickActionPointExit();
    }
    return true;
}

FVantrelAICombatState* FVantrelAIService_Combat::GetVantrelCombatState() const
{
    // The pointer is fetched from the record on each call, so a record that now holds another type
    // gives null and not a stale state. Callers have to check it.
    return CombatState && CombatFragment ? CombatFragment->CombatState.GetMutablePtr<FVantrelAICombatState>() : nullptr;
}

void FVantrelAIService_Combat::CreateCombatState()
{
    if (CombatFragment)
    {
        FInstancedStruct& Record = CombatFragment->CombatState;
        // A record already of this type is reset by assignment and any other is initialised as it,
        // so each fight starts from default values.
        if (Record.GetScriptStruct() == FVantrelAICombatState::StaticStruct())
        {
            Record.GetMutable<FVantrelAICombatState>() = FVantrelAICombatState();
        }
        else
        {
            Record.InitializeAs<FVantrelAICombatState>();
        }
        // Taken after the reset, because initialising the record as another type can replace the
        // memory behind it.
        CombatState = Record.GetMutablePtr<FVantrelAICombatState>();
    }
    UOstraAIStub* Stub = CombatStub.Get();
    const auto* Character = Stub ? Cast<ACharacter>(Stub->GetPawn()) : nullptr;
    // A pawn that is not a character leaves the mesh and animation instance null, and the montage
    // steps further down then do nothing.
    Mesh = Character ? Character->GetMesh() : nullptr;
    AnimInstance = Mesh.IsValid() ? Mesh->GetAnimInstance() : nullptr;
    UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    // A second call without this would overwrite the handles below, and the first pair of
    // callbacks could no longer be removed.
    RemoveAttributeSubscriptions();
    AttributeSource = Abilities;
    // The attribute callbacks hold the agent weakly and do not capture the service, so one that
    // fires after the agent is gone queues nothing.
    const TWeakObjectPtr<UOstraAIStub> WeakStub(Stub);
    HealthChangedHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute())
                              .AddLambda([WeakStub](const FOnAttributeChangeData& Change) {
                                  QueueToStub(WeakStub.Get(), TAG_OstraAI_Event_HealthChanged, AttributeChangedPayload(WeakStub.Get(), Change));
                              });
    StaminaChangedHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute())
                               .AddLambda([WeakStub](const FOnAttributeChangeData& Change) {
                                   // Stamina is forwarded only when the value differs: a change
                                   // from 50 to 50 queues nothing here, while the health callback
                                   // above would queue it.
                                   if (Change.NewValue != Change.OldValue)
                                   {
                                       QueueToStub(WeakStub.Get(), TAG_OstraAI_Event_StaminaChanged, AttributeChangedPayload(WeakStub.Get(), Change));
                                   }
                               });
}

void FVantrelAIService_Combat::DestroyCombatState()
{
    // Everything is unbound before the base class destroys the state. The movement callback
    // captures this service by raw pointer, so it must not outlive it; lowering the listening flag
    // is not enough, and the binding itself is removed by its handle.
    RemoveAttributeSubscriptions();
    RemoveMovementInputSubscription();
    if (UOstraCharacterMovement* Movement = MovementInputSource.Get())
    {
        Movement->OnMovementInputChanged.Remove(MovementInputHandle);
    }
    MovementInputHandle = FDelegateHandle();
    MovementInputSource = nullptr;
    StructSuper::DestroyCombatState();
}

void FVantrelAIService_Combat::RemoveAttributeSubscriptions()
{
    // Uses the ability system remembered at subscription and not the agent's present one, as a
    // handle is valid only on the delegate that issued it. A repeated call finds no source and
    // just clears the handles again.
    if (UAbilitySystemComponent* Abilities = AttributeSource.Get())
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute()).Remove(HealthChangedHandle);
        Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute()).Remove(StaminaChangedHandle);
    }
    AttributeSource = nullptr;
    HealthChangedHandle = FDelegateHandle();
    StaminaChangedHandle = FDelegateHandle();
}

void FVantrelAIService_Combat::OnEvent(const FOstraAIEvent& Event)
{
    // A single hit has its own payload type and no begin or end, so it is dealt with before the
    // window payload is looked up.
    if (Event.EventTag == TAG_OstraAI_AnimNotify_SingleHit)
    {
        if (const auto* Hit = Event.Payload.GetPtr<FSingleHitNotifyData>())
        {
            OnSingleHit(Hit->NPCTestDistance, Hit->NPCRadiusSphereTest, Hit->bShouldTraceDuringAdditiveHit, Hit->bEnableNPCDebug);
        }
        return;
    }
    const FCombatNotifyData* Notify = NotifyDataOf(Event);
    if (!Notify)
    {
        return;
    }
    if (Event.EventTag == TAG_OstraAI_AnimNotify_Combat_Begin)
    {
        HandleWindowBegin(*Notify);
    }
    else if (Event.EventTag == TAG_OstraAI_AnimNotify_Combat_End)
    {
        HandleWindowEnd(*Notify);
    }
}

// Hit and range windows store their notify as the last started one in any case. A combo window
// does so only if it carries a combat action, so the earlier record survives a combo notify
// without one. Types with no case of their own just register their montage with the board.
void FVantrelAIService_Combat::HandleWindowBegin(const FCombatNotifyData& Notify)
{
    FVantrelAICombatState* State = GetVantrelCombatState();
    switch (Notify.NotifyType)
    {
    case ECombatNotifyType::AttackHit:
        if (State)
        {
            State->LastStartedCombatNotifyData = Notify;
        }
        BeginAttackHitWindow();
        break;
    case ECombatNotifyType::ComboWindow:
        if (State && Notify.CombatAction)
        {
            State->LastStartedCombatNotifyData = Notify;
        }
        BeginComboWindow();
        RecordNotify(Notify);
        break;
    case ECombatNotifyType::AllowMovement:
        RecordNotify(Notify);
        SubscribeToMovementInput();
        break;
    case ECombatNotifyType::Invincibility:
        SetInvincibility(true);
        break;
    case ECombatNotifyType::CheckAttackRange:
        // OnTick adds this offset to the upper bound of the board's attack range while
        // bCheckAttackRange is set.
        ExtraAttackRange = Notify.AdditionalAttackRangeOffset;
        if (State)
        {
            State->LastStartedCombatNotifyData = Notify;
        }
        bCheckAttackRange = true;
        break;
    case ECombatNotifyType::ShowClaws:
        SetClaws(Notify.HandForClaws, true);
        break;
    default:
        RecordNotify(Notify);
        break;
    }
}

void FVantrelAIService_Combat::HandleWindowEnd(const FCombatNotifyData& Notify)
{
    FVantrelAICombatState* State = GetVantrelCombatState();
    switch (Notify.NotifyType)
    {
    case ECombatNotifyType::AttackHit:
        if (State)
        {
            State->LastEndedCombatNotifyData = Notify;
        }
        // False marks a window closed by its own notify; the reset and the end of an attack action
        // pass true.
        EndAttackHitWindow(false);
        break;
    case ECombatNotifyType::ComboWindow:
        if (State && Notify.CombatAction)
        {
            State->LastEndedCombatNotifyData = Notify;
        }
        EndComboWindow();
        break;
    case ECombatNotifyType::AllowMovement:
        RemoveMovementInputSubscription();
        break;
    case ECombatNotifyType::Invincibility:
        SetInvincibility(false);
        break;
    case ECombatNotifyType::CheckAttackRange:
        if (State)
        {
            State->LastEndedCombatNotifyData = Notify;
        }
        bCheckAttackRange = false;
        break;
    case ECombatNotifyType::ShowClaws:
        SetClaws(Notify.HandForClaws, false);
        break;
    default:
        break;
    }
}

// Registers with the board the playing montage instances that carry a combat window of the given
// type whose trigger time has been reached. A window triggering at 0.4 seconds matches at position
// 0.5 and not at 0.3. The notify does not say which montage sent it, so the instances are searched
// for it.
void FVantrelAIService_Combat::RecordNotify(const FCombatNotifyData& Notify)
{
    const UAnimInstance* Anim = AnimInstance.Get();
    UOstraAIStub* Stub = CombatStub.Get();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Anim || !Board)
    {
        return;
    }
    Anim->ForEachMontageInstance([&](const FAnimMontageInstance& Instance) {
        const UAnimMontage* Montage = Instance.GetMontage();
        if (!Montage || !Instance.IsPlaying())
        {
            return;
        }
        for (const FAnimNotifyEvent& Event : Montage->Notifies)
        {
            const auto* Window = Cast<UAnimNotify_CombatNotifyState>(Event.NotifyStateClass);
            if (Window && Event.GetTriggerTime() <= Instance.GetPosition() && Window->NotifyData.NotifyType == Notify.NotifyType)
            {
                Board->RegisterCombatNotifyMontageInstance(Instance.GetInstanceID());
                // Leaves this instance only: it is registered once however many of its windows
                // match, and the other instances are still visited.
                return;
            }
        }
    });
}

void FVantrelAIService_Combat::SubscribeToMovementInput()
{
    bListeningToMovementInput = true;
    UOstraAIStub* Stub = CombatStub.Get();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    UOstraCharacterMovement* Movement = Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
    // The old binding goes before the source is replaced, because its handle means nothing to
    // another component. Without this step a second window on the same component would leave two
    // callbacks bound.
    if (UOstraCharacterMovement* Previous = MovementInputSource.Get())
    {
        Previous->OnMovementInputChanged.Remove(MovementInputHandle);
    }
    MovementInputHandle = FDelegateHandle();
    MovementInputSource = Movement;
    if (Movement)
    {
        // The binding holds a view of the service, which lives in its agent's tree until the state is destroyed.
        MovementInputHandle = Movement->OnMovementInputChanged.AddLambda([this] { HandleMovementInputChanged(); });
    }
}

// Lowers the flag and leaves the delegate bound, so HandleMovementInputChanged does nothing until
// the next window. The binding itself goes in SubscribeToMovementInput or DestroyCombatState.
void FVantrelAIService_Combat::RemoveMovementInputSubscription() { bListeningToMovementInput = false; }

void FVantrelAIService_Combat::HandleMovementInputChanged()
{
    if (bListeningToMovementInput)
    {
        StopRootMotionMontage();
    }
}

void FVantrelAIService_Combat::StopRootMotionMontage()
{
    UAnimInstance* Anim = AnimInstance.Get();
    // Only the instance that drives root motion is stopped; other montages play on.
    FAnimMontageInstance* Instance = Anim ? Anim->GetRootMotionMontageInstance() : nullptr;
    if (!Instance)
    {
        return;
    }
    UOstraAIStub* Stub = CombatStub.Get();
    const UVantrelAIConfig* Config = UVantrelAIConfig::FindForStub(Stub);
    // With no config the blend-out time is 0.
    const float BlendOut = Config ? Config->GetBlendTime(Instance->GetMontage(), nullptr, Stub) : 0.0f;
    Anim->Montage_StopInstance(*Instance, BlendOut);
}

void FVantrelAIService_Combat::SetInvincibility(bool bBegin)
{
    // Loose tags are counted, so the service adds its tag at most once and removes only what it
    // added. A second begin, or an end without a begin, changes nothing, and the same tag added
    // from elsewhere keeps its count.
    if (bBegin == bInvincibilityAdded)
    {
        return;
    }
    UOstraAIStub* Stub = CombatStub.Get();
    UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    bBegin ? Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility) : Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    // Set only once the tag has really changed; a call that found no ability system leaves the
    // flag alone, so a later one can still act.
    bInvincibilityAdded = bBegin;
}

void FVantrelAIService_Combat::SetClaws(EClawsSlot Hand, bool bShow)
{
    if (!bShow && ShownClaws < 1)
    {
        return;
    }
    // Each show adds one and a hide takes one away, except that a hide for both hands goes
    // straight to 0: two shows give 2, a left-hand hide then gives 1, a hide for both gives 0. A
    // hide at 0 has already returned above, so the count cannot go negative.
    ShownClaws = bShow ? ShownClaws + 1 : (Hand == EClawsSlot::Both ? 0 : ShownClaws - 1);
    UOstraAIStub* Stub = CombatStub.Get();
    // The count has been updated by now, so it also follows the notifies of a dead agent, whose
    // mesh is left as it is.
    APawn* Pawn = Stub && Stub->IsAlive() ? Stub->GetPawn() : nullptr;
    const auto* Character = Cast<ACharacter>(Pawn);
    USkeletalMeshComponent* Skin = Character && Cast<IAppearanceReceiver>(Pawn) ? Character->GetMesh() : nullptr;
    if (!Skin)
    {
        return;
    }
    const float Weight = bShow ? 1.0f : 0.0f;
    // Testing against the opposite hand lets Both pass the two checks and set both morphs, while a
    // single hand passes only its own.
    if (Hand != EClawsSlot::RightHand)
    {
        Skin->SetMorphTarget(ClawsMorphLeft, Weight);
    }
    if (Hand != EClawsSlot::LeftHand)
    {
        Skin->SetMorphTarget(ClawsMorphRight, Weight);
    }
}

void FVantrelAIService_Combat::OnTick(float DeltaSeconds)
{
    StructSuper::OnTick(DeltaSeconds);
    UOstraAIStub* Stub = CombatStub.Get();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    float Range = 0.0f;
    // Range is filled only when the last test succeeds, so the reach below is never computed from
    // an open or empty attack range.
    if (!bCheckAttackRange || !Board || !FiniteUpperBound(Board->Combat.AttackRange, Range))
    {
        return;
    }
    const UOstraAIStub* Target = Board->GetTarget();
    const APawn* Pawn = Stub->GetPawn();
    const APawn* TargetPawn = Target ? Target->GetPawn() : nullptr;
    if (!Pawn || !TargetPawn)
    {
        return;
    }
    // Compared as squares, in double precision, to avoid a square root. With an upper bound of 150
    // and an offset of 50 the reach is 200: a target at 210 is out (44100 against 40000), one at
    // exactly 200 is still within.
    const double Reach = double(ExtraAttackRange) + double(Range);
    if (FVector::DistSquared(Pawn->GetActorLocation(), TargetPawn->GetActorLocation()) > Reach * Reach)
    {
        BeginComboWindow();
        if (const FVantrelAICombatState* State = GetVantrelCombatState())
        {
            // A tick has no notify of its own, so the last one stored at a window's begin supplies
            // the type that RecordNotify matches.
            RecordNotify(State->LastStartedCombatNotifyData);
        }
        StopRootMotionMontage();
    }
}

void FVantrelAIService_Combat::OnActionStarted(UOstraAIActionExecutionContext* Action)
{
    // An action tagged additive leaves the current windows open; any other start closes them.
    if (Action && !Action->GetTags().HasTag(TAG_OstraAI_Action_Attribute_Additive))
    {
        ResetCombat();
    }
}

void FVantrelAIService_Combat::OnActionFinished(UOstraAIActionExecutionContext* Action)
{
    // Covers an attack that finishes before the end notify of its hit window has come.
    if (Action && Action->GetTags().HasTag(TAG_OstraAI_Action_Attack))
    {
        EndAttackHitWindow(true);
    }
}

void FVantrelAIService_Combat::ResetCombat()
{
    EndComboWindow();
    EndAttackHitWindow(true);
    bCheckAttackRange = false;
    RemoveMovementInputSubscription();
    // Naming both hands brings the count to 0 in one call, however many shows came before; with
    // none shown it returns early.
    SetClaws(EClawsSlot::Both, false);
}

void FVantrelAIService_Combat::OnSingleHit(float Distance, float Radius, bool bForce, bool bDrawDebug) { SweepForward(Distance, Radius, bForce, bDrawDebug); }

void FVantrelAIService_Combat::SweepForward(float Distance, float Radius, bool bForce, bool)
{
    UOstraAIStub* Stub = CombatStub.Get();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // Unless forced, the hit is dropped while the first damaged reaction among the active actions
    // is additive. A damaged reaction that is not additive does not stop it here.
    if (!bForce && Board)
    {
        const auto Damaged = std::find_if(Board->ActiveActions.begin(), Board->ActiveActions.end(), [](const UOstraAIActionExecutionContext* Action) {
            return Action && Action->MatchesActionTag(TAG_OstraAI_Action_Reaction_Damaged);
        });
        if (Damaged != Board->ActiveActions.end() && (*Damaged)->GetTags().HasTag(TAG_OstraAI_Action_Attribute_Additive))
        {
            return;
        }
    }
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Pawn);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Radius);
    std::vector<FHitResult> Hits;
    // A single sweep yields one blocking hit, so the actor found is ignored and the sweep repeated
    // to reach those behind it. Three actors in line give three hits, and the fourth sweep ends
    // the loop. Each actor is hit at most once, even if several of its components lie in the path.
    for (;;)
    {
        // The root may move or go while a hit is handled elsewhere; every sweep reads it anew.
        const USceneComponent* Root = Pawn->GetRootComponent();
        const FVector Start = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
        const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
        FHitResult Hit;
        // A blocking hit without an actor also ends the loop: there would be nothing to ignore,
        // and the same sweep could repeat for ever.
        if (!World->SweepSingleByChannel(Hit, Start, Start + Forward * double(Distance), FQuat::Identity(), ECollisionChannel::ECC_WorldDynamic, Sphere, Params) ||
            !Hit.bBlockingHit || !Hit.GetActor())
        {
            break;
        }
        Params.AddIgnoredActor(Hit.GetActor());
        Hits.push_back(Hit);
    }
    // Stub cannot be null here, since the world was reached through its pawn.
    auto* Proxy = Cast<UVantrelAIStubEquipmentProxy>(Stub->BP_GetEquipmentProxy());
    // Hits are delivered after the last sweep, so what the proxy does with one cannot change which
    // actors were found.
    for (const FHitResult& Hit : Hits)
    {
        if (Proxy)
        {
            Proxy->ProcessAttackOverlap(Hit.GetActor(), Hit.GetComponent(), 0, Hit);
        }
    }
}

// --- combat-pose service ---

FVantrelAIService_CombatPose::FVantrelAIService_CombatPose() = default;

void FVantrelAIService_CombatPose::OnInitialize()
{
    UOstraAIStub* Owner = GetOwner();
    Stub = Owner;
    // Looked up once and kept. If the pawn is missing or no character this stays null, and OnTick
    // returns before it touches the pose or the guard record.
    Character = Owner ? Cast<ACharacter>(Owner->GetPawn()) : nullptr;
    Config = UVantrelAIConfig::FindForStub(Owner);
}

void FVantrelAIService_CombatPose::OnTick(float)
{
    const ACharacter* Pawn = Character.Get();
    const USkeletalMeshComponent* Skin = Pawn ? Pawn->GetMesh() : nullptr;
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    if (!Skin || !Root)
    {
        return;
    }
    UOstraAIBoard* Board = Stub.IsValid() ? Stub->GetAIBoard() : nullptr;
    bool bChanged = false;
    // Points from the right foot to the left. Its projection on the facing direction is negative
    // when the left foot is behind: 20 units back gives -20 and the left pose, while level feet
    // give 0, which does not count as left.
    const FVector FeetApart = Skin->GetBoneLocation(LeftFootBoneName) - Skin->GetBoneLocation(RightFootBoneName);
    if (const bool bLeft = FeetApart.Dot(Root->GetForwardVector()) < 0.0; bLeft != bLeftPose)
    {
        bLeftPose = bLeft;
        bChanged = true;
        if (auto* CombatState = Board ? Board->Combat.CombatState.GetMutablePtr<FVantrelAICombatState>() : nullptr)
        {
            // An empty tag stands for the right pose here, whereas the board's CharacterPose has a
            // tag for each side.
            CombatState->CombatPose = bLeft ? TAG_Combat_LeftPose.GetTag() : FGameplayTag();
        }
    }
    UAbilitySystemComponent* Abilities = Stub.IsValid() ? Stub->GetAbilitySystemComponent() : nullptr;
    // Call this only when a flag has flipped. Loose tags are counted, so adding one on each tick
    // would pile up a count that a single removal could not clear.
    const auto SetCount = [Abilities](const FGameplayTag& Tag, bool bOn) {
        if (Abilities)
        {
            bOn ? Abilities->AddLooseGameplayTag(Tag) : Abilities->RemoveLooseGameplayTag(Tag);
        }
    };
    // The bone's own axis that points forward is configurable. A value outside the three cases
    // leaves a zero vector, whose dot product is 0, so the result then hangs on the threshold
    // alone.
    FVector PelvisAxis = FVector::ZeroVector();
    switch (PelvisForwardAxis)
    {
    case EAxis::X:
        PelvisAxis = FVector(1.0, 0.0, 0.0);
        break;
    case EAxis::Y:
        PelvisAxis = FVector(0.0, 1.0, 0.0);
        break;
    case EAxis::Z:
        PelvisAxis = FVector(0.0, 0.0, 1.0);
        break;
    default:
        break;
    }
    const FVector PelvisForward = Skin->GetBoneTransform(PelvisBoneName, ERelativeTransformSpace::RTS_World).GetRotation().RotateVector(PelvisAxis);
    // The dot product runs from -1, pelvis turned fully left, to 1, fully right. With a limit of
    // -0.2, for example, -0.5 counts as the left pose and 0 does not.
    if (const bool bPelvisLeft = PelvisForward.Dot(Root->GetRightVector()) < LeftPosePelvisForwardDotRightMax; bPelvisLeft != bPelvisLeftPose)
    {
        bPelvisLeftPose = bPelvisLeft;
        bChanged = true;
        SetCount(TAG_Combat_PelvisLeftPose, bPelvisLeft);
    }
    // The config's flag is read anew on each tick, so a change to it takes effect on the next one;
    // no config counts as false.
    if (const bool bWantsRight = Config && Config->bWantsRightPose; bWantsRight != bWantsRightPose)
    {
        bWantsRightPose = bWantsRight;
        bChanged = true;
        SetCount(TAG_Combat_WantsRightPose, bWantsRight);
    }
    // A change in any of the three flags writes the board, though the value follows the feet
    // alone.
    if (bChanged && Board)
    {
        Board->CharacterPose = bLeftPose ? TAG_OstraAI_CharacterPose_Left.GetTag() : TAG_OstraAI_CharacterPose_Right.GetTag();
    }
    // Runs whether or not the pose changed, because the blocking and combat flags come from the
    // board and can change on their own.
    WriteGuardState(Board);
}

void FVantrelAIService_CombatPose::WriteGuardState(const UOstraAIBoard* Board)
{
    const FOstraAIBoardFragment_Combat* Combat = Board ? &Board->Combat : nullptr;
    const FGameplayTag Direction = Combat ? Combat->BlockingDirection : FGameplayTag();
    // Without a board the direction is an invalid tag, so the test stops there and Combat is not
    // dereferenced while null.
    const bool bGuardShown = Direction.IsValid() && Combat->bShouldShowGuardOnAnimation;
    GuardState.bBlocking = bGuardShown;
    GuardState.bInCombat = Combat && Combat->bInCombat;
    GuardState.bLeftPose = bLeftPose;
    GuardState.bPelvisLeftPose = bPelvisLeftPose;
    GuardState.bWantsRightPose = bWantsRightPose;
    // 0 means no guard is shown; otherwise 2 is bottom, 4 left, 8 right, and 1 any other valid
    // direction. A left block whose guard is not to be shown on the animation gives 0, not 4.
    GuardState.GuardDirection = !bGuardShown                                ? 0
                                : Direction == TAG_OstraAI_Direction_Left   ? 4
                                : Direction == TAG_OstraAI_Direction_Right  ? 8
                                : Direction == TAG_OstraAI_Direction_Bottom ? 2
                                                                            : 1;
    GuardState.bSwordSimulation = false;
}
