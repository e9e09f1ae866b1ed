#pragma once
// Shows the weak-spot indicator of an NPC: while it runs it listens to the four weak-spot tags of the NPC's ability
// system and shows an indicator when an AI event asks. The AI creates, starts and stops it.
#include "OstraAIService.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <array>
#include <set>

class UAbilitySystemComponent;

struct FQuillstoneAIService_Indicator : public FOstraAIService
{
    QS_DERIVED_STRUCT(FQuillstoneAIService_Indicator, FOstraAIService)
    FQuillstoneAIService_Indicator();

    // "OstraAI.WeakSpot.Left", ".Right", ".Top" and ".Bottom" appearing or going.
    FDelegateHandle WeakSpotLeftListenerHandle;
    FDelegateHandle WeakSpotRightListenerHandle;
    FDelegateHandle WeakSpotTopListenerHandle;
    FDelegateHandle WeakSpotBottomListenerHandle;
    // Listens to the four weak-spot tags of the pawn's ability system (nothing without one); the stop lets them go.
    bool OnStart() override;
    void OnStop() override;
    // A weak spot's count changed: from 1 on its indicator (types 10 to 13 for Left, Right, Top, Bottom) shows on the
    // stub's board, below 1 the one it showed goes. Nothing without a service (a listener whose view is of another
    // type) or for another tag.
    static void HandleWeakSpotChanged(FQuillstoneAIService_Indicator* Service, const FGameplayTag& Tag, int32 NewCount);
    // The board's indicator state shown for each weak spot (Left, Right, Top, Bottom); -1 for none.
    std::array<int32, 4> WeakSpotIndicatorIds{-1, -1, -1, -1};

    // The indicator shown; -1 for none.
    int32 IndicatorHandle = -1;
    // Taken from the AI event that showed the indicator.
    int32 IndicatorValue = 0;
    bool bIndicatorShown = false;
    std::set<int32> IndicatorEntries;
    bool bIndicatorConfirmed = false;
    // Copied from the AI event that showed the indicator.
    FGameplayTagContainer IndicatorTags;

private:
    // The ability system listened to while the service runs.
    TWeakObjectPtr<UAbilitySystemComponent> WeakSpotAbilitySystem;
};
