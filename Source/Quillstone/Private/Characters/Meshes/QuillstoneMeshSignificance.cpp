/*
 * Ranks actors by squared camera distance and supplies that rank to the budgeted meshes. Install
 * binds two delegates: a mesh asks SharedForMesh, which goes through FActorSignificance to the
 * owner's value from CalculateForActor. Calculate skips that shared step and works the value out
 * directly.
 */
#include "Characters/Meshes/QuillstoneMeshSignificance.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/ActorSignificance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "PopulationVisibilityInterface.h"

namespace QuillstoneMeshSignificance
{
float CalculateForActor(const AActor* Owner)
{
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    // World is null for a null owner as well, so this return also guards the uses of Owner below.
    if (!World)
    {
        return Unknown;
    }
    // A dialogue's puppets and the player are never throttled.
    if (const auto* Cinematic = Cast<ACinematicCharacter>(Owner); (Cinematic && Cinematic->IsInCinematicMode()) || Owner->IsA<AQuillstonePlayerCharacter>())
    {
        return Foreground;
    }
    const APlayerController* Controller = World->GetFirstPlayerController();
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return Unknown;
    }
    const USceneComponent* Root = Owner->GetRootComponent();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector();
    // Negated so that nearer means larger: 300 units away gives -90000, 100 units gives -10000.
    // The square keeps the order and spares a root.
    float Significance = -float((Location - Camera->GetCameraLocation()).SizeSquared());
    const auto* Visibility = Cast<IPopulationVisibilityInterface>(Owner);
    if (Visibility && !Visibility->GetPopulationVisibility())
    {
        Significance -= HiddenPenalty;
    }
    return Significance;
}

float Calculate(const USkeletalMeshComponentBudgeted* Mesh) { return CalculateForActor(Mesh ? Mesh->GetOwner() : nullptr); }

namespace
{
// A character has many budgeted meshes: each asks its owner's significance of the frame, computed once for all.
float SharedForMesh(const USkeletalMeshComponentBudgeted* Mesh) { return FActorSignificance::Get(Mesh ? Mesh->GetOwner() : nullptr); }
} // namespace

// The actor delegate is bound first and unbound last, so no mesh can ask through SharedForMesh
// while the calculation behind it is unbound.
void Install()
{
    FActorSignificance::OnCalculate().BindStatic(&CalculateForActor);
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().BindStatic(&SharedForMesh);
}

void Uninstall()
{
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().Unbind();
    FActorSignificance::OnCalculate().Unbind();
}
} // namespace QuillstoneMeshSignificance
