/*
 * Registers the dialogue settings and their structs with reflection, and implements the choice of
 * voice language and the short names of speakers. Both settings classes are reached through Get,
 * which hands out the class default object, so callers share one mutable state. The running
 * language starts from the default and changes only to a supported one; the Ak voice section reads
 * it each time it posts a line. Short names come from caches that GetSpeakerNameForTag fills on
 * demand, from the speaker table and from the look-at target tags, with a tag found in neither
 * registered on first request.
 */
#include "Settings/CinematicSettings.h"
#include "Animation/AnimInstance.h"
#include "Audio/AkAudioType.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/MovieSetRestrictedArea.h"
#include "Cinematic/VoiceSet.h"
#include "Content/Curves.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Settings/DialogueSystemTags.h"
#include "Core/StringUtils.h"

QS_IMPLEMENT_STRUCT(FDevelopmentLineDelimiter, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Open);
    QS_PROPERTY(S, Close);
})
QS_IMPLEMENT_STRUCT(FLookAtLimits, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, ChestTwistStartAngle);
    QS_PROPERTY(S, ChestSwingUpStartAngle);
    QS_PROPERTY(S, ChestSwingDownStartAngle);
    QS_PROPERTY(S, ChestTwistMaxAngle);
    QS_PROPERTY(S, ChestSwingUpMaxAngle);
    QS_PROPERTY(S, ChestSwingDownMaxAngle);
    QS_PROPERTY(S, NeckTwistMaxAngle);
    QS_PROPERTY(S, NeckSwingMaxAngle);
    QS_PROPERTY(S, HeadTwistStartAngle);
    QS_PROPERTY(S, HeadSwingStartAngle);
    QS_PROPERTY(S, HeadTwistMaxAngle);
    QS_PROPERTY(S, HeadSwingMaxAngle);
})
QS_IMPLEMENT_STRUCT(FCinematicIdleConfig, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bIsAdditive);
    QS_PROPERTY(S, bPerformDynamicBlend);
    QS_PROPERTY(S, bNormalizeWeights);
    QS_PROPERTY(S, BlendInTime);
    QS_PROPERTY(S, BlendOutTime);
})
QS_IMPLEMENT_STRUCT(FStabilizationThresholds, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, DeadZoneThreshold);
    QS_PROPERTY(S, InterpolationDistanceThreshold);
    QS_PROPERTY(S, InterpolationTime);
    QS_PROPERTY(S, SnapDistanceThreshold);
})
QS_IMPLEMENT_STRUCT(FSpeakerDefinition, "DialogueSystem", [](auto& S) {
    // The key of the speaker caches: BuildSpeakerCaches skips a row whose voice tag is not valid.
    QS_PROPERTY(S, VoiceTag);
    QS_PROPERTY(S, CharacterName);
    // Any value other than Male puts the voice tag in FemaleVoiceTags when the caches are built.
    QS_PROPERTY(S, Gender);
    QS_PROPERTY(S, Age);
    QS_PROPERTY(S, Society);
    QS_PROPERTY(S, Ethnicity);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, AudioSwitch);
    QS_PROPERTY(S, Owner);
    QS_PROPERTY(S, Description);
})

QS_IMPLEMENT_CLASS(UCinematicSettings, "DialogueSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bUseBaseDialogueClass);
    QS_CONFIG_PROPERTY(C, DialogueFactCategory);
    QS_CONFIG_PROPERTY(C, PlayerIdentityTag);
    QS_CONFIG_PROPERTY(C, PlayerVoiceTag);
    QS_CONFIG_PROPERTY(C, PlayerCharacterName);
    // A table reference that BuildSpeakerCaches reads only if it is already loaded, so until then
    // names are cut from the tags themselves.
    QS_CONFIG_PROPERTY(C, SpeakerDefinitions);
    QS_CONFIG_PROPERTY(C, DefaultVoiceLanguage);
    // CurrentVoiceLanguage is the running choice, for scripts only: not a configuration property.
    QS_PROPERTY(C, CurrentVoiceLanguage);
    // The list SetGameVoiceLanguage checks against; a language missing here cannot be chosen
    // through it.
    QS_CONFIG_PROPERTY(C, SupportedVoiceLanguages);
    QS_CONFIG_PROPERTY(C, bSupportLanguageChunks);
    QS_CONFIG_PROPERTY(C, MaxDialogueLineLength);
    QS_CONFIG_PROPERTY(C, TranslationStats);
    QS_CONFIG_PROPERTY(C, VoiceOverStats);
    QS_CONFIG_PROPERTY(C, CinematicTextCSV);
    QS_CONFIG_PROPERTY(C, NonCinematicTextCSV);
    QS_CONFIG_PROPERTY(C, DevCinematicLineDelimiters);
    QS_CONFIG_PROPERTY(C, AnimationSlotNameEyes);
    QS_CONFIG_PROPERTY(C, SlotNameHead);
    QS_CONFIG_PROPERTY(C, SlotNamePelvis);
    QS_CONFIG_PROPERTY(C, LookAtEaseInCurve);
    QS_CONFIG_PROPERTY(C, LookAtEaseOutCurve);
    QS_CONFIG_PROPERTY(C, DefaultLimits);
    QS_CONFIG_PROPERTY(C, LookAtEyeCurveExponentRange);
    QS_CONFIG_PROPERTY(C, LookAtEyeCurveOffset);
    QS_CONFIG_PROPERTY(C, StabilizationThresholdsByLookAtType);
    QS_CONFIG_PROPERTY(C, CustomLookAtTargetParentTag);
    QS_CONFIG_PROPERTY(C, EmptyWave);
    QS_CONFIG_PROPERTY(C, DefaultCommunityRow);
    QS_CONFIG_PROPERTY(C, DialogueActorCapsule);
    QS_CONFIG_PROPERTY(C, VolumeTraversalStep);
    QS_CONFIG_PROPERTY(C, MaxPlayerTeleportDistance);
    QS_CONFIG_PROPERTY(C, RestrictedAreaHideChannels);
    QS_CONFIG_PROPERTY(C, DefaultMovieSets);
    QS_CONFIG_PROPERTY(C, MovieSetRestrictedAreaClass);
    QS_CONFIG_PROPERTY(C, DefaultMovieSetPositioningQuery);
    QS_CONFIG_PROPERTY(C, DefaultLightSettings);
    QS_CONFIG_PROPERTY(C, LoosePriorityDistance);
    QS_CONFIG_PROPERTY(C, DebugDialogueStartAudioBeep);
    QS_CONFIG_PROPERTY(C, DebugDialogueEndAudioBeep);
    QS_CONFIG_PROPERTY(C, LipsyncEmotions);
    QS_CONFIG_PROPERTY(C, LipSyncDirectoryPath);
    QS_CONFIG_PROPERTY(C, SpecialChoices);
    QS_CONFIG_PROPERTY(C, FullscreenChoiceSlots);
    QS_CONFIG_PROPERTY(C, DefaultChoiceColor);
    QS_CONFIG_PROPERTY(C, UsedDefaultChoiceColor);
    QS_CONFIG_PROPERTY(C, ProgressingChoiceColor);
    QS_CONFIG_PROPERTY(C, UsedProgressingChoiceColor);
    QS_CONFIG_PROPERTY(C, DefaultTimedChoiceDuration);
    QS_CONFIG_PROPERTY(C, FullscreenChoiceInputActions);
    QS_CONFIG_PROPERTY(C, SpokenTextPreviewLength);
    QS_CONFIG_PROPERTY(C, PostDialogueCameraPitch);
    QS_CONFIG_PROPERTY(C, InputNameByVoiceSetType);
    QS_CONFIG_PROPERTY(C, InvalidVoiceSetTypeInputName);
    QS_CONFIG_PROPERTY(C, VoiceSetTypeDescriptions);
    QS_CONFIG_PROPERTY(C, AnimationTickBuckets);
    QS_CONFIG_PROPERTY(C, SpeakerCapsuleRadius);
    QS_CONFIG_PROPERTY(C, SpeakerCapsuleHalfHeight);
    QS_CONFIG_PROPERTY(C, DefaultDialogueAudioPreset);
    QS_CONFIG_PROPERTY(C, DefaultDialogueSpeakerAudioPreset);
    QS_CONFIG_PROPERTY(C, CutsceneStateGroupName);
    QS_CONFIG_PROPERTY(C, AutoFocusDeadZoneRadius);
    QS_CONFIG_PROPERTY(C, AutoFocusDeadZoneRadiusExponent);
    QS_CONFIG_PROPERTY(C, AutoFocusSmoothingTime);
    QS_CONFIG_PROPERTY(C, AutoFocusInterpolationRadiusMultiplier);
    QS_CONFIG_PROPERTY(C, AutoFocusSnapRadiusMultiplier);
    QS_CONFIG_PROPERTY(C, GarmentOffsetIdleTypes);
    QS_CONFIG_PROPERTY(C, GarmentOffsetMultipliers);
    QS_CONFIG_PROPERTY(C, IdleConfigByType);
    QS_CONFIG_PROPERTY(C, CinematicAnimLayerClass);
})
QS_IMPLEMENT_CLASS(UCinematicUserSettings, "DialogueSystem", [](auto& C) {
    // A configuration of its own keeps this choice apart from the game settings above.
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, bAllowMovieSetVisualization);
})

UCinematicSettings::UCinematicSettings() { SetGameVoiceLanguageToDefault(); }

// A change made through this pointer is seen by every other caller, as they all get the same
// object.
UCinematicSettings* UCinematicSettings::Get() { return GetMutableDefault<UCinematicSettings>(); }

UCinematicUserSettings* UCinematicUserSettings::Get() { return GetMutableDefault<UCinematicUserSettings>(); }

// Loads the table on the spot if needed, which can stall the caller; null when no table is set or
// it cannot be loaded.
UDataTable* UCinematicSettings::GetFullscreenChoiceSlots() const { return FullscreenChoiceSlots.LoadSynchronous(); }

// Does not load: the result is null until something else has brought the table into memory, so
// callers must handle null.
UDataTable* UCinematicSettings::GetSpecialChoicesIfLoaded() const { return SpecialChoices.Get(); }

UDataTable* UCinematicSettings::GetVoiceSetTypeDescriptions() const { return VoiceSetTypeDescriptions.LoadSynchronous(); }

bool UCinematicSettings::SetGameVoiceLanguage(FName CultureName)
{
    // An empty name or an unlisted language is refused and the current one stays. With en-US and
    // fr-FR listed, de-DE returns false; choosing the current language again returns true.
    if (CultureName.IsNone() || std::find(SupportedVoiceLanguages.begin(), SupportedVoiceLanguages.end(), CultureName) == SupportedVoiceLanguages.end())
    {
        return false;
    }
    // Takes effect at the next voice post, since PostVoiceLine looks up its media by this name;
    // nothing here touches a line already sounding.
    CurrentVoiceLanguage = CultureName;
    return true;
}

void UCinematicSettings::RegisterShortName(const FGameplayTag& Tag)
{
    const FString Text = Tag.ToString();
    // Only the part up to the first dot is dropped: in "Speaker.Guard.Old" the dot is at 7, so the
    // short name is "Guard.Old". A tag without a dot gets the empty name.
    const size_t Dot = Text.find('.');
    const FName ShortName = Dot == FString::npos ? FName() : FName(Text.substr(Dot + 1));
    SpeakerShortNames[Tag] = ShortName;
    // Two tags that shorten to the same name both keep it in the first map, but this one returns
    // the tag registered last.
    SpeakerTagsByShortName[ShortName] = Tag;
}

void UCinematicSettings::BuildSpeakerCaches()
{
    // Only a table already loaded is read: naming a speaker never starts a load.
    const UDataTable* Table = SpeakerDefinitions.Get();
    // The row struct is compared first because the rows are cast below without a check of their
    // own.
    if (Table && Table->GetRowStruct() == FSpeakerDefinition::StaticStruct())
    {
        // Caches the value's text under the voice tag without its prefix: "Speaker.Age.Old" is
        // stored as "Old". Text with another prefix is kept whole, and an invalid value adds no
        // entry, so a speaker can be missing from one cache and present in the others.
        const auto StoreSuffix = [](std::unordered_map<FGameplayTag, FString>& Cache, const FGameplayTag& VoiceTag, const FGameplayTag& Value,
                                    std::string_view Prefix) {
            if (Value.IsValid())
            {
                const FString Text = Value.ToString();
                Cache[VoiceTag] = Text.starts_with(Prefix) ? Text.substr(Prefix.size()) : Text;
            }
        };
        for (const FName RowName : Table->GetRowNames())
        {
            const auto* Row = static_cast<const FSpeakerDefinition*>(Table->FindRowUnchecked(RowName));
            if (!Row || !Row->VoiceTag.IsValid())
            {
                continue;
            }
            // The caches are not cleared first: a rebuild overwrites the entries of the rows it
            // finds and leaves the others in place.
            RegisterShortName(Row->VoiceTag);
            (Row->Gender == ESpeakerGender::Male ? MaleVoiceTags : FemaleVoiceTags).insert(Row->VoiceTag);
            StoreSuffix(SpeakerAges, Row->VoiceTag, Row->Age, "Speaker.Age.");
            StoreSuffix(SpeakerSocieties, Row->VoiceTag, Row->Society, "Speaker.Society.");
            StoreSuffix(SpeakerEthnicities, Row->VoiceTag, Row->Ethnicity, "Speaker.Ethnicity.");
        }
    }
    // Runs with or without a speaker table, and after it, so a tag present in both keeps the name
    // given here.
    const FGameplayTag LookAtTarget = TAG_Dialogue_LookAtTarget.GetTag();
    const size_t ParentLength = LookAtTarget.ToString().size();
    for (const FGameplayTag& Child : UGameplayTagsManager::Get().RequestGameplayTagChildren(LookAtTarget))
    {
        const FString Text = Child.ToString();
        // Here the whole parent and its dot are cut, not just the first part: for "Parent.Left"
        // the length 11 exceeds 6 + 1, so the name is "Left". The test also keeps substr within
        // the text.
        const FName ShortName(Text.size() > ParentLength + 1 ? Text.substr(ParentLength + 1) : FString());
        SpeakerShortNames[Child] = ShortName;
        SpeakerTagsByShortName[ShortName] = Child;
    }
}

// Not a plain lookup: it may build the caches and add the tag to them, so it needs the mutable
// settings object.
FName UCinematicSettings::GetSpeakerNameForTag(const FGameplayTag& Tag)
{
    // Definitions that leave one cache empty (no female speaker, say) rebuild on every call; the answer is the same.
    if (SpeakerAges.empty() || SpeakerSocieties.empty() || SpeakerEthnicities.empty() || MaleVoiceTags.empty() || FemaleVoiceTags.empty())
    {
        BuildSpeakerCaches();
    }
    if (const auto Found = SpeakerShortNames.find(Tag); Found != SpeakerShortNames.end())
    {
        return Found->second;
    }
    // A tag in neither source gets its name from its own text and is stored, so the next request
    // finds it above.
    RegisterShortName(Tag);
    return SpeakerShortNames[Tag];
}
