#pragma once
// Paints decals (wounds, blood, dirt) onto an actor's skinned meshes without decal actors. Each decal slot is five
// texels of a one-row half-precision data texture (location, the three axes, then size, sub-image and one extra
// value), in the main mesh's reference pose, so that the meshes' materials draw it on the same spot of skin however
// the mesh is animated. Game thread only.
#include "Core/Delegate.h"
#include "Framework/SceneComponent.h"
#include "Framework/MaterialInterface.h"
#include "Object/SoftObjectPtr.h"
#include "SaveGame/SaveGame.h"
#include "Framework/TextureRenderTarget2D.h"
#include "SkinnedDecalTypes.h"

#include <algorithm>

#include <functional>

class USkinnedMeshComponent;
class USkinnedDecalInstance;
class UTextureRenderTarget2D;

class USkinnedDecalSampler : public UActorComponent
{
    QS_CLASS(USkinnedDecalSampler, UActorComponent)
public:
    USkinnedDecalSampler();

    // The default overlay material, which the module loads when it starts.
    static constexpr const char* DefaultOverlayMaterialPath = "/SkinnedDecalComponent/M_SkinnedDecalOverlay.M_SkinnedDecalOverlay";

    // Places a decal at the world location and rotation on the bone (or socket); a negative Index chooses a slot.
    // Answers the slot used, or Index unchanged when nothing was placed (no mesh or material, too close to another
    // decal, or an explicit slot at or beyond MaxDecals).
    int32 SpawnDecal(const FVector& Location, const FQuat& Rotation, FName BoneName, float Size, int32 SubUV, int32 Index, bool bNeverFadeAway);
    // Writes a prepared decal into its slot (nothing for a slot outside 0 .. MaxDecals - 1).
    void SpawnDecalFromData(const FSkinnedDecalData& Data);
    // Frees a slot and blanks its texels (nothing for a slot outside 0 .. MaxDecals - 1).
    void RemoveDecal(int32 Index);
    // Blanks the texture and forgets the locations.
    void ClearAllDecals();
    bool SaveSampler(const FString& SlotName, int32 UserIndex);
    // Applies the slot's record; a missing slot, another class or a refused state changes nothing. Answers whether
    // a state was applied.
    bool LoadSampler(const FString& SlotName, int32 UserIndex);
    // Replaces the state and redraws its recorded decals; a state that ValidateSamplerState refuses changes nothing
    // (the error is logged). Answers whether it was applied.
    bool SetSamplerState(const FSkinnedDecalSamplerState& State);
    FSkinnedDecalSamplerState GetSamplerState() const { return SamplerState; }
    // Whether a state fits a sampler of that many slots: every slot (the Decals keys, which their records' Index
    // must match, the EmptyIndexes) within 0 .. MaxDecals - 1, LastDecalIndex within -1 .. MaxDecals (the sampler
    // itself leaves it at MaxDecals after an explicit spawn into the last slot), no more DecalLocations than slots,
    // and every vector finite. OutError names the field that fails.
    static bool ValidateSamplerState(const FSkinnedDecalSamplerState& State, int32 InMaxDecals, FString& OutError);

    // Makes the mesh the main mesh (Child false: tagged translucent decal meshes of the owner go, the materials
    // are made again) or adds it as a child mesh; both set up its materials.
    void SetMeshComponent(USkinnedMeshComponent* MeshComponent, bool Child);
    void SetupComponentMaterials(USkinnedMeshComponent* Component);
    void SetupMaterials();
    // The owner's first mesh without a leader becomes the main mesh, its followers child meshes.
    void AutoSetup();
    // Takes over the other sampler's locations, freed slots, counter and size, and shares its texture.
    void CloneDecals(USkinnedDecalSampler* Source);
    // The data texture, made on first use (5 x MaxDecals by 1 texels).
    UTextureRenderTarget2D* GetDataTarget();
    // Places every placement component of the owner again.
    void UpdateAllDecals();
    void UpdateInstance(USkinnedDecalInstance* Instance);

    // The most slots a data texture holds (five texels each).
    static constexpr int32 MaxSlotsPerTexture = UKismetRenderingLibrary::MaxTextureDimension / 5;
    // The slot count in use: MaxDecals, at least 1 (it is a modulus) and at most what a texture holds.
    int32 GetMaxDecals() const { return std::clamp(MaxDecals, 1, MaxSlotsPerTexture); }

    // Queues a call to run once at the start of the first SpawnDecal (in queueing order); after that it runs at
    // once. The queue is the first-spawn hook's (OnFirstSpawn).
    void RunOnFirstSpawn(std::function<void()> Call);
    bool HasSpawnedOnce() const { return !bFirstSpawn; }

    USkinnedMeshComponent* Mesh = nullptr;
    int32 MaxDecals = 100;
    // Compared with the squared distance between reference-pose locations.
    float MinDecalDistance = 10.0f;
    ESkinnedDecalBlendMode BlendMode = ESkinnedDecalBlendMode::Overlay;
    TSoftObjectPtr<UMaterialInterface> OverlayBlendMaterial;
    int32 LayerIndex = -1;
    EMaterialParameterAssociation Association = EMaterialParameterAssociation::GlobalParameter;
    ESkinnedDecalAdditionalData AdditionalData = ESkinnedDecalAdditionalData::SpawnTime;
    std::vector<UMaterialInstanceDynamic*> Materials;
    bool EnableSaveGame = false;
    std::map<USkinnedDecalInstance*, int32> InstanceMap;
    UMaterialInstanceDynamic* OverlayBlendMaterialDynamic = nullptr;
    std::vector<USkinnedMeshComponent*> RenderMeshes;
    UTextureRenderTarget2D* DataTarget = nullptr;

    // Run and unbound at the start of the first SpawnDecal.
    TDelegate<void()> OnFirstSpawn;

private:
    void SetDecalParameters(UMaterialInstanceDynamic* Material);
    void SetDecalLast();
    // The five texels of the slot, in colours (v, 1); a null data blanks them to (0, 0, 0, 1).
    bool DrawSlot(int32 Index, const FSkinnedDecalData* Data);
    void RemoveFromEmptyIndexes(int32 Index);
    FMaterialParameterInfo ParameterInfo(const char* Name) const;

    FSkinnedDecalSamplerState SamplerState;
    bool bFirstSpawn = true;
    std::vector<std::function<void()>> FirstSpawnCalls;
};

// A placement component for one decal, attached to the actor's mesh at a socket or bone; it draws into its slot
// when play begins and frees it when destroyed.
class USkinnedDecalInstance : public USceneComponent
{
    QS_CLASS(USkinnedDecalInstance, USceneComponent)
public:
    int32 Index = 0;
    int32 SubUV = 0;
    float Size = 10.0f;

    // The owner's first sampler, or none.
    USkinnedDecalSampler* GetSampler() const;
    void UpdateDecal();

    void BeginPlay() override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;
};

// The save record of a sampler's state, in a save-game slot of its own.
class USkinnedDecalSamplerSave : public USaveGame
{
    QS_CLASS(USkinnedDecalSamplerSave, USaveGame)
public:
    FSkinnedDecalSamplerState SamplerState;
};
