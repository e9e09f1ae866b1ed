/*
 * Checks how an instanced mesh component combines transforms and keeps its instance list. The
 * first test adds one instance under a moved, rotated and scaled component and compares the
 * returned world transform, point by point, with applying the local and then the component
 * transform. The second removes an instance and reads the list back by index.
 */
#include "Framework/InstancedStaticMeshComponent.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

// The world transform of an instance places every point of it where the instance's transform and then the
// component's would, mirrored or not.
TEST(InstancedStaticMeshComponent, AnInstancesWorldTransformAgreesWithItsTwoTransformsAlsoWhenMirrored)
{
    struct FCase
    {
        const char* What;
        FVector ComponentScale;
        FVector InstanceScale;
    };
    const FCase Cases[] = {
        {"plain", FVector(1, 1, 1), FVector(2, 2, 2)},
        {"a mirrored component", FVector(-1, 1, 1), FVector(1, 1, 1)},
        {"a mirrored instance", FVector(2, 2, 2), FVector(1, -1, 1)},
        {"both mirrored", FVector(1, 1, -1), FVector(-1, 1, 1)},
    };
    // The last point has three different non-zero coordinates, so a flip on any axis shows.
    const FVector Points[] = {FVector(10, 0, 0), FVector(0, 5, 0), FVector(3, -4, 7)};
    for (const FCase& Case : Cases)
    {
        auto* Patch = NewObject<UInstancedStaticMeshComponent>(GetTransientPackage());
        Patch->SetWorldLocation(FVector(100, 0, 0));
        Patch->SetWorldRotation(FRotator(0, 30, 0));
        Patch->SetRelativeScale3D(Case.ComponentScale);
        const FTransform Local(FRotator(10, 90, 0), FVector(10, 20, 0), Case.InstanceScale);
        Patch->AddInstance(Local);
        FTransform World;
        ASSERT_TRUE(Patch->GetInstanceTransform(0, World, true));
        for (const FVector& Point : Points)
        {
            const FVector Expected = Patch->GetComponentTransform().TransformPosition(Local.TransformPosition(Point));
            EXPECT_TRUE(World.TransformPosition(Point).Equals(Expected, 1e-6)) << Case.What << ": " << World.TransformPosition(Point) << " vs " << Expected;
        }
    }
}

TEST(InstancedStaticMeshComponent, RemovingAnInstanceMovesTheLaterOnesDown)
{
    auto* Patch = NewObject<UInstancedStaticMeshComponent>(GetTransientPackage());
    for (const double X : {1.0, 2.0, 3.0})
    {
        Patch->AddInstance(FTransform(FVector(X, 0, 0)));
    }
    // Three instances use indices 0 to 2, so 3 is refused and nothing is removed.
    EXPECT_FALSE(Patch->RemoveInstance(3));
    EXPECT_TRUE(Patch->RemoveInstance(0));
    ASSERT_EQ(Patch->GetInstanceCount(), 2);
    FTransform First;
    Patch->GetInstanceTransform(0, First);
    // Index 0 now holds the instance that had X = 2, so an index kept from before a removal may
    // name another instance.
    EXPECT_EQ(First.Translation, FVector(2, 0, 0));
}
