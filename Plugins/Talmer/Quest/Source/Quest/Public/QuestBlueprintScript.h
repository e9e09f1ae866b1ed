#pragma once
// The object a blueprint quest node runs: the script blueprint implements Start and Stop, and ends itself with
// EndScript, which tells the running node through the first of its two callbacks. Its world is its outer's; its
// class default object has none.
//
//   EQBS_None --EndScript(state)--> that state (the node hears of it)
#include "Object/Object.h"

#include <functional>

QS_ENUM(EQBlueprintScriptState, uint8, EQBS_None = 0, EQBS_Success = 1, EQBS_Failure = 2, EQBS_Skipped = 3)

class UQuestBlueprintScript : public UObject
{
    QS_CLASS(UQuestBlueprintScript, UObject)
public:
    // Blueprint events of the script: what it does when its node starts and stops it. A script that only reacts to
    // events of the world leaves them empty, so empty is the game's answer.
    virtual void Start() {}
    virtual void Stop() {}

    void SetState(EQBlueprintScriptState InState) { State = InState; }
    EQBlueprintScriptState GetState() const { return State; }
    // Stores the state, then tells the running node (the first callback) that the script ended.
    void EndScript(EQBlueprintScriptState InState);
    // The text the quest editor shows on the node; none unless the script names itself.
    virtual FString GetNodeDescription() const { return FString(); }

    EQBlueprintScriptState State = EQBlueprintScriptState::EQBS_None;
    // Bound by the running node: the script ended (the first), and the node's second hook.
    std::function<void(UQuestBlueprintScript&)> OnScriptEnded;
    std::function<void(UQuestBlueprintScript&)> OnScriptSecondCallback;
};
