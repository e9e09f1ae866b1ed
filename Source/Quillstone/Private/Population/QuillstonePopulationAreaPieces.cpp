// The game's small population-area pieces: its placed spawner, its entry processor, the alert-stage start condition
// and the quest references to an area's community rows.
#include "Actors/PopulationArea.h"
#include "Content/DataTable.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "PopulationAreaManagerInterface.h"
#include "Framework/World.h"
#include "Population/CorvantAlertLevelPopulationAreaConditionType.h"
#include "Population/PopulationAreaCommunityStubAllRowsReference.h"
#include "Population/PopulationAreaCommunityStubReference.h"
#include "Population/QuillstonePopulationAreaEntryProcessor.h"
#include "Population/QuillstonePopulationExtension_AllowUsingRoads.h"
#include "Population/VantrelPopulationSimpleSpawner.h"

#include <vector>

QS_IMPLEMENT_CLASS(AVantrelPopulationSimpleSpawner, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstonePopulationAreaEntryProcessor, "Quillstone")
QS_IMPLEMENT_CLASS(UCorvantAlertLevelPopulationAreaConditionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AlertStage);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationAreaCommunityStubReferenceBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, PopulationArea); })
QS_IMPLEMENT_CLASS(UPopulationAreaCommunityStubReference, "Quillstone", [](auto& C) { QS_PROPERTY(C, RowName); })
QS_IMPLEMENT_CLASS(UPopulationAreaCommunityStubAllRowsReference, "Quillstone")

// --- entry processor ---------------------------------------------------------------------------------------------

void UQuillstonePopulationAreaEntryProcessor::ProcessEntry(FPopulationAreaEntry& Entry) const
{
    // Entries with another behavior pass through unchanged. A crowd entry loses whatever
    // hostility, role and extension config it came with.
    if (Entry.Behavior != EPopulationAreaEntryBehavior::Crowd)
    {
        return;
    }
    Entry.bIsHostile = false;
    Entry.NPCRole = ENPCRole::Crowd_NoSave;
    Entry.PopulationExtensionConfig = FInstancedStruct::Make(FPopulationExtensionConfig_AllowUsingRoads());
}

// --- alert condition ---------------------------------------------------------------------------------------------

UCourtSubsystem* UCorvantAlertLevelPopulationAreaConditionType::GetCourt() const
{
    // The court is reached through the area, so this gives null until the condition has a live
    // area.
    const APopulationArea* Area = PopulationArea.Get();
    UGameInstance* GameInstance = Area ? Area->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UCourtSubsystem>() : nullptr;
}

bool UCorvantAlertLevelPopulationAreaConditionType::EvaluateCondition() const
{
    const UCourtSubsystem* Court = GetCourt();
    // Without a court the condition does not hold, whatever comparison is configured.
    if (!Court)
    {
        return false;
    }
    // The current stage goes in first and the configured one second; swapping them would turn an
    // ordered comparison around.
    return CompareAlertValue(Condition, int32(Court->GetAlertStage()), int32(AlertStage));
}

void UCorvantAlertLevelPopulationAreaConditionType::InitializeCondition(APopulationArea* InPopulationArea)
{
    Super::InitializeCondition(InPopulationArea);
    // Drops an earlier binding first, so initialising twice still leaves one callback per alert
    // change.
    DeinitializeCondition();
    if (UCourtSubsystem* Court = GetCourt())
    {
        Court->OnAlertLevelChanged.AddUObject(this, &UCorvantAlertLevelPopulationAreaConditionType::OnAlertLevelChanged);
        // Remembered so that DeinitializeCondition can unbind from the very same court, even when
        // the area it was found through is gone.
        BoundCourt = Court;
    }
}

void UCorvantAlertLevelPopulationAreaConditionType::DeinitializeCondition()
{
    if (UCourtSubsystem* Court = BoundCourt.Get())
    {
        Court->OnAlertLevelChanged.RemoveAll(this);
    }
    BoundCourt.Reset();
}

// The change info is ignored, since EvaluateCondition asks the court for its current stage.
void UCorvantAlertLevelPopulationAreaConditionType::OnAlertLevelChanged(const FAlertLevelChangeInfo&)
{
    if (APopulationArea* Area = PopulationArea.Get())
    {
        Area->UpdateActivation();
    }
}

// --- area stub references ------------------------------------------------------------------------------------------

APopulationArea* UPopulationAreaCommunityStubReferenceBase::ResolveArea() const
{
    if (APopulationArea* Area = PopulationArea.Get())
    {
        return Area;
    }
    // A streamed-in area the reference has not met yet is found by its path through the area manager.
    const UWorld* World = GetWorld();
    const UPopulationAreaManagerInterface* Manager = World ? GetPopulationAreaManager(World->GetGameInstance()) : nullptr;
    // A reference that was never set is not searched for. A set one whose area is not streamed in
    // gives null as well.
    return Manager && !PopulationArea.IsNull() ? FindStreamedInAreaByPath(*Manager, PopulationArea.ToString()) : nullptr;
}

// Asks for an area that can be reached now: a path to an area that is not streamed in counts as
// having none.
bool UPopulationAreaCommunityStubReferenceBase::HasArea() const { return !PopulationArea.IsNull() && ResolveArea() != nullptr; }

FString UPopulationAreaCommunityStubReferenceBase::GetAreaDisplayName() const { return PlacedActorDisplayName(PopulationArea.ToString()); }

void UPopulationAreaCommunityStubReferenceBase::PrepareForResolve()
{
    // Generates the table only when the area has none, so repeated calls cost little.
    // GetCommunityDefinition does not generate it, so call this first; otherwise it may return
    // null.
    if (APopulationArea* Area = ResolveArea(); Area && !Area->GeneratedDataTable)
    {
        Area->GenerateCommunityTable();
    }
}

const UDataTable* UPopulationAreaCommunityStubReferenceBase::GetCommunityDefinition() const
{
    const APopulationArea* Area = ResolveArea();
    return Area ? Area->GeneratedDataTable : nullptr;
}

// Area and row are joined by a slash: area "Camp" with row "Guard" gives "Camp/Guard", and with no
// row set "Camp/".
FString UPopulationAreaCommunityStubReference::ToString(bool) const { return GetAreaDisplayName() + "/" + (RowName.IsNone() ? FString() : RowName.ToString()); }

// Returns 1 for an invalid reference and 0 once the callback has run. The callback's own result is
// dropped, as there is no further row to stop at.
int32 UPopulationAreaCommunityStubReference::ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const
{
    if (!IsValid())
    {
        return 1;
    }
    EntryCallback(GetCommunityDefinition(), RowName);
    return 0;
}

int32 UPopulationAreaCommunityStubAllRowsReference::ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const
{
    if (!IsValid())
    {
        return 1;
    }
    const UDataTable* Table = GetCommunityDefinition();
    // The conditional yields a vector of its own, so the loop walks a copy of the row names, and a
    // missing table simply gives no rows.
    for (const FName& Row : Table ? Table->GetRowNames() : std::vector<FName>())
    {
        // A callback result of 1 ends the walk early, which still counts as success: the method
        // returns 0.
        if (EntryCallback(Table, Row) == 1)
        {
            break;
        }
    }
    return 0;
}
