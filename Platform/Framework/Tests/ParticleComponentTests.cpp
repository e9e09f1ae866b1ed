// Particle components spawned attached and pooled, and the custom-depth record of primitives.
#include "FrameworkTestFixture.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
class ParticleComponentTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        LoadTestMap();
        Owner = World()->SpawnActor<AActor>();
        Target = NewObject<UPrimitiveComponent>(Owner);
        Owner->SetRootComponent(Target);
        Owner->SetActorLocation(FVector(100, 0, 0));
        Smoke = NewObject<UNiagaraSystem>(World());
        Sparks = NewObject<UNiagaraSystem>(World());
    }
    UNiagaraComponent* Spawn(UNiagaraSystem* System, ENCPoolMethod Pooling, bool bAutoActivate = false, bool bAutoDestroy = false) const
    {
        return UNiagaraFunctionLibrary::SpawnSystemAttached(System, Target, NAME_None, FVector(0, 0, 50), FRotator(), EAttachLocation::KeepRelativeOffset,
                                                            bAutoDestroy, bAutoActivate, Pooling, true);
    }
    AActor* Owner = nullptr;
    UPrimitiveComponent* Target = nullptr;
    UNiagaraSystem* Smoke = nullptr;
    UNiagaraSystem* Sparks = nullptr;
};
} // namespace

TEST_F(ParticleComponentTest, SpawnsAttachedAtTheRelativeOffsetAndActivatesOnlyWhenAsked)
{
    UNiagaraComponent* Effect = Spawn(Smoke, ENCPoolMethod::ManualRelease);
    ASSERT_NE(Effect, nullptr);
    EXPECT_EQ(Effect->GetAsset(), Smoke);
    EXPECT_EQ(Effect->GetOwner(), Owner);
    EXPECT_EQ(Effect->GetAttachParent(), Target);
    EXPECT_TRUE(Effect->GetComponentLocation().Equals(FVector(100, 0, 50)));
    EXPECT_FALSE(Effect->IsActive());
    EXPECT_EQ(Effect->GetActivationCount(), 0);
    EXPECT_FALSE(Effect->bAutoDestroy);
    EXPECT_TRUE(Effect->bPreCullCheck);
    Effect->Activate(false);
    EXPECT_TRUE(Effect->IsActive());
    EXPECT_TRUE(Spawn(Sparks, ENCPoolMethod::None, true)->IsActive());
    EXPECT_EQ(Spawn(nullptr, ENCPoolMethod::None), nullptr);
    EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAttached(Smoke, nullptr, NAME_None, FVector(), FRotator(), EAttachLocation::SnapToTarget, false), nullptr);
}

TEST_F(ParticleComponentTest, AReleasedComponentWaitsInThePoolUntilTheNextSpawnOfItsSystem)
{
    UNiagaraComponent* Effect = Spawn(Smoke, ENCPoolMethod::ManualRelease, true);
    ASSERT_TRUE(Effect->ReleaseToPool());
    EXPECT_TRUE(Effect->IsInPool());
    EXPECT_FALSE(Effect->IsActive());
    EXPECT_EQ(Effect->GetAttachParent(), nullptr);
    EXPECT_FALSE(Effect->ReleaseToPool()) << "already in the pool";
    FNiagaraComponentPool* Pool = FNiagaraComponentPool::Get(World());
    EXPECT_THAT(Pool->GetFreeComponents(), ElementsAre(Effect));

    UNiagaraComponent* Other = Spawn(Sparks, ENCPoolMethod::ManualRelease);
    EXPECT_NE(Other, Effect) << "another system never takes it";
    UNiagaraComponent* Again = Spawn(Smoke, ENCPoolMethod::ManualRelease);
    EXPECT_EQ(Again, Effect);
    EXPECT_FALSE(Again->IsInPool());
    EXPECT_EQ(Again->GetAttachParent(), Target);
    EXPECT_TRUE(Pool->GetFreeComponents().empty());
}

TEST_F(ParticleComponentTest, OnlyManualPoolMethodsReleaseByHandAutoReleaseReturnsWhenItStops)
{
    UNiagaraComponent* Unpooled = Spawn(Smoke, ENCPoolMethod::None, true);
    EXPECT_FALSE(Unpooled->ReleaseToPool());
    UNiagaraComponent* Auto = Spawn(Smoke, ENCPoolMethod::AutoRelease, true);
    EXPECT_FALSE(Auto->ReleaseToPool());
    Auto->Deactivate();
    EXPECT_TRUE(Auto->IsInPool());
    UNiagaraComponent* Destroyed = Spawn(Sparks, ENCPoolMethod::None, true, true);
    Destroyed->Deactivate();
    EXPECT_TRUE(Destroyed->IsBeingDestroyed()) << "an unpooled auto-destroying component goes when it stops";
}

TEST_F(ParticleComponentTest, CustomDepthStencilValuesAreClampedToAByte)
{
    EXPECT_FALSE(Target->bRenderCustomDepth);
    Target->SetRenderCustomDepth(true);
    EXPECT_TRUE(Target->bRenderCustomDepth);
    const std::pair<int32, int32> Cases[] = {{0, 0}, {7, 7}, {255, 255}, {256, 255}, {-3, 0}};
    for (const auto& [Given, Stored] : Cases)
    {
        Target->SetCustomDepthStencilValue(Given);
        EXPECT_EQ(Target->CustomDepthStencilValue, Stored) << Given;
    }
}
