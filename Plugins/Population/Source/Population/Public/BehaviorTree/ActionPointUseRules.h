#pragma once
// The rules by which an NPC plays an action point's montage, as pure functions over the montage and the settings:
// which sections loop and which lead out, where a use spawned into the point starts, which loop plays next, and
// when the NPC's time at the point is up. Random draws come from the shared 15-bit generator (FMath::Rand).
#include "CommunityTypes.h"
#include "Core/CoreTypes.h"

#include <vector>

class UAnimMontage;
class UPopulationSettings;

namespace ActionPointUse
{
// No such section.
constexpr uint8 NoSection = 255;

struct FMontageSections
{
    // Indices of the loop sections: names beginning with "Loop" (any case), up to the first "Out" or "FastOut"
    // after a loop; later sections never loop.
    std::vector<uint8> LoopSections;
    uint8 OutSection = NoSection;
    uint8 FastOutSection = NoSection;
    // Seconds: the first loop section's start and end (the next section's start, or the montage's end).
    float FirstLoopStart = 0.0f;
    float FirstLoopEnd = 0.0f;
    // Whether the montage can be used: it loops and has a way out through "Out".
    bool IsUsable() const { return !LoopSections.empty() && OutSection != NoSection; }
};

// The montage's sections, the first 255 at most.
FMontageSections ScanSections(const UAnimMontage& Montage);
// The same into Sections, keeping its loop list's room.
void ScanSections(const UAnimMontage& Montage, FMontageSections& Sections);

// Where a use starts: 0, or with bInOutStartAtRandomTime a random time inside the first loop section (a
// millisecond after its start to a centisecond before its end). A first loop shorter than 0.012 s gives 0 and
// clears the flag.
float PickStartPosition(const FMontageSections& Sections, bool& bInOutStartAtRandomTime);

// The loop section to play next: drawn from Remaining (refilled from All when empty) and removed from it, the last
// entry taking its place, so that every loop plays once before any repeats. NoSection when All is empty.
uint8 TakeNextLoopSection(std::vector<uint8>& Remaining, const std::vector<uint8>& All);

// Seconds at a point after which the NPC asks for another: the settings' bounds scaled by the frequency's factor
// (Infrequent at least 1, Frequent at most 1 and not below 0.01), drawn afresh on every call between the lower
// bound and the upper (at least 0.1 above it). Negative for Never (never asks); 0 for AfterEachLoop (asks at every
// loop end).
float DrawSecondsAtPoint(EActionPointChangeFrequency Frequency, const UPopulationSettings& Settings);
} // namespace ActionPointUse
