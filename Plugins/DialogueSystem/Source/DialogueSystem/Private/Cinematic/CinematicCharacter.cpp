/*
 * Puts a character into and out of its cinematic form and connects it to the dialogues it takes
 * part in. On entry, state objects record movement, visibility, animation mode and collision, and
 * then apply a cleared form of themselves; on exit the recorded values are applied again. Storing
 * must come before the cinematic form is applied, and the mode must be off before the restore.
 * From BeginPlay on, the character listens to the cinematic subsystem, and when a dialogue that
 * binds it starts, it subscribes to that dialogue's line, skip and node events.
 */
#include "Cinematic/CinematicCharacter.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Framework/Engine.h"
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/CharacterStateOverrideInterface.h"
#include "Components/OVAudioComponent.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Controller.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/AbstractStruct.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_STRUCT(FCinematicCharacterStateBase, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FCharacterStateContainer, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FCinematicCharacterState, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bWasCrouched);
    QS_PROPERTY(S, DefaultLandMovementMode);
    QS_PROPERTY(S, bWasVisible);
    QS_PROPERTY(S, AnimationMode);
})
QS_IMPLEMENT_STRUCT(FCollisionProfileState, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, ProfileName); })
QS_IMPLEMENT_STRUCT(FCharacterTransformState, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bValid);
    QS_PROPERTY(S, Transform);
})
QS_IMPLEMENT_STRUCT(FCharacterTransformConditionalState, "DialogueSystem")
QS_IMPLEMENT_CLASS(ACinematicCharacter, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bVisibleInCinematic);
    QS_PROPERTY(C, VoiceSet);
    QS_PROPERTY(C, VoiceTag);
    QS_PROPERTY(C, CharacterName);
    QS_PROPERTY(C, bRandomizedChatter);
})

namespace
{
// Names the binding as well as the handler: EndPlay removes the binding by this same name, so the
// two uses must match.
const FName NAME_OnDialoguePlaybackStarted("OnDialoguePlaybackStarted");
const FName NAME_CinematicModeOverlapAll("CinematicModeOverlapAll");
const FName NAME_SequencerActor("SequencerActor");
const FName NAME_APDesiredAbortMode("APDesiredAbortMode");
const FName NAME_IsCinematicMode("IsCinematicMode");

UCinematicSubsystem* GetCinematics(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

bool ContainsType(const std::vector<const UScriptStruct*>& Types, const UScriptStruct* Type)
{
    return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

USkeletalMeshComponent* BodyMesh(const ACinematicCharacter& Character) { return Character.GetMesh(); }
} // namespace

// --- the states ---

void FCinematicCharacterState::StoreState(ACinematicCharacter* Character)
{
    if (!Character)
    {
        return;
    }
    // Without a movement component the two movement fields keep the values they had.
    if (const UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        bWasCrouched = Movement->IsCrouching();
        DefaultLandMovementMode = Movement->DefaultLandMovementMode;
    }
    bWasVisible = !Character->IsHidden();
    if (const USkeletalMeshComponent* Mesh = BodyMesh(*Character))
    {
        AnimationMode = int32(Mesh->GetAnimationMode());
    }
}

void FCinematicCharacterState::ApplyState(ACinematicCharacter* Character) const
{
    if (!Character)
    {
        return;
    }
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        // A character that implements the override interface can refuse the movement mode.
        // Crouching, animation mode and visibility are applied whatever it answers.
        const auto* Override = Cast<ICharacterStateOverrideInterface>(Character);
        if (!Override || Override->CanApplyMovementModeState())
        {
            // The same path serves entry and exit: the cleared form passes MOVE_None here and
            // stops the character, and the stored form passes the recorded land mode and lets it
            // move again.
            Movement->SetMovementMode(DefaultLandMovementMode, 0);
        }
        if (bWasCrouched)
        {
            Character->Crouch();
        }
        else
        {
            Character->UnCrouch();
        }
    }
    // A mesh that is already in the wanted mode is left alone, so applying the state twice does
    // not set the animation up a second time.
    if (USkeletalMeshComponent* Mesh = BodyMesh(*Character); Mesh && int32(Mesh->GetAnimationMode()) != AnimationMode)
    {
        Mesh->SetAnimationMode(EAnimationMode(AnimationMode), true);
    }
    Character->SetActorHiddenInGame(!bWasVisible);
}

FInstancedStruct FCinematicCharacterState::GetClearedState() const
{
    // The cinematic form is standing, without movement, visible and driven by the animation
    // blueprint. A character that was hidden is therefore shown on entry and hidden again on
    // restore, from bWasVisible.
    FCinematicCharacterState Cleared;
    Cleared.bWasCrouched = false;
    Cleared.DefaultLandMovementMode = EMovementMode::MOVE_None;
    Cleared.bWasVisible = true;
    Cleared.AnimationMode = int32(EAnimationMode::AnimationBlueprint);
    return FInstancedStruct::Make(Cleared);
}

void FCollisionProfileState::StoreState(ACinematicCharacter* Character)
{
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    ProfileName = Capsule ? Capsule->GetCollisionProfileName() : NAME_None;
    // Tells a capsule without a named profile from no capsule at all. Both leave ProfileName as
    // None, but only the first has settings worth putting back.
    bHasSettings = Capsule != nullptr;
    if (Capsule)
    {
        CollisionEnabled = Capsule->GetCollisionEnabled();
        ObjectType = Capsule->GetCollisionObjectType();
        Responses = Capsule->GetCollisionResponseToChannels();
    }
}

void FCollisionProfileState::ApplyState(ACinematicCharacter* Character) const
{
    UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return;
    }
    // A named profile wins, as it stands for the whole setup. The separately stored settings are
    // for a capsule whose profile was None, which the name alone could not bring back.
    if (!ProfileName.IsNone())
    {
        Capsule->SetCollisionProfileName(ProfileName);
    }
    else if (bHasSettings)
    {
        Capsule->SetCollisionSetup(NAME_None, CollisionEnabled, ObjectType, Responses);
    }
}

FInstancedStruct FCollisionProfileState::GetClearedState() const
{
    FCollisionProfileState Cleared;
    // Only the name is filled in, so ApplyState takes its first branch and puts the capsule on the
    // cinematic profile.
    Cleared.ProfileName = NAME_CinematicModeOverlapAll;
    return FInstancedStruct::Make(Cleared);
}

void FCharacterTransformState::StoreState(ACinematicCharacter* Character)
{
    const USceneComponent* Root = Character ? Character->GetRootComponent() : nullptr;
    // Without a root component there is no place to record, and bValid keeps ApplyState from
    // moving the character to the default transform.
    bValid = Root != nullptr;
    Transform = Root ? Root->GetComponentTransform() : FTransform();
}

void FCharacterTransformState::ApplyState(ACinematicCharacter* Character) const
{
    if (bValid && Character)
    {
        // Sets location and rotation and leaves the actor's scale as it is.
        Character->SetActorLocationAndRotation(Transform.GetLocation(), Transform.Rotator());
    }
}

FInstancedStruct FCharacterTransformState::GetClearedState() const { return FInstancedStruct::Make(FCharacterTransformState()); }

// The character itself decides at restore time where it ends up. If GetCinematicTransform sets its
// flag, the character takes the location and rotation returned there; otherwise it goes back to
// the whole transform recorded on entry.
void FCharacterTransformConditionalState::ApplyState(ACinematicCharacter* Character) const
{
    if (!bValid || !Character)
    {
        return;
    }
    bool bUse = false;
    const FTransform Cinematic = Character->GetCinematicTransform(bUse);
    if (bUse)
    {
        Character->SetActorLocationAndRotation(Cinematic.GetLocation(), Cinematic.Rotator());
    }
    else
    {
        Character->SetActorTransform(Transform);
    }
}

// Makes a state of its own type: the inherited version would hand back the parent type, whose
// ApplyState does not ask the character for its cinematic transform.
FInstancedStruct FCharacterTransformConditionalState::GetClearedState() const { return FInstancedStruct::Make(FCharacterTransformConditionalState()); }

// --- the character ---

ACinematicCharacter::ACinematicCharacter()
{
    VoiceoverAudioComponent = CreateDefaultSubobject<UOVAudioComponent>("Voiceover_OVAudioComponent");
    VoiceoverAudioComponent->SetupAttachment(GetRootComponent());
    VoiceoverAudioComponent->SetObstructionEnabled(true);
    VoiceoverAudioComponent->SetObstructionComplexity(EAkObstructionComplexity::MultipleEmitterRays);
    VoiceoverAudioComponent->SetOcclusionRefreshInterval(0.25f);
}

bool ACinematicCharacter::IsHiddenByActorStub() const
{
    const auto* Binding = FindComponentByClass<UActorStubComponent>();
    const UActorStub* Stub = Binding ? Binding->GetStub() : nullptr;
    // A character without the stub component, or whose component has no stub, counts as not hidden
    // by one.
    return Stub && Stub->IsInPostponedReveal();
}

void ACinematicCharacter::SetActorHiddenInGame(bool bNewHidden)
{
    // Worked out before the base call, because afterwards IsHidden() already gives the new value
    // and the change from hidden to shown could no longer be seen.
    const bool bShownByStub = !bNewHidden && IsHidden() && IsHiddenByActorStub();
    ACharacter::SetActorHiddenInGame(bNewHidden);
    if (bShownByStub)
    {
        // Sent after the base call, so listeners find the character already shown. Showing a
        // character that is visible already sends nothing.
        OnShownByActorStub.Broadcast(this);
    }
}

void ACinematicCharacter::BeginPlay()
{
    // The subscriptions and the voice set are in place before the base BeginPlay runs, so code
    // started by it can rely on them.
    UCinematicSubsystem* Cinematics = GetCinematics(*this);
    // Kept so that EndPlay unbinds from the same subsystem without going through the world again.
    CinematicSubsystem = Cinematics;
    if (Cinematics)
    {
        Cinematics->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
            this, NAME_OnDialoguePlaybackStarted, &ACinematicCharacter::OnDialoguePlaybackStarted));
        DialogueFinishedHandle = Cinematics->OnDialogueFinished.AddScopedUObject(this, &ACinematicCharacter::OnDialoguePlaybackFinished);
        GameplayStartedHandle = Cinematics->OnGameplayDialogueStarted.AddScopedUObject(this, &ACinematicCharacter::OnGameplayDialoguePlaybackStarted);
        GameplayFinishedHandle = Cinematics->OnGameplayDialogueFinished.AddScopedUObject(this, &ACinematicCharacter::OnGameplayDialoguePlaybackFinished);
        const auto Entry = Cinematics->VoiceSetsByVoiceTag.find(VoiceTag);
        // The subsystem's table decides: a tag it does not hold clears VoiceSet, even if content
        // had filled it in.
        VoiceSet = Entry != Cinematics->VoiceSetsByVoiceTag.end() ? Entry->second : TSoftObjectPtr<UVoiceSet>();
    }
    else
    {
        VoiceSet = TSoftObjectPtr<UVoiceSet>();
    }
    ACharacter::BeginPlay();
}

void ACinematicCharacter::EndPlay(EEndPlayReason Reason)
{
    ACharacter::EndPlay(Reason);
    if (UCinematicSubsystem* Cinematics = CinematicSubsystem.Get())
    {
        // This binding is identified by object and name and has no handle, so it is removed by
        // hand. The other three end when their handles are reset.
        Cinematics->OnPlaybackStarted.Remove(this, NAME_OnDialoguePlaybackStarted);
    }
    DialogueFinishedHandle.Reset();
    GameplayStartedHandle.Reset();
    GameplayFinishedHandle.Reset();
}

void ACinematicCharacter::OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode)
{
    ACharacter::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    // A puppet of the sequence never moves on its own, whoever asks.
    if (bCinematicMode && Movement && Movement->MovementMode != EMovementMode::MOVE_None)
    {
        Movement->SetMovementMode(EMovementMode::MOVE_None, 0);
    }
}

void ACinematicCharacter::SetCinematicMode(bool bEnable)
{
    // The guard also protects the saved pose flag: a second enable would save the true set by the
    // first one, and leaving would then not bring back the mesh's own value.
    if (bEnable == bCinematicMode)
    {
        return;
    }
    bCinematicMode = bEnable;
    USkeletalMeshComponent* Mesh = BodyMesh(*this);
    if (Mesh)
    {
        if (bEnable)
        {
            bSavedUseRefPoseOnInitAnim = Mesh->bUseRefPoseOnInitAnim;
            Mesh->bUseRefPoseOnInitAnim = true;
        }
        else
        {
            Mesh->bUseRefPoseOnInitAnim = bSavedUseRefPoseOnInitAnim;
            bSavedUseRefPoseOnInitAnim = false;
        }
    }
    // Characters without an AI controller, such as one led by a player, skip this block.
    if (const auto* AI = Cast<AAIController>(GetController()))
    {
        if (UBlackboardComponent* Blackboard = AI->GetBlackboardComponent())
        {
            // The keys are looked up first because a blackboard need not define them; an absent
            // key is passed over and the other one is still written.
            if (Blackboard->HasKey(NAME_APDesiredAbortMode))
            {
                Blackboard->SetValueAsEnum(NAME_APDesiredAbortMode, bEnable ? 2 : 0);
            }
            if (Blackboard->HasKey(NAME_IsCinematicMode))
            {
                Blackboard->SetValueAsBool(NAME_IsCinematicMode, bEnable);
            }
        }
    }
    if (CVarDialogueKeyLightOnLightChannel2.GetValueOnGameThread())
    {
        for (UPrimitiveComponent* Primitive : GetComponents<UPrimitiveComponent>())
        {
            // Channels 0 and 1 keep their values; channel 2 is on during cinematic mode and off
            // outside it. With the variable off, no primitive is touched.
            Primitive->SetLightingChannels(Primitive->LightingChannels[0], Primitive->LightingChannels[1], bCinematicMode);
        }
    }
    if (Mesh)
    {
        Mesh->BoundsScale = bEnable ? CVarDialogueCinematicModeBoundsScale.GetValueOnGameThread() : 1.0f;
        // The new scale reaches the mesh's bounds when they are computed again, so that is done at
        // once.
        Mesh->UpdateBounds();
    }
    // Called last, so the code behind it sees the mesh, the blackboard and the lighting already
    // switched.
    OnSetCinematicMode(bCinematicMode);
}

void ACinematicCharacter::EnterCinematicMode(const FCinematicModeStateOverrides& Overrides)
{
    // Recorded while cinematic mode is still off. Calling this twice is allowed: the store keeps
    // its first record and SetCinematicMode returns early.
    StoreCharacterStates(Overrides);
    SetCinematicMode(true);
}

void ACinematicCharacter::ExitCinematicMode()
{
    // The mode goes off first. While bCinematicMode is set, OnMovementModeChanged turns other
    // movement modes back into MOVE_None, so the restored land mode would be undone at once.
    SetCinematicMode(false);
    RestoreCharacterStates();
}

void ACinematicCharacter::StopMontagesForStore()
{
    const USkeletalMeshComponent* Mesh = BodyMesh(*this);
    if (UAnimInstance* Instance = Mesh ? Mesh->GetAnimInstance() : nullptr)
    {
        // A blend-out time of 0 ends the montages immediately, so none is still fading while the
        // states are recorded and the cinematic form is applied.
        Instance->StopAllMontages(0.0f);
    }
}

// Lists what is recorded by default. Both storing and restoring follow the order of registration.
// The transform states are not listed here; a caller can ask for them through
// AdditionalStatesToStore.
void ACinematicCharacter::RegisterStatesToStore()
{
    AddStateToStore(FCinematicCharacterState::StaticStruct());
    AddStateToStore(FCollisionProfileState::StaticStruct());
}

void ACinematicCharacter::AddStateToStore(const UScriptStruct* StateType)
{
    // Accepts types derived from the state base, but not the base itself: it is abstract, so no
    // state could be made from it.
    if (!StateType || !StateType->IsChildOf(FCinematicCharacterStateBase::StaticStruct()) || StateType == FCinematicCharacterStateBase::StaticStruct())
    {
        QS_LOG(LogCore, Warning, "ACinematicCharacter::AddStateToStore: %s refuses %s, which is not a character state", GetName().c_str(),
               StateType ? StateType->GetName().c_str() : "null");
        return;
    }
    CharacterStateContainer.StatesToStore.push_back(StateType);
}

// Works in stages: collect the types, filter them, create one empty state for each admitted type,
// let them record the character, then apply their cleared forms. A store that still holds states
// means the character is already in its cinematic form.
void ACinematicCharacter::StoreCharacterStates(const FCinematicModeStateOverrides& Overrides)
{
    StopMontagesForStore();
    std::vector<FInstancedStruct>& Stored = CharacterStateContainer.StoredStates;
    if (!Stored.empty())
    {
        // A second store would record the cleared form as the character's own state, and restoring would leave the
        // character in it for good: keep what the first store recorded and only wear the cinematic form again.
        CharacterStateContainer.StatesToStore.clear();
        ApplyClearedStates();
        return;
    }
    RegisterStatesToStore();
    // The type test of AddStateToStore is repeated because AdditionalStatesToStore comes straight
    // from the caller and has not been through it. Excluded and ignored types drop out of both
    // lists.
    const auto Admit = [&Overrides](const UScriptStruct* Type) {
        return Type && Type->IsChildOf(FCinematicCharacterStateBase::StaticStruct()) && Type != FCinematicCharacterStateBase::StaticStruct() &&
               !ContainsType(Overrides.ExcludedStates, Type) && !ContainsType(Overrides.IgnoredStates, Type);
    };
    const std::vector<const UScriptStruct*> Registered = std::move(CharacterStateContainer.StatesToStore);
    // A moved-from vector has no promised content, so it is cleared to let the next registration
    // start from nothing.
    CharacterStateContainer.StatesToStore.clear();
    // Room for all candidates, an upper bound: 2 registered and 1 additional reserve 3 places,
    // even if an exclusion then leaves 2 states.
    Stored.reserve(Registered.size() + Overrides.AdditionalStatesToStore.size());
    for (const std::vector<const UScriptStruct*>* Types : {&Registered, &Overrides.AdditionalStatesToStore})
    {
        for (const UScriptStruct* Type : *Types)
        {
            if (Admit(Type))
            {
                Stored.emplace_back(Type);
            }
        }
    }
    // All states record before any cleared form is applied. Doing both in one pass could let a
    // later state record what an earlier one had just changed.
    for (FInstancedStruct& State : Stored)
    {
        State.GetMutable<FCinematicCharacterStateBase>().StoreState(this);
    }
    ApplyClearedStates();
}

void ACinematicCharacter::ApplyClearedStates()
{
    // A copy: applying a state may run code that looks at the store.
    const std::vector<FInstancedStruct> States = CharacterStateContainer.StoredStates;
    for (const FInstancedStruct& State : States)
    {
        const FInstancedStruct Cleared = State.Get<FCinematicCharacterStateBase>().GetClearedState();
        // A state may return an empty cleared form, or one that is not a character state; it is
        // then recorded and restored but changes nothing on entry.
        if (const auto* Form = Cleared.GetPtr<FCinematicCharacterStateBase>())
        {
            Form->ApplyState(this);
        }
    }
}

// For putting the cinematic form back on when something has changed the character meanwhile. The
// recorded states stay as they are, so a later restore still gives the original values.
void ACinematicCharacter::ReapplyClearedStates() { ApplyClearedStates(); }

void ACinematicCharacter::RestoreCharacterStates()
{
    // The store is emptied before anything is applied. Code run by a restore then finds no stored
    // states, and a new entry into cinematic mode would record afresh. Without stored states the
    // call does nothing.
    const std::vector<FInstancedStruct> States = std::move(CharacterStateContainer.StoredStates);
    CharacterStateContainer.StoredStates.clear();
    for (const FInstancedStruct& State : States)
    {
        State.Get<FCinematicCharacterStateBase>().ApplyState(this);
    }
}

bool ACinematicCharacter::IsInActiveDialogue() const
{
    const UCinematicSubsystem* Cinematics = CinematicSubsystem.Get();
    const UCinematicDialogue* Dialogue = Cinematics ? Cinematics->GetActiveDialogue() : nullptr;
    return Dialogue && Dialogue->BindsCharacter(this);
}

FVector ACinematicCharacter::GetEyeLocation(EEyeSocketSide) const
{
    const USkeletalMeshComponent* Mesh = BodyMesh(*this);
    // The side is ignored: both eyes give the position of the one head slot named in the settings.
    // A character without a mesh answers with its own location.
    return Mesh ? Mesh->GetSocketLocation(UCinematicSettings::Get()->SlotNameHead) : GetActorLocation();
}

void ACinematicCharacter::ResetControlRotationAfterDialogue()
{
    AController* Owner = GetController();
    if (!Owner)
    {
        return;
    }
    const USceneComponent* Root = GetRootComponent();
    const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
    // Yaw comes from where the body faces, pitch from the settings, and roll is 0, so the view
    // after the dialogue looks along the character's forward direction.
    Owner->SetControlRotation(FRotator(UCinematicSettings::Get()->PostDialogueCameraPitch, Forward.Rotation().Yaw, 0.0));
}

UCinematicAnimInstance* ACinematicCharacter::GetCinematicAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = BodyMesh(*this);
    return Mesh ? FindCinematicAnimInstance<UCinematicAnimInstance>(Mesh->GetAnimInstance()) : nullptr;
}

FTransform ACinematicCharacter::GetCinematicTransform(bool& bOutUse) const
{
    // With the flag false, FCharacterTransformConditionalState ignores the returned transform and
    // puts back the one it stored.
    bOutUse = false;
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentTransform() : FTransform();
}

bool ACinematicCharacter::IsASequencerActor() const { return ActorHasTag(NAME_SequencerActor); }

UAkAudioEvent* ACinematicCharacter::GetVoiceEvent(uint8 Kind, int32) const
{
    // UCinematicDialogue::ResolveVoiceEvent passes its playback mode as Kind. Values other than 1
    // and 2 have no event here, and the second argument is not used.
    return Kind == 1 ? CombatGameplayVo : Kind == 2 ? CombatCinematicGameplayVo : nullptr;
}

// --- dialogue handlers ---

void ACinematicCharacter::BindDialogueResponses(UCinematicDialogue& Dialogue)
{
    // The bindings live as long as the dialogue; a character that is gone no longer hears them, and a playback
    // that starts again does not bind them twice.
    Dialogue.OnLineStarted.RemoveAll(this);
    Dialogue.OnLineFinished.RemoveAll(this);
    // The lambdas are stored in the dialogue's own delegates, so they hold it weakly and look it
    // up again at the call.
    const TWeakObjectPtr<UCinematicDialogue> Weak(&Dialogue);
    Dialogue.OnLineStarted.AddWeakLambda(this, [this, Weak](const FGuid& LineGuid) {
        UCinematicDialogue* Playing = Weak.Get();
        // Runs for each line of the dialogue, not just this character's own; the second argument
        // says whether this character speaks it. If the dialogue is gone, it is false.
        ResponseStartedHandler(Playing, Playing && Playing->IsSpeakerOfLine(this, LineGuid));
    });
    Dialogue.OnLineFinished.AddWeakLambda(this, [this, Weak](const FGuid& LineGuid) {
        UCinematicDialogue* Playing = Weak.Get();
        ResponseFinishedHandler(Playing, Playing && Playing->IsSpeakerOfLine(this, LineGuid));
    });
}

namespace
{
// Suspends (or resumes, with a teleport on the next cloth update) every cloth simulation of the character, when
// both skip variables are on.
void FreezeClothsForSkip(ACinematicCharacter& Character, bool bFreeze)
{
    if (!CVarDialogueFreezeClothsOnSkip.GetValueOnGameThread() || !CVarDialogueFreezeClothsOnSequenceChange.GetValueOnGameThread())
    {
        return;
    }
    for (USkeletalMeshComponent* Mesh : Character.GetComponents<USkeletalMeshComponent>())
    {
        if (bFreeze)
        {
            Mesh->SuspendClothingSimulation();
        }
        else
        {
            Mesh->ResumeClothingSimulation();
            Mesh->ForceClothNextUpdateTeleport();
        }
    }
    for (UChaosClothComponent* Cloth : Character.GetComponents<UChaosClothComponent>())
    {
        // These components have a plain flag and get no teleport request on resuming, unlike the
        // skeletal meshes above.
        Cloth->bSuspendSimulation = bFreeze;
    }
}
} // namespace

void ACinematicCharacter::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool)
{
    // The speakers must be bound before the start is announced: a character not bound at that
    // moment ignores the whole playback.
    if (!Dialogue || !Dialogue->BindsCharacter(this))
    {
        return;
    }
    BindDialogueResponses(*Dialogue);
    // Old bindings go before new ones are added, so a dialogue that is played again calls each
    // handler once.
    Dialogue->OnSkipStarted.RemoveAll(this);
    Dialogue->OnSkipFinished.RemoveAll(this);
    // The dialogue sends both events from within one skip call, so the cloths stand still just
    // while the skip request runs.
    Dialogue->OnSkipStarted.AddWeakLambda(this, [this] { FreezeClothsForSkip(*this, true); });
    Dialogue->OnSkipFinished.AddWeakLambda(this, [this] { FreezeClothsForSkip(*this, false); });
    Dialogue->OnNodeSequencePlayerRequested.RemoveAll(this);
    Dialogue->OnNodePlaybackStarted.RemoveAll(this);
    Dialogue->OnNodeSequenceReleased.RemoveAll(this);
    Dialogue->OnNodeSequencePlayerRequested.AddUObject(this, &ACinematicCharacter::PreNodePlaybackStaredHandler);
    Dialogue->OnNodePlaybackStarted.AddUObject(this, &ACinematicCharacter::PostNodePlaybackStaredHandler);
    Dialogue->OnNodeSequenceReleased.AddUObject(this, &ACinematicCharacter::NodePlaybackFinishedHandler);
    // Placed after the bindings: a character without a head animation instance still hears lines,
    // skips and nodes, and only goes without the idles.
    if (!GetCinematicHeadAnimInstance())
    {
        return;
    }
    if (Dialogue->PlaybackMode == EDialoguePlaybackMode::Cinematic)
    {
        SetHeadIdle(ECinematicIdleType::FaceIdle, GetDefaultFaceIdle());
        SetHeadIdle(ECinematicIdleType::EyeIdle, GetDefaultEyeIdle());
    }
    else
    {
        // Other modes remove the two idles, so that none set by an earlier cinematic dialogue
        // stays on the face.
        RemoveHeadIdle(ECinematicIdleType::FaceIdle);
        RemoveHeadIdle(ECinematicIdleType::EyeIdle);
    }
}

void ACinematicCharacter::OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue)
{
    if (Dialogue && Dialogue->BindsCharacter(this))
    {
        // Gameplay dialogues connect the line events alone; the skip, node and idle handling of
        // OnDialoguePlaybackStarted is left out.
        BindDialogueResponses(*Dialogue);
    }
}

namespace
{
// Shared by the two node handlers below, so that setting and removing the overlay follow the same
// condition. A null node or one without a dialogue gives false.
bool IsChoiceOfCinematicDialogue(const UCinematicNode* Node)
{
    const UCinematicDialogue* Dialogue = Node ? Node->GetDialogue() : nullptr;
    return Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::Cinematic && Node->Type == ECinematicNodeType::Choice;
}
} // namespace

void ACinematicCharacter::PreNodePlaybackStaredHandler(UCinematicNode* Node)
{
    if (IsChoiceOfCinematicDialogue(Node))
    {
        // The overlay lasts from the request for the choice's sequence player until its sequence
        // is released.
        SetHeadIdle(ECinematicIdleType::FaceIdleOverlay, GetDefaultFaceIdleOverlay());
    }
}

void ACinematicCharacter::NodePlaybackFinishedHandler(UCinematicNode* Node)
{
    if (IsChoiceOfCinematicDialogue(Node))
    {
        RemoveHeadIdle(ECinematicIdleType::FaceIdleOverlay);
    }
}

void ACinematicCharacter::SetHeadIdle(ECinematicIdleType Type, UAnimSequence* Sequence) const
{
    // The head instance is looked up at each call and may be absent, in which case nothing is set.
    if (UCinematicAnimInstanceBase* Head = GetCinematicHeadAnimInstance())
    {
        FCinematicIdleParams Params;
        Params.A = Sequence;
        Head->SetIdleParams(Type, Params);
    }
}

void ACinematicCharacter::RemoveHeadIdle(ECinematicIdleType Type) const
{
    if (UCinematicAnimInstanceBase* Head = GetCinematicHeadAnimInstance())
    {
        Head->RemoveIdleParams(Type);
    }
}

TWeakObjectPtr<UObject> ACinematicCharacter::GetVoiceAudioResource(uint8 Kind) const
{
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    // Without an engine or the audio subsystem the result is an empty weak pointer, which callers
    // have to expect.
    return External ? TWeakObjectPtr<UObject>(External->GetVoiceoverEvent(Kind)) : TWeakObjectPtr<UObject>();
}
