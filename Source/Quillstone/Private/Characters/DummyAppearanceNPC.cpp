#include "Characters/DummyAppearanceNPC.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

namespace
{
const FConsoleVariableHandle DummyAppearanceBackgroundLOD("ov.dlg.Optimization.BackgroundDummyAppearanceLOD");
} // namespace

QS_IMPLEMENT_CLASS(ADummyAppearanceNPC, "Quillstone", [](auto& C) {
    C.Config("Engine");
    C.template Interface<IAppearanceReceiver>();
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, AppearanceComponent);
    QS_PROPERTY(C, LeaderMesh);
    QS_PROPERTY(C, HairMesh);
    QS_PROPERTY(C, EyebrowMeshComponent);
    QS_PROPERTY(C, BeardMeshComponent);
    QS_PROPERTY(C, HeadMesh);
    QS_PROPERTY(C, TorsoMesh);
    QS_PROPERTY(C, HandMesh);
    QS_PROPERTY(C, LegMesh);
    QS_PROPERTY(C, FeetMesh);
    QS_PROPERTY(C, Appearance);
})

ADummyAppearanceNPC::ADummyAppearanceNPC()
{
    PrimaryActorTick.bCanEverTick = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AppearanceComponent = CreateDefaultSubobject<UAppearanceComponent>("Appearance Component");
    LeaderMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Leader Mesh");
    HairMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Hair Mesh");
    EyebrowMeshComponent = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Eyebrows");
    BeardMeshComponent = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Beard");
    HeadMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Face Mesh");
    TorsoMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Torso Mesh");
    HandMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Hand Mesh");
    LegMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Leg Mesh");
    FeetMesh = CreateDefaultSubobject<USkeletalMeshComponentBudgeted>("Feet Mesh");

    LeaderMesh->SetupAttachment(GetRootComponent());
    // The parts borrow their bounds through the leader, so this scale affects the whole body.
    LeaderMesh->BoundsScale = 2.0f;
    // Hair, beard and eyebrows hang from the head so that they follow the face; the other parts
    // hang from the leader.
    const std::pair<USkeletalMeshComponent*, USkeletalMeshComponent*> Attachments[] = {
        {HeadMesh, LeaderMesh}, {HairMesh, HeadMesh}, {BeardMeshComponent, HeadMesh}, {EyebrowMeshComponent, HeadMesh},
        {TorsoMesh, LeaderMesh}, {HandMesh, LeaderMesh}, {LegMesh, LeaderMesh}, {FeetMesh, LeaderMesh}};
    for (const auto& [Mesh, Parent] : Attachments)
    {
        Mesh->SetupAttachment(Parent);
        Mesh->bUseBoundsFromLeaderPoseComponent = true;
        Mesh->bUseAttachParentBound = true;
        Mesh->bReceivesDecals = false;
        // Parts stay inactive until RefreshActiveMeshes finds an asset on them.
        Mesh->bAutoActivate = false;
        Mesh->PrimaryComponentTick.bStartWithTickEnabled = false;
        Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered;
    }
    for (USkeletalMeshComponent* Mesh : GetAllMeshes())
    {
        if (auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Mesh))
        {
            Budgeted->bAutoRegisterWithBudgetAllocator = true;
            Budgeted->bAutoCalculateSignificance = true;
            Budgeted->bShouldUseActorRenderedFlag = true;
        }
    }
    LeaderMesh->bComponentUseFixedSkelBounds = true;
    // The leader is the source of the bounds the parts borrow, so it must not borrow any itself.
    LeaderMesh->bUseBoundsFromLeaderPoseComponent = false;
    LeaderMesh->bUseAttachParentBound = false;
    LeaderMesh->bUpdateOverlapsOnAnimationFinalize = false;
    LeaderMesh->bReceivesDecals = false;
}

std::vector<USkeletalMeshComponent*> ADummyAppearanceNPC::GetAllMeshes() const
{
    return {LeaderMesh, HairMesh, EyebrowMeshComponent, BeardMeshComponent, HeadMesh, TorsoMesh, HandMesh, LegMesh, FeetMesh};
}

USkeletalMeshComponent* ADummyAppearanceNPC::GetMeshComponentByBodyMeshType(EBodyMeshType Type) const
{
    // The initialiser is positional and its order differs from GetAllMeshes, with the eyebrows
    // last. Swapping two entries would return the wrong mesh for a type.
    return FBodyPartMeshes{HairMesh, HeadMesh, BeardMeshComponent, TorsoMesh, HandMesh, LegMesh, FeetMesh, EyebrowMeshComponent}.Get(Type);
}

// OutLOD is written only when the result is true, so callers must test the result before reading
// it.
bool ADummyAppearanceNPC::HasOverrideLOD(int32& OutLOD) const
{
    if (Priority != EDialogueActorPriority::Background)
    {
        return false;
    }
    OutLOD = DummyAppearanceBackgroundLOD.GetInt(1);
    return true;
}

void ADummyAppearanceNPC::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    if (AppearanceComponent)
    {
        AppearanceComponent->DeferredAppearance = Appearance;
    }
    if (LeaderMesh)
    {
        LeaderMesh->Activate(true);
    }
    RefreshActiveMeshes();
    // Construction can run more than once on an actor; the handle check keeps a second run from
    // binding the refresh twice.
    if (AppearanceComponent && !AppearanceChangedHandle.IsValid())
    {
        AppearanceChangedHandle = AppearanceComponent->OnAppearanceApplied.AddWeakLambda(this, [this](UAppearanceComponent*) { RefreshActiveMeshes(); });
    }
}

void ADummyAppearanceNPC::EndPlay(EEndPlayReason Reason)
{
    if (AppearanceComponent)
    {
        AppearanceComponent->OnAppearanceApplied.Remove(AppearanceChangedHandle);
    }
    // Clearing the handle lets a later OnConstruction bind again.
    AppearanceChangedHandle.Reset();
    Super::EndPlay(Reason);
}

void ADummyAppearanceNPC::RefreshActiveMeshes()
{
    for (USkeletalMeshComponent* Mesh : GetAllMeshes())
    {
        // The leader is skipped because the other parts depend on it; OnConstruction activates it
        // whether or not it has an asset.
        if (!Mesh || Mesh == LeaderMesh)
        {
            continue;
        }
        if (Mesh->GetSkinnedAsset())
        {
            Mesh->Activate(true);
        }
        else
        {
            Mesh->Deactivate();
        }
    }
}

void ADummyAppearanceNPC::ApplyAppearance(UAppearanceBase* InAppearance)
{
    if (InAppearance && AppearanceComponent)
    {
        AppearanceComponent->ApplyAppearance(InAppearance);
    }
}

void ADummyAppearanceNPC::FreezeClothSimulation()
{
    for (USkeletalMeshComponent* Mesh : GetAllMeshes())
    {
        Mesh->SuspendClothingSimulation();
    }
}

void ADummyAppearanceNPC::UnfreezeClothSimulation()
{
    for (USkeletalMeshComponent* Mesh : GetAllMeshes())
    {
        Mesh->ResumeClothingSimulation();
        // The body may have moved while the cloth was suspended. The teleport carries the cloth
        // along, where a normal step would treat the whole distance as one violent movement.
        Mesh->ForceClothNextUpdateTeleport();
    }
}

void ADummyAppearanceNPC::ResetClothSimulation()
{
    for (USkeletalMeshComponent* Mesh : GetAllMeshes())
    {
        // Goes further than the teleport in UnfreezeClothSimulation: the simulated state is
        // discarded too, so the cloth starts afresh from the current pose.
        Mesh->ForceClothNextUpdateTeleportAndReset();
    }
}

// Hair and beard may move through dynamics in their anim instance as well as through cloth, so
// both kinds are reset. A mesh without an anim instance still gets the cloth reset.
void ADummyAppearanceNPC::ResetHairSimulation()
{
    for (USkeletalMeshComponent* Mesh : {HairMesh, BeardMeshComponent})
    {
        if (!Mesh)
        {
            continue;
        }
        if (UAnimInstance* Anim = Mesh->GetAnimInstance())
        {
            Anim->ResetDynamics(ETeleportType::ResetPhysics);
        }
        Mesh->ForceClothNextUpdateTeleportAndReset();
    }
}

void ADummyAppearanceNPC::ResetClothAndHairSimulation()
{
    ResetClothSimulation();
    ResetHairSimulation();
}
