#pragma once
// The blood-drinking sequence: plays like the level-sequence node, sets the row's music macro state and audio states
// for its start, tells the AI that the cutscene runs, and at the end sets the row's finishing states and macro state
// before it goes on.
#include "Content/DataTable.h"
#include "Nodes/DialogueNodePlayLevelSequence.h"

class UAkStateValue;

// A row of the drink-blood table of the dialogue settings.
struct FDrinkBloodSequenceRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FDrinkBloodSequenceRow, FTableRowBase)
    TSoftObjectPtr<ULevelSequence> LevelSequence;
    FGameplayTag AudioMacroState;
    FGameplayTag AudioMacroStateAfter;
    std::vector<TSoftObjectPtr<UAkStateValue>> AudioStatesSetOnStart;
    std::vector<TSoftObjectPtr<UAkStateValue>> AudioStatesSetOnFinish;
};

// The row by name.
struct FDrinkBloodSequenceRowHandle
{
    QS_STRUCT(FDrinkBloodSequenceRowHandle)
    FName RowName;
};

class UDialogueNodeDrinkBlood : public UDialogueNodePlayLevelSequence
{
    QS_CLASS(UDialogueNodeDrinkBlood, UDialogueNodePlayLevelSequence)
public:
    FDrinkBloodSequenceRowHandle DrinkBloodSequence;
    // The participant drunk from.
    FGameplayTag TargetTag;

    void ExecuteInput(const FName& PinName) override;
    void OnPlaybackFinished() override;

private:
    // The row in the settings' table (loaded when needed); null when it has none of that name.
    const FDrinkBloodSequenceRow* FindRow() const;
};
