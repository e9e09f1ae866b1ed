// The animation module's notifies: the skinned decal near a bone, and the mesh visibility.
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/MaterialInterface.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Settings/VantrelCombatSettings.h"
#include "SkinnedDecalSampler.h"
#include "VantrelAnimBloodNotifies.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimNotifies.h"

#include <gmock/gmock.h>

#include <cfloat>
#include <set>

namespace
{
class UBloodTestDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UBloodTestDefinition, UCommunityNPCDefinitionBase)
};

class ABloodTestNPC : public AActor, public IDefinedNPCInterface
{
    QS_CLASS(ABloodTestNPC, AActor)
public:
    void SetDefinitionClass(UClass* InDefinitionClass) override { DefinitionClass = InDefinitionClass; }
    UClass* GetDefinitionClass() const override { return DefinitionClass; }
    UClass* DefinitionClass = nullptr;
};
} // namespace
QS_IMPLEMENT_CLASS(UBloodTestDefinition, "VantrelAnimTests")
QS_IMPLEMENT_CLASS(ABloodTestNPC, "VantrelAnimTests", [](auto& C) { C.template Interface<IDefinedNPCInterface>(); })

namespace
{
class VantrelAnimNotifiesTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Owner = World()->SpawnActor<AActor>();
        Mesh = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Owner->SetRootComponent(Mesh);
        Mesh->SetMaterial(0, NewObject<UMaterialInterface>(Owner));
        Sampler = Cast<USkinnedDecalSampler>(Owner->AddComponentByClass(USkinnedDecalSampler::StaticClass()));
        Sampler->MinDecalDistance = 0.0f;
        Sampler->BlendMode = ESkinnedDecalBlendMode::Material;
        Sampler->EnableSaveGame = true;
    }

    std::map<int32, FSkinnedDecalData> Decals() const { return Sampler->GetSamplerState().Decals; }

    AActor* Owner = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    USkinnedDecalSampler* Sampler = nullptr;
};

TEST_F(VantrelAnimNotifiesTest, SkinnedDecalStampsANeverFadingDecalOneUnitBehindTheBone)
{
    // No such bone: the mesh's own frame, turned a quarter to the left, so the default offset (-1, 0, 0) points
    // along -Y in the world.
    Mesh->SetWorldTransform(FTransform(FRotator(0.0, 90.0, 0.0).Quaternion(), FVector(0.0, 0.0, 100.0)));
    auto* Notify = NewObject<UAnimNotify_SkinnedDecal>();
    for (int32 Play = 0; Play < 40; ++Play)
    {
        Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    }
    const auto Stamped = Decals();
    ASSERT_EQ(Stamped.size(), 40u);
    std::set<double> SubImages;
    for (const auto& [Slot, Decal] : Stamped)
    {
        // In the reference pose (the identity for an unknown bone) the decal lies at the offset itself.
        EXPECT_NEAR(Decal.DecalLocation.X, -1.0, 1e-9) << Slot;
        EXPECT_NEAR(Decal.DecalLocation.Y, 0.0, 1e-9) << Slot;
        EXPECT_NEAR(Decal.DecalLocation.Z, 0.0, 1e-9) << Slot;
        // Facing along the offset: the decal's X axis points back along -X of the bone.
        EXPECT_NEAR(Decal.BasisX.X, -1.0, 1e-9) << Slot;
        EXPECT_EQ(Decal.Info.X, 50.0);
        EXPECT_EQ(Decal.Info.Z, double(FLT_MAX));
        SubImages.insert(Decal.Info.Y);
    }
    // New slots each time, sub-images 0 to 3.
    EXPECT_EQ(Stamped.begin()->first, 0);
    EXPECT_EQ(Stamped.rbegin()->first, 39);
    EXPECT_THAT(SubImages, testing::IsSubsetOf({0.0, 1.0, 2.0, 3.0}));
    EXPECT_GT(SubImages.size(), 1u);

    // A maximum below the minimum always uses the minimum.
    Notify->MinDecalIndex = 6;
    Notify->MaxDecalIndex = 2;
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(Decals().at(40).Info.Y, 6.0);
}

TEST_F(VantrelAnimNotifiesTest, SkinnedDecalHoldsBloodBackWhereTheRegionShowsNone)
{
    ChangeDefaults<UVantrelCombatSettings>()->SKURegionsWithNoCombatBlood = {UOstraBlueprintFunctionLibrary::GetSKURegion()};
    auto* Notify = NewObject<UAnimNotify_SkinnedDecal>();
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_THAT(Decals(), testing::IsEmpty());
    // Dirt is not blood.
    Notify->bIsBloodAndShouldBeCensoredInSomeRegions = false;
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(Decals().size(), 1u);
    // Without a sampler, or without a mesh, nothing happens.
    Sampler->DestroyComponent();
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    Notify->Notify(nullptr, nullptr, FAnimNotifyEventReference());
}

TEST_F(VantrelAnimNotifiesTest, MeshVisibilityReachesTheAttachedMeshes)
{
    auto* Attached = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Attached->AttachToComponent(Mesh, false);
    auto* Notify = NewObject<UAnimNotify_SetSkeletalMeshVisibility>();
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_FALSE(Mesh->IsVisible());
    EXPECT_FALSE(Attached->IsVisible());
    Notify->bNewVisibility = true;
    Notify->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(Mesh->IsVisible());
    EXPECT_TRUE(Attached->IsVisible());
}
TEST_F(VantrelAnimNotifiesTest, BloodEffectsPlayTheDefinitionsReplacementAndNameTheirTemplate)
{
    auto* Red = NewObject<UNiagaraSystem>(nullptr, nullptr, FName("NS_Red"));
    auto* Green = NewObject<UNiagaraSystem>(nullptr, nullptr, FName("NS_Green"));
    ChangeDefaults<UBloodTestDefinition>()->BloodVFXToReplaceInVantrelAnimNotifies = {{Red, Green}};
    auto* NPC = World()->SpawnActor<ABloodTestNPC>();
    NPC->DefinitionClass = UBloodTestDefinition::StaticClass();
    auto* NPCMesh = Cast<USkeletalMeshComponent>(NPC->AddComponentByClass(USkeletalMeshComponent::StaticClass()));

    auto* Burst = NewObject<UVantrelAnimNotifyState_PlayNiagaraBloodEffect>();
    auto* Timed = NewObject<UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced>();
    EXPECT_EQ(Burst->GetNotifyName(), "Play Niagara Effect") << "without a template: the engine notify's own name";
    // The animator's choice is kept when the asset is saved.
    Burst->Template = Red;
    Timed->Template = Red;
    Burst->PreSave();
    Timed->PreSave();
    EXPECT_EQ(Burst->OriginalTemplate, Red);
    EXPECT_EQ(Burst->GetNotifyName(), "Blood: NS_Red");

    // The NPC's definition replaces it; another actor plays the original.
    Burst->Notify(NPCMesh, nullptr, FAnimNotifyEventReference());
    Timed->NotifyBegin(NPCMesh, nullptr, 1.0f, FAnimNotifyEventReference());
    EXPECT_EQ(Burst->Template, Green);
    EXPECT_EQ(Timed->Template, Green);
    EXPECT_EQ(Timed->GetNotifyName(), "Blood: NS_Green");
    Burst->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(Burst->Template, Red);
    // A definition without the original's entry, or no definition at all, plays the original.
    NPC->DefinitionClass = UCommunityNPCDefinitionBase::StaticClass();
    EXPECT_EQ(VantrelAnimBlood::ChooseBloodEffect(NPC, Red), Red);
    NPC->DefinitionClass = nullptr;
    EXPECT_EQ(VantrelAnimBlood::ChooseBloodEffect(NPC, Red), Red);
    EXPECT_EQ(VantrelAnimBlood::ChooseBloodEffect(nullptr, Red), Red);
}
} // namespace
