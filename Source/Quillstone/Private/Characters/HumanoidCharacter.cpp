/*
 * Assembles a humanoid from a leader mesh and attached body parts, and keeps them in step with its
 * appearance, dialogue and cinematics. The constructor lays out the meshes, and BeginPlay
 * subscribes to the appearance component, whose events relink face layers, rebuild the decal list
 * and push the animation tick option onto changed meshes. That option is merged from requests kept
 * by category. FHumanoidCharacterState carries the leader's transform and the capsule height
 * through the cinematic store and apply steps. EndPlay removes the subscriptions by position, so
 * its event list must mirror the one in BeginPlay.
 */
#include "Characters/HumanoidCharacter.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Audio/AudioCharacterFoleyComponent.h"
#include "Characters/Meshes/QuillstoneLeaderMeshComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "LipSync/JaliAnimationComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "OstraHorse.h"
#include "PopulationTags.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Framework/Engine.h"
#include "VantrelCharacterTags.h"
#include "SaveSystemInterface.h"
#include "Traversal/Ladders/CharacterLadderUserComponent.h"

#include <algorithm>
#include <array>

namespace
{
// Switches of other modules that construction and the dialogue LOD read.
const FConsoleVariableHandle HumanoidUpdateOverlaps("g.CharacterMesh.UpdateOverlaps");
const FConsoleVariableHandle HumanoidBackgroundLOD("ov.dlg.Optimization.BackgroundHumanoidCharacterLOD");
} // namespace

// Filled by StoreState and written back by ApplyState. CapsuleHalfHeight is recorded in any case
// but takes effect only when bAppearanceOverridesCapsule is set.
QS_IMPLEMENT_STRUCT(FHumanoidCharacterState, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, LeaderMeshRelativeLocation);
    QS_PROPERTY(S, LeaderMeshRelativeRotation);
    QS_PROPERTY(S, bAppearanceOverridesCapsule);
    QS_PROPERTY(S, CapsuleHalfHeight);
})

QS_IMPLEMENT_CLASS(AHumanoidCharacter, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<IOstraHorseRiderInterface>();
    C.template Interface<IAppearanceReceiver>();
    C.template Interface<ICombatFaceHolder>();
    QS_PROPERTY(C, LoadedAppearanceData);
})

namespace
{
// The humanoid's main mesh is a leader mesh (named here: the base's name constant may not exist yet at static start-up).
const bool bLeaderMeshClassSet = ACharacter::SetDefaultSubobjectClass<AHumanoidCharacter, UQuillstoneLeaderMeshComponent>(FName("CharacterMesh0"));

// The budget decides how often a non-player character's meshes tick, by the significance it calculates.
void UseBudget(USkeletalMeshComponent* Mesh)
{
    if (auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Mesh))
    {
        Budgeted->bAutoRegisterWithBudgetAllocator = true;
        Budgeted->bAutoCalculateSignificance = true;
        Budgeted->bShouldUseActorRenderedFlag = true;
    }
}
} // namespace

AHumanoidCharacter::AHumanoidCharacter()
{
    LadderComponent = CreateDefaultSubobject<UCharacterLadderUserComponent>("LadderUser");
    AppearanceComponent = CreateDefaultSubobject<UAppearanceComponent>("Appearance");
    HairMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Hair Mesh");
    HeadMesh = CreateDefaultSubobject<UQuillstoneLeaderMeshComponent>("Face Mesh");
    BeardMeshComponent = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Beard");
    EyebrowMeshComponent = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Eyebrows");
    TorsoMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Torso Mesh");
    HandMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Hand Mesh");
    LegMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Leg Mesh");
    FeetMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Feet Mesh");
    JaliAnimation = CreateDefaultSubobject<UJaliAnimationComponent>("JaliAnimation");
    AudioCharacterFoleyComponent = CreateDefaultSubobject<UAudioCharacterFoleyComponent>("AudioCharacterFoleyComponent");

    // The inherited character mesh serves as the leader, and the static override above gives it
    // its class. That is why no leader is created among the subobjects.
    LeaderMesh = GetMesh();
    // Always so while constructing; a possessing player takes its meshes off the budget later.
    const bool bBudgeted = !IsPlayerControlled();
    if (bBudgeted)
    {
        UseBudget(LeaderMesh);
    }
    // The pairs define the hierarchy: hair, beard and eyebrows follow the head, and everything
    // else follows the leader.
    const std::pair<USkeletalMeshComponent*, USkeletalMeshComponent*> Attachments[] = {
        {HeadMesh, LeaderMesh}, {TorsoMesh, LeaderMesh}, {HandMesh, LeaderMesh}, {LegMesh, LeaderMesh},
        {FeetMesh, LeaderMesh}, {HairMesh, HeadMesh}, {BeardMeshComponent, HeadMesh}, {EyebrowMeshComponent, HeadMesh}};
    for (const auto& [Mesh, Parent] : Attachments)
    {
        if (!Mesh || !Parent || Mesh == LeaderMesh)
        {
            continue;
        }
        Mesh->SetupAttachment(Parent);
        Mesh->bUseBoundsFromLeaderPoseComponent = true;
        Mesh->bUseAttachParentBound = true;
        Mesh->bReceivesDecals = false;
        Mesh->bAutoActivate = false;
        Mesh->PrimaryComponentTick.bStartWithTickEnabled = false;
        // Only a starting value; UpdateVisAnimTick overwrites it with the merged option.
        Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered;
        if (bBudgeted)
        {
            UseBudget(Mesh);
        }
    }
    if (LeaderMesh)
    {
        LeaderMesh->bComponentUseFixedSkelBounds = true;
        // The attached parts take their bounds from the leader, so it has to supply its own.
        LeaderMesh->bUseBoundsFromLeaderPoseComponent = false;
        LeaderMesh->bUseAttachParentBound = false;
        LeaderMesh->bReceivesDecals = false;
        // Off at the fallback of 0 and on from 1 upwards. The variable is read during
        // construction, so changing it later does not alter a character through this line.
        LeaderMesh->bUpdateOverlapsOnAnimationFinalize = HumanoidUpdateOverlaps.GetInt(0) >= 1;
    }
}

// Riding is recognised in two ways: the movement component reports it, or the character is
// attached to a horse that names it as rider. The rider comparison keeps a character that is
// merely attached to a horse from counting.
bool AHumanoidCharacter::IsRidingHorse() const
{
    if (const auto* Movement = Cast<UOstraCharacterMovement>(GetCharacterMovement()); Movement && Movement->IsRidingHorse())
    {
        return true;
    }
    const auto* Horse = Cast<AOstraHorse>(GetAttachParentActor());
    return Horse && Horse->GetRider() == this;
}

USkeletalMeshComponent* AHumanoidCharacter::GetMeshComponentByBodyMeshType(EBodyMeshType Type) const
{
    // Positional, so the order must match the fields of FBodyPartMeshes; the eyebrows come last.
    return FBodyPartMeshes{HairMesh, HeadMesh, BeardMeshComponent, TorsoMesh, HandMesh, LegMesh, FeetMesh, EyebrowMeshComponent}.Get(Type);
}

// The priority comes from the cinematic subsystem, so a character that is not a known participant
// has no override. OutLOD is left untouched whenever the result is false.
bool AHumanoidCharacter::HasOverrideLOD(int32& OutLOD) const
{
    const UWorld* World = GetWorld();
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    if (!Cinematics || !Cinematics->GetParticipantPriority(this, Priority) || Priority != EDialogueActorPriority::Background)
    {
        return false;
    }
    OutLOD = HumanoidBackgroundLOD.GetInt(1);
    return true;
}

// Missing parts are skipped, which lets visitors take a reference without checking it.
template <typename FVisit>
void AHumanoidCharacter::ForEachBodyMesh(FVisit&& Visit) const
{
    for (USkeletalMeshComponent* Mesh : {LeaderMesh, HairMesh, BeardMeshComponent, EyebrowMeshComponent, HeadMesh, TorsoMesh, HandMesh, LegMesh, FeetMesh})
    {
        if (Mesh)
        {
            Visit(*Mesh);
        }
    }
}

// Each category holds one request, and asking again under the same name replaces its option
// instead of adding a second. A new category first tries to reuse a map node parked by
// ResetVisAnimTick, which saves an allocation when requests come and go.
void AHumanoidCharacter::RequestVisAnimTick(FName Category, EVisibilityBasedAnimTickOption Option)
{
    if (const auto Found = VisAnimTickRequests.find(Category); Found != VisAnimTickRequests.end())
    {
        Found->second = Option;
    }
    else if (const auto Spare = std::find_if(SpareVisAnimTickRequests.begin(), SpareVisAnimTickRequests.end(), [](const auto& Node) { return !Node.empty(); });
             Spare != SpareVisAnimTickRequests.end())
    {
        // The key can be changed only while the node is outside the map. The search above found no
        // such category, so the insert succeeds and leaves this spare slot empty for the next
        // reset.
        Spare->key() = Category;
        Spare->mapped() = Option;
        VisAnimTickRequests.insert(std::move(*Spare));
    }
    else
    {
        VisAnimTickRequests.emplace(Category, Option);
    }
    UpdateVisAnimTick();
}

// Withdraws one category's request and lets the remaining ones decide the option. The extracted
// node is parked in the first empty spare slot; if all slots are taken it is freed when it goes
// out of scope. An unknown category removes nothing.
void AHumanoidCharacter::ResetVisAnimTick(FName Category)
{
    if (auto Node = VisAnimTickRequests.extract(Category); !Node.empty())
    {
        const auto Free = std::find_if(SpareVisAnimTickRequests.begin(), SpareVisAnimTickRequests.end(), [](const auto& Spare) { return Spare.empty(); });
        if (Free != SpareVisAnimTickRequests.end())
        {
            *Free = std::move(Node);
        }
    }
    UpdateVisAnimTick();
}

// Starts from the least active option and takes the minimum over all requests. With no requests,
// body meshes get OnlyTickPoseWhenRendered and garments OnlyTickMontagesWhenNotRendered. With the
// Death request, both get AlwaysTickPoseAndRefreshBones, whatever else is asked for. It must run
// again after garments change, since it writes only to the components that exist at that moment.
void AHumanoidCharacter::UpdateVisAnimTick()
{
    // A smaller option ticks more, so any request can only make the character tick more.
    EVisibilityBasedAnimTickOption Option = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    for (const auto& [Category, Requested] : VisAnimTickRequests)
    {
        Option = std::min(Option, Requested);
    }
    CurrentVisAnimTickOption = Option;
    ForEachBodyMesh([Option](USkeletalMeshComponent& Mesh) { Mesh.VisibilityBasedAnimTickOption = Option; });
    // Garments tick their montages even when the body would not.
    const EVisibilityBasedAnimTickOption GarmentOption =
        Option == EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered ? EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered : Option;
    if (AppearanceComponent)
    {
        AppearanceComponent->ForEachGarmentMeshComponent([&](EAppearanceSlot, USkinnedMeshComponent* Garment) { Garment->VisibilityBasedAnimTickOption = GarmentOption; });
    }
}

// The list is rebuilt from scratch each time, because an appearance change may have added or
// removed garments. The leader is passed separately and is therefore left out of the attached
// meshes.
void AHumanoidCharacter::UpdateSkinnedDecalMeshes()
{
    std::vector<USkinnedMeshComponent*> Attached;
    for (USkeletalMeshComponent* Mesh : {HeadMesh, TorsoMesh, HandMesh, LegMesh, FeetMesh, HairMesh, EyebrowMeshComponent, BeardMeshComponent})
    {
        if (Mesh)
        {
            Attached.push_back(Mesh);
        }
    }
    if (AppearanceComponent)
    {
        AppearanceComponent->ForEachGarmentMeshComponent([&](EAppearanceSlot, USkinnedMeshComponent* Garment) { Attached.push_back(Garment); });
    }
    SetSkinnedDecalMeshes(LeaderMesh, Attached);
}

UAnimInstance* AHumanoidCharacter::GetFaceAnimInstance() const { return HeadMesh ? HeadMesh->GetAnimInstance() : nullptr; }

UCinematicAnimInstanceBase* AHumanoidCharacter::GetCinematicHeadAnimInstance() const
{
    return FindCinematicAnimInstance<UCinematicHeadAnimInstance>(GetFaceAnimInstance());
}

FVector AHumanoidCharacter::GetEyeLocation(EEyeSocketSide Side) const
{
    static const FName LeftEye("FACIAL_L_Eye");
    static const FName RightEye("FACIAL_R_Eye");
    // Any side other than left or right, or a character without a head mesh, falls back to the
    // base class's eye location.
    if (HeadMesh && (Side == EEyeSocketSide::Left || Side == EEyeSocketSide::Right))
    {
        return HeadMesh->GetSocketLocation(Side == EEyeSocketSide::Left ? LeftEye : RightEye);
    }
    return Super::GetEyeLocation(Side);
}

// The lip-sync instance may be the face's main instance or a layer linked into it, so the main one
// is tested first and the linked layers are searched after. The result can be null.
UAnimInstance* AHumanoidCharacter::GetFaceAnimInstanceOfClass() const
{
    UAnimInstance* Face = GetFaceAnimInstance();
    if (!Face)
    {
        return nullptr;
    }
    if (Face->IsA<UJaliAnimInstance>())
    {
        return Face;
    }
    // HeadMesh needs no check here, since a non-null face instance can only have come from it.
    return HeadMesh->GetLinkedAnimLayerInstanceByClass(UJaliAnimInstance::StaticClass());
}

// Either class may be null, which skips that half of the swap. Unlinking comes first: if both
// arguments were the same class, the reverse order would remove the layer just linked. Without a
// face instance nothing happens, and the swap is not remembered for later.
void AHumanoidCharacter::SwapFaceLayers(TSubclassOf<UAnimInstance> Unlink, TSubclassOf<UAnimInstance> Link) const
{
    if (!GetFaceAnimInstance())
    {
        return;
    }
    if (Unlink)
    {
        HeadMesh->UnlinkAnimClassLayers(Unlink);
    }
    if (Link)
    {
        HeadMesh->LinkAnimClassLayers(Link);
    }
}

void AHumanoidCharacter::SetCinematicMode(bool bInCinematicMode)
{
    Super::SetCinematicMode(bInCinematicMode);
    if (AppearanceComponent)
    {
        AppearanceComponent->RefreshCinematicLOD();
    }
    // The two calls mirror each other, so leaving cinematic mode unlinks exactly the layer that
    // entering linked and restores the default linked one.
    if (bInCinematicMode)
    {
        SwapFaceLayers(GetDefaultLinkedFaceAnimLayer(), GetDefaultFaceAnimLayer());
    }
    else
    {
        SwapFaceLayers(GetDefaultFaceAnimLayer(), GetDefaultLinkedFaceAnimLayer());
    }
}

// The same mirrored exchange as in SetCinematicMode, but with the gameplay face layer in place of
// the cinematic one.
void AHumanoidCharacter::SetGameplayFaceLayerActive(bool bActive)
{
    if (bActive)
    {
        SwapFaceLayers(GetDefaultLinkedFaceAnimLayer(), GetDefaultGameplayFaceAnimLayer());
    }
    else
    {
        SwapFaceLayers(GetDefaultGameplayFaceAnimLayer(), GetDefaultLinkedFaceAnimLayer());
    }
}

void AHumanoidCharacter::SetMaterialOverlay(UMaterialInterface* Material, bool bApplyToGarments)
{
    // Hair, beard and eyebrows are not in this list, so the overlay does not cover them. Garments
    // take it only when the caller asks.
    for (USkeletalMeshComponent* Mesh : {LeaderMesh, HeadMesh, TorsoMesh, HandMesh, FeetMesh, LegMesh})
    {
        if (Mesh)
        {
            Mesh->SetOverlayMaterial(Material);
        }
    }
    if (bApplyToGarments && AppearanceComponent)
    {
        AppearanceComponent->ForEachGarmentMeshComponent([&](EAppearanceSlot, USkinnedMeshComponent* Garment) { Garment->SetOverlayMaterial(Material); });
    }
}

void AHumanoidCharacter::HandleDeath()
{
    Super::HandleDeath();
    // Keeps the pose and bones updating even when the body is not rendered. The request lasts
    // until the Death category is reset, and no other request can weaken it.
    RequestVisAnimTick(FName("Death"), EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
}

void AHumanoidCharacter::PostLoad()
{
    Super::PostLoad();
    // An appearance already waiting on the component wins, and the loaded one then stays where it
    // is. Otherwise the loaded one is moved across and its field cleared, so it is handed over
    // only once.
    if (LoadedAppearanceData && AppearanceComponent && !AppearanceComponent->DeferredAppearance)
    {
        AppearanceComponent->DeferredAppearance = LoadedAppearanceData;
        LoadedAppearanceData = nullptr;
    }
}

void AHumanoidCharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Covers every skeletal mesh component on the actor, not just the body parts that
    // ForEachBodyMesh visits.
    ForEachComponent<USkeletalMeshComponent>([](USkeletalMeshComponent* Mesh) { Mesh->UpdateKinematicBonesToAnim(EKinematicBonesUpdateToPhysics::SkipAllBones); });
}

void AHumanoidCharacter::BeginPlay()
{
    Super::BeginPlay();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        if (SaveSystem->IsSaveSystemReady())
        {
            ApplyAppearanceFromInventory();
        }
        else
        {
            // The inventory's appearance has to wait for the save system. The weak lambda does not
            // run once the character is gone, and the handle lets EndPlay cancel a wait that never
            // finished.
            SaveSystemReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { ApplyAppearanceFromInventory(); }));
        }
    }
    if (AppearanceComponent)
    {
        UAppearanceComponent& Appearance = *AppearanceComponent;
        // Returns the subsystem along with the answer, so handlers need no second lookup. The
        // handlers capture this lambda by value, because the local is gone by the time an event
        // fires.
        auto InCinematic = [this](UCinematicSubsystem*& OutCinematics) {
            UWorld* World = GetWorld();
            OutCinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
            return OutCinematics && OutCinematics->IsCharacterInCinematicDialogueOrCutscene(this);
        };
        // The order matters: EndPlay pairs these handles with its own event list by index, so
        // index 3 must be OnGarmentComponentsChanged in both places. Adding a subscription means
        // extending both lists and the expected count of 5.
        AppearanceHandles = {
            Appearance.OnAppearanceUpdated.AddUObject(this, &AHumanoidCharacter::OnAppearanceMeshesApplied),
            Appearance.OnAppearanceRefreshed.AddUObject(this, &AHumanoidCharacter::OnAppearanceMeshesApplied),
            Appearance.OnAppearanceApplied.AddWeakLambda(this, [this](UAppearanceComponent*) { OnAppearanceMeshesReplaced(); }),
            Appearance.OnGarmentComponentsChanged.AddWeakLambda(this, [this, InCinematic](UAppearanceComponent*) {
                UCinematicSubsystem* Cinematics = nullptr;
                if (InCinematic(Cinematics))
                {
                    // Changed garments bring new components, so cloth tracking and rigid body
                    // instances are registered again for the running scene.
                    Cinematics->RegisterClothTrackedComponents(this);
                    Cinematics->RegisterRigidBodyAnimInstances(this);
                }
            }),
            Appearance.OnGarmentsUpdated.AddWeakLambda(this, [this, InCinematic](UAppearanceComponent*) {
                UCinematicSubsystem* Cinematics = nullptr;
                if (InCinematic(Cinematics))
                {
                    RefreshCinematicSetup();
                }
            }),
        };
    }
    AddBodyTypeTag();
}

void AHumanoidCharacter::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    // The handle is valid only if BeginPlay had to wait for the save system.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && SaveSystemReadyHandle.IsValid())
    {
        SaveSystem->UnbindOnSaveSystemReady(SaveSystemReadyHandle);
    }
    SaveSystemReadyHandle = FDelegateHandle();
    // BeginPlay stores all five handles or none, so this test also covers a character that never
    // subscribed, and it keeps the index within Events.
    if (AppearanceComponent && AppearanceHandles.size() == 5)
    {
        UAppearanceComponent& Appearance = *AppearanceComponent;
        UAppearanceComponent::FOnAppearanceEvent* Events[] = {&Appearance.OnAppearanceUpdated, &Appearance.OnAppearanceRefreshed, &Appearance.OnAppearanceApplied,
                                                              &Appearance.OnGarmentComponentsChanged, &Appearance.OnGarmentsUpdated};
        for (size_t Index = 0; Index < AppearanceHandles.size(); ++Index)
        {
            Events[Index]->Remove(AppearanceHandles[Index]);
        }
    }
    AppearanceHandles.clear();
}

// Runs after an appearance update or refresh, when meshes, garments and the face's anim instance
// may be new. A new instance has no linked layers and a new garment lacks the merged tick option,
// so both are set again. The cinematic states are reapplied last, on top of those gameplay
// defaults.
void AHumanoidCharacter::OnAppearanceMeshesApplied(UAppearanceComponent*)
{
    UpdateSkinnedDecalMeshes();
    if (GetFaceAnimInstance())
    {
        if (const TSubclassOf<UAnimInstance> Layer = GetDefaultLinkedFaceAnimLayer())
        {
            HeadMesh->LinkAnimClassLayers(Layer);
        }
    }
    UpdateVisAnimTick();
    // Changed meshes of a dialogue's participant take the cinematic form again.
    if (IsInActiveDialogue())
    {
        ReapplyClearedStates();
    }
}

// Derives the body type from the name of the main mesh's asset. For example, SKEL_HKA_Body fails
// the first two prefixes, matches the third and adds TAG_OstraAI_Def_IsKid. The first match ends
// the search, so at most one tag is added per call; an asset with another prefix adds none.
void AHumanoidCharacter::AddBodyTypeTag()
{
    const USkeletalMeshComponent* Mesh = GetMesh();
    const USkeletalMesh* Asset = Mesh ? Mesh->GetSkeletalMeshAsset() : nullptr;
    if (!Asset || !AbilitySystemComponent)
    {
        return;
    }
    const FString Name = Asset->GetFName().ToString();
    const std::pair<const char*, FGameplayTag> BodyTypes[] = {
        {"SKEL_HMA", TAG_OstraAI_Def_IsMale}, {"SKEL_HFA", TAG_OstraAI_Def_IsFeale}, {"SKEL_HKA", TAG_OstraAI_Def_IsKid}};
    for (const auto& [Prefix, Tag] : BodyTypes)
    {
        if (QS::StartsWith(Name, Prefix, true))
        {
            AbilitySystemComponent->AddLooseGameplayTag(Tag);
            return;
        }
    }
}

// --- dialogue responses ---

void AHumanoidCharacter::ResponseStartedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) { HandleResponse(Dialogue, bIsSpeaker, true); }

void AHumanoidCharacter::ResponseFinishedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) { HandleResponse(Dialogue, bIsSpeaker, false); }

// Shared by the start and finish handlers, with bStarted choosing the direction. Listeners and
// other playback modes are ignored. Starting links the face layer for the speaker and finishing
// unlinks it, provided there is a layer and a face instance.
void AHumanoidCharacter::HandleResponse(UCinematicDialogue* Dialogue, bool bIsSpeaker, bool bStarted)
{
    if (!Dialogue || !bIsSpeaker ||
        (Dialogue->PlaybackMode != EDialoguePlaybackMode::Gameplay && Dialogue->PlaybackMode != EDialoguePlaybackMode::CinematicGameplay))
    {
        return;
    }
    const TSubclassOf<UAnimInstance> FaceLayer = GetDefaultFaceAnimLayer();
    if (FaceLayer && GetFaceAnimInstance())
    {
        if (bStarted)
        {
            HeadMesh->LinkAnimClassLayers(FaceLayer);
        }
        else
        {
            HeadMesh->UnlinkAnimClassLayers(FaceLayer);
        }
    }
    // Narrower than the face layer's condition: a CinematicGameplay response still links the layer
    // but never touches movement. In Gameplay mode the speaker's own participant entry decides.
    const bool bBlocksMovement = Dialogue->PlaybackMode == EDialoguePlaybackMode::Gameplay &&
                                 Dialogue->FindParticipantBySpeakerTag(Dialogue->FindSpeakerTag(this)).bBlockMovementDuringResponse;
    auto* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement());
    if (bBlocksMovement && Movement)
    {
        // A response that blocks movement sets this to false when it starts and back to true when
        // it finishes.
        Movement->bMovementDuringResponseEnabled = !bStarted;
    }
}

// --- cinematic state ---

void AHumanoidCharacter::RegisterStatesToStore()
{
    Super::RegisterStatesToStore();
    AddStateToStore(FHumanoidCharacterState::StaticStruct());
}

// Records the character as it stands now. A missing leader leaves the transform fields as they
// were, and a missing capsule gives a half height of 0.
void FHumanoidCharacterState::StoreState(ACinematicCharacter* Character)
{
    const auto* Humanoid = Cast<AHumanoidCharacter>(Character);
    if (!Humanoid)
    {
        return;
    }
    if (const USkeletalMeshComponent* Leader = Humanoid->LeaderMesh)
    {
        LeaderMeshRelativeLocation = Leader->GetRelativeLocation();
        LeaderMeshRelativeRotation = Leader->GetRelativeRotation();
    }
    const UAppearanceBase* Appearance = Humanoid->AppearanceComponent ? Humanoid->AppearanceComponent->GetCurrentAppearance() : nullptr;
    float OverrideHalfHeight = 0.0f;
    // Only the yes or no is kept; the override's own number is dropped. If the appearance asks for
    // 70 while the capsule stands at 88, the stored height is 88.
    bAppearanceOverridesCapsule = Appearance && Appearance->GetCapsuleHalfHeightOverride(OverrideHalfHeight);
    const UCapsuleComponent* Capsule = Humanoid->GetCapsuleComponent();
    CapsuleHalfHeight = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() : 0.0f;
}

void FHumanoidCharacterState::ApplyState(ACinematicCharacter* Character) const
{
    auto* Humanoid = Cast<AHumanoidCharacter>(Character);
    if (!Humanoid)
    {
        return;
    }
    if (USkeletalMeshComponent* Leader = Humanoid->LeaderMesh)
    {
        Leader->SetRelativeLocation(LeaderMeshRelativeLocation);
        Leader->SetRelativeLocationAndRotation(LeaderMeshRelativeLocation, LeaderMeshRelativeRotation.GetNormalized());
    }
    UCapsuleComponent* Capsule = Humanoid->GetCapsuleComponent();
    // Without an appearance override the capsule is left alone. With one, the current radius stays
    // and only the half height is restored, after which overlaps are refreshed for the new size.
    if (bAppearanceOverridesCapsule && Capsule)
    {
        Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), CapsuleHalfHeight);
        Capsule->UpdateOverlaps();
    }
}

// The struct's default field values serve as the cleared state, so changing those defaults also
// changes what clearing does to a character.
FInstancedStruct FHumanoidCharacterState::GetClearedState() const { return FInstancedStruct::Make(FHumanoidCharacterState()); }

// Only kinds 1 and 2 can use a dialogue event, and only while the character is available for
// cinematics. Other kinds, and a lookup that finds no event, fall through to the base class's
// resource.
TWeakObjectPtr<UObject> AHumanoidCharacter::GetVoiceAudioResource(uint8 Kind) const
{
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    if ((Kind == 1 || Kind == 2) && External && GetCinematicSubsystem() && IsAvailableForCinematics())
    {
        if (UAkAudioEvent* Event = External->GetDialoguePlaybackModeEvent(Kind))
        {
            return Event;
        }
    }
    return AQuillstoneCharacterBase::GetVoiceAudioResource(Kind);
}

// A dead character counts as busy. Without an ability system the three tag checks all give false,
// leaving death and riding as the only reasons.
bool AHumanoidCharacter::IsBusy() const
{
    const UAbilitySystemComponent* Abilities = AbilitySystemComponent;
    const auto Carries = [Abilities](const FGameplayTag& Tag) { return Abilities && Abilities->HasMatchingGameplayTag(Tag); };
    return !IsAlive() || Carries(TAG_Character_State_ActionPoint) || Carries(TAG_Character_State_AbilityCasting) ||
           Carries(TAG_Character_State_IsInCinematic) || IsRidingHorse();
}
