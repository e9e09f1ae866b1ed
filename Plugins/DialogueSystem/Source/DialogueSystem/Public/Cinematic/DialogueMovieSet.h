#pragma once
// The stage a cinematic dialogue is played on: two lists of speaker slots (the A and the B side) where its
// participants stand, and a root that is the origin of the dialogue's level sequences. Slots come from the set
// itself or from a shared preset, which each set may adjust (offsets per slot, a mirror, a root offset).
#include "Cinematic/CameraCutGenerationConfig.h"
#include "Cinematics/CineCameraActor.h"
#include "Core/Guid.h"
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <map>
#include <vector>

class UCameraShakeBase;
class UDialogueMovieSetPreset;

// The movie-set slot a dialogue participant stands in, by the slot's GUID (all zero: none).
struct FSpeakerSlotPicker
{
    QS_STRUCT(FSpeakerSlotPicker)
    FGuid Guid;
};

// One place of a speaker, relative to the movie set; participants refer to it by its GUID.
struct FSpeakerSlot
{
    QS_STRUCT(FSpeakerSlot)
    FGuid Guid;
    FTransform Transform;
};

QS_ENUM(ECameraAdjustmentOverride, uint8, None = 0, NoAdjustment = 1, AllLocked = 2, AllAuto = 3)
QS_ENUM(ECameraAdjustmentMode, uint8, None = 0, Locked = 1, Auto = 2)

// One camera set-up of the stage. The cameras and sequences read it; the stage only keeps it.
struct FCameraDialogueSetSettings
{
    QS_STRUCT(FCameraDialogueSetSettings)
    FString CameraName;
    ECameraShot CameraShot = ECameraShot::None;
    ECameraAdjustmentMode AdjustmentMode = ECameraAdjustmentMode::Auto;
    FTransform CameraOffset;
    FCameraFilmbackSettings Filmback{24.89f, 18.67f, 1.33f};
    FCameraLensSettings LensSettings{50.0f, 50.0f, 2.0f, 2.0f, 15.0f, 1.0f, 5};
    FCameraFocusSettings FocusSettings;
    TSubclassOf<UCameraShakeBase> ShakeClass;
    float CurrentFocalLength = 0.0f;
    float CurrentAperture = 0.0f;
    bool bAutomaticFocusEnabled = true;
};

// A movie set's change of one preset camera.
struct FCameraDialogueSetSettingsOverride
{
    QS_STRUCT(FCameraDialogueSetSettingsOverride)
    FTransform Offset;
    bool bOverrideManualFocusDistance = false;
    float ManualFocusDistance = 0.0f;
    bool bOverrideCurrentFocalLength = false;
    float CurrentFocalLength = 0.0f;
    bool bOverrideCurrentAperture = false;
    float CurrentAperture = 0.0f;
    bool bOverrideCameraShakeClass = false;
    TSubclassOf<UCameraShakeBase> ShakeClass;
};

// How one movie set changes the slots and cameras of its preset.
struct FDialogueMovieSetAdjustments
{
    QS_STRUCT(FDialogueMovieSetAdjustments)
    ECameraAdjustmentOverride CameraAdjustmentOverride = ECameraAdjustmentOverride::None;
    // Mirrors every slot through the set's origin along the preset's mirror axis.
    bool bMirror = false;
    bool bDisableCameraShake = false;
    // Applied to every slot after its offset and the mirror.
    FTransform RootOffset;
    // Offsets of the preset's first slots of each side, by index; slots past the list stay as they are.
    std::vector<FTransform> ASlotOffsets;
    std::vector<FTransform> BSlotOffsets;
    std::map<FString, FCameraDialogueSetSettingsOverride> CameraAdjustments;
};

// The editor's drawing of a movie set; nothing at run time.
class UMovieSetVisualizationComponent : public UActorComponent
{
    QS_CLASS(UMovieSetVisualizationComponent, UActorComponent)
};

// The engine's transform-origin interface: level sequences played with this actor as origin play relative to it.
class UMovieSceneTransformOrigin : public UInterface
{
    QS_CLASS(UMovieSceneTransformOrigin, UInterface)
};

class IMovieSceneTransformOrigin
{
    QS_INTERFACE(UMovieSceneTransformOrigin)
public:
    virtual ~IMovieSceneTransformOrigin() = default;
    virtual FTransform NativeGetTransformOrigin() const = 0;
};

class ADialogueMovieSet : public AActor, public IMovieSceneTransformOrigin
{
    QS_CLASS(ADialogueMovieSet, AActor)
public:
    ADialogueMovieSet();

    USceneComponent* DefaultSceneComponent = nullptr;
    // Shared slots and cameras; used only when already in memory (never loaded here).
    TSoftObjectPtr<UDialogueMovieSetPreset> Preset;
    FDialogueMovieSetAdjustments Adjustments;
    // The set's own slots, used without a preset.
    std::vector<FSpeakerSlot> SlotsA;
    std::vector<FSpeakerSlot> SlotsB;
    std::vector<FCameraDialogueSetSettings> CameraSets;

    // The preset when it is in memory.
    const UDialogueMovieSetPreset* GetResolvedPreset() const;
    // The slots as authored: the preset's when it resolves, else the set's own.
    const std::vector<FSpeakerSlot>& GetRawSlotsA() const;
    const std::vector<FSpeakerSlot>& GetRawSlotsB() const;
    // The slots with the adjustments applied: without a preset the set's own, unchanged; with one, each of the
    // first slots composed with its offset (slot first), then mirrored, then composed with the root offset.
    std::vector<FSpeakerSlot> GetSlotsA(const FDialogueMovieSetAdjustments& InAdjustments) const;
    std::vector<FSpeakerSlot> GetSlotsB(const FDialogueMovieSetAdjustments& InAdjustments) const;

    // "A<index>" for an A slot of the GUID, else "B<index>" for a B slot, else empty.
    FString GetSlotDisplayName(const FGuid& Guid) const;
    // "A0", "A1", ... then "B0", "B1", ...
    std::vector<FString> GetSlotDisplayNames() const;
    // The slot the display name denotes: its first letter picks the side (A ignoring case, anything else B), the
    // rest its index (text that is no number reads as 0); the zero GUID when there is no such slot.
    FGuid GetSlotGuid(const FString& DisplayName) const;

    // The world transform of the slot with the set's own adjustments: the slot turned about the up axis by the
    // root's yaw (pitch and roll do not move it), its rotation composed with the root's, scale 1. False when the set
    // has no such slot (the caller leaves its character where it stands).
    virtual bool GetSlotWorldTransform(const FGuid& SlotGuid, FTransform& OutTransform) const;

    // The root's world transform (identity without a root).
    FTransform NativeGetTransformOrigin() const override;

private:
    std::vector<FSpeakerSlot> AdjustSlots(const std::vector<FSpeakerSlot>& Own, bool bSideA, const FDialogueMovieSetAdjustments& InAdjustments) const;
};
