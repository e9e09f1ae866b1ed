#include "FrameworkTestFixture.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/MeshComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SphereComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
// A sphere at the root and an invisible second one, which a view has no need to hide.
class AChildLeafActor : public AActor
{
    QS_CLASS(AChildLeafActor, AActor)
public:
    AChildLeafActor()
    {
        Body = CreateDefaultSubobject<USphereComponent>(FName("Body"));
        SetRootComponent(Body);
        Invisible = CreateDefaultSubobject<USphereComponent>(FName("Invisible"));
        Invisible->SetupAttachment(Body);
        Invisible->SetVisibility(false);
    }
    USphereComponent* Body = nullptr;
    USphereComponent* Invisible = nullptr;
};

// A child actor that holds a leaf of its own, so that a gather must walk two levels.
class AChildMiddleActor : public AActor
{
    QS_CLASS(AChildMiddleActor, AActor)
public:
    AChildMiddleActor()
    {
        Body = CreateDefaultSubobject<USphereComponent>(FName("Body"));
        SetRootComponent(Body);
        Holder = CreateDefaultSubobject<UChildActorComponent>(FName("Leaf"));
        Holder->SetupAttachment(Body);
        Holder->SetRelativeTransform(FTransform(FVector(0, 0, 50)));
        Holder->ChildActorClass = AChildLeafActor::StaticClass();
    }
    USphereComponent* Body = nullptr;
    UChildActorComponent* Holder = nullptr;
};

// Its child is its own kind: left alone, spawning would never end.
class ASelfNestingActor : public AActor
{
    QS_CLASS(ASelfNestingActor, AActor)
public:
    ASelfNestingActor()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
        Holder = CreateDefaultSubobject<UChildActorComponent>(FName("Self"));
        Holder->SetupAttachment(GetRootComponent());
        Holder->ChildActorClass = ASelfNestingActor::StaticClass();
    }
    UChildActorComponent* Holder = nullptr;
};
// Marks the meshes it hides as rendered now, as a game keeps hidden actors animating.
class AHideMarkingController : public APlayerController
{
    QS_CLASS(AHideMarkingController, APlayerController)
public:
    void UpdateHiddenActors(const FVector&) override
    {
        for (const TWeakObjectPtr<AActor>& Listed : GetCameraHiddenActors())
        {
            for (UActorComponent* Component : GetComponentsIncludingChildActors(Listed.Get()))
            {
                if (auto* Mesh = Cast<UMeshComponent>(Component))
                {
                    Mesh->SetLastRenderTime(float(GetWorld()->GetTimeSeconds()));
                }
            }
        }
    }
};
} // namespace
QS_IMPLEMENT_CLASS(AHideMarkingController, "FrameworkTests")
QS_IMPLEMENT_CLASS(AChildLeafActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(AChildMiddleActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(ASelfNestingActor, "FrameworkTests")

class ChildActorComponentTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        LoadTestMap();
        Parent = World()->SpawnActor<AActor>();
        Root = Cast<USphereComponent>(Parent->AddComponentByClass(USphereComponent::StaticClass()));
        Parent->SetActorLocation(FVector(100, 0, 0));
        Holder = Cast<UChildActorComponent>(Parent->AddComponentByClass(UChildActorComponent::StaticClass(), false, FTransform(FVector(0, 20, 0))));
    }

    AActor* Parent = nullptr;
    USphereComponent* Root = nullptr;
    UChildActorComponent* Holder = nullptr;
};

TEST_F(ChildActorComponentTest, TheChildActorSpawnsAttachedAndOwnedAndDiesWithItsComponentOrItsParent)
{
    ASSERT_EQ(Holder->GetChildActor(), nullptr);
    Holder->SetChildActorClass(AChildMiddleActor::StaticClass());
    auto* Middle = Cast<AChildMiddleActor>(Holder->GetChildActor());
    ASSERT_NE(Middle, nullptr);
    EXPECT_EQ(Middle->GetOwner(), Parent);
    EXPECT_EQ(Middle->GetRootComponent()->GetAttachParent(), Holder);
    EXPECT_TRUE(Middle->GetActorLocation().Equals(FVector(100, 20, 0)));
    AActor* Leaf = Middle->Holder->GetChildActor();
    ASSERT_NE(Leaf, nullptr);
    EXPECT_TRUE(Leaf->GetActorLocation().Equals(FVector(100, 20, 50)));

    // The child follows its component.
    Parent->SetActorLocation(FVector(0, 0, 0));
    EXPECT_TRUE(Leaf->GetActorLocation().Equals(FVector(0, 20, 50)));

    // A new class replaces the child; destroying the parent takes the child with it.
    Holder->SetChildActorClass(AChildLeafActor::StaticClass());
    EXPECT_TRUE(Middle->IsActorBeingDestroyed());
    EXPECT_TRUE(Leaf->IsActorBeingDestroyed());
    AActor* Replacement = Holder->GetChildActor();
    ASSERT_NE(Replacement, nullptr);
    Parent->Destroy();
    EXPECT_TRUE(Replacement->IsActorBeingDestroyed());

    // A component destroyed on its own takes its child too.
    auto* Alone = World()->SpawnActor<AChildMiddleActor>();
    AActor* AloneLeaf = Alone->Holder->GetChildActor();
    ASSERT_NE(AloneLeaf, nullptr);
    Alone->Holder->DestroyComponent();
    EXPECT_TRUE(AloneLeaf->IsActorBeingDestroyed());
    EXPECT_FALSE(Alone->IsActorBeingDestroyed());
}

TEST_F(ChildActorComponentTest, AHiddenActorHidesTheVisiblePrimitivesOfItsChildActorsAtEveryDepth)
{
    Holder->SetChildActorClass(AChildMiddleActor::StaticClass());
    auto* Middle = Cast<AChildMiddleActor>(Holder->GetChildActor());
    ASSERT_NE(Middle, nullptr);
    auto* Leaf = Cast<AChildLeafActor>(Middle->Holder->GetChildActor());
    ASSERT_NE(Leaf, nullptr);
    APlayerController* PC = World()->GetFirstPlayerController();
    PC->AddCameraHiddenActor(Parent);
    std::vector<const UPrimitiveComponent*> Hidden;
    PC->GatherHiddenPrimitives(FVector(), Hidden);
    EXPECT_THAT(Hidden, testing::UnorderedElementsAre(Root, Middle->Body, Leaf->Body));
    EXPECT_TRUE(PC->GetCameraHiddenActors().empty());

    // A child actor destroyed under its component leaves a gap, not a dangling pointer.
    Leaf->Destroy();
    PC->AddCameraHiddenActor(Parent);
    Hidden.clear();
    PC->GatherHiddenPrimitives(FVector(), Hidden);
    EXPECT_THAT(Hidden, testing::UnorderedElementsAre(Root, Middle->Body));
}

TEST_F(ChildActorComponentTest, AnActorWhoseChildIsItsOwnKindStopsNestingWithAnError)
{
    std::vector<FString> Errors;
    const int32 Sink = FLog::AddSink([&](const FLogLine& Line) {
        if (Line.Verbosity == ELogVerbosity::Error)
        {
            Errors.push_back(Line.Message);
        }
    });
    auto* Outer = World()->SpawnActor<ASelfNestingActor>();
    FLog::RemoveSink(Sink);
    ASSERT_NE(Outer, nullptr);
    int32 Depth = 0;
    for (AActor* Actor = Outer; Actor; Actor = Cast<ASelfNestingActor>(Actor)->Holder->GetChildActor())
    {
        ++Depth;
    }
    EXPECT_EQ(Depth, UChildActorComponent::MaxNesting + 1);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_THAT(Errors[0], testing::HasSubstr("nest deeper than"));
}

TEST_F(ChildActorComponentTest, AMeshShownAgainAnswersRenderedAsItDidBeforeItWasHidden)
{
    auto* PC = World()->SpawnActor<AHideMarkingController>();
    ASSERT_NE(PC, nullptr);
    auto* Never = Cast<UMeshComponent>(Parent->AddComponentByClass(UMeshComponent::StaticClass()));
    AActor* Other = World()->SpawnActor<AActor>();
    auto* Unseen = Cast<UMeshComponent>(Other->AddComponentByClass(UMeshComponent::StaticClass()));
    Unseen->MarkNotRendered();
    Holder->SetChildActorClass(AChildLeafActor::StaticClass());
    auto* ChildMesh = Cast<UMeshComponent>(Holder->GetChildActor()->AddComponentByClass(UMeshComponent::StaticClass()));
    ASSERT_TRUE(Never && Unseen && ChildMesh);
    auto View = [PC](std::initializer_list<AActor*> Hide) {
        for (AActor* Actor : Hide)
        {
            PC->AddCameraHiddenActor(Actor);
        }
        std::vector<const UPrimitiveComponent*> Hidden;
        PC->GatherHiddenPrimitives(FVector(), Hidden);
    };

    // Hidden over two views: the controller's marking holds while the hiding lasts.
    View({Parent, Other});
    View({Parent, Other});
    EXPECT_TRUE(Unseen->WasRecentlyRendered());
    Loop.TickSeconds(1.0);
    EXPECT_FALSE(Never->WasRecentlyRendered());

    // Shown again and long after: the never-marked meshes (a child actor's too) count as rendered, the one marked
    // not rendered before the hiding is not rendered again.
    View({});
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Never->WasRecentlyRendered());
    EXPECT_TRUE(ChildMesh->WasRecentlyRendered());
    EXPECT_FALSE(Unseen->WasRecentlyRendered());
    EXPECT_FLOAT_EQ(Unseen->LastRenderTime, -1000.0f);

    // Hidden again, and the controller gone while it hides: the mesh is put back as well.
    View({Other});
    EXPECT_TRUE(Unseen->WasRecentlyRendered());
    PC->Destroy();
    EXPECT_FALSE(Unseen->WasRecentlyRendered());
}
