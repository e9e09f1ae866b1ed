#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "Cinematic/CinematicDialogue.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanelSlot.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UGameplayDialogueWidget, "VantrelUI")

namespace
{
struct FSubtitleBox
{
    FVector2D Min;
    FVector2D Max;
};

// The slot's rectangle (a widget outside a canvas has none), moved down by Offset.
FSubtitleBox GameplaySubtitleBox(const UWidget& Subtitle, float Offset)
{
    const auto* CanvasSlot = Cast<UCanvasPanelSlot>(Subtitle.Slot);
    if (!CanvasSlot)
    {
        return {};
    }
    const FVector2D Size = CanvasSlot->GetSize();
    const FVector2D Alignment = CanvasSlot->GetAlignment();
    const FVector2D Min = CanvasSlot->GetPosition() - FVector2D(Size.X * Alignment.X, Size.Y * Alignment.Y) + FVector2D(0.0, Offset);
    return {Min, Min + Size};
}
} // namespace

void UGameplayDialogueWidget::SetOverheadSubtitle(UCinematicDialogue* Dialogue, UWidget* Subtitle)
{
    std::erase_if(OverheadSubtitleByDialogue, [Dialogue](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == Dialogue; });
    if (Dialogue && Subtitle)
    {
        OverheadSubtitleByDialogue.emplace_back(Dialogue, Subtitle);
    }
}

void UGameplayDialogueWidget::CalculateAdditionalSubtitleOffsets()
{
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    std::map<const UWidget*, float> Offsets;
    std::vector<std::pair<const UWidget*, FSubtitleBox>> Placed;
    for (const auto& [Dialogue, Subtitle] : OverheadSubtitleByDialogue)
    {
        if (!Subtitle)
        {
            continue;
        }
        float Offset = 0.0f;
        for (size_t Pass = 0; Pass < OverheadSubtitleByDialogue.size(); ++Pass)
        {
            bool bMoved = false;
            for (const auto& [Earlier, EarlierBox] : Placed)
            {
                const FSubtitleBox Box = GameplaySubtitleBox(*Subtitle, Offset);
                const bool bIntersect = Box.Min.X < EarlierBox.Max.X && EarlierBox.Min.X < Box.Max.X && Box.Min.Y < EarlierBox.Max.Y && EarlierBox.Min.Y < Box.Max.Y;
                const double Across = std::min(Box.Max.X, EarlierBox.Max.X) - std::max(Box.Min.X, EarlierBox.Min.X);
                if (bIntersect && Across > Settings->OverheadDialogueHorizontalOverlap)
                {
                    Offset -= Settings->OverheadDialoguePadding + float(Box.Max.Y - Box.Min.Y);
                    bMoved = true;
                }
            }
            if (!bMoved)
            {
                break;
            }
        }
        Offsets[Subtitle] = Offset;
        Placed.emplace_back(Subtitle, GameplaySubtitleBox(*Subtitle, Offset));
    }
    AdditionalOffsets = std::move(Offsets);
}
