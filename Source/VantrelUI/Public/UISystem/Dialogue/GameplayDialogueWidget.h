#pragma once
// The screen of the ambient dialogues' overhead subtitles: one subtitle widget per running dialogue, placed by the
// designer's layout above its speaker, and moved up out of each other's way so that two never overlap. Game thread
// only.
#include "Object/WeakObjectPtr.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <map>
#include <utility>
#include <vector>

class UCinematicDialogue;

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
};
