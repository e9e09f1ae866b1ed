#pragma once
// Observes the passage demo on the maps that the game configuration names ("+Maps=" under
// [/Script/QuillstoneGame.DemoPassageSubsystem]): each placed NPC of a game AI controller walks through the demo door
// on its own AI (its definition's logic tree moves it; the door asks its agent whether it may pass). A door that lets
// one NPC through at a time makes the others wait; each wait and each move that goes on after it is printed
// ("AI passage: DemoPasserB waits for PassageDoor", "AI passage: DemoPasserB passes PassageDoor").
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
    void PrintPassageChanges();

    struct FPasser
    {
        TWeakObjectPtr<AQuillstoneAIControllerBase> Controller;
        bool bWaiting = false;
        // The passage of the wait under way, and the last move the controller resumed after a wait.
        TWeakObjectPtr<UObject> Passage;
        FAIRequestID ResumedMoveId;
    };
    std::vector<FPasser> Passers;
    bool bPassersFound = false;
};
