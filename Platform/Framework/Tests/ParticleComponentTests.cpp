// Particle components spawned attached and pooled, the custom-depth record of primitives, and the ribbon renderer's
// index limit.
#include "FrameworkTestFixture.h"
#include "Core/ConsoleManager.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/NiagaraRibbonRenderer.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Gives each test a fresh owner whose root is Target, placed at (100, 0, 0), and two systems, so
// that a test can tell whether a pooled component is matched to its own system. The raw pointers
// are only observers: nothing here deletes the objects.
class ParticleComponentTest : public FrameworkTest
{
protected:
    // The base set-up and the map come first because the spawn and both systems use World().
    // Target becomes the root before the actor is moved, so the move carries it to (100, 0, 0).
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
    // Attaches System to Target 50 units up with the pre-cull check on. Mind the order: this
    // helper takes auto-activate before auto-destroy, while SpawnSystemAttached takes auto-destroy
    // first. Both are off by default, so a test has to ask for an active component.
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
    // A second release is refused, and the free list below holds the component once, so two later
    // spawns cannot both be handed it.
    EXPECT_FALSE(Effect->ReleaseToPool()) << "already in the pool";
    FNiagaraComponentPool* Pool = FNiagaraComponentPool::Get(World());
    EXPECT_THAT(Pool->GetFreeComponents(), ElementsAre(Effect));

    // Effect is still free at this point, but the pool matches by system: the Sparks spawn gets
    // another component and leaves Effect for the Smoke spawn that follows.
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
    // This refusal and the next come from the pooling method, not from the component's state: both
    // components are active, just like the one released successfully in the previous test.
    EXPECT_FALSE(Unpooled->ReleaseToPool());
    UNiagaraComponent* Auto = Spawn(Smoke, ENCPoolMethod::AutoRelease, true);
    EXPECT_FALSE(Auto->ReleaseToPool());
    // Deactivating is enough to send an AutoRelease component back, so a pointer to it should not
    // be relied on after it stops.
    Auto->Deactivate();
    EXPECT_TRUE(Auto->IsInPool());
    UNiagaraComponent* Destroyed = Spawn(Sparks, ENCPoolMethod::None, true, true);
    Destroyed->Deactivate();
    EXPECT_TRUE(Destroyed->IsBeingDestroyed()) << "an unpooled auto-destroying component goes when it stops";
}

TEST_F(ParticleComponentTest, TheSystemFinishesOnceItsParticlesDieOrAtOnceWhenCut)
{
    UNiagaraComponent* Dying = Spawn(Smoke, ENCPoolMethod::None, true);
    UNiagaraComponent* Cut = Spawn(Sparks, ENCPoolMethod::None, true);
    std::vector<UNiagaraComponent*> Finished;
    for (UNiagaraComponent* Effect : {Dying, Cut})
    {
        Effect->OnSystemFinished.AddLambda([&Finished](UNiagaraComponent* Component) { Finished.push_back(Component); });
    }
    // Deactivate only stops emission and leaves the particles alive, so Dying has not finished,
    // while DeactivateImmediate removes them and finishes at once. That is why Cut is reported
    // first although Dying was stopped first.
    Dying->Deactivate();
    Cut->DeactivateImmediate();
    EXPECT_THAT(Finished, ElementsAre(Cut));
    EXPECT_TRUE(Dying->HasLiveParticles()) << "its particles live on after it stopped emitting";
    EXPECT_FALSE(Cut->HasLiveParticles());
    // Complete brings on the finish that Deactivate held back. The second call must add nothing,
    // leaving the list at Cut, Dying.
    Dying->Complete();
    Dying->Complete();
    EXPECT_THAT(Finished, ElementsAre(Cut, Dying)) << "once per activation";
    // This one is spawned without auto-activation, so Complete has no activation to finish and the
    // list stays at two.
    UNiagaraComponent* Never = Spawn(Smoke, ENCPoolMethod::None);
    Never->OnSystemFinished.AddLambda([&Finished](UNiagaraComponent* Component) { Finished.push_back(Component); });
    Never->Complete();
    EXPECT_EQ(Finished.size(), 2u) << "a component that never played does not finish";
}

TEST_F(ParticleComponentTest, AnObjectUserParameterKeepsTheLatestObjectSetForItsName)
{
    UNiagaraComponent* Effect = Spawn(Smoke, ENCPoolMethod::None);
    auto* First = NewObject<UNiagaraDataInterfaceStaticMesh>(Effect, nullptr, FName("FirstMesh"));
    auto* Second = NewObject<UNiagaraDataInterfaceStaticMesh>(Effect, nullptr, FName("SecondMesh"));
    EXPECT_EQ(Effect->GetObjectParameter(FName("User.SMToDis")), nullptr);
    Effect->SetVariableObject(FName("User.SMToDis"), First);
    Effect->SetVariableObject(FName("User.SMToDis"), Second);
    EXPECT_EQ(Effect->GetObjectParameter(FName("User.SMToDis")), Second);
    // The lookup returns the latest object, but the spawn record works as a log: both sets stay in
    // it, the newer at index 1, described by the object's name.
    ASSERT_EQ(Effect->GetSpawnRecord()->Parameters.size(), 2u);
    EXPECT_EQ(Effect->GetSpawnRecord()->Parameters[1].Describe(), "Object User.SMToDis=SecondMesh");
}

TEST_F(ParticleComponentTest, CustomDepthStencilValuesAreClampedToAByte)
{
    EXPECT_FALSE(Target->bRenderCustomDepth);
    Target->SetRenderCustomDepth(true);
    EXPECT_TRUE(Target->bRenderCustomDepth);
    // Pairs of given and stored value, at and just past both ends: 256 becomes 255 instead of
    // wrapping to 0, and -3 becomes 0 instead of wrapping to 253.
    const std::pair<int32, int32> Cases[] = {{0, 0}, {7, 7}, {255, 255}, {256, 255}, {-3, 0}};
    for (const auto& [Given, Stored] : Cases)
    {
        Target->SetCustomDepthStencilValue(Given);
        EXPECT_EQ(Target->CustomDepthStencilValue, Stored) << Given;
    }
}

TEST_F(ParticleComponentTest, EverySpawnIsRecordedWithHowItWasAskedForAndTheParametersSetInOrder)
{
    UNiagaraComponent* Attached = UNiagaraFunctionLibrary::SpawnSystemAttached(Smoke, Target, FName("Hand"), FVector(0, 0, 50), FRotator(0, 90, 0),
                                                                               EAttachLocation::KeepRelativeOffset, false, false, ENCPoolMethod::ManualRelease, true);
    Attached->SetFloatParameter(FName("Size"), 2.0f);
    Attached->SetColorParameter(FName("Tint"), FLinearColor(1, 0, 0, 1));
    // Size is now set a second time: the lookup answers 3, while the record keeps both sets, with
    // Tint between them, in call order.
    Attached->SetFloatParameter(FName("Size"), 3.0f);
    UNiagaraComponent* Placed = UNiagaraFunctionLibrary::SpawnSystemAtLocation(Owner, Sparks, FVector(10, 20, 30), FRotator(), FVector(2, 2, 2), true, true,
                                                                               ENCPoolMethod::AutoRelease, false);
    ASSERT_NE(Placed, nullptr);
    Placed->SetVectorParameter(FName("End"), FVector(1, 2, 3));
    Placed->SetIntParameter(FName("Count"), 4);
    Placed->SetBoolParameter(FName("Lit"), true);
    Placed->SetVariableFloat(FName("Fade"), 0.5f);
    // A system placed at a location has no parent component and belongs to the world settings
    // actor, not to the Owner passed in.
    EXPECT_EQ(Placed->GetOwner(), static_cast<AActor*>(World()->GetWorldSettings()));
    EXPECT_EQ(Placed->GetAttachParent(), nullptr);
    EXPECT_TRUE(Placed->GetComponentLocation().Equals(FVector(10, 20, 30)));
    EXPECT_TRUE(Placed->GetComponentScale().Equals(FVector(2, 2, 2)));
    EXPECT_TRUE(Placed->IsActive());
    EXPECT_EQ(Attached->GetFloatParameter(FName("Size")), 3.0f);
    EXPECT_EQ(Placed->GetFloatParameter(FName("Fade")), 0.5f);
    // Count was set as an int, and the float lookup does not convert it but answers empty.
    EXPECT_EQ(Placed->GetFloatParameter(FName("Count")), std::nullopt);

    const auto Records = UNiagaraFunctionLibrary::GetSpawnRecords(Owner);
    ASSERT_EQ(Records.size(), 2u);
    const auto Describe = [](const FNiagaraSpawnRecord& Record) {
        std::vector<FString> Lines;
        for (const FNiagaraParameterSet& Set : Record.Parameters)
        {
            Lines.push_back(Set.Describe());
        }
        return Lines;
    };
    const FNiagaraSpawnRecord& First = *Records[0];
    EXPECT_EQ(First.System, Smoke);
    EXPECT_TRUE(First.bAttached);
    EXPECT_EQ(First.AttachParent.Get(), Target);
    EXPECT_EQ(First.AttachPointName, FName("Hand"));
    EXPECT_EQ(First.LocationType, EAttachLocation::KeepRelativeOffset);
    EXPECT_EQ(First.PoolingMethod, ENCPoolMethod::ManualRelease);
    EXPECT_FALSE(First.bAutoActivate);
    EXPECT_TRUE(First.bPreCullCheck);
    EXPECT_THAT(Describe(First), ElementsAre("Float Size=2", "Color Tint=(1,0,0,1)", "Float Size=3"));
    const FNiagaraSpawnRecord& Second = *Records[1];
    EXPECT_FALSE(Second.bAttached);
    EXPECT_EQ(Second.LocationType, EAttachLocation::KeepWorldPosition);
    EXPECT_EQ(Second.PoolingMethod, ENCPoolMethod::AutoRelease);
    EXPECT_TRUE(Second.bAutoDestroy);
    EXPECT_FALSE(Second.bPreCullCheck);
    // SetVariableFloat is recorded under its own kind, VariableFloat, although the float lookup
    // above finds its value too.
    EXPECT_THAT(Describe(Second), ElementsAre("Vector End=(1,2,3)", "Int Count=4", "Bool Lit=true", "VariableFloat Fade=0.5"));

    // A component back from the pool starts its next spawn's record afresh; the earlier record keeps its own sets.
    Attached->ReleaseToPool();
    UNiagaraComponent* Again = UNiagaraFunctionLibrary::SpawnSystemAttached(Smoke, Target, NAME_None, FVector(), FRotator(), EAttachLocation::SnapToTarget, false, true,
                                                                            ENCPoolMethod::ManualRelease, true);
    EXPECT_EQ(Again, Attached);
    EXPECT_TRUE(Again->GetParameterSets().empty());
    EXPECT_TRUE(Again->GetSpawnRecord()->bReusedFromPool);
    // The first record still shows its three sets although the same component now has another
    // record, and the reuse adds a third record rather than replacing the first.
    EXPECT_EQ(Records[0]->Parameters.size(), 3u);
    EXPECT_EQ(UNiagaraFunctionLibrary::GetSpawnRecords(Owner).size(), 3u);
    EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAtLocation(nullptr, Sparks, FVector()), nullptr);
    EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAtLocation(Owner, nullptr, FVector()), nullptr);
}

TEST(NiagaraRibbonRendererTest, ARibbonAboveTheIndexLimitIsNotDrawnAndALimitOfZeroOrLessNeverSkips)
{
    IConsoleVariable* Limit = FConsoleManager::Get().FindVariable("ov.Niagara.Ribbon.NumIndicesLimit");
    ASSERT_NE(Limit, nullptr);
    EXPECT_EQ(Limit->GetDefaultString(), "1000000");
    struct FCase
    {
        const char* Limit;
        FNiagaraRibbonGeneratedGeometry Geometry;
        bool bDrawn;
    };
    // Exactly at the limit is still drawn: 100 indices pass a limit of 100 and 101 do not. Zero
    // and -1 switch the limit off, so five million indices pass. In the last row the geometry's
    // flag is false, and that alone stops the drawing, since 0 indices are within the limit.
    const FCase Cases[] = {
        {"100", {true, 100}, true},  {"100", {true, 101}, false}, {"0", {true, 5000000}, true},
        {"-1", {true, 5000000}, true}, {"100", {false, 0}, false},
    };
    for (const FCase& Case : Cases)
    {
        ASSERT_TRUE(Limit->Set(Case.Limit, EConsoleSetBy::Console));
        EXPECT_EQ(NiagaraRibbonRenderer::ShouldDrawRibbon(Case.Geometry), Case.bDrawn) << Case.Limit << " " << Case.Geometry.NumIndices;
    }
    // The console variable is shared by the whole process, so the last case's limit of 100 would
    // otherwise carry over into later tests.
    Limit->ResetToDefault();
}
