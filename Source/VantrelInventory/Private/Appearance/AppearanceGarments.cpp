// Garment components, body masks, bodies and grooms of the appearance component.
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceReceiver.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Appearance/CharacterBodyPreset.h"
#include "CinematicLighting.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/GroomComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MaterialInterface.h"

#include <algorithm>
#include <bit>

namespace
{
// Order matters here. UpdateGarmentLayerMasks gives each slot the masks of the slots listed before
// it, so Gauntlets get zero and Legs get the union of the other four. Moving an entry changes
// which garments mask which.
constexpr EAppearanceSlot LayerOrder[] = {EAppearanceSlot::Gauntlets, EAppearanceSlot::Headgear, EAppearanceSlot::Torso, EAppearanceSlot::Feet,
                                          EAppearanceSlot::Legs};
// Float positions in the custom primitive data. WriteCustomPrimitiveData fills all three, and
// UpdateGarmentLayerMasks then overwrites the first one on the layered garments.
constexpr int32 MaskWordIndex = 30;
constexpr int32 GauntletIndexIndex = 31;
constexpr int32 GarmentHideMaskIndex = 32;

// Packs the arm mask from bit 0, the torso mask from bit 8 and the leg mask from bit 16, so 1, 2
// and 4 become 0x00040201. Each mask has to fit in eight bits or it spills into its neighbour. The
// top byte then stays zero, which also keeps the word from forming a NaN or infinity pattern once
// it is bit-cast to float.
uint32 MaskWord(const FAppearanceMesh& Mesh) { return uint32(Mesh.ArmBodyMask) | (uint32(Mesh.TorsoBodyMask) << 8) | (uint32(Mesh.LegBodyMask) << 16); }

// A mesh that passes this test runs its own animation pass and is therefore not tied to a leader
// pose. A null mesh, or one without such a blueprint, counts as a follower.
bool HasOwnPostProcessAnim(const USkeletalMesh* Mesh)
{
    return Mesh && Mesh->PostProcessAnimBlueprint && Mesh->PostProcessAnimBlueprint->IsChildOf(UAnimInstance::StaticClass());
}

// Must classify the same way as ComponentTypeOf below, because UpdateGarmentComponents compares
// the two results to decide whether a component can be reused. Null falls back to SkeletalMesh in
// both.
EGarmentMeshType MeshTypeOf(const USkeletalMesh* Mesh) { return Mesh && Mesh->IsA<UChaosClothAsset>() ? EGarmentMeshType::ClothAsset : EGarmentMeshType::SkeletalMesh; }
EGarmentMeshType ComponentTypeOf(const USkinnedMeshComponent* Component)
{
    return Component && Component->IsA<UChaosClothComponent>() ? EGarmentMeshType::ClothAsset : EGarmentMeshType::SkeletalMesh;
}

// ApplyCurrentBody needs both variables on before it asks for asynchronous physics creation, and
// it reads each with a default of false.
const FConsoleVariableHandle GarmentsAsyncInitBody("p.Chaos.EnableAsyncInitBody");
const FConsoleVariableHandle GarmentsAsyncSkeletalPhysics("ov.AsyncSkeletalPhysicCreation");
} // namespace

// Returns null when the asset is not in memory or is no USkeletalMesh, so callers have to expect
// null even for a valid row.
USkeletalMesh* UAppearanceComponent::ResolveGarmentMesh(const FAppearanceClothingUnitRow& Row) const
{
    // Resolved without loading: the pipeline loaded it.
    return Cast<USkeletalMesh>(GarmentMeshPath(Row, bIgnoreQualityLevel).ResolveObject());
}

void UAppearanceComponent::UpdateGarments()
{
    // Components come first: ApplyGarmentRow dresses only a component it can find and skips the
    // masks of a slot without one.
    UpdateGarmentComponents();
    // ApplyGarmentRow only ORs bits into these four, so without the reset a garment taken off
    // would go on hiding the body.
    AccumulatedBodyHideMask = 0;
    AccumulatedBodyShadowHideMask = 0;
    AccumulatedGarmentHideMask = 0;
    AccumulatedBodyMasks = 0;
    for (const auto& [Slot, Row] : GarmentRows)
    {
        ApplyGarmentRow(Slot, Row);
    }
    // A missing Gauntlets entry and an entry with a null row both give index 0.
    const auto Gauntlets = GarmentRows.find(EAppearanceSlot::Gauntlets);
    GauntletIndexValue = Gauntlets != GarmentRows.end() && Gauntlets->second ? float(Gauntlets->second->Mesh.GauntletIndex) : 0.0f;
    // Runs after the loop because it reads the finished unions of all rows.
    UpdateBodyMeshVisibility();
    // Has to come after UpdateBodyMeshVisibility, which writes the full union to the garments as
    // well; the reverse order would wipe out the per-layer words.
    UpdateGarmentLayerMasks();
    OnGarmentsUpdated.Broadcast(this);
}

// Brings the spawned components in line with GarmentRows: a null row removes the component, a
// changed mesh type replaces it, and a matching type keeps it. Slots that have no entry in
// GarmentRows are left untouched. Meshes and materials are set later, by ApplyGarmentRow.
void UAppearanceComponent::UpdateGarmentComponents()
{
    bool bChanged = false;
    UObject* Receiver = ReceiverObject.Get();
    for (const auto& [Slot, Row] : GarmentRows)
    {
        auto Entry = SpawnedGarmentMeshComponents.find(Slot);
        if (!Row)
        {
            if (Entry != SpawnedGarmentMeshComponents.end())
            {
                if (USkinnedMeshComponent* Old = Entry->second.SpawnedMeshComponent)
                {
                    Old->DestroyComponent();
                }
                SpawnedGarmentMeshComponents.erase(Entry);
                bChanged = true;
            }
            continue;
        }
        USkeletalMesh* Mesh = ResolveGarmentMesh(*Row);
        // An unresolved mesh leaves the slot as it is, including a component from an earlier row.
        if (!Mesh)
        {
            continue;
        }
        const EGarmentMeshType Type = MeshTypeOf(Mesh);
        if (Entry != SpawnedGarmentMeshComponents.end())
        {
            USkinnedMeshComponent* Existing = Entry->second.SpawnedMeshComponent;
            // Only the step between skeletal mesh and cloth asset needs another component class.
            // Swapping one mesh for another of the same type reuses the component.
            if (Existing && ComponentTypeOf(Existing) == Type)
            {
                continue;
            }
            if (Existing)
            {
                Existing->DestroyComponent();
                bChanged = true;
            }
            // Cleared at once so that the entry does not point to the destroyed component if the
            // creation below fails.
            Entry->second.SpawnedMeshComponent = nullptr;
        }
        else
        {
            // The entry starts with a null component. If creation fails it stays that way, and the
            // next update finds no existing component and tries again.
            Entry = SpawnedGarmentMeshComponents.emplace(Slot, FSpawnedGarmentComponentInfo()).first;
        }
        UClass* Class = Type == EGarmentMeshType::ClothAsset ? UChaosClothComponent::StaticClass() : USkeletalMeshComponentBudgeted::StaticClass();
        // The slot name is only the base; making it unique under this outer keeps a replacement
        // from colliding with the component just destroyed.
        const FName Name = MakeUniqueObjectName(this, Class, StaticEnum<EAppearanceSlot>()->GetNameByValue(int64(Slot)));
        auto* Garment = NewObject<USkinnedMeshComponent>(this, Class, Name, EObjectFlags::Transient);
        if (!Garment)
        {
            continue;
        }
        Entry->second.SpawnedMeshComponent = Garment;
        bChanged = true;

        // Headgear hangs on the head mesh and everything else on the leader, the same split
        // ApplyGarmentRow uses for the leader pose.
        USceneComponent* Parent = Slot == EAppearanceSlot::Headgear ? AppearanceReceiver::GetMeshComponentByBodyMeshType(Receiver, EBodyMeshType::Head)
                                                                   : AppearanceReceiver::GetLeaderMesh(Receiver);
        if (Parent)
        {
            Garment->SetupAttachment(Parent);
        }
        Garment->bUseBoundsFromLeaderPoseComponent = true;
        Garment->bUseAttachParentBound = true;
        Garment->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered;
        Garment->bReceivesDecals = false;
        ApplyDialogueLightingChannels(Garment, ReceiverIsInCinematic());
        // Garments start without ticking and inactive, because ApplyGarmentRow decides per mesh
        // whether the component has to run by itself.
        Garment->PrimaryComponentTick.bStartWithTickEnabled = false;
        Garment->bAutoActivate = false;
        // Cloth components fail this cast and stay outside the animation budget. The flags are set
        // before RegisterComponent so that they are in place when the component registers.
        if (auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Garment))
        {
            Budgeted->bAutoRegisterWithBudgetAllocator = true;
            Budgeted->bAutoCalculateSignificance = true;
            Budgeted->bShouldUseActorRenderedFlag = true;
        }
        // A new component has no earlier pose to simulate from; the reset keeps cloth from being
        // dragged from its starting position to the character.
        if (auto* Skeletal = Cast<USkeletalMeshComponent>(Garment))
        {
            Skeletal->ForceClothNextUpdateTeleportAndReset();
        }
        else if (auto* Cloth = Cast<UChaosClothComponent>(Garment))
        {
            Cloth->SetTeleportAndResetOnNextUpdate();
        }
        // Comes last so that attachment, tick and activation settings are already in place when
        // the component goes live.
        Garment->RegisterComponent();
    }
    // One broadcast after the loop, however many slots changed, so listeners see the finished set
    // of components.
    if (bChanged)
    {
        OnGarmentComponentsChanged.Broadcast(this);
    }
}

void UAppearanceComponent::ApplyGarmentRow(EAppearanceSlot Slot, const FAppearanceClothingUnitRow* Row)
{
    // Cleared before any early return, so a slot without a garment adds nothing to the layer
    // masks.
    GarmentBodyMasks[Slot] = 0;
    USkinnedMeshComponent* Garment = GetGarmentMeshComponent(Slot);
    // Leaving before the masks are collected keeps the body visible where its garment has no
    // component.
    if (!Garment)
    {
        return;
    }
    // The component is kept but emptied and stopped, and the slot's mask stays at the zero set
    // above.
    if (!Row)
    {
        Garment->EmptyOverrideMaterials();
        Garment->SetSkinnedAsset(nullptr, true);
        Garment->Deactivate();
        return;
    }
    USkeletalMesh* Mesh = ResolveGarmentMesh(*Row);
    // The unions grow row by row: hide masks 0x02 and 0x04 from two garments give 0x06, and both
    // body parts are hidden.
    AccumulatedBodyHideMask |= Row->Mesh.BodyHideMask;
    AccumulatedBodyShadowHideMask |= Row->Mesh.BodyShadowHideMask;
    AccumulatedGarmentHideMask |= Row->Mesh.GarmentHideMask;
    GarmentBodyMasks[Slot] = MaskWord(Row->Mesh);
    AccumulatedBodyMasks |= GarmentBodyMasks[Slot];

    // Override materials are stored by index, so those of the previous mesh would otherwise land
    // on the new one.
    Garment->EmptyOverrideMaterials();
    Garment->SetSkinnedAsset(Mesh, false);
    auto* Cloth = Cast<UChaosClothComponent>(Garment);
    for (size_t Index = 0; Index < Row->Mesh.OverrideMaterials.size(); ++Index)
    {
        UMaterialInterface* Material = Row->Mesh.OverrideMaterials[Index].Get();
        // A null override is a gap in the list: the mesh keeps its own material at that index.
        if (!Material)
        {
            continue;
        }
        const UChaosClothAsset* ClothAsset = Cloth ? Cloth->GetClothAsset() : nullptr;
        if (!ClothAsset)
        {
            Garment->SetMaterial(int32(Index), Material);
            continue;
        }
        // Cloth materials are set per section, while the row lists them per material index, so one
        // override can reach several sections. With section indices {0, 1, 1}, override 1 goes to
        // sections 1 and 2.
        for (size_t Section = 0; Section < ClothAsset->SectionMaterialIndices.size(); ++Section)
        {
            if (ClothAsset->SectionMaterialIndices[Section] == int32(Index))
            {
                Garment->SetMaterial(int32(Section), Material);
            }
        }
    }

    USkinnedMeshComponent* Leader = nullptr;
    // A mesh with its own post-process animation gets a null leader, which also releases a leader
    // left over from the previous mesh.
    if (!HasOwnPostProcessAnim(Mesh))
    {
        Leader = Slot == EAppearanceSlot::Headgear ? AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), EBodyMeshType::Head)
                                                   : static_cast<USkinnedMeshComponent*>(LeaderMesh.Get());
    }
    Garment->SetLeaderPoseComponent(Leader);
    auto* Skeletal = Cast<USkeletalMeshComponent>(Garment);
    // Asks the component for its leader instead of testing the slot, so a garment whose leader was
    // null or withheld takes the other branch and animates itself. Cloth components fail the cast
    // and go there too.
    if (Skeletal && Skeletal->GetLeaderPoseComponent() && !Skeletal->CanSimulateClothing())
    {
        // A follower without cloth refreshes its pose through the leader: it need not tick itself.
        Garment->Deactivate();
        Garment->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    }
    else
    {
        Garment->Activate(false);
        Garment->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered;
    }
    FinishAppearanceMesh(Garment);
    // Garments are hidden only with the whole appearance here. GarmentHideMask plays no part in
    // this decision and is passed on as custom primitive data instead.
    Garment->SetVisibility(!bAppearanceHidden, false);
}

// The mask word is bit-cast, so its bits survive unchanged, while the garment hide mask is
// converted by value: 5 arrives as 5.0f. Whatever reads the data has to decode the two
// differently. Primitive must not be null.
void UAppearanceComponent::WriteCustomPrimitiveData(UPrimitiveComponent* Primitive) const
{
    Primitive->SetCustomPrimitiveDataFloat(MaskWordIndex, std::bit_cast<float>(AccumulatedBodyMasks));
    Primitive->SetCustomPrimitiveDataFloat(GauntletIndexIndex, GauntletIndexValue);
    Primitive->SetCustomPrimitiveDataFloat(GarmentHideMaskIndex, float(AccumulatedGarmentHideMask));
}

void UAppearanceComponent::UpdateBodyMeshVisibility()
{
    for (EBodyMeshType Type : BodyMeshTypeOrder)
    {
        USkeletalMeshComponent* Body = AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), Type);
        if (!Body)
        {
            continue;
        }
        // The enum value itself serves as the bit. With an accumulated mask of 0x06, a part whose
        // value is 0x02 is hidden and one with 0x08 stays. Shadows have a separate mask, so a
        // garment can drop a part's shadow and leave the part visible.
        Body->SetVisibility((AccumulatedBodyHideMask & uint8(Type)) == 0 && !bAppearanceHidden, false);
        Body->SetCastShadow((AccumulatedBodyShadowHideMask & uint8(Type)) == 0 && !bAppearanceHidden);
        WriteCustomPrimitiveData(Body);
    }
    ForEachGarmentMeshComponent([this](EAppearanceSlot, USkinnedMeshComponent* Garment) { WriteCustomPrimitiveData(Garment); });
}

void UAppearanceComponent::UpdateGarmentLayerMasks()
{
    uint32 Bits = 0;
    for (EAppearanceSlot Slot : LayerOrder)
    {
        if (USkinnedMeshComponent* Garment = GetGarmentMeshComponent(Slot))
        {
            // Written before the slot's own mask is added, so a garment is never cut by itself. If
            // only Gauntlets (0x01) and Torso (0x0200) carry masks, Torso receives 0x01, and Feet
            // and Legs receive 0x0201.
            Garment->SetCustomPrimitiveDataFloat(MaskWordIndex, std::bit_cast<float>(Bits));
        }
        // Uses find so that a slot never dressed does not gain an entry just by being looked up.
        if (const auto It = GarmentBodyMasks.find(Slot); It != GarmentBodyMasks.end())
        {
            Bits |= It->second;
        }
    }
}

// --- bodies ---

void UAppearanceComponent::ApplyCurrentBody()
{
    UCharacterBodyPreset* Body = CurrentBody;
    USkeletalMeshComponent* Leader = LeaderMesh.Get();
    UObject* Receiver = ReceiverObject.Get();
    // Without a preset the receiver keeps its present body, and no listener is notified.
    if (!Body)
    {
        return;
    }
    if (Leader)
    {
        // The floor of 0.1 keeps the body from collapsing: a receiver without the interface
        // reports a multiplier of 0, which would scale the mesh to nothing. A multiplier of 1.2
        // with a body scale of 0.5 gives 0.6.
        const double Scale = std::max(double(AppearanceReceiver::GetParentScaleMultiplier(Receiver)) * double(Body->BodyScale), 0.1);
        const FVector Current = Leader->GetRelativeTransform().GetScale3D();
        if (Current.X != Scale || Current.Y != Scale || Current.Z != Scale)
        {
            Leader->SetRelativeScale3D(FVector(Scale, Scale, Scale));
        }
        // Set before the mesh, so the choice already holds when the new asset is put in.
        Leader->bAsyncPhysicsStateCreation = GarmentsAsyncInitBody.GetBool(false) && GarmentsAsyncSkeletalPhysics.GetBool(false);
        Leader->SetSkinnedAsset(Body->LeaderPoseMesh.Get(), false);
        Leader->Activate(false);
        // A preset without body parts skips this, and the leader mesh itself remains the visible
        // body.
        if (!Body->Meshes.empty())
        {
            // The leader only drives the skeleton; the body parts render the body.
            for (int32 LOD = 0; LOD < Leader->GetNumLODs(); ++LOD)
            {
                Leader->ShowMaterialSection(0, 0, false, LOD);
            }
        }
        // The leader is the root of the pose chain, so it must not follow another component
        // itself.
        Leader->SetLeaderPoseComponent(nullptr);
        Leader->bPropagateCurvesToFollowers = true;
        FinishAppearanceMesh(Leader);
    }
    // Comes after the leader has its new mesh, since most parts take their pose from it.
    for (EBodyMeshType Type : BodyMeshTypeOrder)
    {
        ApplyBodyMesh(Type);
    }
    // Creates the components that the loop below looks up with GetGroomComponent.
    UpdateGroomComponents();
    for (const auto& [Type, Groom] : Body->Grooms)
    {
        UGroomAsset* GroomAsset = Groom.Groom.Get();
        UGroomBindingAsset* Binding = Groom.Binding.Get();
        UGroomComponent* Component = GetGroomComponent(Type);
        // Groom and binding are soft references and may be unresolved; the component then keeps
        // whatever it had.
        if (GroomAsset && Binding && Component)
        {
            Component->SetGroomAsset(GroomAsset, Binding, true);
            FinishAppearanceMesh(Component);
        }
    }
    if (Leader && Body->bOverrideBodyAnimInstance)
    {
        UClass* Class = Body->BodyOverrideAnimInstanceClass;
        // With the override switched on, a missing or unsuitable class passes null rather than
        // leaving the previous class in place.
        Leader->SetAnimInstanceClass(Class && Class->IsChildOf(UAnimInstance::StaticClass()) ? Class : nullptr);
    }
    if (Body->bOverrideHeadAnimInstance)
    {
        if (USkeletalMeshComponent* Head = AppearanceReceiver::GetMeshComponentByBodyMeshType(Receiver, EBodyMeshType::Head))
        {
            UClass* Class = Body->HeadOverrideAnimInstanceClass;
            Head->SetAnimInstanceClass(Class && Class->IsChildOf(UAnimInstance::StaticClass()) ? Class : nullptr);
        }
    }
    UCapsuleComponent* Capsule = AppearanceReceiver::GetBodyCapsule(Receiver);
    if (Leader && Capsule && Body->bOverrideCapsuleSize)
    {
        Capsule->SetCapsuleSize(Body->CapsuleRadius, Body->CapsuleHalfHeight);
        // The capsule's origin is its centre, so the mesh is lowered by the half height to stand
        // on the bottom: 90 gives Z = -90.
        Leader->SetRelativeLocation(FVector(0.0, 0.0, -double(Body->CapsuleHalfHeight)));
    }
    // Replaces the location set just above when both options are on. It reads the capsule after
    // the resize and includes its scale: scale 1.1, half height 90 and offset 5 give 5 - 99 = -94.
    if (Leader && Capsule && Body->bExtraMeshZOffset)
    {
        const double HalfHeight = Capsule->GetComponentScale().Z * double(Capsule->GetUnscaledCapsuleHalfHeight());
        Leader->SetRelativeLocation(FVector(0.0, 0.0, double(Body->MeshZOffset) - HalfHeight));
    }
    // Both notifications come last, so the receiver and then the listeners find meshes, grooms and
    // capsule already updated.
    AppearanceReceiver::OnBodyApplied(Receiver);
    OnBodyAppliedNative.Broadcast(this);
}

void UAppearanceComponent::ApplyBodyMesh(EBodyMeshType Type)
{
    USkeletalMeshComponent* Part = AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), Type);
    if (!Part)
    {
        return;
    }
    Part->EmptyOverrideMaterials();
    Part->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    bool bHasMesh = false;
    // Without a preset this is a default-constructed iterator that must not be compared; the
    // CurrentBody test that opens the next condition guards it.
    const auto Entry = CurrentBody ? CurrentBody->Meshes.find(Type) : std::map<EBodyMeshType, FBodyMesh>::const_iterator();
    if (CurrentBody && Entry != CurrentBody->Meshes.end() && Entry->second.Mesh.Get())
    {
        Part->SetSkinnedAsset(Entry->second.Mesh.Get(), false);
        for (size_t Index = 0; Index < Entry->second.OverrideMaterials.size(); ++Index)
        {
            if (UMaterialInterface* Material = Entry->second.OverrideMaterials[Index].Get())
            {
                Part->SetMaterial(int32(Index), Material);
            }
        }
        bHasMesh = true;
    }
    else
    {
        // Empties the part, so a mesh from the previous preset does not remain when the new one
        // has none.
        Part->SetSkinnedAsset(nullptr, false);
        Part->Deactivate();
    }
    USkinnedMeshComponent* Leader = nullptr;
    if (!HasOwnPostProcessAnim(Part->GetSkinnedAsset()))
    {
        // Facial parts follow the head, the head follows nobody and animates itself, and the rest
        // follow the leader mesh.
        switch (Type)
        {
        case EBodyMeshType::Hair:
        case EBodyMeshType::Beard:
        case EBodyMeshType::Eyebrows:
            Leader = AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), EBodyMeshType::Head);
            break;
        case EBodyMeshType::Head:
            break;
        default:
            Leader = LeaderMesh.Get();
            break;
        }
    }
    Part->SetLeaderPoseComponent(Leader);
    // Hair and Beard are left out although they also have a leader, so they are activated below
    // like a part that animates itself.
    const bool bFollowerType = Type == EBodyMeshType::Torso || Type == EBodyMeshType::Hands || Type == EBodyMeshType::Legs ||
                               Type == EBodyMeshType::Feet || Type == EBodyMeshType::Eyebrows;
    // A listed part whose leader turned out null falls through and is activated, since nothing
    // else would drive its pose. An empty part is activated in neither case.
    if (bFollowerType && Part->GetLeaderPoseComponent())
    {
        if (bHasMesh)
        {
            Part->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
        }
    }
    else if (bHasMesh)
    {
        Part->Activate(false);
    }
    FinishAppearanceMesh(Part);
}

// Settles only which groom entries exist; UpdateGroomComponents creates the components for the
// empty ones.
void UAppearanceComponent::SyncGroomEntries()
{
    for (EBodyGroomType Type : {EBodyGroomType::Invalid, EBodyGroomType::Beard, EBodyGroomType::Eyebrows})
    {
        const auto Wanted = CurrentBody ? CurrentBody->Grooms.find(Type) : std::map<EBodyGroomType, FBodyGroom>::const_iterator();
        // Tests whether the references are set, not whether they are loaded, so a component can
        // exist before its assets resolve.
        const bool bWanted = CurrentBody && Wanted != CurrentBody->Grooms.end() && !Wanted->second.Groom.IsNull() && !Wanted->second.Binding.IsNull();
        const auto Present = SpawnedGroomComponents.find(Type);
        if (bWanted && Present == SpawnedGroomComponents.end())
        {
            SpawnedGroomComponents.emplace(Type, FSpawnedGroomComponentInfo());
        }
        else if (!bWanted && Present != SpawnedGroomComponents.end())
        {
            if (UGroomComponent* Old = Present->second.SpawnedGroom)
            {
                Old->DestroyComponent();
            }
            SpawnedGroomComponents.erase(Present);
        }
    }
}

void UAppearanceComponent::UpdateGroomComponents()
{
    SyncGroomEntries();
    USkeletalMeshComponent* Head = AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), EBodyMeshType::Head);
    // Taken by reference so that the new component is stored in the map entry.
    for (auto& [Type, Info] : SpawnedGroomComponents)
    {
        if (!Info.SpawnedGroom)
        {
            const FName Name = MakeUniqueObjectName(this, UGroomComponent::StaticClass(), StaticEnum<EBodyGroomType>()->GetNameByValue(int64(Type)));
            Info.SpawnedGroom = NewObject<UGroomComponent>(this, UGroomComponent::StaticClass(), Name, EObjectFlags::Transient);
        }
        UGroomComponent* Groom = Info.SpawnedGroom;
        // A registered groom was configured on an earlier pass, so setup and attachment happen
        // once per component.
        if (!Groom || Groom->IsRegistered())
        {
            continue;
        }
        if (Head)
        {
            Groom->SetupAttachment(Head);
        }
        Groom->bUseAttachParentBound = true;
        Groom->bReceivesDecals = false;
        Groom->bUseCards = true;
        ApplyDialogueLightingChannels(Groom, ReceiverIsInCinematic());
        Groom->PrimaryComponentTick.bStartWithTickEnabled = true;
        // Unlike garments, grooms start active and ticking, because ApplyCurrentBody only hands
        // them an asset and never activates them.
        Groom->bAutoActivate = true;
        Groom->RegisterComponent();
    }
}
