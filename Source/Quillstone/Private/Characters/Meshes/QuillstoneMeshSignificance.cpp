#include "Characters/Meshes/QuillstoneMeshSignificance.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "PopulationVisibilityInterface.h"

namespace QuillstoneMeshSignificance
{
float Calculate(const USkeletalMeshComponentBudgeted* Mesh)
{
    const AActor* Owner = Mesh ? Mesh->GetOwner() : nullptr;
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    if (!World)
    {
        return Unknown;
    }
    if (const auto* Cinematic = Cast<ACinematicCharacter>(Owner); Cinematic && Cinematic->ActiveDialogue.IsValid())
    {
        return Foreground;
    }
    if (Owner->IsA<AQuillstonePlayerCharacter>())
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
    float Significance = -float((Location - Camera->GetCameraLocation()).SizeSquared());
    const auto* Visibility = Cast<IPopulationVisibilityInterface>(Owner);
    if (Visibility && !Visibility->GetPopulationVisibility())
    {
        Significance -= HiddenPenalty;
    }
    return Significance;
}

void Install() { USkeletalMeshComponentBudgeted::OnCalculateSignificance().BindStatic(&Calculate); }
void Uninstall() { USkeletalMeshComponentBudgeted::OnCalculateSignificance().Unbind(); }
} // namespace QuillstoneMeshSignificance
