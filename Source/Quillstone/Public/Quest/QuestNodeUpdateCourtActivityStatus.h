#pragma once
// Sets a court activity's status and pays its alert cost: the alert changes of AlertRows, rows of quest rewards that
// may only change the alert level (any other row is reported and adds nothing). Leaves through "Out", also without a
// court.
#include "Content/DataTable.h"
#include "Court/CourtEntry.h"
#include "QuestNode.h"

#include <vector>

class UCourtSubsystem;

class UQuestNodeUpdateCourtActivityStatus : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeUpdateCourtActivityStatus, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The sum of the rows' alert changes in alert points.
    int32 SumAlertRows(const UCourtSubsystem& Court);

    FGameplayTag ActivityTag;
    ECourtEntryStatus Status = ECourtEntryStatus::Hidden;
    std::vector<FDataTableRowHandle> AlertRows;
};
