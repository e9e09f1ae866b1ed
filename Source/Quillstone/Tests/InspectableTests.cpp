// Inspectable objects relay what was inspected; linked items forward to their object while it exists.
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "World/Inspectables/InspectableBigObject.h"
#include "World/Inspectables/InspectableLinkedItem.h"
#include "World/Inspectables/InspectableSmallObject.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Logs what the object's three events carried.
class UInspectableTestListener : public UObject
{
    // The class macro takes the class and its parent, and the matching registration follows below
    // at file scope.
    QS_CLASS(UInspectableTestListener, UObject)
public:
    void Spot(FString Name) { Heard.push_back("spot " + Name); }
    void Cancelled() { Heard.push_back("cancelled"); }
    void Completed() { Heard.push_back("completed"); }
    void Listen(AInspectableObject* Object)
    {
        // Each event is bound to this listener together with a name and a member function, so one
        // Heard list receives the three events in the order they are raised.
        Object->OnInspectedSpotDelegate.Add(TScriptDelegate<void(FString)>::Create(this, "Spot", &UInspectableTestListener::Spot));
        Object->OnCancelledInspectionDelegate.Add(TScriptDelegate<void()>::Create(this, "Cancelled", &UInspectableTestListener::Cancelled));
        Object->OnCompletedInspectionDelegate.Add(TScriptDelegate<void()>::Create(this, "Completed", &UInspectableTestListener::Completed));
    }
    // One entry per event, in call order; ElementsAre on it therefore checks the order as well as
    // the content.
    std::vector<FString> Heard;
};

// The designers' small object declaring the item it belongs with, and one whose variable has another type.
class AInspectableLetter : public AInspectableSmallObject
{
    QS_CLASS(AInspectableLetter, AInspectableSmallObject)
public:
    AActor* ActorToPickUp = nullptr;
};

// Registers a float under the same display name that AInspectableLetter gives its actor pointer,
// so the name alone matches and the type has to decide.
class AInspectableMislabelled : public AInspectableSmallObject
{
    QS_CLASS(AInspectableMislabelled, AInspectableSmallObject)
public:
    float ActorToPickUp = 0.0f;
};
} // namespace

QS_IMPLEMENT_CLASS(UInspectableTestListener, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AInspectableLetter, "QuillstoneTests", [](auto& C) { C.Property("Actor To Pick Up", &AInspectableLetter::ActorToPickUp); })
QS_IMPLEMENT_CLASS(AInspectableMislabelled, "QuillstoneTests", [](auto& C) { C.Property("Actor To Pick Up", &AInspectableMislabelled::ActorToPickUp); })

namespace
{
class Inspectables : public FEngineTest
{
protected:
    // Runs Configure between the spawn and FinishSpawning, so the actor's variables already hold
    // their values when it finishes. The linking tests depend on this order.
    template <typename T>
    T* SpawnDeferred(const std::function<void(T&)>& Configure)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        T* Actor = Cast<T>(World()->SpawnActor(T::StaticClass(), FTransform(), Params));
        Configure(*Actor);
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
};
} // namespace

TEST_F(Inspectables, AnObjectRaisesItsThreeEvents)
{
    auto* Object = World()->SpawnActor<AInspectableBigObject>();
    EXPECT_EQ(Object->TriggerSource, EInspectableTriggerSource::World);
    auto* Listener = NewObject<UInspectableTestListener>(World());
    Listener->Listen(Object);
    Object->OnInspectedSpotNotification("Seal");
    Object->OnCancelledInspectionNotification();
    Object->OnCompletedInspectionNotification();
    EXPECT_THAT(Listener->Heard, ElementsAre("spot Seal", "cancelled", "completed"));
}

TEST_F(Inspectables, LinkedItemsForwardToTheirLiveObjectAndSwallowOnceItIsGone)
{
    auto* Object = World()->SpawnActor<AInspectableBigObject>();
    auto* Listener = NewObject<UInspectableTestListener>(World());
    Listener->Listen(Object);
    auto* First = World()->SpawnActor<AInspectableLinkedItem>();
    auto* Second = World()->SpawnActor<AInspectableLinkedItem>();
    // Two items share one object and each forwards a different event, so neither link displaces
    // the other.
    First->LinkedInspectable = Object;
    Second->LinkedInspectable = Object;
    First->OnInspectedSpotNotification("Seal");
    Second->OnCompletedInspectionNotification();
    EXPECT_THAT(Listener->Heard, ElementsAre("spot Seal", "completed"));

    // Neither item's link is reset by the test. The three calls below must return quietly and
    // leave Heard at the two entries from before.
    Object->Destroy();
    First->OnInspectedSpotNotification("Seal");
    First->OnCancelledInspectionNotification();
    Second->OnCompletedInspectionNotification();
    EXPECT_EQ(Listener->Heard.size(), 2u) << "nothing reaches a destroyed object";
}

TEST_F(Inspectables, ASmallObjectLinksOnlyTheItemItsVariableHolds)
{
    auto* Item = World()->SpawnActor<AInspectableLinkedItem>();
    auto* Letter = SpawnDeferred<AInspectableLetter>([Item](AInspectableLetter& L) { L.ActorToPickUp = Item; });
    // The test never writes this link itself; it appears while the letter finishes spawning,
    // because ActorToPickUp was filled in beforehand.
    EXPECT_EQ(Item->LinkedInspectable.Get(), Letter);

    // Other is not handed to any letter. The three spawns below cover a plain actor in the
    // variable, a null variable, and the base class without the variable.
    auto* Other = World()->SpawnActor<AInspectableLinkedItem>();
    auto* Plain = World()->SpawnActor<AActor>();
    SpawnDeferred<AInspectableLetter>([Plain](AInspectableLetter& L) { L.ActorToPickUp = Plain; });
    SpawnDeferred<AInspectableLetter>([](AInspectableLetter&) {});
    World()->SpawnActor<AInspectableSmallObject>();
    EXPECT_FALSE(Other->LinkedInspectable.IsValid()) << "another actor, an empty variable or none links nothing";
}

TEST_F(Inspectables, AVariableOfAnotherTypeIsLeftAloneAndReportedOnce)
{
    // The capture has to exist before the first spawn, or the single report could be missed.
    FLogCapture Log;
    auto* First = SpawnDeferred<AInspectableMislabelled>([](AInspectableMislabelled& M) { M.ActorToPickUp = 3.5f; });
    SpawnDeferred<AInspectableMislabelled>([](AInspectableMislabelled&) {});
    EXPECT_FLOAT_EQ(First->ActorToPickUp, 3.5f);
    // Two actors of the class were spawned, so a count of 1 shows that the report is not repeated
    // for each instance.
    EXPECT_EQ(Log.Count("\"Actor To Pick Up\" is a"), 1);
}
