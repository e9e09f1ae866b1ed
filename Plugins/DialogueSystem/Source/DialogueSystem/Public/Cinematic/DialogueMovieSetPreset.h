#pragma once
// Slots and cameras shared by movie sets; each set that names the preset may adjust them.
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/LookAtTargetSettings.h"
#include "Content/DataAsset.h"

// The axis names of the frame as content spells them.
inline UEnum* QSStaticEnum(EAxis*)
{
    static const int64 Values[] = {0, 1, 2, 3};
    static UEnum* Enum = QSPrivate::MakeEnum("EAxis", "None = 0, X = 1, Y = 2, Z = 3", Values, 4);
    return Enum;
}

class UDialogueMovieSetPreset : public UDataAsset
{
    QS_CLASS(UDialogueMovieSetPreset, UDataAsset)
public:
    // The axis a mirrored movie set flips its slots along (None: mirroring leaves them).
    EAxis MirrorAxis = EAxis::X;
    std::vector<FSpeakerSlot> SlotsA;
    std::vector<FSpeakerSlot> SlotsB;
    std::vector<FCameraDialogueSetSettings> CameraSets;
    // Where the look-at targets of the preset's stage stand unless a sequence moves them: custom targets by tag,
    // automatic ones per target and speaker.
    std::map<FGameplayTag, FLookAtTargetSettings> CustomLookAtTargetDefaultSettings;
    std::map<FAutoLookAtTargetKey, FLookAtTargetSettings> AutoLookAtTargetDefaultSettings;
};
