/*
 * Tracks the characters in a body of water and tells the material, the audio, the ability system
 * and Niagara about them. Overlap events on the "WaterMesh" component add and remove entries in
 * ActorsInWater, and the actor ticks only while that list has entries. Each tick writes character
 * positions to the mesh's custom data and, for those that moved far enough, calls TraceSurface to
 * find the water height. UpdateActorWaterTags turns that height into a depth and into gameplay
 * tags. Each entry remembers which tags it added, so leaving or EndPlay can take back exactly
 * those.
 */
#include "World/QsWaterActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/NiagaraDataChannel.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FActorInWaterData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, ActorPtr);
    QS_PROPERTY(S, ActorLocation);
    QS_PROPERTY(S, WaterHitLocation);
    QS_PROPERTY(S, bInDeepWaterTagApplied);
    QS_PROPERTY(S, bInAnyWaterTagApplied);
    QS_PROPERTY(S, bDidFirstUpdateWhenEnteredWater);
})
QS_IMPLEMENT_CLASS(AQsWaterActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, InWaterTagApplicationDepth);
    QS_PROPERTY(C, NiagaraDataChannel);
    QS_PROPERTY(C, ActorsInWater, EPropertyFlags::Transient);
})

namespace
{
// Adds or removes one count of the loose tag when the wanted state differs from what the entry holds.
void SyncTag(UAbilitySystemComponent& Abilities, const FGameplayTag& Tag, bool bWanted, bool& bApplied)
{
    // Loose tags are counted. Adding on each update would pile up counts that the single removal
    // on leaving could not clear.
    if (bWanted == bApplied)
    {
        return;
    }
    if (bWanted)
    {
        Abilities.AddLooseGameplayTag(Tag);
    }
    else
    {
        Abilities.RemoveLooseGameplayTag(Tag);
    }
    bApplied = bWanted;
}
const FName WaterMeshName("WaterMesh");
// A character is traced again only after it moved further than this on an axis since its last accepted trace.
constexpr double WaterRetraceDistance = 30.0;
// The surface is looked for this far above and below the character's place.
constexpr double WaterTraceHalfLength = 100.0;
// The water material reads four floats per character; the engine keeps 36 custom floats per primitive.
constexpr size_t MaxWaterMaterialCharacters = 9;
} // namespace

AQsWaterActor::AQsWaterActor()
{
    PrimaryActorTick.bCanEverTick = true;
    // OnBeginOverlap turns the tick on for the first character and OnEndOverlap turns it off after
    // the last.
    PrimaryActorTick.bStartWithTickEnabled = false;
}

// Returns null if there is no component of that name or it is not a primitive; callers check for
// this.
UPrimitiveComponent* AQsWaterActor::FindWaterMesh() const { return Cast<UPrimitiveComponent>(FindComponentByName(WaterMeshName)); }

void AQsWaterActor::BeginPlay()
{
    AActor::BeginPlay();
    if (UPrimitiveComponent* WaterMesh = FindWaterMesh())
    {
        WaterMesh->OnComponentBeginOverlap.AddUObject(this, &AQsWaterActor::OnBeginOverlap);
        WaterMesh->OnComponentEndOverlap.AddUObject(this, &AQsWaterActor::OnEndOverlap);
    }
}

void AQsWaterActor::EndPlay(EEndPlayReason Reason)
{
    if (UPrimitiveComponent* WaterMesh = FindWaterMesh())
    {
        // Unbound first, so no overlap event can change the list while the entries are being wound
        // up.
        WaterMesh->OnComponentBeginOverlap.RemoveAll(this);
        WaterMesh->OnComponentEndOverlap.RemoveAll(this);
    }
    for (FActorInWaterData& Entry : ActorsInWater)
    {
        UpdateActorWaterTags(Entry, true);
    }
    ActorsInWater.clear();
    AActor::EndPlay(Reason);
}

void AQsWaterActor::OnBeginOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    // Several components of one character can each raise this event; the index check keeps it to
    // one entry per character.
    if (!Cast<ACharacter>(OtherActor) || FindActorInWaterIndex(OtherActor) >= 0)
    {
        return;
    }
    FActorInWaterData Entry;
    Entry.ActorPtr = OtherActor;
    // The starting point for the distance check in Tick and for the first velocity written to
    // Niagara.
    Entry.ActorLocation = OtherActor->GetActorLocation();
    ActorsInWater.push_back(Entry);
    if (!IsActorTickEnabled())
    {
        SetActorTickEnabled(true);
    }
}

int32 AQsWaterActor::FindActorInWaterIndex(const UObject* Object) const
{
    // Entries hold weak pointers, and one whose actor is gone yields null. Without this check a
    // null argument would match such an entry.
    if (!Object)
    {
        return -1;
    }
    const auto Found =
        std::find_if(ActorsInWater.begin(), ActorsInWater.end(), [Object](const FActorInWaterData& Entry) { return Entry.ActorPtr.Get() == Object; });
    return Found == ActorsInWater.end() ? -1 : int32(Found - ActorsInWater.begin());
}

void AQsWaterActor::OnEndOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    const int32 Index = FindActorInWaterIndex(OtherActor);
    if (Index < 0)
    {
        return;
    }
    // Must precede the erase, since the entry holds the flags that say which tags to take back.
    UpdateActorWaterTags(ActorsInWater[size_t(Index)], true);
    // The others keep their order: their material floats stay where they are.
    ActorsInWater.erase(ActorsInWater.begin() + Index);
    if (ActorsInWater.empty())
    {
        SetActorTickEnabled(false);
    }
}

void AQsWaterActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    UPrimitiveComponent* WaterMesh = FindWaterMesh();
    if (!WaterMesh)
    {
        return;
    }
    for (size_t Index = 0; Index < ActorsInWater.size(); ++Index)
    {
        FActorInWaterData& Entry = ActorsInWater[Index];
        const AActor* Actor = Entry.ActorPtr.Get();
        if (!Actor)
        {
            // A destroyed actor's entry is passed over but still occupies its index.
            continue;
        }
        const FVector Location = Actor->GetActorLocation();
        // Characters past the ninth get no material floats but are still traced and tagged. Index
        // 2 uses floats 8 to 11, and index 8 uses 32 to 35, the last that fit.
        if (Index < MaxWaterMaterialCharacters)
        {
            const int32 First = int32(Index * 4);
            WaterMesh->SetCustomPrimitiveDataFloat(First, float(Location.X));
            WaterMesh->SetCustomPrimitiveDataFloat(First + 1, float(Location.Y));
            WaterMesh->SetCustomPrimitiveDataFloat(First + 2, float(Location.Z));
            WaterMesh->SetCustomPrimitiveDataFloat(First + 3, 1.0f);
        }
        const FVector Moved = Location - Entry.ActorLocation;
        // Compared per axis, not as a length: 25 on both X and Y is no reason to trace, 31 on X
        // alone is.
        const bool bMovedFar = std::abs(Moved.X) > WaterRetraceDistance || std::abs(Moved.Y) > WaterRetraceDistance || std::abs(Moved.Z) > WaterRetraceDistance;
        // The flag forces one trace after entering, even if the character stands still.
        if (Entry.bDidFirstUpdateWhenEnteredWater && !bMovedFar)
        {
            continue;
        }
        TraceSurface(*WaterMesh, Entry, Location);
        // Set even if the trace missed. A miss also leaves Entry.ActorLocation unchanged, so a
        // character beyond the distance is tried again next tick.
        Entry.bDidFirstUpdateWhenEnteredWater = true;
    }
}

void AQsWaterActor::TraceSurface(UPrimitiveComponent& WaterMesh, FActorInWaterData& Entry, const FVector& Location)
{
    FHitResult Hit;
    const FVector Up(0.0, 0.0, WaterTraceHalfLength);
    // Tests the water mesh alone, so nothing else in the way matters. On a miss the last depth and
    // tags stay.
    if (!WaterMesh.LineTraceComponent(Hit, Location + Up, Location - Up))
    {
        return;
    }
    Entry.WaterHitLocation = Hit.Location;
    // Saved before the overwrite, because the Niagara write below needs the old place.
    const FVector Previous = Entry.ActorLocation;
    Entry.ActorLocation = Location;
    // Runs after both locations are stored, as the depth is computed from them.
    UpdateActorWaterTags(Entry, false);
    if (!NiagaraDataChannel)
    {
        return;
    }
    FNiagaraDataChannelSearchParameters Search;
    Search.OwningComponent = &WaterMesh;
    Search.Location = Location;
    if (UNiagaraDataChannelWriter* Writer = UNiagaraDataChannelLibrary::WriteToNiagaraDataChannel(this, NiagaraDataChannel, Search, 1, false, true, true))
    {
        Writer->WritePosition(FName("Position"), 0, Entry.WaterHitLocation);
        // The move since the previous accepted trace, not a speed.
        Writer->WriteVector(FName("Velocity"), 0, Location - Previous);
    }
}

float AQsWaterActor::GetDeepWaterDepth() const
{
    const float Override = TraversalCVars::WaterTraversalDepth();
    // Zero is a valid override and makes any positive depth deep; only a negative value falls back
    // to the property.
    return Override >= 0.0f ? Override : InWaterTagApplicationDepth;
}

void AQsWaterActor::SetCharacterWaterDepth(const FActorInWaterData& Entry, float Depth) const
{
    const auto* Character = Cast<ACharacter>(Entry.ActorPtr.Get());
    if (!Character)
    {
        return;
    }
    if (auto* Audio = Character->FindComponentByClass<UAudioCharacterCommonBaseComponent>())
    {
        // Only the audio gets the clamped depth; the deep-water test uses the full value.
        Audio->SetCharacterWaterDepth(std::clamp(Depth, 0.0f, 100.0f));
    }
}

// Depth is the water height above the capsule's bottom: with the actor at Z 100, a half height of
// 90 and water at Z 60, the bottom is 10 and the depth 50. With bLeaving set, the audio gets depth
// 0 and both tags are dropped, whatever the depth.
void AQsWaterActor::UpdateActorWaterTags(FActorInWaterData& Entry, bool bLeaving) const
{
    const auto* Character = Cast<ACharacter>(Entry.ActorPtr.Get());
    if (!Character)
    {
        return;
    }
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    const float Bottom = float(Entry.ActorLocation.Z - double(HalfHeight));
    const float Depth = float(Entry.WaterHitLocation.Z - double(Bottom));
    SetCharacterWaterDepth(Entry, bLeaving ? 0.0f : Depth);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
    if (!Abilities)
    {
        return;
    }
    // A depth equal to the threshold does not count as deep.
    SyncTag(*Abilities, TAG_Traversal_InDeepWater, !bLeaving && Depth > GetDeepWaterDepth(), Entry.bInDeepWaterTagApplied);
    // Any accepted trace sets this tag, however shallow the water.
    SyncTag(*Abilities, TAG_Traversal_InWater, !bLeaving, Entry.bInAnyWaterTagApplied);
}
