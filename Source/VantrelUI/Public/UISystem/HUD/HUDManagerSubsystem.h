#pragma once
// The HUD's visibility presets: a scene that takes over the view pushes the preset that hides what it must hide and
// pops it by its handle when it ends. Declared with those two operations; until the HUD exists no world creates the
// manager (its doubles do), so callers find none and push nothing. Game thread only.
#include "Framework/Subsystems.h"

class UHUDVisibilityPreset;

// A pushed preset; 0 is none.
struct FHUDPresetHandle
{
    int32 Value = 0;
    bool IsValid() const { return Value != 0; }
    bool operator==(const FHUDPresetHandle&) const = default;
};

class UHUDManagerSubsystem : public UWorldSubsystem
{
    QS_CLASS(UHUDManagerSubsystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
    // Puts the preset on top of the preset stack (null pushes nothing and answers no handle).
    virtual FHUDPresetHandle PushHUDPreset(UHUDVisibilityPreset* Preset) { return FHUDPresetHandle(); }
    // Takes the preset of the handle off the stack; an empty or spent handle takes nothing.
    virtual void PopHUDPreset(FHUDPresetHandle Handle) {}
};
