#pragma once
// Tells every spline emitter of the world each frame whether the player is within its tube. Emitters register at
// begin play and leave at end play; one destroyed without ending play is dropped at the next tick. Game thread only.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AOstraAudioSplineEmitter;

class UOstraAudioSplineSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraAudioSplineSubsystem, UTickableWorldSubsystem)
public:
    void RegisterEmitter(AOstraAudioSplineEmitter* Emitter);
    void UnregisterEmitter(AOstraAudioSplineEmitter* Emitter);
    size_t GetNumEmitters() const { return Emitters.size(); }

    // From the first player's pawn (its root's location, the origin without a root); no pawn, no test.
    void Tick(float DeltaTime) override;

private:
    // A set: registering twice keeps one entry. A few hundred at most, walked every frame.
    std::vector<TWeakObjectPtr<AOstraAudioSplineEmitter>> Emitters;
    bool bTicking = false;
};
