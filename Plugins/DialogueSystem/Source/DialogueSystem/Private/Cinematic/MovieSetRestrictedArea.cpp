/*
 * Keeps actors that don't belong to a running dialogue out of sight around its speakers. The area
 * is spawned at the staged set, listens for node starts and refits two concentric spheres around
 * the speakers' feet at each one. Entering the hard sphere hides an actor at once, while the soft
 * sphere only records it and Tick hides it when the player isn't looking. An actor is shown again
 * after it has left the soft sphere and is out of view. The overlap handlers, Tick and EndPlay
 * work together through the shared actor sets.
 */
#include "Cinematic/MovieSetRestrictedArea.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MeshComponent.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneView.h"
#include "Framework/SphereComponent.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifierComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

QS_IMPLEMENT_CLASS(AMovieSetRestrictedArea, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, SoftHideSphere);
    QS_PROPERTY(C, HardHideSphere);
    QS_PROPERTY(C, NavModifier);
})

namespace
{
void SetUpHideSphere(USphereComponent& Sphere)
{
    Sphere.SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // Everything is ignored at first; InitializeRestrictedArea opens just the configured channels
    // for overlap.
    Sphere.SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    // The first node start activates the spheres, once there are speakers to fit them around.
    Sphere.bAutoActivate = false;
}

// Takes a copy because it sorts. Values must not be empty, since the even branch reads the element
// before the middle. The values 5, 1, 3 give 3, and 4, 1, 3, 2 give 2.5.
double MedianOf(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2.0;
}
} // namespace

AMovieSetRestrictedArea::AMovieSetRestrictedArea()
{
    PrimaryActorTick.bCanEverTick = true;
    SoftHideSphere = CreateDefaultSubobject<USphereComponent>("SoftHideSphere");
    // As the soft sphere is the root and the hard one is attached to it, SetActorLocation moves
    // both and keeps them concentric.
    SetRootComponent(SoftHideSphere);
    SetUpHideSphere(*SoftHideSphere);
    SoftHideSphere->OnComponentBeginOverlap.AddUObject(this, &AMovieSetRestrictedArea::OnSoftOverlapBegin);
    SoftHideSphere->OnComponentEndOverlap.AddUObject(this, &AMovieSetRestrictedArea::OnSoftOverlapEnd);
    HardHideSphere = CreateDefaultSubobject<USphereComponent>("HardHideSphere");
    HardHideSphere->SetupAttachment(SoftHideSphere);
    SetUpHideSphere(*HardHideSphere);
    HardHideSphere->OnComponentBeginOverlap.AddUObject(this, &AMovieSetRestrictedArea::OnHardOverlapBegin);
    HardHideSphere->OnComponentEndOverlap.AddUObject(this, &AMovieSetRestrictedArea::OnHardOverlapEnd);
    NavModifier = CreateDefaultSubobject<UNavModifierComponent>("NavModifier");
    NavModifier->SetAreaClass(UNavArea_Obstacle::StaticClass());
    NavModifier->bAutoActivate = false;
}

void AMovieSetRestrictedArea::SpawnRestrictedArea(UCinematicDialogue* InDialogue)
{
    UWorld* World = InDialogue ? InDialogue->GetRunWorld() : nullptr;
    const ADialogueMovieSet* MovieSet = InDialogue ? InDialogue->GetStagedMovieSet() : nullptr;
    // The class must already be in memory: the dialogue does not wait for it.
    UClass* Class = UCinematicSettings::Get()->MovieSetRestrictedAreaClass.Get();
    if (!World || !MovieSet || !Class)
    {
        return;
    }
    const USceneComponent* Root = MovieSet->GetRootComponent();
    // Only rotation and location are taken over, so a scaled set does not scale the spheres.
    const FTransform At = Root ? FTransform(Root->GetComponentQuat(), Root->GetComponentLocation()) : FTransform();
    if (auto* Area = World->SpawnActor<AMovieSetRestrictedArea>(Class, At))
    {
        Area->InitializeRestrictedArea(InDialogue);
        InDialogue->RestrictedArea = Area;
    }
}

void AMovieSetRestrictedArea::DestroyRestrictedArea(UCinematicDialogue* InDialogue)
{
    if (!InDialogue)
    {
        return;
    }
    AMovieSetRestrictedArea* Area = InDialogue->RestrictedArea.Get();
    const UWorld* World = Area ? Area->GetWorld() : nullptr;
    // A world that is being torn down disposes of its actors itself, so Destroy is skipped then,
    // but the dialogue's reference is cleared either way.
    if (Area && World && !World->bIsTearingDown)
    {
        Area->Destroy();
    }
    InDialogue->RestrictedArea = nullptr;
}

void AMovieSetRestrictedArea::InitializeRestrictedArea(UCinematicDialogue* InDialogue)
{
    Dialogue = InDialogue;
    for (ECollisionChannel Channel : UCinematicSettings::Get()->RestrictedAreaHideChannels)
    {
        SoftHideSphere->SetCollisionResponseToChannel(Channel, ECollisionResponse::ECR_Overlap);
        HardHideSphere->SetCollisionResponseToChannel(Channel, ECollisionResponse::ECR_Overlap);
    }
    if (!InDialogue)
    {
        return;
    }
    NodeStartedHandle = InDialogue->OnNodePlaybackStarted.AddUObject(this, &AMovieSetRestrictedArea::PostNodePlaybackStarted);
    // A node that is already active has sent its start event before this binding existed, so the
    // handler is called by hand to get the first fit.
    if (auto* Node = Cast<UCinematicNode>(InDialogue->ActiveNode.Get()))
    {
        PostNodePlaybackStarted(Node);
    }
}

// Finds a centre and radius that cover the positions without letting a lone distant one stretch
// the area. Take positions on a line at 0, 100, 200 and 2000: the medoid is 100, the distances are
// 100, 0, 100 and 1900, their median is 100 and the median deviation is 50. The limit is 100 +
// max(200, 300) = 400, so 2000 is dropped, leaving centre 100 and radius 100, or MinRange if that
// is larger. Empty input gives the origin with MinRange.
AMovieSetRestrictedArea::FFit AMovieSetRestrictedArea::FitAround(const std::vector<FVector>& Feet, double MinRange, double MaxRange)
{
    FFit Fit{FVector(), MinRange};
    if (Feet.empty())
    {
        return Fit;
    }
    // The medoid: the position nearest to all the others together (the first of equals).
    size_t Medoid = 0;
    double BestSum = std::numeric_limits<double>::max();
    for (size_t Index = 0; Index < Feet.size(); ++Index)
    {
        double Sum = 0.0;
        for (const FVector& Other : Feet)
        {
            Sum += FVector::Dist(Feet[Index], Other);
        }
        if (Sum < BestSum)
        {
            BestSum = Sum;
            Medoid = Index;
        }
    }
    std::vector<double> Distances;
    for (const FVector& Position : Feet)
    {
        Distances.push_back(FVector::Dist(Position, Feet[Medoid]));
    }
    std::vector<FVector> Kept;
    // With one or two positions there is no majority to call another one an outlier, so all of
    // them are kept.
    if (Feet.size() > 2)
    {
        // Far beyond the others' spread (median + 4 median deviations, at least 300 units): left out.
        const double Median = MedianOf(Distances);
        std::vector<double> Deviations;
        for (double Distance : Distances)
        {
            Deviations.push_back(std::abs(Distance - Median));
        }
        const double Limit = Median + std::max(4.0 * MedianOf(Deviations), 300.0);
        for (size_t Index = 0; Index < Feet.size(); ++Index)
        {
            if (Distances[Index] <= Limit)
            {
                Kept.push_back(Feet[Index]);
            }
        }
        if (Kept.size() < 2)
        {
            Kept.clear();
        }
    }
    if (Kept.empty())
    {
        Kept = Feet;
    }
    Fit.Center = std::accumulate(Kept.begin(), Kept.end(), FVector()) / double(Kept.size());
    for (const FVector& Position : Kept)
    {
        // Radius starts at MinRange, so this can only raise it.
        Fit.Radius = std::max(Fit.Radius, FVector::Dist(Fit.Center, Position));
    }
    // The cap is applied last and therefore wins over MinRange as well. A MaxRange of 0 or less
    // means no cap.
    if (MaxRange > 0.0 && MaxRange < Fit.Radius)
    {
        Fit.Radius = MaxRange;
    }
    return Fit;
}

void AMovieSetRestrictedArea::PostNodePlaybackStarted(UCinematicNode* Node)
{
    // The first call applies its fit even if it is close to the spawn position, because the sphere
    // radii have not been set from a fit yet.
    const bool bFirst = !bInitialized;
    if (bFirst)
    {
        SoftHideSphere->Activate();
        HardHideSphere->Activate();
        NavModifier->Activate();
        bInitialized = true;
    }
    std::vector<FVector> Feet;
    if (const UCinematicDialogue* Served = Dialogue.Get())
    {
        Served->ForEachBoundSpeaker([&Feet](const FGameplayTag&, AActor* Actor) {
            const USceneComponent* Root = Actor->GetRootComponent();
            FVector Foot = Root ? Root->GetComponentLocation() : FVector();
            const auto* Character = Cast<ACharacter>(Actor);
            if (const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr)
            {
                // Lowers the point from the capsule's middle to its bottom. A half height of 88
                // with Z scale 1.5 takes off 132 units.
                Foot.Z -= Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z;
            }
            Feet.push_back(Foot);
        });
    }
    const FFit Fit = FitAround(Feet, CVarDialogueRestrictedAreaMinRange.GetValueOnGameThread(), CVarDialogueRestrictedAreaMaxRange.GetValueOnGameThread());
    // Later fits are ignored while the centre has moved at most 25 units (625 is 25 squared) and
    // the radius has changed by at most 25. This keeps small speaker movements from shifting the
    // spheres and causing new overlap events at every node.
    if (!bFirst && FVector::DistSquared(Fit.Center, GetActorLocation()) <= 625.0 && std::abs(Fit.Radius - HardHideSphere->GetUnscaledSphereRadius()) <= 25.0)
    {
        return;
    }
    SetActorLocation(Fit.Center);
    HardHideSphere->SetSphereRadius(float(Fit.Radius));
    // The soft sphere is the hard one plus a buffer, so with a positive buffer an approaching
    // actor is recorded before it gets hidden by force. Radius 400 and buffer 100 give 500.
    SoftHideSphere->SetSphereRadius(float(Fit.Radius + CVarDialogueRestrictedAreaSoftBuffer.GetValueOnGameThread()));
}

// Only cinematic characters bound by the served dialogue are spared. Once Dialogue no longer
// resolves, nobody is exempt.
bool AMovieSetRestrictedArea::IsExempt(const AActor* Actor) const
{
    const UCinematicDialogue* Served = Dialogue.Get();
    return Served && Cast<ACinematicCharacter>(Actor) && Served->BindsCharacter(Actor);
}

// The hidden flag and HiddenActors are changed together here and in Show, because the soft sphere
// handlers and Tick decide by the set which actors this area has hidden.
void AMovieSetRestrictedArea::Hide(AActor* Actor)
{
    Actor->SetActorHiddenInGame(true);
    HiddenActors.insert(Actor);
}

void AMovieSetRestrictedArea::Show(AActor* Actor)
{
    Actor->SetActorHiddenInGame(false);
    HiddenActors.erase(Actor);
}

void AMovieSetRestrictedArea::OnHardOverlapBegin(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (!OtherActor || IsExempt(OtherActor))
    {
        return;
    }
    HardOverlappingActors.insert(OtherActor);
    // Cancels a pending reveal, otherwise Tick could show the actor while it stands inside the
    // hard sphere.
    ActorsToUnhide.erase(OtherActor);
    Hide(OtherActor);
}

void AMovieSetRestrictedArea::OnHardOverlapEnd(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    if (OtherActor && !IsExempt(OtherActor))
    {
        // The actor isn't shown here. It stays in HiddenActors until it has left the soft sphere
        // too, which avoids flicker at the inner border.
        HardOverlappingActors.erase(OtherActor);
    }
}

void AMovieSetRestrictedArea::OnSoftOverlapBegin(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (!OtherActor || IsExempt(OtherActor))
    {
        return;
    }
    SoftOverlappingActors.insert(OtherActor);
    // An actor that returns before its reveal stays hidden. One that is still visible is left for
    // Tick to hide.
    ActorsToUnhide.erase(OtherActor);
}

void AMovieSetRestrictedArea::OnSoftOverlapEnd(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    if (!OtherActor || IsExempt(OtherActor))
    {
        return;
    }
    SoftOverlappingActors.erase(OtherActor);
    // Only actors hidden by this area are queued. They aren't shown right away, since they would
    // pop up in front of the player.
    if (HiddenActors.contains(OtherActor))
    {
        ActorsToUnhide.insert(OtherActor);
    }
}

bool AMovieSetRestrictedArea::IsSeenByPlayer(const AActor* Actor) const
{
    // A visible actor counts as seen if one of its meshes was rendered within the last 0.2
    // seconds. A hidden one isn't rendered, so its bounds are tested against the view frustum
    // below instead.
    if (!Actor->IsHidden())
    {
        return std::ranges::any_of(Actor->GetComponents<UMeshComponent>(), [](const UMeshComponent* Mesh) { return Mesh->WasRecentlyRendered(0.2f); });
    }
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance && !GameInstance->GetLocalPlayers().empty() ? GameInstance->GetLocalPlayers().front() : nullptr;
    const APlayerController* Controller = Player ? Player->PlayerController : nullptr;
    // Without a local player, viewport or controller nobody can be watching, so a waiting actor
    // may be shown.
    if (!Player || !Player->ViewportClient || !Controller)
    {
        return false;
    }
    FVector ViewLocation;
    FRotator ViewRotation;
    Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);
    float FOV = 90.0f;
    float Aspect = 16.0f / 9.0f;
    if (const APlayerCameraManager* Camera = Controller->PlayerCameraManager)
    {
        FOV = Camera->GetFOVAngle();
        Aspect = Camera->GetCameraCacheView().AspectRatio;
    }
    // The frustum test ignores walls, so a hidden actor behind cover still counts as seen and its
    // reveal waits until the view turns away.
    return BuildViewFrustum(ViewLocation, ViewRotation, FOV, Aspect).IntersectBox(Actor->GetComponentsBoundingBox(true));
}

void AMovieSetRestrictedArea::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    for (auto It = ActorsToUnhide.begin(); It != ActorsToUnhide.end();)
    {
        AActor* Actor = It->Get();
        if (!Actor)
        {
            // Erasing returns the next iterator, so the loop must not advance again in this
            // branch. Entries whose actor is gone are dropped here.
            It = ActorsToUnhide.erase(It);
        }
        else if (!IsSeenByPlayer(Actor))
        {
            Show(Actor);
            It = ActorsToUnhide.erase(It);
        }
        else
        {
            ++It;
        }
    }
    for (auto It = SoftOverlappingActors.begin(); It != SoftOverlappingActors.end();)
    {
        AActor* Actor = It->Get();
        if (!Actor)
        {
            It = SoftOverlappingActors.erase(It);
            continue;
        }
        // The set is checked first, so actors already hidden skip the view test. They stay in
        // SoftOverlappingActors until they leave the sphere.
        if (!HiddenActors.contains(*It) && !IsSeenByPlayer(Actor))
        {
            Hide(Actor);
        }
        ++It;
    }
}

void AMovieSetRestrictedArea::EndPlay(EEndPlayReason Reason)
{
    for (const TWeakObjectPtr<AActor>& Hidden : HiddenActors)
    {
        if (AActor* Actor = Hidden.Get())
        {
            // Show is not used here because it erases from HiddenActors, which would invalidate
            // the iterator of this loop. Without this step, actors would stay invisible after the
            // area is gone.
            Actor->SetActorHiddenInGame(false);
        }
    }
    HiddenActors.clear();
    SoftOverlappingActors.clear();
    HardOverlappingActors.clear();
    ActorsToUnhide.clear();
    if (UCinematicDialogue* Served = Dialogue.Get())
    {
        // Unbinds from the dialogue, which can outlive this area, so later node starts no longer
        // reach it.
        Served->OnNodePlaybackStarted.Remove(NodeStartedHandle);
    }
    AActor::EndPlay(Reason);
}
