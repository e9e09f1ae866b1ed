#pragma once
// A video the interface plays; headless, it names its file and says how long it runs. A source marked bFailToOpen is
// refused by every media player (a broken or missing file).
#include "Object/Object.h"

class UMediaSource : public UObject
{
    QS_CLASS(UMediaSource, UObject)
public:
    FString FilePath;
    // Seconds of playback.
    double DurationSeconds = 0.0;
    bool bFailToOpen = false;
};
