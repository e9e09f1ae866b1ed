/*
 * Checks how an element component puts its actor into the spatial index, follows its movement and
 * takes it out again. A test spawns an actor, gives its component a definition before spawning
 * finishes, and then compares the component's fields with what layer queries return. The queries
 * go through the blueprint function library, so they read the index the way scripts do. They
 * measure to an element's box and not to its centre, so the distances used here are picked from
 * the extents. The world and the subsystem come from the FSpatialWorldTest fixture.
 */
#include "SpatialTestTypes.h"
#include "Core/Log.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementComponent.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialQueryResultsContainer.h"
#include "OstraSpatialSystemBlueprintFunctionLibrary.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
constexpr const char* DetectorLayer = "OstraSpatialSystem.Layers.FocusDetectors";
constexpr const char* StubLayer = "OstraSpatialSystem.Layers.Population.ActorStubs";

// A designer's definition class: a 100-unit box in the focus detectors' layer.
class USpatialTestAssetDefinition : public UOstraSpatialElementDefinition_Blueprint
{
    QS_CLASS(USpatialTestAssetDefinition, UOstraSpatialElementDefinition_Blueprint)
public:
    USpatialTestAssetDefinition()
    {
        Shape = FInstancedStruct::Make(FOstraSpatialElementShape_Box());
        Layers = SpatialTestTags({DetectorLayer});
    }
};

class SpatialElementComponent : public FSpatialWorldTest
{
protected:
    // Spawning is deferred because registration happens while FinishSpawning runs: a definition
    // set by Configure after that would come too late. Without bRoot the actor gets no scene
    // component, so it has no transform to keep Location in.
    UOstraSpatialElementComponent* Spawn(const FVector& Location, const std::function<void(UOstraSpatialElementComponent&)>& Configure, bool bRoot = true)
    {
        auto* Actor = World()->SpawnActorDeferred<AActor>(AActor::StaticClass(), FTransform(FRotator(), Location));
        if (bRoot)
        {
            Actor->AddComponentByClass(USceneComponent::StaticClass());
        }
        auto* Component = Cast<UOstraSpatialElementComponent>(Actor->AddComponentByClass(UOstraSpatialElementComponent::StaticClass()));
        Configure(*Component);
        Actor->FinishSpawning(FTransform(FRotator(), Location));
        return Component;
    }
    // The component is the definition's outer, so the definition does not outlive the component;
    // the impostor test depends on that. The default sphere has an extent of 50 on each axis.
    UOstraSpatialElementDefinition_Complex* Custom(UOstraSpatialElementComponent& Component, const char* Layer)
    {
        auto* Definition = NewObject<UOstraSpatialElementDefinition_Complex>(&Component);
        Definition->Shape = FInstancedStruct::Make(FOstraSpatialElementShape_Sphere());
        Definition->Layers = SpatialTestTags({Layer});
        Definition->Tags = SpatialTestTags({"Test.Custom"});
        return Definition;
    }
    // Returns a copy of the results, so they stay readable whatever happens to the container that
    // the query made.
    std::vector<FOstraSpatialElement_QueryResult> Query(const char* Layer, const FVector& Center, float Distance) const
    {
        return UOstraSpatialSystemBlueprintFunctionLibrary::GetElementsFromLayersInDistance(World(), SpatialTestTags({Layer}), Center, Distance)->Results;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(USpatialTestAssetDefinition, "OstraSpatialSystemTests")

TEST_F(SpatialElementComponent, AnAssetDefinitionWinsOverTheCustomOneAndIsKeptForTheRun)
{
    // The two definitions name different layers, so the layer in which the element turns up tells
    // which definition was used.
    UOstraSpatialElementComponent* Component = Spawn(FVector(500, 0, 0), [this](UOstraSpatialElementComponent& C) {
        C.AssetDefinition = USpatialTestAssetDefinition::StaticClass();
        C.CustomDefinition = Custom(C, StubLayer);
    });
    const UObject* Shared = USpatialTestAssetDefinition::StaticClass()->GetDefaultObject();
    EXPECT_EQ(Component->DefinitionPtr, Shared);
    // The definition is the class default object, shared by all users of the class and rooted, so
    // garbage collection leaves it alone and the index needs no copy.
    EXPECT_TRUE(Shared->HasAnyFlags(EObjectFlags::RootSet));
    // The box spans 450 to 550, so its near face is 10 from 440 and within the 20. An element
    // without the box's size, a point at 500, would be 60 away and missed.
    const std::vector<FOstraSpatialElement_QueryResult> Found = Query(DetectorLayer, FVector(440, 0, 0), 20);
    ASSERT_EQ(Found.size(), 1u) << "a 100-unit box around 500";
    EXPECT_EQ(Found[0].GetActor(), Component->GetOwner());
    EXPECT_EQ(Found[0].GetDefinition(), Shared);
    EXPECT_THAT(Query(StubLayer, FVector(500, 0, 0), 100), testing::IsEmpty());

    Component->GetOwner()->Destroy();
    EXPECT_THAT(Query(DetectorLayer, FVector(500, 0, 0), 100), testing::IsEmpty()) << "end of play removed the element";
}

TEST_F(SpatialElementComponent, WithMovementTrackingAQueryFindsTheActorWhereItMovedWithoutItWhereItStarted)
{
    for (const bool bTrack : {true, false})
    {
        SCOPED_TRACE(bTrack ? "tracking" : "not tracking");
        UOstraSpatialElementComponent* Component = Spawn(FVector(0, 0, 0), [&](UOstraSpatialElementComponent& C) {
            C.CustomDefinition = Custom(C, StubLayer);
            C.CustomDefinition->bAutoTrackMovement = bTrack;
        });
        EXPECT_EQ(Component->TransformUpdatedHandle.IsValid(), bTrack);
        AActor* Actor = Component->GetOwner();
        // The second step starts from a place already moved to, so tracking has to survive its
        // first update. Without tracking the element stays at the origin through both steps.
        for (const FVector& Next : {FVector(3000, 0, 0), FVector(3000, 9000, 0)})
        {
            Actor->SetActorLocation(Next);
            EXPECT_EQ(Query(StubLayer, Next, 1).size(), bTrack ? 1u : 0u);
            EXPECT_EQ(Query(StubLayer, FVector(0, 0, 0), 1).size(), bTrack ? 0u : 1u);
        }
        // Destroyed before the next pass, which uses the same origin and layer: a leftover element
        // would add to its counts.
        Actor->Destroy();
        // The destroyed actor can still be read here because no garbage collection has run since.
        EXPECT_EQ(Actor->GetRootComponent()->TransformUpdated.IsBound(), false) << "end of play unbinds";
    }
}

TEST_F(SpatialElementComponent, AnImpostorReplacesItsActorAndKeepsItsPlaceAndDefinitionAfterTheActorIsGone)
{
    std::vector<FOstraSpatialElement_QueryResult> Found;
    UOstraSpatialElementComponent* Component = Spawn(FVector(700, 300, 0), [this](UOstraSpatialElementComponent& C) {
        C.CustomDefinition = Custom(C, StubLayer);
        C.CustomDefinition->bReplaceActorWithImpostor = true;
    });
    AActor* Actor = Component->GetOwner();
    EXPECT_TRUE(Actor->IsActorBeingDestroyed());
    // The component has let go of the element, so its end of play has nothing to remove and the
    // impostor stays in the index.
    EXPECT_EQ(Component->Element, nullptr);
    // Counted before the collection and compared after it, so an element lost with the actor or
    // its component would show.
    const size_t Registered = Spatial()->GetElements().size();
    CollectGarbage();
    EXPECT_EQ(Spatial()->GetElements().size(), Registered) << "end of play removed nothing";

    Found = Query(StubLayer, FVector(700, 300, 0), 1);
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0].GetLocation(), FVector(700, 300, 0));
    EXPECT_EQ(Found[0].GetActor(), nullptr);
    // The component's own definition went with it; the index kept its copy alive.
    const UOstraSpatialElementDefinition* Definition = Found[0].GetDefinition();
    ASSERT_TRUE(IsValid(Definition));
    // The tag was set on the component's own definition only, so finding it here proves that the
    // copy took over the values and not just the class.
    EXPECT_TRUE(Definition->Tags.HasTagExact(SpatialTestTag("Test.Custom")));
    EXPECT_EQ(Found[0].GetExtent(), FVector(50.0));
}

TEST_F(SpatialElementComponent, AnOwnerWithoutRootStandsAtTheOriginAndADefinitionWithoutShapeRegistersNothing)
{
    UOstraSpatialElementComponent* Rootless = Spawn(FVector(400, 0, 0), [this](UOstraSpatialElementComponent& C) {
        C.CustomDefinition = Custom(C, StubLayer);
        C.CustomDefinition->bAutoTrackMovement = true;
    }, false);
    // Tracking was asked for, but there is no root component whose transform updates could be
    // bound, so the handle stays invalid.
    EXPECT_FALSE(Rootless->TransformUpdatedHandle.IsValid());
    // The spawn location of 400 is lost without a root; the element is registered at the origin
    // instead.
    EXPECT_EQ(Query(StubLayer, FVector(0, 0, 0), 1).size(), 1u);

    FLogCapture Capture;
    UOstraSpatialElementComponent* Shapeless = Spawn(FVector(4000, 0, 0), [this](UOstraSpatialElementComponent& C) {
        C.CustomDefinition = Custom(C, StubLayer);
        // The instanced structure is filled, but with a type that is not a shape. That counts as
        // having no shape, just as an empty one would.
        C.CustomDefinition->Shape = FInstancedStruct::Make(FOstraSpatialQueryRequest());
    });
    EXPECT_EQ(Shapeless->Element, nullptr);
    EXPECT_TRUE(Capture.Contains("has no shape; nothing registered"));
    EXPECT_TRUE(Capture.Contains(Shapeless->CustomDefinition->GetName()));
    EXPECT_THAT(Query(StubLayer, FVector(4000, 0, 0), 100), testing::IsEmpty());

    // With neither an asset class nor a custom definition the component stays idle: no definition,
    // no element.
    UOstraSpatialElementComponent* Without = Spawn(FVector(0, 0, 0), [](UOstraSpatialElementComponent&) {});
    EXPECT_EQ(Without->DefinitionPtr, nullptr);
    EXPECT_EQ(Without->Element, nullptr);
}
