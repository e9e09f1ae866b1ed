#pragma once
// The screen of the ambient dialogues' overhead subtitles: one subtitle widget per running dialogue, placed by the
// designer's layout above its speaker, and moved up out of each other's way so that two never overlap. It follows the
// running gameplay dialogues its UI manager hands it: a spoken line whose speaker's lines go overhead, and whose
// speaker is near enough and on screen, is announced to the designer's script (ShowOverheadLine), which places the
// subtitle widget (SetOverheadSubtitle); the line's end, or the dialogue's, hides it again. Game thread only.
#include "Core/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <map>
#include <utility>
#include <vector>

class ACharacter;
class UCinematicDialogue;
struct FCinematicLine;

// Where a speaker's line is shown.
QS_ENUM(EDialogueLineDisplayPosition, uint8, Hidden = 0, Overhead = 1, Bottom = 2, Accessibility = 3)

class UGameplayDialogueWidget : public UQSActivatableWidget
{
    QS_CLASS(UGameplayDialogueWidget, UQSActivatableWidget)
public:
    // The subtitle of each running dialogue, in the order they started (the order the offsets are worked out in).
    std::vector<std::pair<TWeakObjectPtr<UCinematicDialogue>, UWidget*>> OverheadSubtitleByDialogue;
    // How far each subtitle is moved down (negative: up) from where its slot places it, in layout units.
    std::map<const UWidget*, float> AdditionalOffsets;

    // The dialogue's subtitle (replacing one it had); null removes it.
    void SetOverheadSubtitle(UCinematicDialogue* Dialogue, UWidget* Subtitle);
    // Moves each subtitle up, by the UI settings' OverheadDialoguePadding plus its own height at a time, while it
    // overlaps an earlier one by more than OverheadDialogueHorizontalOverlap across; at most one pass per subtitle.
    // Offsets of subtitles no longer shown are dropped.
    void CalculateAdditionalSubtitleOffsets();

    // Hidden without a speaker tag; a positioned participant's lines go where the dialogue's display setting says
    // (1 overhead, 2 bottom, else hidden); any other goes to the accessibility place when it asks for it, else bottom.
    static EDialogueLineDisplayPosition GetDialogueLineDisplayPositionForSpeaker(const FGameplayTag& SpeakerTag, const UCinematicDialogue* Dialogue);
    // A participant that always shows overhead does; otherwise the character must be within the UI settings'
    // distances of the player's pawn (when there is one) and rendered within the last frame (at least 0.2 s).
    bool ShouldShowOverheadSubtitle(const ACharacter* Character, const UCinematicDialogue* Dialogue) const;

    // Follows the dialogue's spoken lines until ForgetDialogue (the dialogue's end).
    void FollowDialogue(UCinematicDialogue* Dialogue);
    void ForgetDialogue(UCinematicDialogue* Dialogue);
    // The designer's script: show the dialogue's line over its speaker, hide the dialogue's line.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, ACharacter* Speaker, const FText& SpeakerName, const FText& LineText)> ShowOverheadLine;
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> HideOverheadLine;

private:
    void OnVoicePlaybackStarted(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text);
    void OnVoicePlaybackFinished(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text);
    void HideDialogueLine(UCinematicDialogue* Dialogue);

    struct FFollowedDialogue
    {
        TWeakObjectPtr<UCinematicDialogue> Dialogue;
        FDelegateHandle Started;
        FDelegateHandle Finished;
        // The line shown over its speaker now (none between lines).
        FGuid ShownLine;
    };
    std::vector<FFollowedDialogue> Followed;
};
