// Detectors run inside character movement on workers while the game thread's tick adds, updates, releases and
// publishes pairs: the workers read only the published buffer and write only the pairs' atomic contact blocks.
#include "BypassingTestParticipants.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "OstraBypassingCharacter.h"
#include "OstraBypassingSystem.h"
#include "OstraCharacterMovement.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
// Needs only the layers around the engine fixture; the test fetches the system and spawns its
// participants itself.
class BypassingThreadTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        Layers = std::make_unique<FSpatialTestLayers>();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        Layers.reset();
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
};

TEST_F(BypassingThreadTest, DetectorsOnWorkersMeetThePairsTheTickAddsReleasesAndPublishes)
{
    UOstraBypassingSystem* System = World()->GetSubsystem<UOstraBypassingSystem>();
    ASSERT_NE(System, nullptr);
    constexpr int32 Count = 6;
    std::vector<UBypassTestParticipant*> Participants;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        auto* Participant = NewObject<UBypassTestParticipant>(World());
        // Six characters stand in a row 60 apart, from X 0 to 300, so a request reaches several
        // neighbours at once.
        Participant->Character = World()->SpawnActor<ABypassTestCharacter>(nullptr, FTransform(FRotator(), FVector(60.0 * Index, 0, 100)));
        UOstraSpatialSubsystem::Instance->AddProxyElement(Participant, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
        Participants.push_back(Participant);
    }
    std::atomic<int32> Calls{0};
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        // Each mover tests against every record it holds, as its movement would on a worker this frame.
        std::vector<FTaskHandle> Moves;
        for (UBypassTestParticipant* Participant : Participants)
        {
            auto* Movement = Participant->Character->FindComponentByClass<UOstraCharacterMovement>();
            // The detector pointers are copied before the task starts, because the tick below may
            // change the movement's modifier list while the worker is still going through its
            // detectors.
            std::vector<IOstraCollisionDetectorInterface*> Detectors;
            for (const FOstraMovementModifier& Modifier : Movement->GetMovementModifiers())
                Detectors.push_back(Modifier.Detector);
            const FVector Start = Participant->Character->GetActorLocation();
            Moves.push_back(FTasks::Launch([Detectors, Movement, Start, &Calls] {
                for (int32 Step = 0; Step < 20; ++Step)
                {
                    for (IOstraCollisionDetectorInterface* Detector : Detectors)
                    {
                        FHitResult Hit;
                        const FVector Delta(3.0 + Step, 1.0, 0.0);
                        Detector->TestMove(Start, Start + Delta, FQuat(), Delta, Movement, Hit);
                        // Relaxed order is enough for a plain count that is read only after all
                        // tasks have been waited for.
                        Calls.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            }));
        }
        // Meanwhile the game thread asks for pairs and releases them again.
        UBypassTestParticipant* Requester = Participants[size_t(Frame % Count)];
        // Even frames add and odd frames remove, so each request lasts three frames: participant 0
        // asks in frame 0 and is removed in frame 3, as (3 + 3) % 6 is 0.
        if (Frame % 2 == 0)
            System->AddBypassRequest(Requester->Character, Requester->Character->GetActorLocation(), 80.0f, nullptr);
        else
            System->RemoveBypassRequest(Participants[size_t((Frame + 3) % Count)]->Character);
        // Runs on purpose while the tasks are still in flight; this overlap is what the test is
        // about.
        System->DuringPhysicsTick(1.0f / 60.0f);
        // The tasks must end before the next frame's tick, because records released in this tick
        // are destroyed in the next one and the copied pointers would dangle.
        for (const FTaskHandle& Move : Moves)
            Move.Wait();
    }
    // Guards against an empty run: in frame 0 nobody holds a detector yet, and if no pair ever
    // formed, the workers would test nothing and the loop would still finish.
    EXPECT_GT(Calls.load(), 0);
    EXPECT_FALSE(System->GetPairs().empty());
}
} // namespace
