#pragma once
// The AI tests' navigation scene: a floor X -1000..1000, Y -1000..1000 with its top at Z 0, split by a wall along
// X = 0 from Y -1000 to 400, so that the way from one side to the other goes round the wall's end. A test adds what
// else it needs with AddBox, then builds the mesh.
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavigationSystem.h"

#include <gtest/gtest.h>

class FAIWallSceneTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        AddBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
        AddBox(FVector(0, -300, 100), FVector(10, 700, 100));
    }
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent)
    {
        auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }
    void Build()
    {
        System->Build();
        ASSERT_NE(System->GetReadyNavData(), nullptr);
    }

    UNavigationSystemV1* System = nullptr;
};
