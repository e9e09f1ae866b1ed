/*
 * Stages a copy of a character, with the scabbard of its equipped weapon, in front of a 2D scene
 * capture that draws listed components. BeginPlay hands the chosen look to the appearance
 * component and waits. Once the look is applied, HandleAppearanceApplied subscribes to the target
 * inventory and feeds the current weapon into the handler that later slot changes use. That
 * handler leads through ShowWeapon and DeliverMesh to the mesh callbacks, at once or after an
 * async load. Tick advances the meshes while the world is paused, and EndPlay drops the
 * subscriptions and pending loads.
 */
#include "Appearance/InventoryRenderDoll.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Animation/GroomComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Framework/SceneCaptureComponent2D.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AInventoryRenderDoll, "VantrelInventory", [](auto& C) {
    C.template Interface<IAppearanceReceiver>();
    QS_PROPERTY(C, TargetInventory);
    QS_PROPERTY(C, AppearanceToApply);
    QS_PROPERTY(C, SceneCapture);
    QS_PROPERTY(C, AppearanceComponent);
    QS_PROPERTY(C, ShownWeaponItem);
    QS_PROPERTY(C, ShownWeapon);
    QS_PROPERTY(C, ShownScabbard);
})

namespace
{
constexpr const char* HiddenShowFlags[] = {"Atmosphere", "BSP", "Fog", "Landscape", "Foliage", "Grass", "Paper2DSprites", "TextRender", "MotionBlur", "SkyLighting"};

// Lighting channel 2 alone, drawn into scene captures only.
void CaptureOnly(UPrimitiveComponent* Primitive)
{
    // The three flags are channels 0, 1 and 2, so lights on the default channel 0 do not reach
    // these meshes.
    Primitive->SetLightingChannels(false, false, true);
    Primitive->bVisibleInSceneCaptureOnly = true;
}

// Works on skinned meshes; a primitive of another kind fails the cast and is left as it is.
void ForceFirstLOD(UPrimitiveComponent* Mesh)
{
    if (auto* Skinned = Cast<USkinnedMeshComponent>(Mesh))
    {
        // Forced LOD counts from one: 1 is the most detailed level, and 0 would give the choice
        // back to the engine.
        Skinned->SetForcedLOD(1);
    }
}
} // namespace

AInventoryRenderDoll::AInventoryRenderDoll()
{
    PrimaryActorTick.bCanEverTick = true;
    // Needed because Tick does its work only while the world is paused.
    PrimaryActorTick.bTickEvenWhenPaused = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    SceneCapture = CreateDefaultSubobject<USceneCaptureComponent2D>("Scene Capture");
    AppearanceComponent = CreateDefaultSubobject<UAppearanceComponent>("AppearanceComponent");
    LeaderMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Leader");
    HeadMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Head");
    HairMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Hair");
    EyebrowMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Eyebrows");
    BeardMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Beard");
    TorsoMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Torso");
    HandMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Hand");
    LegMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Leg");
    FeetMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("Feet");
    WeaponMesh = CreateDefaultSubobject<UStaticMeshComponent>("Weapon Mesh");
    ScabbardMesh = CreateDefaultSubobject<UStaticMeshComponent>("Scabbard Mesh");

    LeaderMeshComponent->SetupAttachment(GetRootComponent());
    SceneCapture->SetupAttachment(GetRootComponent());
    HeadMeshComponent->SetupAttachment(LeaderMeshComponent);
    // The casts give the braced list a single element type, which the range-for needs. Hair, beard
    // and eyebrows hang from the head, so they follow it when it moves.
    for (USceneComponent* OnHead : {static_cast<USceneComponent*>(HairMeshComponent), static_cast<USceneComponent*>(BeardMeshComponent),
                                    static_cast<USceneComponent*>(EyebrowMeshComponent)})
    {
        OnHead->SetupAttachment(HeadMeshComponent);
    }
    for (USceneComponent* OnLeader : {static_cast<USceneComponent*>(TorsoMeshComponent), static_cast<USceneComponent*>(HandMeshComponent),
                                      static_cast<USceneComponent*>(LegMeshComponent), static_cast<USceneComponent*>(FeetMeshComponent),
                                      static_cast<USceneComponent*>(WeaponMesh), static_cast<USceneComponent*>(ScabbardMesh)})
    {
        OnLeader->SetupAttachment(LeaderMeshComponent);
    }
    // The capture looks back at the doll's origin.
    SceneCapture->SetRelativeLocationAndRotation(FVector(425.0, 0.0, 45.0), FRotator(6.3, 180.0, 0.0));
    // The capture stands on the positive X side. A mesh modelled to face positive Y is turned by
    // this to face it.
    LeaderMeshComponent->SetRelativeRotation(FRotator(0.0, -90.0, 0.0));

    // The list must be filled before the loop below, which applies the capture settings through
    // it.
    FillAllMeshes();
    for (UPrimitiveComponent* Mesh : AllMeshes)
    {
        CaptureOnly(Mesh);
        // The components do not tick by themselves from the start; Tick calls TickComponent on
        // them by hand during a pause.
        Mesh->PrimaryComponentTick.bStartWithTickEnabled = false;
        Mesh->PrimaryComponentTick.bTickEvenWhenPaused = false;
        Mesh->bAffectIndirectLightingWhileHidden = false;
        if (auto* Skinned = Cast<USkinnedMeshComponent>(Mesh))
        {
            // Fixed bounds spare the per-frame bounds calculation, and a mesh that follows a
            // leader pose takes the leader's bounds.
            Skinned->bComponentUseFixedSkelBounds = true;
            Skinned->bUseBoundsFromLeaderPoseComponent = true;
            ForceFirstLOD(Skinned);
        }
    }
    // With this mode a component is left out of the picture until it has been passed to
    // ShowOnlyComponent.
    SceneCapture->PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
    // At 425 units from the origin, 30 degrees cover about 2 * 425 * tan(15) = 228 units. The
    // upward pitch of 6.3 degrees puts the centre of the view at about 45 + 425 * tan(6.3) = 92
    // units above the origin.
    SceneCapture->FOVAngle = 30.0f;
    SceneCapture->SetTickableWhenPaused(true);
    // This source puts scene depth in the alpha channel, so a reader of the target must not take
    // alpha for opacity.
    SceneCapture->CaptureSource = ESceneCaptureSource::SCS_SceneColorSceneDepth;
    for (const char* Flag : HiddenShowFlags)
    {
        SceneCapture->SetShowFlagSettings(Flag, false);
    }
}

void AInventoryRenderDoll::FillAllMeshes()
{
    AllMeshes = {LeaderMeshComponent, HeadMeshComponent, HairMeshComponent, BeardMeshComponent, EyebrowMeshComponent, TorsoMeshComponent,
                 HandMeshComponent,   LegMeshComponent,  FeetMeshComponent};
    AllMeshes.push_back(WeaponMesh);
    AllMeshes.push_back(ScabbardMesh);
}

USkeletalMeshComponent* AInventoryRenderDoll::GetMeshComponentByBodyMeshType(EBodyMeshType Type) const
{
    // The braces are filled by position, so this order must match the one FBodyPartMeshes expects.
    // It differs from the order in AllMeshes.
    return FBodyPartMeshes{HairMeshComponent, HeadMeshComponent, BeardMeshComponent, TorsoMeshComponent, HandMeshComponent, LegMeshComponent,
                           FeetMeshComponent, EyebrowMeshComponent}
        .Get(Type);
}

void AInventoryRenderDoll::BeginPlay()
{
    // Built again from the current members, so that Tick works on the components this doll holds
    // now.
    FillAllMeshes();
    AppearanceComponent->bIgnoreQualityLevel = true;
    // The look and this first subscription are in place before Super::BeginPlay, so an appearance
    // applied during that call is not missed. AppearanceToApply must therefore be set before play
    // begins.
    AppearanceComponent->DeferredAppearance = AppearanceToApply;
    AppliedHandle = AppearanceComponent->OnAppearanceApplied.AddUObject(this, &AInventoryRenderDoll::HandleAppearanceApplied);
    Super::BeginPlay();
    // These three are bound after Super::BeginPlay and can miss the first application.
    // HandleAppearanceApplied covers that by calling the same three functions itself.
    PrepareHandles = {AppearanceComponent->OnGarmentComponentsChanged.AddUObject(this, &AInventoryRenderDoll::PrepareGarmentMeshes),
                      AppearanceComponent->OnGarmentsUpdated.AddUObject(this, &AInventoryRenderDoll::PrepareGarmentLighting),
                      AppearanceComponent->OnBodyAppliedNative.AddUObject(this, &AInventoryRenderDoll::PrepareBodyMeshes)};
}

void AInventoryRenderDoll::EndPlay(EEndPlayReason Reason)
{
    // The target inventory outlives the doll.
    if (TargetInventory && SlotChangedHandle.IsValid())
    {
        TargetInventory->OnEquipmentSlotChangedNative.Remove(SlotChangedHandle);
    }
    SlotChangedHandle.Reset();
    AppearanceComponent->OnAppearanceApplied.Remove(AppliedHandle);
    AppearanceComponent->OnGarmentComponentsChanged.RemoveAll(this);
    AppearanceComponent->OnGarmentsUpdated.RemoveAll(this);
    AppearanceComponent->OnBodyAppliedNative.RemoveAll(this);
    PrepareHandles.clear();
    for (const std::shared_ptr<FStreamableHandle>& Load : PendingLoads)
    {
        // Only a load still under way is cancelled; a finished one has nothing left to stop.
        if (Load->IsLoadingInProgress())
        {
            Load->CancelHandle();
        }
    }
    PendingLoads.clear();
    Super::EndPlay(Reason);
}

void AInventoryRenderDoll::HandleAppearanceApplied(UAppearanceComponent* Component)
{
    if (Component != AppearanceComponent)
    {
        return;
    }
    // Handled once: later changes of look arrive through the three prepare delegates instead.
    AppearanceComponent->OnAppearanceApplied.Remove(AppliedHandle);
    AppliedHandle.Reset();
    // The handle check keeps the doll from subscribing twice. Without a target inventory the doll
    // still shows its look, with no weapon item.
    if (TargetInventory && !SlotChangedHandle.IsValid())
    {
        SlotChangedHandle = TargetInventory->OnEquipmentSlotChangedNative.AddUObject(this, &AInventoryRenderDoll::HandleEquipmentSlotChanged);
    }
    PrepareGarmentMeshes(Component);
    PrepareGarmentLighting(Component);
    PrepareBodyMeshes(Component);
    // A weapon equipped before the subscription raised no event here, so the current one is passed
    // on as if the slot had just changed.
    const FItemHandle Equipped = TargetInventory ? TargetInventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true) : InvalidItemHandle;
    HandleEquipmentSlotChanged(EEquipmentSlotType::Weapon, InvalidItemHandle, Equipped);
}

void AInventoryRenderDoll::PrepareGarmentMeshes(UAppearanceComponent* Component)
{
    Component->ForEachGarmentMeshComponent([this](EAppearanceSlot, USkinnedMeshComponent* Garment) {
        // Garment components can be replaced while the doll lives, so new ones need the show-only
        // entry and the settings that the constructor gave the fixed meshes.
        SceneCapture->ShowOnlyComponent(Garment);
        CaptureOnly(Garment);
        Garment->PrimaryComponentTick.bStartWithTickEnabled = false;
        Garment->PrimaryComponentTick.bTickEvenWhenPaused = false;
        Garment->bComponentUseFixedSkelBounds = true;
        Garment->bUseBoundsFromLeaderPoseComponent = true;
        ForceFirstLOD(Garment);
    });
}

void AInventoryRenderDoll::PrepareGarmentLighting(UAppearanceComponent* Component)
{
    // Sets the channels again after a garment update; repeating it on a garment that already has
    // them changes nothing.
    Component->ForEachGarmentMeshComponent([](EAppearanceSlot, USkinnedMeshComponent* Garment) { Garment->SetLightingChannels(false, false, true); });
}

void AInventoryRenderDoll::PrepareBodyMeshes(UAppearanceComponent* Component)
{
    Component->ForEachBodyMeshComponent([](EBodyMeshType, USkeletalMeshComponent* Body) {
        Body->SetLightingChannels(false, false, true);
        ForceFirstLOD(Body);
    });
    Component->ForEachGroomComponent([](EBodyGroomType, UGroomComponent* Groom) {
        Groom->SetLightingChannels(false, false, true);
        Groom->SetForcedLOD(1);
    });
}

void AInventoryRenderDoll::HandleEquipmentSlotChanged(EEquipmentSlotType Slot, FItemHandle OldHandle, FItemHandle NewHandle)
{
    if (Slot != EEquipmentSlotType::Weapon)
    {
        return;
    }
    UInventorySubsystem* Items = UInventorySubsystem::Get(this);
    // A negative handle means an empty slot and gives a null item, as does a missing inventory
    // subsystem.
    UItemBaseDataAsset* Item = Items && NewHandle >= 0 ? Items->GetAssetForItem(NewHandle) : nullptr;
    auto* Weapon = Cast<UItemWeaponDataAsset>(Item);
    // Work is done only when the picture would change. The same asset under another handle returns
    // early, and so does an empty slot when nothing is shown. Going from a weapon to an empty slot
    // passes null on, which clears the doll.
    if (ShownWeaponItem)
    {
        if (Item == ShownWeaponItem)
        {
            return;
        }
    }
    else if (!Weapon)
    {
        return;
    }
    ShowWeapon(Weapon);
}

void AInventoryRenderDoll::ShowWeapon(UItemWeaponDataAsset* Weapon)
{
    // Recorded before the meshes arrive, so a repeated event for the same item during the load
    // does not request it again.
    ShownWeaponItem = Weapon;
    if (!Weapon)
    {
        OnWeaponMeshLoaded(nullptr);
        OnScabbardMeshLoaded(nullptr);
        return;
    }
    const std::optional<FWeaponAppearance> Look = Weapon->GetAppearanceData();
    // A weapon without appearance data gives empty paths, which DeliverMesh turns into null
    // meshes, so nothing of the previous weapon stays recorded.
    DeliverMesh(Look ? Look->WeaponMesh.ToSoftObjectPath() : FSoftObjectPath(), false);
    DeliverMesh(Look ? Look->ScabbardMesh.ToSoftObjectPath() : FSoftObjectPath(), true);
}

void AInventoryRenderDoll::DeliverMesh(const FSoftObjectPath& Path, bool bScabbard)
{
    // Takes the doll as a parameter and captures no this pointer, so the copy held by the async
    // callback cannot reach a destroyed doll.
    auto Deliver = [bScabbard](AInventoryRenderDoll& Doll, UStaticMesh* Mesh) {
        if (bScabbard)
        {
            Doll.OnScabbardMeshLoaded(Mesh);
        }
        else
        {
            Doll.OnWeaponMeshLoaded(Mesh);
        }
    };
    // A mesh already in memory is delivered within this call, so callers must expect the callback
    // to run before DeliverMesh returns.
    if (UObject* Loaded = Path.ResolveObject())
    {
        Deliver(*this, Cast<UStaticMesh>(Loaded));
        return;
    }
    if (Path.IsNull())
    {
        Deliver(*this, nullptr);
        return;
    }
    const TWeakObjectPtr<AInventoryRenderDoll> WeakThis(this);
    PendingLoads.push_back(UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Path, FStreamableDelegate::CreateLambda([WeakThis, Path, Deliver] {
            // The doll may be gone when the load ends. The path is resolved again here, and a load
            // that produced no static mesh delivers null.
            if (AInventoryRenderDoll* Doll = WeakThis.Get())
            {
                Deliver(*Doll, Cast<UStaticMesh>(Path.ResolveObject()));
            }
        })));
}

void AInventoryRenderDoll::OnWeaponMeshLoaded(UStaticMesh* InWeaponMesh) { ShownWeapon = InWeaponMesh; }

// Null is a valid argument and clears the scabbard.
void AInventoryRenderDoll::OnScabbardMeshLoaded(UStaticMesh* InScabbardMesh)
{
    ShownScabbard = InScabbardMesh;
    ScabbardMesh->SetStaticMesh(InScabbardMesh);
    // Snapped to the socket in location and rotation, its own world scale kept.
    ScabbardMesh->AttachToComponent(LeaderMeshComponent, false, FName("bram_sword_01"));
    ScabbardMesh->SetRelativeTransform(FTransform());
    SceneCapture->ShowOnlyComponent(ScabbardMesh);
    ForceFirstLOD(ScabbardMesh);
}

void AInventoryRenderDoll::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    // While the world runs unpaused nothing is advanced here.
    if (!World || !World->IsPaused())
    {
        return;
    }
    // Real time is used because game time stands still during a pause.
    const float RealDelta = World->GetDeltaRealTimeSeconds();
    for (UPrimitiveComponent* Mesh : AllMeshes)
    {
        Mesh->TickComponent(RealDelta, ELevelTick::LEVELTICK_All);
    }
    // Garments are not in AllMeshes, as the appearance component owns that changing set, so they
    // are advanced separately.
    AppearanceComponent->ForEachGarmentMeshComponent(
        [RealDelta](EAppearanceSlot, USkinnedMeshComponent* Garment) { Garment->TickComponent(RealDelta, ELevelTick::LEVELTICK_All); });
}
