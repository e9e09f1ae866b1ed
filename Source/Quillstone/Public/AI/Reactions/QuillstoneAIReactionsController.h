#pragma once
// The game's reactions controller: the reactions of the plug-in with what the game's conditions read of the frame,
// kept per world. The settings' ReactionControllerClass names it.
#include "Court/CourtSettings.h"
#include "OstraAIControllers.h"

class UQuillstoneAIReactionsController : public UOstraAIReactionsController
{
    QS_CLASS(UQuillstoneAIReactionsController, UOstraAIReactionsController)
public:
    // The court's alert stage and whether the player's agent was in combat, as of this frame. Low and false until
    // the game's reactions update them each tick.
    EAlertStage CachedAlertStage = EAlertStage::Low;
    bool bCachedPlayerInCombat = false;

    // The world's game reactions controller; none when the world's AI runs another kind or there is no AI.
    static UQuillstoneAIReactionsController* Get();
};
