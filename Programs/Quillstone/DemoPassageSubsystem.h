#pragma once
// Demo content of the executable: on the maps that the game configuration names ("+Maps=" under
// [/Script/QuillstoneGame.DemoPassageSubsystem]) every placed NPC that the game AI controller possesses is walked
// WalkDistance along +X with MoveTo once its agent is ready (the NPC's own, from its definition's AI definition; the
// door asks the agent whether its NPC may pass). A door that lets one NPC through at a time makes
// the others wait; each wait and each move that goes on after it is printed ("AI passage: DemoPasserB waits for
// PassageDoor", "AI passage: DemoPasserB passes PassageDoor").
#include "AI/AITypes.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AQuillstoneAIControllerBase;

class UDemoPassageSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UDemoPassageSubsystem, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

private:
    // Takes each placed NPC of a game AI controller as a passer.
    void FindPassers();
    // Sends each NPC whose agent is ready on its walk, once.
    void StartWalks();
    void PrintPassageChanges();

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
    bool bPassersFound = false;
};
