#pragma once
// Demo content: the level script of a spline emitter, as the game's content gives its rivers and roads one: the
// emitter's event plays while the player is near the line and fades out once they leave it.
#include "OstraAudioSplineEmitter.h"

class ADemoAudioSplineEmitter : public AOstraAudioSplineEmitter
{
    QS_CLASS(ADemoAudioSplineEmitter, AOstraAudioSplineEmitter)
public:
    // How long the sound takes to fade once the player left.
    int32 LeaveFadeMs = 1000;

    void OnPlayerEnteredProximity() override;
    void OnPlayerLeftProximity() override;
};
