#pragma once
// Doubles of the input display system and the world's audio system (the icons they are given, the requests they get)
// and of the cinematic service, whose events tests raise themselves; the achievements service keeps its reports; a
// front end that records its layer pushes, whose stages tests report themselves; credits that start when told to and
// end when a test ends them.
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "AudioSystemInterface.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/Character.h"
#include "OstraInputDisplaySystem.h"
#include "ServiceDoubles.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <map>
#include <set>

// The real key icons with one set of the test's icons in place of every set the platform loads.
class UTestInputDisplay : public UOstraInputDisplaySystem
{
    QS_CLASS(UTestInputDisplay, UOstraInputDisplaySystem)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        UOstraInputDisplaySystem::Initialize(Collection);
        Icons = NewObject<UOstraInputDisplayConfig>(this);
        for (auto& [Set, Config] : LoadedIconSets)
        {
            Config = Icons;
        }
    }
    void SetIcon(const FKey& Key, uint8 DirectionMask, const FSlateBrush& Brush) { Icons->InputBrushMap[{Key, DirectionMask}] = Brush; }
    UOstraInputDisplayConfig* Icons = nullptr;
};

class UTestAudioSystem : public UAudioSystemInterface
{
    QS_CLASS(UTestAudioSystem, UAudioSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void PlaySound(EAudioType, USoundBase*, float) override {}
    void OnVoiceOverLanguageChanged() override { ++VoiceOverApplications; }
    int32 VoiceOverApplications = 0;
};

class UTestCinematics : public UCinematicSubsystem
{
    QS_CLASS(UTestCinematics, UCinematicSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // The characters in the current dialogue or cutscene, with their priority; the refreshes asked, in order.
    bool IsCharacterInCinematicDialogueOrCutscene(const ACharacter* Character) const override { return Participants.count(Character) > 0; }
    bool GetParticipantPriority(const AActor* Actor, EDialogueActorPriority& OutPriority) const override
    {
        const auto Found = std::find_if(Participants.begin(), Participants.end(), [Actor](const auto& Entry) { return Entry.first == Actor; });
        if (Found == Participants.end())
        {
            return false;
        }
        OutPriority = Found->second;
        return true;
    }
    void RegisterClothTrackedComponents(ACharacter* Character) override { Refreshes.push_back({"cloth", Character}); }
    // The gameplay dialogues it was asked to cancel: for whom, interruptible only, up to which priority, sparing which
    // voice sets.
    struct FCancel
    {
        const ACharacter* Character;
        bool bOnlyInterruptable;
        int32 PriorityThreshold;
        FGameplayTagContainer ExcludeVoiceSets;
    };
    void CancelGameplayDialoguesForCharacter(ACharacter* Character, bool bOnlyInterruptable, int32 PriorityThreshold,
                                             const FGameplayTagContainer& ExcludeVoiceSets) override
    {
        Cancels.push_back({Character, bOnlyInterruptable, PriorityThreshold, ExcludeVoiceSets});
    }
    std::vector<FCancel> Cancels;
    void RegisterRigidBodyAnimInstances(ACharacter* Character) override { Refreshes.push_back({"rigid bodies", Character}); }
    std::map<const ACharacter*, EDialogueActorPriority> Participants;
    std::vector<std::pair<FString, const ACharacter*>> Refreshes;
    // Whether a cinematic runs, and the characters in some dialogue, as the test sets them.
    bool IsDialogueActive() const override { return bCinematicRunning || UCinematicSubsystem::IsDialogueActive(); }
    bool IsCharacterInAnyDialogue(const ACharacter* Character) const override { return InAnyDialogue.count(Character) > 0; }
    bool bCinematicRunning = false;
    std::set<const ACharacter*> InAnyDialogue;
    // Every voice-set request (character, voice-set type, priority), started while bStartVoiceSets; the completion callbacks
    // of the started ones wait in VoiceSetCallbacks.
    struct FVoiceSetRequest
    {
        const ACinematicCharacter* Character;
        FGameplayTag VoiceSet;
        int32 Priority;
    };
    bool StartVoiceTagDialogue(ACinematicCharacter* Character, const FGameplayTag& VoiceSetTag, TDelegate<void()> OnFinished, int32 Priority) override
    {
        VoiceSetRequests.push_back({Character, VoiceSetTag, Priority});
        if (bStartVoiceSets)
        {
            VoiceSetCallbacks.push_back(std::move(OnFinished));
        }
        return bStartVoiceSets;
    }
    bool bStartVoiceSets = true;
    std::vector<FVoiceSetRequest> VoiceSetRequests;
    std::vector<TDelegate<void()>> VoiceSetCallbacks;
};

// A running dialogue that says by hand who speaks its lines and where its response node stands (the response
// node does in the game).
class UTestSpokenDialogue : public UCinematicDialogue
{
    QS_CLASS(UTestSpokenDialogue, UCinematicDialogue)
public:
    AActor* FindLineSpeaker(const FGuid& LineGuid) const override { return LineGuid == SpokenLine ? Speaker : nullptr; }
    std::optional<FDialogueResumePoint> GetActiveResponsePoint() const override { return ResponsePoint; }
    FGuid SpokenLine = FGuid(0, 0, 0, 1);
    AActor* Speaker = nullptr;
    std::optional<FDialogueResumePoint> ResponsePoint;
};

// Keeps every achievement report, as "Id progress", "Progress <tag> <amount>", "Obtained <item>" and
// "Sold <item> <destination>"; answers the thresholds of Thresholds.
class UTestAchievements : public UVantrelAchievementsSubsystem
{
    QS_CLASS(UTestAchievements, UVantrelAchievementsSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void UnlockAchievementById(FName AchievementId, float Progress) override
    {
        Reports.push_back(AchievementId.ToString() + " " + std::to_string(int32(Progress)));
    }
    void UnlockAchievementByString(const FString& AchievementName, float Progress) override
    {
        Reports.push_back(AchievementName + " " + std::to_string(int32(Progress)));
    }
    void UnlockAchievementByName(FName AchievementName, float Progress) override
    {
        Reports.push_back(AchievementName.ToString() + " " + std::to_string(int32(Progress)));
    }
    void UnlockAchievementByTag(FGameplayTag FactName) override { Reports.push_back("Tag " + FactName.ToString()); }
    const FVantrelAchievementGroupRow* FindAchievementRowById(EVantrelAchievementId) const override { return nullptr; }
    FName GetEasierThanEverName() const override { return RestrictedName; }
    int32 GetAchievementThreshold(FGameplayTag AchievementTag) const override
    {
        const auto Found = Thresholds.find(AchievementTag);
        return Found != Thresholds.end() ? Found->second : NoThreshold;
    }
    void AddAchievementProgress(FGameplayTag AchievementTag, int32 Amount) override
    {
        Reports.push_back("Progress " + AchievementTag.ToString() + " " + std::to_string(Amount));
    }
    void OnItemObtained(FName ItemId) override { Reports.push_back("Obtained " + ItemId.ToString()); }
    void OnItemSold(FName ItemId, const UObject* Destination) override
    {
        Reports.push_back("Sold " + ItemId.ToString() + " " + (Destination ? Destination->GetName() : FString("none")));
    }
    std::vector<uint8> GetCountedEquipmentSlots() const override { return CountedSlots; }
    std::vector<FString> Reports;
    std::map<FGameplayTag, int32> Thresholds;
    std::vector<uint8> CountedSlots;
    FName RestrictedName = FName("ACH_INVALID");
};

// Keeps every UI sound asked for, as "<category> <widget type> <action> <item handle> <context's name>".
class UTestUIAudio : public UVantrelUIAudio
{
    QS_CLASS(UTestUIAudio, UVantrelUIAudio)
    QS_SERVICE_DOUBLE()
public:
    std::vector<FString> Played;
    bool bEnabled = true;
    int32 GetNumIndexedRows(EUIAudioCategory) const override { return 0; }

protected:
    void SetUIAudioEnabled(bool bInEnabled) override { bEnabled = bInEnabled; }
    // Widget sounds are kept as "<category> <widget type> <action> widget <widget's name or none>".
    void PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                   const UObject* WorldContextObject) override;
    void PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                               const UObject* Context) override;
};

class UTestFrontend : public UUIFrontend
{
    QS_CLASS(UTestFrontend, UUIFrontend)
public:
    struct FPush
    {
        FGameplayTag LayerTag;
        bool bSuspendInput = false;
        TSoftClassPtr<UCommonActivatableWidget> WidgetClass;
        FPushStateCallback StateCallback;
    };
    std::shared_ptr<FStreamableHandle> PushWidgetClassAsync(const FGameplayTag& LayerTag, bool bSuspendInput,
                                                            const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass, FPushStateCallback StateCallback,
                                                            std::function<bool()>) override
    {
        Pushes.push_back(FPush{LayerTag, bSuspendInput, WidgetClass, std::move(StateCallback)});
        return nullptr;
    }
    void ShowPauseMenu() override { ++PauseMenuRequests; }
    std::vector<FPush> Pushes;
    int32 PauseMenuRequests = 0;
};

// A stack of the presets pushed; handles count up from 1.
class UTestHUDManager : public UHUDManagerSubsystem
{
    QS_CLASS(UTestHUDManager, UHUDManagerSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return FServiceDoubles::IsInstalled(GetClass()) && UWorldSubsystem::ShouldCreateSubsystem(Outer); }
    FHUDPresetHandle PushHUDPreset(UHUDVisibilityPreset* Preset) override
    {
        if (!Preset)
        {
            return FHUDPresetHandle();
        }
        Stack.push_back({FHUDPresetHandle{++LastHandle}, Preset});
        return Stack.back().first;
    }
    bool PopHUDPreset(const FHUDPresetHandle& Handle) override
    {
        return std::erase_if(Stack, [&Handle](const auto& Entry) { return Entry.first == Handle; }) > 0;
    }
    std::vector<std::pair<FHUDPresetHandle, UHUDVisibilityPreset*>> Stack;
    int32 LastHandle = 0;
};
