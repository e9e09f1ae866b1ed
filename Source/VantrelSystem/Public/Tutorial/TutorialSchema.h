#pragma once
// One tutorial presentation (a panel, a popup, a video), written by designers in a subclass. The tutorial
// service hands it its world before each showing and asks it to show itself under a request id; the
// presentation answers through UTutorialSubsystem::NotifyTutorialConfirmed or NotifyTutorialClosed with that id.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UTutorialSubsystem;

class UTutorialSchema : public UObject
{
    QS_CLASS(UTutorialSchema, UObject)
public:
    UWorld* GetWorld() const override { return CurrentWorld.Get(); }
    // An immediate tutorial does not hold up the quest that shows it (callable by name, "IsImmediate").
    virtual bool IsImmediate() const { return false; }

    // The world of the last showing (set by the service).
    TWeakObjectPtr<UWorld> CurrentWorld;

protected:
    friend class UTutorialSubsystem;
    // Presents the tutorial; the base shows nothing.
    virtual void ShowTutorial(int64 RequestId) {}
};
