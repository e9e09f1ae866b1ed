#pragma once
// The node at which the player picks what to say. Each line has its own output pin (line i continues through pin
// i) and its own availability, decided in this order: a used single-use line is hidden, then one whose required
// facts do not hold, then one whose condition fails; a special choice gives its own answer. The node's sequence
// plays and holds at its end while the widget shows the lines; a timed choice picks its default line (even a
// hidden one), else a uniform pick among the unlocked lines, when its time runs out.
//
// Idle -> presenting (the player plays, until a selection) -> selected (output triggered, node finished) -> cleaned
// up (the player held until the next node starts). A forced selection goes from execution straight to selected; a
// selection whose special choice keeps the node presenting leaves it presenting.
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "FactsDBTypes.h"
#include "Framework/TimerManager.h"

#include <optional>

// The timing of a whole choice node.
struct FTimedChoiceData
{
    QS_STRUCT(FTimedChoiceData)
    bool bIsTimedChoice = false;
    bool bOverrideDefaultDuration = false;
    // Seconds, when overriding the settings' default duration.
    float DurationOverride = 0.0f;
};

// The line a timer picks, and whether such a line is left out of the list.
struct FTimedChoiceLineData
{
    QS_STRUCT(FTimedChoiceLineData)
    bool bIsTimedChoiceDefault = false;
    bool bIsHidden = false;
};

struct FCinematicChoiceLine : FCinematicLine
{
    QS_DERIVED_STRUCT(FCinematicChoiceLine, FCinematicLine)
    // Every entry must hold for the line to be shown (a fact never set reads 0).
    std::vector<FFactTemplate> RequiredFacts;
    // The line moves the conversation on (the widget colours it).
    bool bProgressing = false;
    // Once selected, hidden in later visits of this node (also after a save and a load).
    bool bSingleUse = false;
    USpecialDialogueChoice* SpecialChoice = nullptr;
    FTimedChoiceLineData TimedChoiceData;
    // The line's place in the full-screen layout (a row of the settings' slot table).
    FName FullscreenSlotRowName;
    UChoiceCondition* Condition = nullptr;
};

class UCinematicNode_Choice : public UCinematicNode
{
    QS_CLASS(UCinematicNode_Choice, UCinematicNode)
public:
    // Without a default output: the node has exactly its lines' pins.
    UCinematicNode_Choice();
    std::vector<FCinematicChoiceLine> Choices;
    // The lines selected in this node (saved with the node's state).
    std::vector<FGuid> UsedChoices;
    FTimedChoiceData TimedChoiceData;
    bool bIsFullscreenChoice = false;
    FTimerHandle ChoiceTimerHandle;
    // World seconds at which the running timer elapses, and its duration (0: no timer).
    float TimedChoiceEndTime = 0.0f;
    float TimedChoiceDuration = 0.0f;

    QS_CINEMATIC_NODE_LINES(Choices)

    // Unlocked for a GUID the node does not hold.
    EChoiceAvailability GetAvailability(const FGuid& ChoiceGuid) const;
    // (End time - now) / duration while a timer runs, not clamped; 0 otherwise.
    float GetRemainingTimePercentage() const;
    bool IsChoiceUsed(const FGuid& ChoiceGuid) const;
    // Every saved used line must be a line of this node.
    FString FindSavedValueOutOfRange() const override;
    // The widget's pick (bForced false), or the timer's and a forced special choice's (true). An unknown GUID only
    // pauses the player and saves the node's state.
    void SelectChoice(const FGuid& ChoiceGuid, bool bForced);

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void SkipNode() override;
    void PauseNodePlayback() override;
    void ResumeNodePlayback() override;
    // The lines' texts are worked out and dropped: nothing changes.
    void RefreshLineTexts(FGuid LineGuid);
    void OnChoiceTimerElapsed();
    // Goes on through the line's pin (the player paused first); the choice screen calls it once a selection that
    // kept the node presenting has been shown.
    void ContinueWithChoice(int32 Index);

private:
    // The first line whose special choice forces its selection, and whether it must be presented first.
    std::optional<std::pair<FGuid, bool>> ResolveForcedChoice();
};
