/*
 * Builds a data actor with one painted instance in a test world, then checks its registration and
 * converts the instance through the subsystem.
 */
#include "EiiDataActor.h"
#include "EiiWorldSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/InstancedStaticMeshComponent.h"

#include <gtest/gtest.h>

class EiiKit : public FEngineTest
{
};

// The data actor of a map carries its painted patches itself: they are registered as it begins play, each once.
TEST_F(EiiKit, APatchPaintedOntoTheDataActorIsRegisteredOnceAndItsConversionsAnnounced)
{
    // Spawning is deferred so that the patch is in place before FinishSpawning lets the actor
    // begin play.
    auto* Data = World()->SpawnActorDeferred<AEiiDataActor>(nullptr, FTransform());
    auto* Patch = Cast<UInstancedStaticMeshComponent>(Data->AddComponentByClass(UInstancedStaticMeshComponent::StaticClass()));
    Patch->AddInstance(FTransform(FRotator(), FVector(50, 0, 0)), true);
    // Registered by hand first, so BeginPlay comes upon the same component again; the single entry
    // below shows that the duplicate is skipped.
    Data->RegisterComponent(Patch);
    Data->FinishSpawning(FTransform());
    ASSERT_EQ(Data->RegisteredComponentsData.size(), 1u);
    EXPECT_EQ(Data->RegisteredComponentsData[0].Component.Get(), Patch);

    auto* Kit = World()->GetSubsystem<UEiiWorldSubsystem>();
    std::vector<AActor*> Announced;
    Kit->OnInstanceConverted.AddLambda([&](AActor* Actor) { Announced.push_back(Actor); });
    // The patch has one instance, at index 0, so 1 is out of range. The failed call must announce
    // nothing and keep the instance, which the next call then converts.
    EXPECT_EQ(Kit->ConvertInstanceToActor(Patch, 1, AActor::StaticClass()), nullptr);
    AActor* Plant = Kit->ConvertInstanceToActor(Patch, 0, AActor::StaticClass());
    ASSERT_NE(Plant, nullptr);
    EXPECT_EQ(Announced, std::vector<AActor*>{Plant}) << "only a conversion that happened";
    EXPECT_EQ(Patch->GetInstanceCount(), 0);
}
