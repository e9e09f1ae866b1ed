/*
 * Draws one map pin from the mappin system's data, keyed by MappinInstanceId. Each update method
 * looks the system up again and reads the state, type, elevation or day phase it needs, so the
 * methods share no cached result and none depends on another having run first. UpdateIcon gets its
 * sprite through GetIcon, which chooses between quest art, the pin's own image and a placeholder.
 * An update whose image widget is not bound changes nothing on screen.
 */
#include "UISystem/Widgets/MappinWidget.h"
#include "Framework/WorldContextSubsystem.h"
#include "MapScreen/MapScreenPins.h"
#include "MappinSystemBlueprintLibrary.h"
#include "MappinSystemInterface.h"
#include "QuestHelperBlueprintLibrary.h"
#include "Content/PaperSprite.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"

QS_IMPLEMENT_CLASS(UMappinWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, MappinIcon);
    QS_BIND_WIDGET_OPTIONAL(C, ElevationIcon);
    QS_BIND_WIDGET_OPTIONAL(C, DayPhaseIcon);
})

namespace
{
void SetMappinWidgetImage(UImage* Image, const UPaperSprite* Sprite)
{
    if (Image)
    {
        // The setter takes a non-const object, hence the cast; a null sprite is passed on as it
        // is.
        Image->SetBrushResourceObject(const_cast<UPaperSprite*>(Sprite));
    }
}
} // namespace

UMappinSystemInterface* UMappinWidget::FindMappins() const
{
    return GetSubsystem<UMappinSystemInterface>(this);
}

EMappinState UMappinWidget::GetMappinState() const
{
    const UMappinSystemInterface* Mappins = FindMappins();
    return Mappins ? Mappins->GetMappinInstanceState(MappinInstanceId) : EMappinState::None;
}

EMappinGroupType UMappinWidget::GetMappinGroupType() const
{
    const UMappinSystemInterface* Mappins = FindMappins();
    // With no system the type falls back to None, and the group is whatever the library maps None
    // to.
    return UMappinSystemBlueprintLibrary::GetMappinGroupType_NoSystem(Mappins ? Mappins->GetMappinInstanceType(MappinInstanceId) : EMappinType::None);
}

const UPaperSprite* UMappinWidget::GetIcon(EMappinState State) const
{
    const UMappinSystemInterface* Mappins = FindMappins();
    const EMappinGroupType Group = GetMappinGroupType();
    // Quest pins, and quest-start pins that count as court pins, take the quest's icon. This
    // branch ignores State and returns directly, so the placeholder below applies only to the
    // other pins.
    if (Group == EMappinGroupType::Quest || (Group == EMappinGroupType::QuestStart && MapScreenPins::IsCourtMappin(Mappins, MappinInstanceId)))
    {
        return UQuestHelperBlueprintLibrary::GetQuestIcon(this, MapScreenPins::GetMappinQuest(Mappins, MappinInstanceId), bIsTrackedQuest);
    }
    const UPaperSprite* Image = MapScreenPins::GetMappinImage(Mappins, MappinInstanceId, State);
    return IsValid(Image) ? Image : MapScreenPins::GetMissingMappinIcon(Mappins);
}

void UMappinWidget::UpdateIcon()
{
    const UMappinSystemInterface* Mappins = FindMappins();
    const EMappinState State = GetMappinState();
    const UPaperSprite* Icon = GetIcon(State);
    // GetIcon answers with the placeholder when a sprite is missing, so comparing against it finds
    // a completed pin without art of its own, which then borrows the Regular image. State is left
    // alone, so the colour below is still the one for Completed.
    if (State == EMappinState::Completed && Icon == MapScreenPins::GetMissingMappinIcon(Mappins))
    {
        Icon = GetIcon(EMappinState::Regular);
    }
    if (!MappinIcon)
    {
        return;
    }
    SetMappinWidgetImage(MappinIcon, Icon);
    MappinIcon->SetRenderTransformAngle(UMappinSystemBlueprintLibrary::GetMappinInstanceRotation(Mappins, MappinInstanceId));
    MappinIcon->SetColorAndOpacity(
        UMappinSystemBlueprintLibrary::GetMappinColor(Mappins, Mappins ? Mappins->GetMappinInstanceType(MappinInstanceId) : EMappinType::None, State));
}

void UMappinWidget::UpdateElevationIcon()
{
    if (!ElevationIcon)
    {
        return;
    }
    const UMappinSystemInterface* Mappins = FindMappins();
    const EMappinElevationType Elevation = UMappinSystemBlueprintLibrary::GetMappinInstanceElevationType(Mappins, MappinInstanceId);
    // The world map shows no elevation marker, even for a pin that has an elevation.
    const bool bHidden = Elevation == EMappinElevationType::None || MappinTarget == EMappinTarget::WorldMap;
    ElevationIcon->SetVisibility(bHidden ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
    SetMappinWidgetImage(ElevationIcon, MapScreenPins::GetElevationTypeIcon(Mappins, Elevation));
}

void UMappinWidget::UpdateDayPhaseIcon()
{
    if (!DayPhaseIcon)
    {
        return;
    }
    const UMappinSystemInterface* Mappins = FindMappins();
    const EMappinState State = GetMappinState();
    const EMappinDayPhaseType Phase = UMappinSystemBlueprintLibrary::GetMappinInstanceDayPhase(Mappins, MappinInstanceId);
    const bool bHidden = State == EMappinState::Unknown || Phase == EMappinDayPhaseType::None;
    DayPhaseIcon->SetVisibility(bHidden ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
    // A completed fast travel pin keeps its day phase icon; a completed pin of another type gets
    // the completed mark in the same image.
    const bool bCompletedMarker =
        State == EMappinState::Completed && (Mappins ? Mappins->GetMappinInstanceType(MappinInstanceId) : EMappinType::None) != EMappinType::FastTravel;
    SetMappinWidgetImage(DayPhaseIcon, bCompletedMarker ? MapScreenPins::GetCompletedMappinIcon(Mappins) : MapScreenPins::GetDayPhaseIcon(Mappins, Phase));
}
