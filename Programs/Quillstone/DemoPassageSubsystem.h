#pragma once
// Demo content of the executable: on the maps that the game configuration names ("+Maps=" under
// [/Script/QuillstoneGame.DemoPassageSubsystem]) every placed NPC that the game AI controller possesses gets an AI
// agent of the configured AI definition (the door asks the agent whether its NPC may pass), and once the agent is
// ready its controller walks it WalkDistance along +X with MoveTo. A door that lets one NPC through at a time makes
// the others wait; each wait and each move that goes on after it is printed ("AI passage: DemoPasserB waits for
// PassageDoor", "AI passage: DemoPasserB passes PassageDoor").
#include "AI/AITypes.h"
#include "CommunityRow.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class AQuillstoneAIControllerBase;

class UDemoPassageSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UDemoPassageSubsystem, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

private:
    // Gives each placed NPC of a game AI controller, whose stub component holds no stub yet, its agent.
    void AssignAgents();
    // Sends each NPC whose agent is ready on its walk, once.
    void StartWalks();
    void PrintPassageChanges();

    // The rows of the agents made here; each agent's record points into one.
    std::vector<std::unique_ptr<FCommunityRow>> Rows;
    struct FPasser
    {
        TWeakObjectPtr<AQuillstoneAIControllerBase> Controller;
        bool bWalking = false;
        bool bWaiting = false;
        // The passage of the wait under way, and the last move the controller resumed after a wait.
        TWeakObjectPtr<UObject> Passage;
        FAIRequestID ResumedMoveId;
    };
    std::vector<FPasser> Passers;
    bool bAgentsAssigned = false;
};
