/*
 * Keeps skinned-mesh decals in a one-row texture that materials read, five texels per decal slot.
 * SpawnDecal carries a world hit back to the mesh's reference pose, picks a slot, and hands a
 * record to SpawnDecalFromData, which draws it and tells the materials how many slots are in use.
 * SamplerState is the shared bookkeeping: locations by slot, freed slots, the last slot taken and
 * the records kept for saving. Loading checks a whole state first, then clears and redraws through
 * the same path. A mesh and its materials must be set up before a decal can be drawn, so
 * SpawnDecal does that itself when needed.
 */
#include "SkinnedDecalSampler.h"
#include "SkinnedDecalComponentModule.h"
#include "Animation/SkinnedMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Framework/Canvas.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
QS_DEFINE_LOG_CATEGORY(LogSkinnedDecal, Log);
}

QS_IMPLEMENT_STRUCT(FSkinnedDecalData, "SkinnedDecalComponent", [](auto& S) {
    QS_PROPERTY(S, Index);
    QS_PROPERTY(S, DecalLocation);
    QS_PROPERTY(S, BasisX);
    QS_PROPERTY(S, BasisY);
    QS_PROPERTY(S, BasisZ);
    QS_PROPERTY(S, Info);
})
QS_IMPLEMENT_STRUCT(FSkinnedDecalSamplerState, "SkinnedDecalComponent", [](auto& S) {
    // These four fields are all a save carries. MaxDecals is not among them, so a loaded state is
    // checked against the slot count of the sampler that loads it.
    QS_PROPERTY(S, Decals);
    QS_PROPERTY(S, DecalLocations);
    QS_PROPERTY(S, EmptyIndexes);
    QS_PROPERTY(S, LastDecalIndex);
})
QS_IMPLEMENT_CLASS(USkinnedDecalSampler, "SkinnedDecalComponent", [](auto& C) {
    QS_PROPERTY(C, MaxDecals);
    QS_PROPERTY(C, MinDecalDistance);
    QS_PROPERTY(C, BlendMode);
    QS_PROPERTY(C, OverlayBlendMaterial);
    QS_PROPERTY(C, LayerIndex);
    QS_PROPERTY(C, Association);
    QS_PROPERTY(C, AdditionalData);
    QS_PROPERTY(C, EnableSaveGame);
})
QS_IMPLEMENT_CLASS(USkinnedDecalInstance, "SkinnedDecalComponent", [](auto& C) {
    QS_PROPERTY(C, Index);
    QS_PROPERTY(C, SubUV);
    QS_PROPERTY(C, Size);
})
QS_IMPLEMENT_CLASS(USkinnedDecalSamplerSave, "SkinnedDecalComponent", [](auto& C) { QS_PROPERTY(C, SamplerState); })

namespace
{
// Mounts the plugin's content when the module starts. The result is not acted on here: a failed
// load of the overlay material leaves a warning in the log and start-up goes on.
class FSkinnedDecalComponentModule : public IModuleInterface
{
public:
    void StartupModule() override
    {
        SkinnedDecalComponent::MountContentAndLoadOverlay(FPaths::Combine(FPaths::ProjectDir(), "Plugins/SkinnedDecalComponent/Content"));
    }
};

// A NaN or an infinity in one component is enough to fail the whole vector.
bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// Narrows the doubles to float. Alpha is fixed at 1, the same alpha that a cleared data texture
// holds.
FLinearColor TexelColour(const FVector& V) { return FLinearColor(float(V.X), float(V.Y), float(V.Z), 1.0f); }

// Divides by the scale component by component; a component of magnitude at most 1e-8 gives 0.
FVector SafeDivide(const FVector& V, const FVector& Scale)
{
    auto Divide = [](double Value, double By) { return std::fabs(By) <= 1e-8 ? 0.0 : Value / By; };
    return FVector(Divide(V.X, Scale.X), Divide(V.Y, Scale.Y), Divide(V.Z, Scale.Z));
}
} // namespace

QS_IMPLEMENT_MODULE(FSkinnedDecalComponentModule, SkinnedDecalComponent)

bool SkinnedDecalComponent::MountContentAndLoadOverlay(const FString& ContentDirectory)
{
    // Mounting has to come first, as the material's path is resolved under the mounted root.
    FAssetRegistry::Get().MountContent("/SkinnedDecalComponent/", ContentDirectory);
    if (!FContentLoader::LoadObject(FSoftObjectPath(USkinnedDecalSampler::DefaultOverlayMaterialPath)))
    {
        QS_LOG(LogSkinnedDecal, Warning, "The skinned decals' overlay material %s did not load", USkinnedDecalSampler::DefaultOverlayMaterialPath);
        return false;
    }
    return true;
}

// --- USkinnedDecalSampler ------------------------------------------------------------------------------------------

USkinnedDecalSampler::USkinnedDecalSampler() : OverlayBlendMaterial(FSoftObjectPath(DefaultOverlayMaterialPath)) {}

// Addresses a parameter by layer and association as well as by name, so LayerIndex and Association
// must be set before materials are set up.
FMaterialParameterInfo USkinnedDecalSampler::ParameterInfo(const char* Name) const { return FMaterialParameterInfo(FName(Name), Association, LayerIndex); }

// Holds calls until the first SpawnDecal, then runs them in the order they were queued. After that
// spawn has begun, a call runs at once, even when made from inside a queued one, because
// SpawnDecal drops bFirstSpawn before it fires the hook. An empty function is ignored.
void USkinnedDecalSampler::RunOnFirstSpawn(std::function<void()> Call)
{
    if (!Call)
    {
        return;
    }
    if (!bFirstSpawn)
    {
        Call();
        return;
    }
    FirstSpawnCalls.push_back(std::move(Call));
    if (!OnFirstSpawn.IsBound())
    {
        // The weak lambda ties the hook to this object's lifetime, so the captured pointer is not
        // used once the sampler is gone.
        OnFirstSpawn = TDelegate<void()>::CreateWeakLambda(this, [this] {
            // A queued call may queue another: it joins the same run.
            for (size_t Call = 0; Call < FirstSpawnCalls.size(); ++Call)
            {
                // Runs a copy: if the call adds to FirstSpawnCalls, the vector may reallocate and
                // destroy the element that is still executing.
                std::function<void()> Run = FirstSpawnCalls[Call];
                Run();
            }
            FirstSpawnCalls.clear();
        });
    }
}

// Places a decal and returns its slot. A negative Index asks for a new slot, while 0 or more
// redraws that slot. Each refusal returns Index unchanged, so a new decal that was refused gives
// back its negative value, but a refused redraw looks the same to the caller as a successful one.
int32 USkinnedDecalSampler::SpawnDecal(const FVector& Location, const FQuat& Rotation, FName BoneName, float Size, int32 SubUV, int32 Index,
                                       bool bNeverFadeAway)
{
    if (bFirstSpawn)
    {
        // Cleared before the hook runs, so a SpawnDecal made by the hook does not fire it again.
        // The first spawn counts as used even if this call is refused further down.
        bFirstSpawn = false;
        if (OnFirstSpawn.IsBound())
        {
            // Copied and unbound before it executes, so the callable outlives the unbinding. It
            // runs ahead of the reads below, which lets a hook still choose MaxDecals or the mesh
            // for this very spawn.
            TDelegate<void()> Hook = OnFirstSpawn;
            OnFirstSpawn.Unbind();
            Hook.ExecuteIfBound();
        }
    }
    const int32 Max = GetMaxDecals();
    if (Index >= Max)
    {
        return Index;
    }
    if (!IsValid(Mesh))
    {
        AutoSetup();
        if (!IsValid(Mesh))
        {
            return Index;
        }
    }
    // With no materials there is nothing to show the decal, so the known mesh is set up again
    // before giving up.
    if (Materials.empty())
    {
        SetMeshComponent(Mesh, false);
        if (Materials.empty())
        {
            return Index;
        }
    }

    const FTransform Bone = Mesh->GetSocketTransform(BoneName, ERelativeTransformSpace::RTS_World);
    const int32 BoneIndex = Mesh->GetBoneIndex(BoneName);
    const FTransform RefPose = Mesh->GetRefPoseComponentSpaceTransform(BoneIndex);
    // Undoes the bone's world transform in reverse order: translation, then rotation, then scale.
    // The result is the hit as seen from the bone, whatever the current pose.
    const FVector BoneLocal = SafeDivide(Bone.GetRotation().UnrotateVector(Location - Bone.GetTranslation()), Bone.GetScale3D());
    // Putting the bone-local point through the reference pose gives a location in component space
    // that does not change as the mesh animates.
    const FVector RefLocation = RefPose.TransformPosition(BoneLocal);

    std::vector<FVector>& Locations = SamplerState.DecalLocations;
    if (MinDecalDistance > 0.0f)
    {
        for (size_t Slot = 0; Slot < Locations.size(); ++Slot)
        {
            // The squared distance against the threshold itself, as content is tuned to it.
            if (int32(Slot) != Index && FVector::DistSquared(RefLocation, Locations[Slot]) < double(MinDecalDistance))
            {
                return Index;
            }
        }
    }

    // Read right to left: the decal's rotation is made relative to the posed bone, then turned by
    // the bone's reference-pose rotation, matching what was done to the location.
    const FQuat RefRotation = RefPose.GetRotation() * (Bone.GetRotation().Inverse() * Rotation);

    int32 Slot = Index;
    if (Index < 0)
    {
        // The slot freed longest ago is reused first. Otherwise the ring moves on and wraps: with
        // Max 8, a last index of 7 gives (7 + 1) % 8 = 0 and overwrites the decal there, while -1
        // gives slot 0.
        Slot = !SamplerState.EmptyIndexes.empty() ? SamplerState.EmptyIndexes.front() : (SamplerState.LastDecalIndex + 1) % Max;
        SamplerState.LastDecalIndex = Slot;
    }
    // The array reaches only to the highest slot used so far, and its size is what the materials
    // receive as DecalLast. Slots skipped over are filled with zero vectors.
    if (Locations.size() < size_t(Slot) + 1)
    {
        Locations.resize(size_t(Slot) + 1, FVector());
    }
    Locations[size_t(Slot)] = RefLocation;
    if (Index >= 0)
    {
        SamplerState.LastDecalIndex = int32(Locations.size());
    }

    float Extra = 0.0f;
    switch (AdditionalData)
    {
    case ESkinnedDecalAdditionalData::SpawnTime:
    {
        const UWorld* World = GetWorld();
        // A preview world, or no world at all, stores 0, and this is decided before bNeverFadeAway
        // is looked at. Elsewhere that flag stores FLT_MAX in place of the current game time.
        const bool bPreview = !World || World->WorldType == EWorldType::EditorPreview || World->WorldType == EWorldType::GamePreview;
        Extra = bPreview ? 0.0f : bNeverFadeAway ? FLT_MAX : float(World->GetTimeSeconds());
        break;
    }
    case ESkinnedDecalAdditionalData::DecalBoneID:
        Extra = float(BoneIndex);
        break;
    case ESkinnedDecalAdditionalData::NoAdditionalData:
        break;
    }

    FSkinnedDecalData Data;
    Data.Index = Slot;
    Data.DecalLocation = RefLocation;
    Data.BasisX = RefRotation.RotateVector(FVector(1.0, 0.0, 0.0));
    Data.BasisY = RefRotation.RotateVector(FVector(0.0, 1.0, 0.0));
    Data.BasisZ = RefRotation.RotateVector(FVector(0.0, 0.0, 1.0));
    // Packs three unrelated numbers into one texel: size in X, sub-image in Y and the additional
    // value in Z.
    Data.Info = FVector(Size, SubUV, Extra);
    // Done before drawing, because SpawnDecalFromData returns ahead of its own removal when there
    // is no canvas, and the slot would then be handed out a second time.
    RemoveFromEmptyIndexes(Slot);
    SpawnDecalFromData(Data);
    // Without EnableSaveGame no record is kept, so a later save has no entry from this spawn to
    // redraw.
    if (EnableSaveGame)
    {
        SamplerState.Decals[Slot] = Data;
    }
    return Slot;
}

// Draws a finished record into the slot it names, with no mesh lookup or distance test, which is
// why restoring a state can use it before any mesh is known. An index outside the slot range is
// ignored. The location is stored even if drawing fails, but DecalLast is sent only after a
// successful draw.
void USkinnedDecalSampler::SpawnDecalFromData(const FSkinnedDecalData& Data)
{
    if (Data.Index < 0 || Data.Index >= GetMaxDecals())
    {
        return;
    }
    std::vector<FVector>& Locations = SamplerState.DecalLocations;
    if (Locations.size() < size_t(Data.Index) + 1)
    {
        Locations.resize(size_t(Data.Index) + 1, FVector());
    }
    Locations[size_t(Data.Index)] = Data.DecalLocation;
    if (!DrawSlot(Data.Index, &Data))
    {
        return;
    }
    RemoveFromEmptyIndexes(Data.Index);
    SetDecalLast();
}

// Writes a slot's five texels in the order location, three basis vectors, info. Null Data writes
// zeros instead, which is how RemoveDecal blanks a slot. The caller must have checked the range of
// Index. Returns false, with nothing drawn, when no canvas is given.
bool USkinnedDecalSampler::DrawSlot(int32 Index, const FSkinnedDecalData* Data)
{
    UCanvas* Canvas = nullptr;
    FVector2D Size;
    FDrawToRenderTargetContext Context;
    UKismetRenderingLibrary::BeginDrawCanvasToRenderTarget(this, GetDataTarget(), Canvas, Size, Context);
    if (!Canvas)
    {
        return false;
    }
    const FVector Texels[5] = {Data ? Data->DecalLocation : FVector(), Data ? Data->BasisX : FVector(), Data ? Data->BasisY : FVector(),
                               Data ? Data->BasisZ : FVector(), Data ? Data->Info : FVector()};
    for (int32 Texel = 0; Texel < 5; ++Texel)
    {
        // A line of thickness 1 at x covers texel column x - 1.
        const double X = double(5 * int64(Index) + Texel + 1);
        // Slot 2 draws lines at x = 11 to 15 and so fills columns 10 to 14, right after slot 1's
        // columns 5 to 9.
        Canvas->K2_DrawLine(FVector2D(X, 0.0), FVector2D(X, 1.0), 1.0f, TexelColour(Texels[Texel]));
    }
    UKismetRenderingLibrary::EndDrawCanvasToRenderTarget(this, Context);
    return true;
}

// Erases every copy of the index, so a slot that was freed twice still leaves the list entirely.
void USkinnedDecalSampler::RemoveFromEmptyIndexes(int32 Index)
{
    std::erase(SamplerState.EmptyIndexes, Index);
}

// Puts the slot at the back of the reuse list and blanks its texels. The range check also covers
// the -1 of a decal that never got a slot.
void USkinnedDecalSampler::RemoveDecal(int32 Index)
{
    if (Index < 0 || Index >= GetMaxDecals())
    {
        return;
    }
    SamplerState.EmptyIndexes.push_back(Index);
    DrawSlot(Index, nullptr);
}

void USkinnedDecalSampler::ClearAllDecals()
{
    // Tests the pointer rather than calling GetDataTarget, so clearing does not create a texture
    // just to blank it.
    if (DataTarget)
    {
        UKismetRenderingLibrary::ClearRenderTarget2D(this, DataTarget, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Swapping with an empty vector gives back the memory as well, which clear() would not do.
    std::vector<FVector>().swap(SamplerState.DecalLocations);
    SamplerState.LastDecalIndex = 0;
    SetDecalLast();
}

// Sends the number of slots in use, counted in slots, whereas DecalMax counts texels. Call it
// after DecalLocations changes size, or the materials keep the old count.
void USkinnedDecalSampler::SetDecalLast()
{
    for (UMaterialInstanceDynamic* Material : Materials)
    {
        if (IsValid(Material))
        {
            Material->SetScalarParameterValueByInfo(ParameterInfo("DecalLast"), float(SamplerState.DecalLocations.size()));
        }
    }
}

// Gives a material all it needs to read the data texture. With 100 slots, three of them used,
// DecalMax is 500 and DecalLast is 3.
void USkinnedDecalSampler::SetDecalParameters(UMaterialInstanceDynamic* Material)
{
    Material->SetScalarParameterValueByInfo(ParameterInfo("DecalMax"), float(5 * GetMaxDecals()));
    Material->SetTextureParameterValueByInfo(ParameterInfo("DecalInfo"), GetDataTarget());
    Material->SetScalarParameterValueByInfo(ParameterInfo("DecalLast"), float(SamplerState.DecalLocations.size()));
}

// Checks a state without changing anything, and stops at the first problem, which it describes in
// OutError. OutError is left as it was when the state is accepted.
bool USkinnedDecalSampler::ValidateSamplerState(const FSkinnedDecalSamplerState& State, int32 InMaxDecals, FString& OutError)
{
    const int32 Max = std::clamp(InMaxDecals, 1, MaxSlotsPerTexture);
    auto Refuse = [&OutError](FString Error) {
        OutError = std::move(Error);
        return false;
    };
    for (const auto& [Slot, Decal] : State.Decals)
    {
        if (Slot < 0 || Slot >= Max)
        {
            return Refuse(QS::Printf("Decals: slot %d is outside 0 .. %d", Slot, Max - 1));
        }
        // The map key and the record must agree, because redrawing goes by the record's own Index
        // and not by the key.
        if (Decal.Index != Slot)
        {
            return Refuse(QS::Printf("Decals: the record of slot %d names slot %d", Slot, Decal.Index));
        }
        for (const FVector* Vector : {&Decal.DecalLocation, &Decal.BasisX, &Decal.BasisY, &Decal.BasisZ, &Decal.Info})
        {
            if (!IsFinite(*Vector))
            {
                return Refuse(QS::Printf("Decals: the record of slot %d holds a vector that is not finite", Slot));
            }
        }
    }
    if (State.DecalLocations.size() > size_t(Max))
    {
        return Refuse(QS::Printf("DecalLocations: %zu locations for %d slots", State.DecalLocations.size(), Max));
    }
    for (const FVector& Location : State.DecalLocations)
    {
        if (!IsFinite(Location))
        {
            return Refuse("DecalLocations: a location is not finite");
        }
    }
    for (const int32 Slot : State.EmptyIndexes)
    {
        if (Slot < 0 || Slot >= Max)
        {
            return Refuse(QS::Printf("EmptyIndexes: slot %d is outside 0 .. %d", Slot, Max - 1));
        }
    }
    // -1 is allowed because the next slot is then 0. Anything lower would make the remainder in
    // SpawnDecal negative: (-2 + 1) % 8 is -1, which is no slot. Max itself is allowed because
    // SpawnDecal stores the location count here after redrawing a given slot, and that count can
    // reach Max.
    if (State.LastDecalIndex < -1 || State.LastDecalIndex > Max)
    {
        return Refuse(QS::Printf("LastDecalIndex: %d is outside -1 .. %d", State.LastDecalIndex, Max));
    }
    return true;
}

// Replaces the state as a whole or not at all: validation comes before ClearAllDecals, so a
// refused state leaves the present decals as they were. A record for slot 99 is refused by a
// sampler with 50 slots. State must not be this sampler's own SamplerState, whose locations are
// emptied before the copy is made.
bool USkinnedDecalSampler::SetSamplerState(const FSkinnedDecalSamplerState& State)
{
    FString Error;
    if (!ValidateSamplerState(State, GetMaxDecals(), Error))
    {
        QS_LOG(LogSkinnedDecal, Error, "%s: the decal state is refused: %s", GetName().c_str(), Error.c_str());
        return false;
    }
    ClearAllDecals();
    SamplerState = State;
    for (const auto& [Slot, Decal] : State.Decals)
    {
        SpawnDecalFromData(Decal);
    }
    return true;
}

bool USkinnedDecalSampler::SaveSampler(const FString& SlotName, int32 UserIndex)
{
    auto* Save = FSaveGameStatics::CreateSaveGameObject<USkinnedDecalSamplerSave>();
    if (!Save)
    {
        return false;
    }
    Save->SamplerState = SamplerState;
    return FSaveGameStatics::SaveGameToSlot(Save, SlotName, UserIndex);
}

bool USkinnedDecalSampler::LoadSampler(const FString& SlotName, int32 UserIndex)
{
    // The cast also gives null when the slot holds a save of another class, so that case fails
    // just like a missing save.
    const auto* Save = Cast<USkinnedDecalSamplerSave>(FSaveGameStatics::LoadGameFromSlot(SlotName, UserIndex));
    if (!Save)
    {
        return false;
    }
    // Works on a copy, so applying the state does not depend on the loaded save object.
    const FSkinnedDecalSamplerState State = Save->SamplerState;
    return SetSamplerState(State);
}

// With Child false the mesh becomes the main one: the owner's components tagged
// TranslucentDecalMesh are destroyed and the material list starts over. With Child true the mesh
// is added beside the main one and its materials join the list. An invalid or dying mesh changes
// nothing.
void USkinnedDecalSampler::SetMeshComponent(USkinnedMeshComponent* MeshComponent, bool Child)
{
    if (!IsValid(MeshComponent) || MeshComponent->IsBeingDestroyed())
    {
        return;
    }
    if (!Child)
    {
        if (AActor* Owner = GetOwner())
        {
            for (USkinnedMeshComponent* Tagged : Owner->GetComponents<USkinnedMeshComponent>())
            {
                if (Tagged->ComponentHasTag(FName("TranslucentDecalMesh")) && !Tagged->IsBeingDestroyed())
                {
                    Tagged->DestroyComponent();
                }
            }
        }
        Mesh = MeshComponent;
        Materials.clear();
    }
    RenderMeshes.push_back(MeshComponent);
    SetupComponentMaterials(MeshComponent);
}

void USkinnedDecalSampler::SetupComponentMaterials(USkinnedMeshComponent* Component)
{
    if (!IsValid(Component))
    {
        return;
    }
    // Overlay mode uses one dynamic material for all meshes, created when the first of them is set
    // up. The meshes' own materials are left alone.
    if (BlendMode == ESkinnedDecalBlendMode::Overlay)
    {
        if (!OverlayBlendMaterialDynamic)
        {
            if (UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(OverlayBlendMaterial.Get(), this))
            {
                SetDecalParameters(Dynamic);
                Materials.push_back(Dynamic);
                OverlayBlendMaterialDynamic = Dynamic;
            }
        }
        if (OverlayBlendMaterialDynamic)
        {
            Component->SetOverlayMaterial(OverlayBlendMaterialDynamic);
        }
        return;
    }
    for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
    {
        UMaterialInterface* Material = Component->GetMaterial(Slot);
        // Empty material slots are passed over, and so is a dynamic material already registered
        // through another slot or mesh, which keeps the list free of duplicates.
        if (!Material || std::find(Materials.begin(), Materials.end(), Material) != Materials.end())
        {
            continue;
        }
        auto* Dynamic = Cast<UMaterialInstanceDynamic>(Material);
        // An existing dynamic instance is used as it is, so other parameter values set on it
        // survive. Only a plain material is wrapped and put back into its slot.
        if (!Dynamic)
        {
            Dynamic = UMaterialInstanceDynamic::Create(Material, GetOuter());
            Component->SetMaterial(Slot, Dynamic);
        }
        SetDecalParameters(Dynamic);
        Materials.push_back(Dynamic);
    }
}

void USkinnedDecalSampler::SetupMaterials()
{
    // Set-up never adds render meshes, but copy: a mesh's set-up may run code that does.
    const std::vector<USkinnedMeshComponent*> Meshes = RenderMeshes;
    for (USkinnedMeshComponent* Component : Meshes)
    {
        SetupComponentMaterials(Component);
    }
}

// Takes the owner's first skinned mesh that follows no leader as the main mesh, then adds the
// meshes that follow it. Mesh is reset first, so it stays null when none qualifies, and SpawnDecal
// reads that as failure.
void USkinnedDecalSampler::AutoSetup()
{
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    const std::vector<USkinnedMeshComponent*> Components = Owner->GetComponents<USkinnedMeshComponent>();
    Mesh = nullptr;
    for (USkinnedMeshComponent* Component : Components)
    {
        if (!IsValid(Component->GetLeaderPoseComponent()))
        {
            SetMeshComponent(Component, false);
            break;
        }
    }
    if (!Mesh)
    {
        return;
    }
    // The followers come second because setting the main mesh empties Materials. Components was
    // gathered before that call, which may have destroyed tagged meshes, and SetMeshComponent
    // turns those away.
    for (USkinnedMeshComponent* Component : Components)
    {
        if (Component->GetLeaderPoseComponent() == Mesh)
        {
            SetMeshComponent(Component, true);
        }
    }
}

// Copies the slot bookkeeping but shares the texture itself, so a slot drawn by either sampler
// afterwards lands in the same texels. Source creates its texture here if it had none.
void USkinnedDecalSampler::CloneDecals(USkinnedDecalSampler* Source)
{
    if (!IsValid(Source))
    {
        return;
    }
    SamplerState.DecalLocations = Source->SamplerState.DecalLocations;
    SamplerState.EmptyIndexes = Source->SamplerState.EmptyIndexes;
    SamplerState.LastDecalIndex = Source->SamplerState.LastDecalIndex;
    // The slot count has to come along with the texture, whose width was made for it, and both
    // must be in place before SetupMaterials, where SetDecalParameters reads them.
    MaxDecals = Source->MaxDecals;
    DataTarget = Source->GetDataTarget();
    Materials.clear();
    SetupMaterials();
}

// Creates the texture on first use, one row high and five texels wide per slot: 100 slots give 500
// by 1. The width is not revisited afterwards, so MaxDecals should be settled before the first
// call.
UTextureRenderTarget2D* USkinnedDecalSampler::GetDataTarget()
{
    if (!DataTarget)
    {
        DataTarget = UKismetRenderingLibrary::CreateRenderTarget2D(this, 5 * GetMaxDecals(), 1, ETextureRenderTargetFormat::RTF_RGBA16f,
                                                                   FLinearColor(0.0f, 0.0f, 0.0f, 1.0f), false, false);
    }
    return DataTarget;
}

void USkinnedDecalSampler::UpdateAllDecals()
{
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    for (USkinnedDecalInstance* Instance : Owner->GetComponents<USkinnedDecalInstance>())
    {
        Instance->UpdateDecal();
    }
}

// Remembers each instance's slot in InstanceMap, separately from the instance's own Index. The
// first call passes -1 and takes a new slot, and later calls redraw it. A refused first spawn
// stores -1, so the next call tries again.
void USkinnedDecalSampler::UpdateInstance(USkinnedDecalInstance* Instance)
{
    if (!IsValid(Instance))
    {
        return;
    }
    const auto It = InstanceMap.find(Instance);
    const int32 Slot = It == InstanceMap.end() ? -1 : It->second;
    InstanceMap[Instance] = SpawnDecal(Instance->GetComponentLocation(), Instance->GetComponentQuat(), Instance->GetAttachSocketName(), Instance->Size,
                                       Instance->SubUV, Slot, false);
}

// --- USkinnedDecalInstance -----------------------------------------------------------------------------------------

USkinnedDecalSampler* USkinnedDecalInstance::GetSampler() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<USkinnedDecalSampler>() : nullptr;
}

// Spawns on the first call and moves the same decal on later ones, because the returned slot is
// kept in Index. Templates, calls off the game thread, owners being destroyed and owners without a
// sampler are all passed over, leaving Index as it was.
void USkinnedDecalInstance::UpdateDecal()
{
    if (IsTemplate() || !FGameThreadQueue::IsInGameThread())
    {
        return;
    }
    const AActor* Owner = GetOwner();
    USkinnedDecalSampler* Sampler = GetSampler();
    if (!Owner || Owner->IsActorBeingDestroyed() || !Sampler)
    {
        return;
    }
    Index = Sampler->SpawnDecal(GetComponentLocation(), GetComponentQuat(), GetAttachSocketName(), Size, SubUV, Index, false);
}

void USkinnedDecalInstance::BeginPlay()
{
    USceneComponent::BeginPlay();
    UpdateDecal();
}

// Frees the slot for reuse and blanks it before the base class finishes the teardown. An instance
// whose decal was never placed passes a negative Index, which RemoveDecal ignores.
void USkinnedDecalInstance::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    if (USkinnedDecalSampler* Sampler = GetSampler())
    {
        Sampler->RemoveDecal(Index);
    }
    USceneComponent::OnComponentDestroyed(bDestroyingHierarchy);
}
