#pragma once
// Shows the weak-spot indicator of an NPC: while it runs it listens to the four weak-spot tags of the NPC's ability
// system and shows an indicator when an AI event asks. The AI creates, starts and stops it.
#include "OstraAIService.h"
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"

#include <set>

struct FQuillstoneAIService_Indicator : public FOstraAIService
{
    QS_DERIVED_STRUCT(FQuillstoneAIService_Indicator, FOstraAIService)
    FQuillstoneAIService_Indicator();

    // "OstraAI.WeakSpot.Left", ".Right", ".Top" and ".Bottom" appearing or going.
    FDelegateHandle WeakSpotLeftListenerHandle;
    FDelegateHandle WeakSpotRightListenerHandle;
    FDelegateHandle WeakSpotTopListenerHandle;
    FDelegateHandle WeakSpotBottomListenerHandle;
    // The indicator shown; -1 for none.
    int32 IndicatorHandle = -1;
    // Taken from the AI event that showed the indicator.
    int32 IndicatorValue = 0;
    bool bIndicatorShown = false;
    std::set<int32> IndicatorEntries;
    bool bIndicatorConfirmed = false;
    // Copied from the AI event that showed the indicator.
    FGameplayTagContainer IndicatorTags;
};
