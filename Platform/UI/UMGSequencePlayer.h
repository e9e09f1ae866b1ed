#pragma once
// The playing of one animation by one user widget (made by UUserWidget::PlayAnimation, kept for the next play).
//
// Times run over the animation's length L (its play range). Forward plays 0 -> L, Reverse L -> 0, PingPong 0 -> L -> 0;
// each of those is one loop, and the player finishes at the end of its last loop (0 loops: never). StartAtTime is how
// far into the first loop it starts. Speed scales the delta of every tick: one that is not a finite number of at
// least 0 counts as 0 (the animation stands). An animation of no length finishes at its first tick, also one that
// would loop for ever. Crossing loop ends in one tick raises nothing; finishing raises the widget's finished event.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UUserWidget;
class UWidget;
class UWidgetAnimation;

QS_ENUM(EUMGSequencePlayMode, uint8, Forward, Reverse, PingPong)

class UUMGSequencePlayer : public UObject
{
    QS_CLASS(UUMGSequencePlayer, UObject)
public:
    UWidgetAnimation* GetAnimation() const { return Animation; }
    bool IsPlaying() const { return bPlaying; }
    // Seconds on the animation's time line (its StartTime plus the time into the range).
    float GetCurrentTime() const;
    EUMGSequencePlayMode GetPlayMode() const { return PlayMode; }

private:
    friend class UUserWidget;

    void Start(UWidgetAnimation& InAnimation, float StartAtTime, int32 NumLoops, EUMGSequencePlayMode InMode, float Speed);
    // Advances by Delta seconds; true when the last loop ended now (the player then stands at its end).
    bool Advance(float Delta);
    void Stop() { bPlaying = false; }
    void SetTimeInRange(float Time);
    // Writes every track's value at the current time into its widget.
    void ApplyValues();

    UWidgetAnimation* Animation = nullptr;
    bool bPlaying = false;
    EUMGSequencePlayMode PlayMode = EUMGSequencePlayMode::Forward;
    float Speed = 1.0f;
    // Into the range: 0 .. L.
    double Time = 0.0;
    // PingPong: on the way back.
    bool bReturning = false;
    // 0: for ever.
    int32 LoopsLeft = 1;
    // The widget each track moves, found when the player starts.
    std::vector<TWeakObjectPtr<UWidget>> TrackTargets;
};
