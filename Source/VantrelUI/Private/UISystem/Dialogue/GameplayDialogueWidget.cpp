/*
 * Decides where a speaker's line is displayed and runs the overhead lines of several gameplay
 * dialogues at once. FollowDialogue hooks a dialogue's voice events; a line that starts is
 * broadcast through ShowOverheadLine if it qualifies, and HideOverheadLine follows when it ends,
 * is replaced or its dialogue is forgotten. Followed holds the handles and the shown line of each
 * dialogue. Subtitle widgets registered through SetOverheadSubtitle are kept apart by
 * CalculateAdditionalSubtitleOffsets.
 */
#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "Cinematic/CinematicDialogue.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanelSlot.h"
#include "Framework/Character.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponent.h"
#include "Framework/World.h"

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
    // Alignment is the point of the widget that sits at the slot's position. Position (100, 200),
    // size (80, 20), alignment (0.5, 1) and offset -30 give a box from (60, 150) to (140, 170).
    const FVector2D Min = CanvasSlot->GetPosition() - FVector2D(Size.X * Alignment.X, Size.Y * Alignment.Y) + FVector2D(0.0, Offset);
    return {Min, Min + Size};
}
} // namespace

// Replaces the dialogue's entry, or only removes it when Subtitle is null, and sweeps out entries
// of dead dialogues on the way. New entries go to the end, which matters for the offsets: later
// subtitles give way to earlier ones.
void UGameplayDialogueWidget::SetOverheadSubtitle(UCinematicDialogue* Dialogue, UWidget* Subtitle)
{
    std::erase_if(OverheadSubtitleByDialogue, [Dialogue](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == Dialogue; });
    if (Dialogue && Subtitle)
    {
        OverheadSubtitleByDialogue.emplace_back(Dialogue, Subtitle);
    }
}

// Places the subtitles in order, moving each one up until it clears those placed before it. With
// padding 5 and height 20, a subtitle at Y 110 to 130 against one at 100 to 120 moves to 85 to
// 105, still overlaps, and on the second pass reaches 60 to 80.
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
        // A move can push the subtitle into a box already checked, so the check repeats until
        // nothing moves. The number of subtitles caps the passes, so the loop ends in any case.
        for (size_t Pass = 0; Pass < OverheadSubtitleByDialogue.size(); ++Pass)
        {
            bool bMoved = false;
            for (const auto& [Earlier, EarlierBox] : Placed)
            {
                const FSubtitleBox Box = GameplaySubtitleBox(*Subtitle, Offset);
                const bool bIntersect = Box.Min.X < EarlierBox.Max.X && EarlierBox.Min.X < Box.Max.X && Box.Min.Y < EarlierBox.Max.Y && EarlierBox.Min.Y < Box.Max.Y;
                // The width both boxes share: 0 to 100 and 90 to 190 share 10. An overlap no wider
                // than the setting is tolerated.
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
    // The whole map is replaced, so subtitles no longer registered lose their old offsets.
    AdditionalOffsets = std::move(Offsets);
}

// SubtitleDisplaySetting matters only for speakers with positioned subtitles: 1 is overhead, 2 is
// bottom and other values hide the line. Speakers without them get the accessibility position or
// the bottom. An invalid tag or a null dialogue means hidden.
EDialogueLineDisplayPosition UGameplayDialogueWidget::GetDialogueLineDisplayPositionForSpeaker(const FGameplayTag& SpeakerTag, const UCinematicDialogue* Dialogue)
{
    if (!SpeakerTag.IsValid() || !Dialogue)
    {
        return EDialogueLineDisplayPosition::Hidden;
    }
    const FDialogueSequenceActor Speaker = Dialogue->FindParticipantBySpeakerTag(SpeakerTag);
    if (Speaker.bUsePositionedSubtitles)
    {
        switch (Dialogue->SubtitleDisplaySetting)
        {
        case 1:
            return EDialogueLineDisplayPosition::Overhead;
        case 2:
            return EDialogueLineDisplayPosition::Bottom;
        default:
            return EDialogueLineDisplayPosition::Hidden;
        }
    }
    return Speaker.bUseAccessibilitySubtitles ? EDialogueLineDisplayPosition::Accessibility : EDialogueLineDisplayPosition::Bottom;
}

// A participant marked as always visible skips the distance and rendering tests. Without a player
// pawn only the distance test is skipped.
bool UGameplayDialogueWidget::ShouldShowOverheadSubtitle(const ACharacter* Character, const UCinematicDialogue* Dialogue) const
{
    if (!Character)
    {
        return false;
    }
    if (Dialogue && Dialogue->FindParticipantBySpeakerTag(Dialogue->FindSpeakerTag(Character)).bOverheadSubtitlesAlwaysVisible)
    {
        return true;
    }
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    if (const APawn* Player = UGameplayStatics::GetPlayerPawn(Character, 0))
    {
        const FVector Between = Character->GetActorLocation() - Player->GetActorLocation();
        if (FVector2D(Between.X, Between.Y).Size() > Settings->OverheadDialogueMaxHorizontalDistance ||
            std::abs(Between.Z) > Settings->OverheadDialogueMaxVerticalDistance)
        {
            return false;
        }
    }
    const UWorld* World = Character->GetWorld();
    const UMeshComponent* Mesh = Character->GetMeshComponent();
    // The window is at least 0.2 seconds and grows with slow frames: a frame of 0.5 seconds gives
    // 0.5001, so a mesh drawn in the previous frame still counts as seen.
    return World && Mesh && Mesh->WasRecentlyRendered(std::max(World->GetDeltaSeconds() + 0.0001f, 0.2f));
}

void UGameplayDialogueWidget::FollowDialogue(UCinematicDialogue* Dialogue)
{
    // Following a dialogue twice would bind its events twice, so a repeat is ignored.
    if (!Dialogue || std::any_of(Followed.begin(), Followed.end(), [Dialogue](const FFollowedDialogue& Each) { return Each.Dialogue.Get() == Dialogue; }))
    {
        return;
    }
    FFollowedDialogue& Entry = Followed.emplace_back();
    Entry.Dialogue = Dialogue;
    Entry.Started = Dialogue->OnVoicePlaybackStarted.AddUObject(this, &UGameplayDialogueWidget::OnVoicePlaybackStarted);
    Entry.Finished = Dialogue->OnVoicePlaybackFinished.AddUObject(this, &UGameplayDialogueWidget::OnVoicePlaybackFinished);
}

void UGameplayDialogueWidget::ForgetDialogue(UCinematicDialogue* Dialogue)
{
    // Hides the line while the entry still exists, because HideDialogueLine looks it up in
    // Followed.
    HideDialogueLine(Dialogue);
    std::erase_if(Followed, [Dialogue](const FFollowedDialogue& Each) {
        UCinematicDialogue* Running = Each.Dialogue.Get(true);
        if (Running && Running == Dialogue)
        {
            Running->OnVoicePlaybackStarted.Remove(Each.Started);
            Running->OnVoicePlaybackFinished.Remove(Each.Finished);
        }
        return !Running || Running == Dialogue;
    });
    // HideDialogueLine returns early when no line is shown, so a subtitle still registered is
    // removed here.
    SetOverheadSubtitle(Dialogue, nullptr);
}

void UGameplayDialogueWidget::OnVoicePlaybackStarted(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text)
{
    const auto Entry = std::find_if(Followed.begin(), Followed.end(), [Dialogue](const FFollowedDialogue& Each) { return Dialogue && Each.Dialogue.Get() == Dialogue; });
    if (Entry == Followed.end())
    {
        return;
    }
    // The previous line goes even when the new one will not be shown overhead, so a dialogue has
    // at most one overhead line.
    HideDialogueLine(Dialogue);
    auto* Speaker = Line.SpeakerTag.IsValid() ? Cast<ACharacter>(Dialogue->FindBoundCharacter(Line.SpeakerTag)) : nullptr;
    // Judged once, as the line starts; a player who walks out of range later does not end it. A
    // speaker who is not a character arrives as null and is refused.
    if (GetDialogueLineDisplayPositionForSpeaker(Line.SpeakerTag, Dialogue) != EDialogueLineDisplayPosition::Overhead || !ShouldShowOverheadSubtitle(Speaker, Dialogue))
    {
        return;
    }
    Entry->ShownLine = Line.Guid;
    FText SpeakerName;
    if (const auto Name = Dialogue->SpeakerNamesByTag.find(Line.SpeakerTag); Name != Dialogue->SpeakerNamesByTag.end())
    {
        SpeakerName = Name->second;
    }
    ShowOverheadLine.Broadcast(Dialogue, Speaker, SpeakerName, Text);
}

void UGameplayDialogueWidget::OnVoicePlaybackFinished(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text)
{
    const auto Entry = std::find_if(Followed.begin(), Followed.end(), [Dialogue](const FFollowedDialogue& Each) { return Dialogue && Each.Dialogue.Get() == Dialogue; });
    // ShownLine is set only for lines shown overhead, so the end of any other line, or of one
    // already replaced, changes nothing.
    if (Entry != Followed.end() && Entry->ShownLine == Line.Guid)
    {
        HideDialogueLine(Dialogue);
    }
}

void UGameplayDialogueWidget::HideDialogueLine(UCinematicDialogue* Dialogue)
{
    const auto Entry = std::find_if(Followed.begin(), Followed.end(), [Dialogue](const FFollowedDialogue& Each) { return Dialogue && Each.Dialogue.Get() == Dialogue; });
    if (Entry == Followed.end() || !Entry->ShownLine.IsValid())
    {
        return;
    }
    // Cleared before the broadcast, so a listener that calls back in finds nothing left to hide.
    Entry->ShownLine = FGuid();
    HideOverheadLine.Broadcast(Dialogue);
    SetOverheadSubtitle(Dialogue, nullptr);
}
