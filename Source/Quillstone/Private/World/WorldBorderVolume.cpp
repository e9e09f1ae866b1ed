/*
 * Tells a player character when it enters or leaves a world border. BeginPlay subscribes to the
 * brush's overlap events and EndPlay drops them; in between, each overlap is narrowed to the
 * player's capsule, and the character's border provider is called. On entry the provider also gets
 * the definition that the world settings hold under the volume's name, or a default one.
 */
#include "World/WorldBorderVolume.h"
#include "Core/Log.h"
#include "Framework/BoxComponent.h"
#include "Framework/TriggerVolume.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "World/QuillstoneWorldBorderProvider.h"
#include "World/QuillstoneWorldSettings.h"

QS_DECLARE_LOG_CATEGORY(LogWorldBorderVolume);
QS_DEFINE_LOG_CATEGORY(LogWorldBorderVolume, Log);

QS_IMPLEMENT_CLASS(AWorldBorderVolume, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WorldBorderDefName);
    QS_PROPERTY(C, BrushComponent);
})

namespace
{
// The provider of a player-controlled character whose capsule is the overlapping component; null for anything else.
IQuillstoneWorldBorderProvider* PlayerBorderProvider(AActor* Other, const UPrimitiveComponent* OtherComponent)
{
    return QuillstoneShared::IsPlayerCapsule(Other, OtherComponent) ? Cast<IQuillstoneWorldBorderProvider>(Other) : nullptr;
}
} // namespace

AWorldBorderVolume::AWorldBorderVolume() : BrushComponent(ATriggerVolume::CreateTriggerBrush(*this)) {}

std::vector<FName> AWorldBorderVolume::GetOptions() const
{
    // This entry is there even without a world or settings, so the list is never empty;
    // definitions named North and South give "<default>", North, South.
    std::vector<FName> Options{FName("<default>")};
    UWorld* World = GetWorld();
    if (const auto* Settings = World ? Cast<AQuillstoneWorldSettings>(World->GetWorldSettings()) : nullptr)
    {
        for (const FWorldBorderDef& Definition : Settings->WorldBorderDefinitions)
        {
            Options.push_back(Definition.Name);
        }
    }
    return Options;
}

void AWorldBorderVolume::BeginPlay()
{
    AVolume::BeginPlay();
    // Keeps a repeated BeginPlay from subscribing twice, which would report each entry twice.
    // Testing one handle is enough because both are set and reset together.
    if (BrushComponent && !BeginOverlapHandle.IsBound())
    {
        BeginOverlapHandle = BrushComponent->OnComponentBeginOverlap.AddScopedUObject(this, &AWorldBorderVolume::OnBeginOverlap);
        EndOverlapHandle = BrushComponent->OnComponentEndOverlap.AddScopedUObject(this, &AWorldBorderVolume::OnEndOverlap);
    }
}

void AWorldBorderVolume::EndPlay(EEndPlayReason Reason)
{
    // Dropped before the base class ends play, so overlaps that end during its work are not
    // reported.
    BeginOverlapHandle.Reset();
    EndOverlapHandle.Reset();
    AVolume::EndPlay(Reason);
}

void AWorldBorderVolume::OnBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32, bool, const FHitResult&)
{
    IQuillstoneWorldBorderProvider* Provider = PlayerBorderProvider(Other, OtherComponent);
    if (!Provider)
    {
        return;
    }
    UWorld* World = GetWorld();
    // Looked up on each entry, so edited definitions count from the next overlap on.
    const auto* Settings = World ? Cast<AQuillstoneWorldSettings>(World->GetWorldSettings()) : nullptr;
    if (const FWorldBorderDef* Definition = Settings ? Settings->FindWorldBorderDefinition(WorldBorderDefName) : nullptr)
    {
        Provider->EnterWorldBorder(this, *Definition);
        return;
    }
    // The player must still be brought back from a border whose definition is missing: the defaults do it.
    QS_LOG(LogWorldBorderVolume, Warning, "%s: %s names no world border definition %s; the default one applies", __func__, GetName().c_str(),
           WorldBorderDefName.ToString().c_str());
    FWorldBorderDef Default;
    // Only the name is carried over, so the provider still learns which definition was asked for;
    // the other fields keep the struct's defaults. The object is local, so a reference to it is
    // good only during the call below.
    Default.Name = WorldBorderDefName;
    Provider->EnterWorldBorder(this, Default);
}

void AWorldBorderVolume::OnEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32)
{
    if (IQuillstoneWorldBorderProvider* Provider = PlayerBorderProvider(Other, OtherComponent))
    {
        // Leaving needs no definition: the volume's pointer, the same one passed on entry, tells
        // the provider which border is meant.
        Provider->LeaveWorldBorder(this);
    }
}
