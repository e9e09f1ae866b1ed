/*
 * Registers the reflected properties of the slot, camera and movie set types and works out where
 * the speakers of a placed set stand. Slots come from the preset when there is one, otherwise from
 * the actor's own arrays. Offsets, mirroring and the root offset are applied to preset slots only,
 * and GetSlotWorldTransform then places the result against the root component. Guids identify
 * slots, while display names such as A0 or B2 are built from array positions, so reordering a side
 * changes the names but not the guids.
 */
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/DialogueMovieSetPreset.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <cctype>
#include <charconv>

QS_IMPLEMENT_STRUCT(FSpeakerSlotPicker, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, Guid); })
QS_IMPLEMENT_STRUCT(FSpeakerSlot, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, Transform);
})
QS_IMPLEMENT_STRUCT(FCameraDialogueSetSettings, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CameraName);
    QS_PROPERTY(S, CameraShot);
    QS_PROPERTY(S, AdjustmentMode);
    QS_PROPERTY(S, CameraOffset);
    QS_PROPERTY(S, Filmback);
    QS_PROPERTY(S, LensSettings);
    QS_PROPERTY(S, FocusSettings);
    QS_PROPERTY(S, ShakeClass);
    QS_PROPERTY(S, CurrentFocalLength);
    QS_PROPERTY(S, CurrentAperture);
    QS_PROPERTY(S, bAutomaticFocusEnabled);
})
QS_IMPLEMENT_STRUCT(FCameraDialogueSetSettingsOverride, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Offset);
    QS_PROPERTY(S, bOverrideManualFocusDistance);
    QS_PROPERTY(S, ManualFocusDistance);
    QS_PROPERTY(S, bOverrideCurrentFocalLength);
    QS_PROPERTY(S, CurrentFocalLength);
    QS_PROPERTY(S, bOverrideCurrentAperture);
    QS_PROPERTY(S, CurrentAperture);
    QS_PROPERTY(S, bOverrideCameraShakeClass);
    QS_PROPERTY(S, ShakeClass);
})
QS_IMPLEMENT_STRUCT(FDialogueMovieSetAdjustments, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CameraAdjustmentOverride);
    QS_PROPERTY(S, bMirror);
    QS_PROPERTY(S, bDisableCameraShake);
    QS_PROPERTY(S, RootOffset);
    QS_PROPERTY(S, ASlotOffsets);
    QS_PROPERTY(S, BSlotOffsets);
    QS_PROPERTY(S, CameraAdjustments);
})
QS_IMPLEMENT_CLASS(UMovieSetVisualizationComponent, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneTransformOrigin, "DialogueSystem")
QS_IMPLEMENT_CLASS(UDialogueMovieSetPreset, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, MirrorAxis);
    QS_PROPERTY(C, SlotsA);
    QS_PROPERTY(C, SlotsB);
    QS_PROPERTY(C, CameraSets);
    QS_PROPERTY(C, CustomLookAtTargetDefaultSettings);
    QS_PROPERTY(C, AutoLookAtTargetDefaultSettings);
})
QS_IMPLEMENT_CLASS(ADialogueMovieSet, "DialogueSystem", [](auto& C) {
    C.template Interface<IMovieSceneTransformOrigin>();
    QS_PROPERTY(C, DefaultSceneComponent);
    QS_PROPERTY(C, Preset);
    QS_PROPERTY(C, Adjustments);
    QS_PROPERTY(C, SlotsA);
    QS_PROPERTY(C, SlotsB);
    QS_PROPERTY(C, CameraSets);
})

ADialogueMovieSet::ADialogueMovieSet()
{
    // Becomes the root component, whose world transform NativeGetTransformOrigin returns and all
    // slots are placed against.
    DefaultSceneComponent = CreateDefaultSubobject<USceneComponent>("DefaultSceneComponent");
    SetRootComponent(DefaultSceneComponent);
}

const UDialogueMovieSetPreset* ADialogueMovieSet::GetResolvedPreset() const
{
    return Preset.Get();
}

// Hands out a reference into the preset or into this actor, without a copy: don't hold it across a
// change of preset or an edit of the slot arrays.
const std::vector<FSpeakerSlot>& ADialogueMovieSet::GetRawSlotsA() const
{
    const UDialogueMovieSetPreset* Resolved = GetResolvedPreset();
    return Resolved ? Resolved->SlotsA : SlotsA;
}

const std::vector<FSpeakerSlot>& ADialogueMovieSet::GetRawSlotsB() const
{
    const UDialogueMovieSetPreset* Resolved = GetResolvedPreset();
    return Resolved ? Resolved->SlotsB : SlotsB;
}

std::vector<FSpeakerSlot> ADialogueMovieSet::AdjustSlots(const std::vector<FSpeakerSlot>& Own, bool bSideA, const FDialogueMovieSetAdjustments& InAdjustments) const
{
    const UDialogueMovieSetPreset* Resolved = GetResolvedPreset();
    // Without a preset the actor's own slots go back as they are: offsets, mirror and root offset
    // have no effect on them.
    if (!Resolved)
    {
        return Own;
    }
    // A copy, so that the adjustments of one set never reach the preset.
    std::vector<FSpeakerSlot> Slots = bSideA ? Resolved->SlotsA : Resolved->SlotsB;
    const std::vector<FTransform>& Offsets = bSideA ? InAdjustments.ASlotOffsets : InAdjustments.BSlotOffsets;
    // Stops at the shorter list. With three slots and one offset only slot 0 moves, and surplus
    // offsets are ignored.
    for (size_t Index = 0; Index < Slots.size() && Index < Offsets.size(); ++Index)
    {
        Slots[Index].Transform = Slots[Index].Transform * Offsets[Index];
    }
    // A factor of -1 on the mirrored axis, for example (-1, 1, 1) for X. With EAxis::None it stays
    // (1, 1, 1), so bMirror then changes nothing.
    FVector MirrorScale(1.0);
    switch (Resolved->MirrorAxis)
    {
    case EAxis::X: MirrorScale.X = -1.0; break;
    case EAxis::Y: MirrorScale.Y = -1.0; break;
    case EAxis::Z: MirrorScale.Z = -1.0; break;
    case EAxis::None: break;
    }
    const FTransform Mirror(FQuat::Identity(), FVector(), MirrorScale);
    for (FSpeakerSlot& Slot : Slots)
    {
        if (InAdjustments.bMirror)
        {
            Slot.Transform = Slot.Transform * Mirror;
        }
        // Multiplied last, whether mirrored or not. Transform products don't commute, so the order
        // slot offset, mirror, root offset is part of the result.
        Slot.Transform = Slot.Transform * InAdjustments.RootOffset;
    }
    return Slots;
}

std::vector<FSpeakerSlot> ADialogueMovieSet::GetSlotsA(const FDialogueMovieSetAdjustments& InAdjustments) const
{
    return AdjustSlots(SlotsA, true, InAdjustments);
}

std::vector<FSpeakerSlot> ADialogueMovieSet::GetSlotsB(const FDialogueMovieSetAdjustments& InAdjustments) const
{
    return AdjustSlots(SlotsB, false, InAdjustments);
}

// Searches side A first, so a guid present on both sides gets its A name. The third slot of side B
// gives "B2", an unknown guid an empty string.
FString ADialogueMovieSet::GetSlotDisplayName(const FGuid& Guid) const
{
    const std::vector<FSpeakerSlot>& A = GetRawSlotsA();
    for (size_t Index = 0; Index < A.size(); ++Index)
    {
        if (A[Index].Guid == Guid)
        {
            return "A" + std::to_string(Index);
        }
    }
    const std::vector<FSpeakerSlot>& B = GetRawSlotsB();
    for (size_t Index = 0; Index < B.size(); ++Index)
    {
        if (B[Index].Guid == Guid)
        {
            return "B" + std::to_string(Index);
        }
    }
    return FString();
}

std::vector<FString> ADialogueMovieSet::GetSlotDisplayNames() const
{
    std::vector<FString> Names;
    for (size_t Index = 0; Index < GetRawSlotsA().size(); ++Index)
    {
        Names.push_back("A" + std::to_string(Index));
    }
    for (size_t Index = 0; Index < GetRawSlotsB().size(); ++Index)
    {
        Names.push_back("B" + std::to_string(Index));
    }
    return Names;
}

FGuid ADialogueMovieSet::GetSlotGuid(const FString& DisplayName) const
{
    // Only a leading A or a picks side A. Any other first character, and an empty name, picks side
    // B.
    const bool bSideA = !DisplayName.empty() && std::toupper(static_cast<unsigned char>(DisplayName[0])) == 'A';
    const std::vector<FSpeakerSlot>& Slots = bSideA ? GetRawSlotsA() : GetRawSlotsB();
    int64 Index = 0;
    if (DisplayName.size() > 1)
    {
        const char* Begin = DisplayName.data() + 1;
        const char* End = DisplayName.data() + DisplayName.size();
        // std::from_chars takes a minus sign but no plus, so "A+1" needs the plus skipped. The
        // size check above makes reading this character valid.
        if (*Begin == '+')
        {
            ++Begin;
        }
        // Text without a leading number, or a number too large for int64, means slot 0: "A" and
        // "Ax" both give A0. Trailing characters are ignored, so "B2x" gives B2.
        if (std::from_chars(Begin, End, Index).ec != std::errc())
        {
            Index = 0;
        }
    }
    // "A-1" parses to -1 and ends here, as does any index past the end or any name on an empty
    // side. The result is a default guid.
    if (Index < 0 || Index >= int64(Slots.size()))
    {
        return FGuid();
    }
    return Slots[size_t(Index)].Guid;
}

// Uses the actor's own Adjustments. When the guid is on neither side it returns false and leaves
// OutTransform untouched.
bool ADialogueMovieSet::GetSlotWorldTransform(const FGuid& SlotGuid, FTransform& OutTransform) const
{
    const FSpeakerSlot* Found = nullptr;
    // Found points into these two local copies, so they have to live until the transform is built.
    const std::vector<FSpeakerSlot> A = GetSlotsA(Adjustments);
    const std::vector<FSpeakerSlot> B = GetSlotsB(Adjustments);
    for (const std::vector<FSpeakerSlot>* Side : {&A, &B})
    {
        for (const FSpeakerSlot& Slot : *Side)
        {
            if (!Found && Slot.Guid == SlotGuid)
            {
                Found = &Slot;
            }
        }
    }
    if (!Found)
    {
        return false;
    }
    const FTransform Root = NativeGetTransformOrigin();
    const FRotator RootRotation = Root.Rotator();
    // The slot's position turns with the root's yaw only, so a pitched or rolled root doesn't lift
    // or lower slots. The root's scale isn't applied either. With the root at (100, 0, 0) and yaw
    // 90, a slot at (50, 0, 0) lands at (100, 50, 0).
    const FVector Location = Root.GetLocation() + FRotator(0.0, RootRotation.Yaw, 0.0).RotateVector(Found->Transform.GetLocation());
    // Unlike the position, the facing takes the root's full rotation, pitch and roll included.
    const FQuat Rotation = RootRotation.Quaternion() * Found->Transform.Rotator().Quaternion();
    OutTransform = FTransform(Rotation, Location);
    return true;
}

FTransform ADialogueMovieSet::NativeGetTransformOrigin() const
{
    const USceneComponent* Root = GetRootComponent();
    // Without a root component the origin is the identity, so slots are placed as if the set stood
    // at the world origin.
    return Root ? Root->GetComponentTransform() : FTransform();
}
