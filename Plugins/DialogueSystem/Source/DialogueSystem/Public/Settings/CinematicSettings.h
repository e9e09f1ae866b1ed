#pragma once
// Project-wide configuration of dialogues: [/Script/DialogueSystem.CinematicSettings] of the Game configuration,
// read into the class default object (Get). Only the running voice language and the speaker-name caches change at
// run time, and neither is written back.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Framework/CollisionQueries.h"
#include "Object/DeveloperSettings.h"
#include "Object/FilePath.h"
#include "Object/SoftObjectPtr.h"
#include "Content/DataTable.h"
#include "Cinematic/CinematicIdleTypes.h"
#include "Extensions/CinematicLights.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class UAkAudioEvent;
class UAkSwitchValue;
class UAnimInstance;
class UCurveFloat;
class UDialogueAudioPreset;
class UDialogueSpeakerAudioPreset;
class ADialogueMovieSet;
class AMovieSetRestrictedArea;
class UEnvQuery;
class UVoiceSet;

// The gender of a speaker's voice (values the speaker table stores).
QS_ENUM(ESpeakerGender, uint8, Male = 0, Female = 1)
// What a look-at target is stabilised for.
QS_ENUM(ELookAtActorType, uint8, Head = 0, Eyes = 1)

// Marks a development-only stretch of a cinematic line, between Open and Close.
struct FDevelopmentLineDelimiter
{
    QS_STRUCT(FDevelopmentLineDelimiter)
    FString Open;
    FString Close;
    bool operator==(const FDevelopmentLineDelimiter&) const = default;
};

// How far the chest, neck and head of a character turn towards a look-at target, in degrees: a joint starts to
// take part past its start angle and never turns beyond its max angle.
struct FLookAtLimits
{
    QS_STRUCT(FLookAtLimits)
    float ChestTwistStartAngle = 35.0f;
    float ChestSwingUpStartAngle = 30.0f;
    float ChestSwingDownStartAngle = 20.0f;
    float ChestTwistMaxAngle = 60.0f;
    float ChestSwingUpMaxAngle = 45.0f;
    float ChestSwingDownMaxAngle = 45.0f;
    float NeckTwistMaxAngle = 45.0f;
    float NeckSwingMaxAngle = 45.0f;
    float HeadTwistStartAngle = 10.0f;
    float HeadSwingStartAngle = 8.0f;
    float HeadTwistMaxAngle = 25.0f;
    float HeadSwingMaxAngle = 20.0f;
    bool operator==(const FLookAtLimits&) const = default;
};

// When a moving look-at target is followed at once, eased towards, or snapped to (distances in cm, time in s).
struct FStabilizationThresholds
{
    QS_STRUCT(FStabilizationThresholds)
    float DeadZoneThreshold = 0.0f;
    float InterpolationDistanceThreshold = 0.0f;
    float InterpolationTime = 0.0f;
    float SnapDistanceThreshold = 0.0f;
    bool operator==(const FStabilizationThresholds&) const = default;
};

// A row of the speaker table: who speaks with a voice tag, and the voice set and audio switch of that voice.
struct FSpeakerDefinition
{
    QS_STRUCT(FSpeakerDefinition)
    FGameplayTag VoiceTag;
    FText CharacterName;
    ESpeakerGender Gender = ESpeakerGender::Male;
    FGameplayTag Age;
    FGameplayTag Society;
    FGameplayTag Ethnicity;
    TSoftObjectPtr<UVoiceSet> VoiceSet;
    TSoftObjectPtr<UAkSwitchValue> AudioSwitch;
    FString Owner;
    FString Description;
};

class UCinematicSettings : public UDeveloperSettings
{
    QS_CLASS(UCinematicSettings, UDeveloperSettings)
public:
    UCinematicSettings();

    static UCinematicSettings* Get();
    // The two tables, loaded at once; null when unset.
    UDataTable* GetFullscreenChoiceSlots() const;
    // The special-choice table when it is in memory; never loads it.
    UDataTable* GetSpecialChoicesIfLoaded() const;
    UDataTable* GetVoiceSetTypeDescriptions() const;
    FName GetGameVoiceLanguage() const { return CurrentVoiceLanguage; }
    // Refuses (false, nothing changes) none and any language outside SupportedVoiceLanguages.
    bool SetGameVoiceLanguage(FName CultureName);
    bool SetGameVoiceLanguageToDefault() { return SetGameVoiceLanguage(DefaultVoiceLanguage); }
    // The short name of a speaker tag: what follows its first dot ("Character.Demo.Villager" is "Demo.Villager"),
    // a child of Dialogue.LookAtTarget what follows that tag; the empty name for a tag without a dot.
    FName GetSpeakerNameForTag(const FGameplayTag& Tag);

    bool bUseBaseDialogueClass = true;
    FString DialogueFactCategory = "Fact";
    // The speaker tag and voice of the player, and the name shown for the player speaker.
    FGameplayTag PlayerIdentityTag;
    FGameplayTag PlayerVoiceTag;
    FText PlayerCharacterName;
    // Rows of FSpeakerDefinition: voice sets and audio switches by voice tag, and the speaker-name caches.
    TSoftObjectPtr<UDataTable> SpeakerDefinitions;
    FName DefaultVoiceLanguage = "en";
    // The voice language of the running game: never read from or written to configuration.
    FName CurrentVoiceLanguage;
    std::vector<FName> SupportedVoiceLanguages{FName("en")};
    bool bSupportLanguageChunks = false;
    int32 MaxDialogueLineLength = 999;
    FFilePath TranslationStats;
    FFilePath VoiceOverStats;
    FFilePath CinematicTextCSV;
    FFilePath NonCinematicTextCSV;
    std::vector<FDevelopmentLineDelimiter> DevCinematicLineDelimiters;
    FName AnimationSlotNameEyes = "Eyes";
    // The socket of a character's head, which dialogue and view-target cameras aim at.
    FName SlotNameHead = "head";
    FName SlotNamePelvis = "pelvis";
    TSoftObjectPtr<UCurveFloat> LookAtEaseInCurve;
    TSoftObjectPtr<UCurveFloat> LookAtEaseOutCurve;
    FLookAtLimits DefaultLimits;
    FVector2D LookAtEyeCurveExponentRange{0.2, 5.0};
    float LookAtEyeCurveOffset = 0.0f;
    std::map<ELookAtActorType, FStabilizationThresholds> StabilizationThresholdsByLookAtType;
    FGameplayTag CustomLookAtTargetParentTag;
    TSoftClassPtr<AActor> DialogueActorCapsule;
    FVector VolumeTraversalStep{0.0, 0.0, 0.0};
    // How far the player may be moved onto a movie-set slot, cm.
    float MaxPlayerTeleportDistance = 500.0f;
    // The channels the restricted area around a movie set overlaps.
    std::vector<ECollisionChannel> RestrictedAreaHideChannels;
    // The stages a Cinematic dialogue without a movie set may get (the first that fits its cast), the query that
    // places them, and the restricted area spawned around a stage (used only when already in memory).
    std::vector<TSoftClassPtr<ADialogueMovieSet>> DefaultMovieSets;
    TSoftClassPtr<AMovieSetRestrictedArea> MovieSetRestrictedAreaClass;
    TSoftObjectPtr<UEnvQuery> DefaultMovieSetPositioningQuery;
    // The light settings of a dialogue that sets none.
    FDialogueLightSettings DefaultLightSettings;
    TSoftObjectPtr<UAkAudioEvent> DebugDialogueStartAudioBeep;
    TSoftObjectPtr<UAkAudioEvent> DebugDialogueEndAudioBeep;
    FString LipSyncDirectoryPath;
    // Colours of choice lines before and after the player used them.
    FLinearColor DefaultChoiceColor{0.0f, 0.0f, 0.0f, 0.0f};
    FLinearColor UsedDefaultChoiceColor{0.0f, 0.0f, 0.0f, 0.0f};
    FLinearColor ProgressingChoiceColor{0.0f, 0.0f, 0.0f, 0.0f};
    FLinearColor UsedProgressingChoiceColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Seconds a timed choice waits before it picks for the player.
    float DefaultTimedChoiceDuration = 0.0f;
    std::vector<FDataTableRowHandle> FullscreenChoiceInputActions;
    int32 SpokenTextPreviewLength = 10;
    // The camera pitch the player is given after a dialogue, degrees.
    float PostDialogueCameraPitch = 0.0f;
    // The flow input a voice set is entered at for a bark type.
    std::map<FGameplayTag, FName> InputNameByVoiceSetType;
    FName InvalidVoiceSetTypeInputName;
    int32 AnimationTickBuckets = 0;
    float SpeakerCapsuleRadius = 34.0f;
    float SpeakerCapsuleHalfHeight = 88.0f;
    // The start and end audio of every dialogue, and the line audio of every speaker, without a preset of their own.
    TSoftObjectPtr<UDialogueAudioPreset> DefaultDialogueAudioPreset;
    TSoftObjectPtr<UDialogueSpeakerAudioPreset> DefaultDialogueSpeakerAudioPreset;
    // The audio state group that a cutscene sets to the state named like its asset.
    FName CutsceneStateGroupName;
    float AutoFocusDeadZoneRadius = 3.0f;
    float AutoFocusDeadZoneRadiusExponent = 1.1f;
    float AutoFocusSmoothingTime = 1.0f;
    float AutoFocusInterpolationRadiusMultiplier = 1.5f;
    float AutoFocusSnapRadiusMultiplier = 2.0f;
    TSoftObjectPtr<UDataTable> GarmentOffsetIdleTypes;
    TSoftObjectPtr<UDataTable> GarmentOffsetMultipliers;
    // How each idle kind plays on the cinematic anim instances.
    std::map<ECinematicIdleType, FCinematicIdleConfig> IdleConfigByType;
    // The kind's entry, or the all-off one.
    FCinematicIdleConfig GetIdleConfig(ECinematicIdleType Type) const
    {
        const auto Found = IdleConfigByType.find(Type);
        return Found == IdleConfigByType.end() ? FCinematicIdleConfig() : Found->second;
    }
    // Linked on a character's locomotion animation while it is in cinematic mode; none: nothing is linked.
    TSoftClassPtr<UAnimInstance> CinematicAnimLayerClass;

    // Speaker caches, filled on first use by GetSpeakerNameForTag; never saved.
    std::unordered_map<FGameplayTag, FName> SpeakerShortNames;
    std::unordered_map<FName, FGameplayTag> SpeakerTagsByShortName;
    std::set<FGameplayTag> MaleVoiceTags;
    std::set<FGameplayTag> FemaleVoiceTags;
    std::unordered_map<FGameplayTag, FString> SpeakerAges;
    std::unordered_map<FGameplayTag, FString> SpeakerSocieties;
    std::unordered_map<FGameplayTag, FString> SpeakerEthnicities;

private:
    friend struct FCinematicSettingsAccess;
    void BuildSpeakerCaches();
    void RegisterShortName(const FGameplayTag& Tag);

    FSoftObjectPath EmptyWave;
    TSoftObjectPtr<UDataTable> DefaultCommunityRow;
    float LoosePriorityDistance = 1000.0f;
    TSoftObjectPtr<UDataTable> LipsyncEmotions;
    TSoftObjectPtr<UDataTable> SpecialChoices;
    TSoftObjectPtr<UDataTable> FullscreenChoiceSlots;
    TSoftObjectPtr<UDataTable> VoiceSetTypeDescriptions;
};

// An editor preference; nothing of the game reads it.
class UCinematicUserSettings : public UDeveloperSettings
{
    QS_CLASS(UCinematicUserSettings, UDeveloperSettings)
public:
    static UCinematicUserSettings* Get();
    bool bAllowMovieSetVisualization = true;
};
