#pragma once
// The base of the line nodes: a choice or a response node, whose lines play through the node's own sequence player
// from one level sequence per voice language.
#include "Core/Guid.h"
#include "Core/Text.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/Nodes/DialogueLevelSequenceNodeBase.h"
#include "MovieScene/MovieSceneLookAtTrack.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <map>
#include <vector>

class UAkAudioEvent;
class ULevelSequence;
class UCinematicNodeLevelSequencePlayer;

// Which kind of line node (values content compares).
QS_ENUM(ECinematicNodeType, uint8, Choice = 0, Response = 1)
// Whether a node's lines are voiced or only translated.
QS_ENUM(ELocalizationTextType, uint8, TranslationOnly = 0, VoiceOver = 1)
// How a line's voice was recorded; a placeholder shows no subtitle.
QS_ENUM(ERecordingType, uint8, VO = 0, NonVO = 1, Nothing = 2, Placeholder = 3, Backup = 4)

// Authoring: whether a culture's text or voice of a line is behind its source.
struct FLineImportInfo
{
    QS_STRUCT(FLineImportInfo)
    bool bIsTextOutdated = false;
    bool bIsVoOutdated = false;
};

// A line someone says: its identity (stable across edits, kept in saves), its speaker's tag and its text.
struct FSpokenLine
{
    QS_STRUCT(FSpokenLine)
    FGuid Guid;
    FGameplayTag SpeakerTag;
    FText SpokenText;
};

// A line of a line node: its own sub-sequence per voice language and how its voice is found.
struct FCinematicLine : FSpokenLine
{
    QS_DERIVED_STRUCT(FCinematicLine, FSpokenLine)
    std::map<FName, TSoftObjectPtr<ULevelSequence>> LevelSequences;
    std::map<FString, FLineImportInfo> LanguagesLineImportInfo;
    // When set, the voice event of this line.
    TSoftObjectPtr<UAkAudioEvent> VoiceoverEventOverride;
    ERecordingType RecordingType = ERecordingType::VO;
};

// A line node's sequence is looked up for the current voice language, then the default one when it differs, then
// each supported language in order; entries that are set but do not load are passed over.
class UCinematicNode : public UDialogueLevelSequenceNodeBase
{
    QS_CLASS(UCinematicNode, UDialogueLevelSequenceNodeBase)
public:
    ECinematicNodeType Type = ECinematicNodeType::Response;
    // What the authoring tools worked out for this node (the game's records, one of each kind).
    FCachedDataContainer CachedData;
    ELocalizationTextType LocalizationTextType = ELocalizationTextType::TranslationOnly;
    // Authoring data.
    FString LocalizationName;
    bool bAllowOverridingCinematicDesigners = true;
    bool bHasCustomLightsSetup = false;
    bool bHasCustomAudioSetup = false;
    FGameplayTagContainer DeniedGenerators;
    // The node's sequence in each voice language.
    std::map<FName, TSoftObjectPtr<ULevelSequence>> LevelSequences;
    // The sequence that plays, held as long as the player (transient).
    ULevelSequence* LoadedSequence = nullptr;
    // The node's player while its sequence plays (owned by its actor).
    TWeakObjectPtr<UCinematicNodeLevelSequencePlayer> SequencePlayer;
    // Authoring data: per speaker tag, the look-at of the node's last line, which a later line that takes its target
    // from the previous one continues.
    std::map<FGameplayTag, FMovieSceneLookAtSectionData> LastLineLookAtDataBySpeaker;

    UDialogueLevelSequencePlayer* GetSequencePlayer() const override;
    UCinematicNodeLevelSequencePlayer* GetNodePlayer() const { return SequencePlayer.Get(); }
    bool SupportsCinematicLookAt() const override { return true; }
    // Flags the playing player's voice lines stopped, then releases the player.
    void SkipNode() override;

    // --- the lines (none here; the choice and response nodes hold them) ---
    // None for an index outside the lines.
    virtual FCinematicLine* GetLineByIndex(int32 Index) { return nullptr; }
    virtual FCinematicLine* FindLineByGuid(const FGuid& LineGuid) { return nullptr; }
    const FCinematicLine* FindLineByGuid(const FGuid& LineGuid) const { return const_cast<UCinematicNode*>(this)->FindLineByGuid(LineGuid); }
    // -1 when the node holds no line of the GUID.
    virtual int32 FindLineIndexByGuid(const FGuid& LineGuid) const { return -1; }
    virtual std::vector<FCinematicLine*> GetLines() { return {}; }
    virtual void ForEachLine(const std::function<void(FCinematicLine&)>& Callback) {}
    virtual void ForEachLine(const std::function<void(const FCinematicLine&)>& Callback) const {}
    virtual bool AnyLine(const std::function<bool(const FCinematicLine&)>& Predicate) const { return false; }
    virtual FCinematicLine* FindLine(const std::function<bool(const FCinematicLine&)>& Predicate) { return nullptr; }
    virtual int32 GetNumLines() const { return 0; }
    virtual void PauseNodePlayback() {}
    virtual void ResumeNodePlayback() {}
    // Lets the player go: unbinds from the dialogue's release, stops the player, destroys its actor on the next
    // tick and drops the sequence.
    virtual void ReleaseSequencePlayer();

    // The node's sequence for the current voice language, loaded now; null when no candidate loads.
    ULevelSequence* LoadSequenceForVoiceLanguage() const;
    // The path of the first candidate that is set, without loading; an empty path when none is.
    FSoftObjectPath GetSequencePathForVoiceLanguage() const;
    // The candidate voice languages in the order they are tried.
    static std::vector<FName> GetVoiceLanguageCandidates();
    // Spawns the node's sequence actor and player in the dialogue's world (placed at the dialogue's stage in a
    // cinematic mode); null without a sequence, a world, or in a world being torn down.
    static UCinematicNodeLevelSequencePlayer* CreateNodeSequencePlayer(UCinematicDialogue* Dialogue, UCinematicNode* Node, bool bPauseAtEnd);
    // A line's text in the current culture: from the localisation tables under the dialogue's namespace (else the
    // dialogue asset's name) and the line's GUID in 32 hex digits; else a culture-invariant copy of SpokenText.
    FText GetLocalizedLineText(const FSpokenLine& Line) const;

protected:
    // The line operations over an array of lines of one type.
    template <typename TLine>
    struct TLineOps;
    // Logs the missing sequence for the current voice language (the async form when bAsync).
    void LogMissingSequence(bool bAsync) const;
    // What a cleaned-up line node does with its player: stop it now when the dialogue stops, else hold it until the
    // dialogue releases held sequences.
    void HoldOrStopPlayer();
};

// The line operations of a node over its own array of lines.
template <typename TLine>
struct UCinematicNode::TLineOps
{
    static FCinematicLine* ByIndex(std::vector<TLine>& Lines, int32 Index)
    {
        return Index >= 0 && Index < int32(Lines.size()) ? &Lines[size_t(Index)] : nullptr;
    }
    static int32 IndexOf(const std::vector<TLine>& Lines, const FGuid& Guid)
    {
        for (size_t Index = 0; Index < Lines.size(); ++Index)
        {
            if (Lines[Index].Guid == Guid)
            {
                return int32(Index);
            }
        }
        return -1;
    }
    static std::vector<FCinematicLine*> All(std::vector<TLine>& Lines)
    {
        std::vector<FCinematicLine*> Result;
        for (TLine& Line : Lines)
        {
            Result.push_back(&Line);
        }
        return Result;
    }
    static FCinematicLine* Find(std::vector<TLine>& Lines, const std::function<bool(const FCinematicLine&)>& Predicate)
    {
        for (TLine& Line : Lines)
        {
            if (Predicate(Line))
            {
                return &Line;
            }
        }
        return nullptr;
    }
};

// The line operations of a node kind over its member array of lines.
#define QS_CINEMATIC_NODE_LINES(Member)                                                                                            \
    FCinematicLine* GetLineByIndex(int32 Index) override { return TLineOps<decltype(Member)::value_type>::ByIndex(Member, Index); } \
    FCinematicLine* FindLineByGuid(const FGuid& LineGuid) override { return GetLineByIndex(FindLineIndexByGuid(LineGuid)); }     \
    using UCinematicNode::FindLineByGuid;                                                                                           \
    int32 FindLineIndexByGuid(const FGuid& LineGuid) const override { return TLineOps<decltype(Member)::value_type>::IndexOf(Member, LineGuid); } \
    std::vector<FCinematicLine*> GetLines() override { return TLineOps<decltype(Member)::value_type>::All(Member); }             \
    void ForEachLine(const std::function<void(FCinematicLine&)>& Callback) override                                              \
    {                                                                                                                               \
        for (auto& Line : Member)                                                                                                   \
            Callback(Line);                                                                                                         \
    }                                                                                                                               \
    void ForEachLine(const std::function<void(const FCinematicLine&)>& Callback) const override                                  \
    {                                                                                                                               \
        for (const auto& Line : Member)                                                                                             \
            Callback(Line);                                                                                                         \
    }                                                                                                                               \
    bool AnyLine(const std::function<bool(const FCinematicLine&)>& Predicate) const override                                     \
    {                                                                                                                               \
        return const_cast<std::remove_cvref_t<decltype(*this)>*>(this)->FindLine(Predicate) != nullptr;                           \
    }                                                                                                                               \
    FCinematicLine* FindLine(const std::function<bool(const FCinematicLine&)>& Predicate) override                               \
    {                                                                                                                               \
        return TLineOps<decltype(Member)::value_type>::Find(Member, Predicate);                                                    \
    }                                                                                                                               \
    int32 GetNumLines() const override { return int32(Member.size()); }
