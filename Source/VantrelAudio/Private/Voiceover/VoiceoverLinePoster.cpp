/*
 * Plays one voiceover line described by an argument string and returns its playing id.
 * PostVoiceoverLine checks the values, finds the file, loads it whole into memory and posts the
 * named event with those bytes as its external source. The subtitle has its own lookup after that,
 * so it can appear even when no sound was posted. The last playing id is shared through an atomic,
 * which lets a new line stop the one before it. The console command takes the same path with a
 * fixed event and the subtitle on.
 */
#include "Voiceover/VoiceoverLinePoster.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "Settings/CinematicSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Core/TextLocalizationManager.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <atomic>
#include <memory>

QS_DEFINE_LOG_CATEGORY(LogVoiceoverLine, Log);

namespace
{
// The external source a voice event of a line plays: the game's cookie and the Vorbis codec.
constexpr uint32 VoiceoverExternalSourceCookie = 0x084A85C6;
constexpr AkCodecID VoiceoverCodecVorbis = 4;
// A voice line file larger than this is no line.
constexpr int64 MaxVoiceoverFileBytes = int64(64) << 20;

// Zero means there is no line to stop: it is the value before the first post, and a post that
// returns 0 stores it again.
std::atomic<uint32> GLastVoiceoverLinePlayingID{0};

// A value the folder and file name may take: letters, digits, "-", "_" and "." but never "..".
bool IsSafePathValue(const FString& Value, FString& OutReason)
{
    // The loop below accepts single dots, so the pair needs its own test: "v1.2" passes, while
    // "a..b" is refused here although each of its characters is allowed.
    if (Value.find("..") != FString::npos)
    {
        OutReason = "holds \"..\"";
        return false;
    }
    // An empty value passes, which lets an argument be left out. Letters outside the ASCII ranges
    // are refused.
    for (const char C : Value)
    {
        if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_' || C == '.'))
        {
            // The reasons are worded to follow "it" in the warning that ReadPathArgument logs.
            OutReason = C == '/' || C == '\\' ? "holds a path separator" : QS::Printf("holds the character '%c'", C);
            return false;
        }
    }
    return true;
}

// The argument's value ("" without one); false, with the refusal logged, for a value that is not safe.
bool ReadPathArgument(const FString& Args, const char* Key, FString& OutValue)
{
    // Cleared first, so that text left in OutValue by the caller cannot pass for a value when the
    // key is missing.
    OutValue.clear();
    FParse::Value(Args, Key, OutValue);
    FString Reason;
    if (!IsSafePathValue(OutValue, Reason))
    {
        QS_LOG(LogVoiceoverLine, Warning, "PostVoiceoverLine: refused %s\"%s\": it %s", Key, OutValue.c_str(), Reason.c_str());
        return false;
    }
    return true;
}

FAutoConsoleCommand CmdPlayDebugVoiceover("PlayDebugVoiceover",
                                          "Play voiceover file via it's name (line GUID) with default locale if no override provided\n"
                                          "Params: -filename= -locspace= -lang= [langcode] -nopostprocess",
                                          FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Words) {
                                              // PostVoiceoverLine parses a single string, so the
                                              // split words are joined again: "-filename=A" and
                                              // "-lang=en" become "-filename=A -lang=en". Without
                                              // an engine the world context is null, and then no
                                              // subtitle is shown.
                                              PostVoiceoverLine(QS::Join(Words, " "), "Play_vo_Cutscene_TEST", GEngine ? GEngine->GetGameWorld() : nullptr,
                                                                true, nullptr);
                                          }));
} // namespace

uint32 GetLastVoiceoverLinePlayingID() { return GLastVoiceoverLinePlayingID.load(); }

// Returns 0 when an argument is refused, the file is not found or loaded, the voice manager or
// global component is missing, or the event is not loaded. EndCallback is not called in these
// cases, so a caller must check the id before waiting for it.
uint32 PostVoiceoverLine(const FString& Args, const FString& EventName, const UObject* WorldContext, bool bShowSubtitle, FAkCallback EndCallback)
{
    FString FileName;
    FString Language;
    FString LocSpace;
    // The first refused value ends the call, so later ones are not checked or logged, and the
    // subtitle is skipped as well.
    if (!ReadPathArgument(Args, "filename=", FileName) || !ReadPathArgument(Args, "lang=", Language) || !ReadPathArgument(Args, "locspace=", LocSpace))
    {
        return 0;
    }
    if (Language.empty())
    {
        Language = GetDefault<UCinematicSettings>()->GetGameVoiceLanguage().ToString();
    }
    // A word of the line's own arguments, not a switch of the program.
    constexpr const char* NoPostProcessWord = "nopostprocess";
    const bool bNoPostProcess = FParse::Param(Args, NoPostProcessWord);
    uint32 PlayingID = 0;
    const std::optional<FString> File = UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverFile(FileName, Language, bNoPostProcess);
    auto Media = std::make_shared<std::vector<uint8>>();
    UOVVoiceManager* Manager = GetOVVoiceManager();
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(WorldContext);
    // The load stands last in the condition, so the file is read only when there is a manager and
    // a component to play it. The size limit works out at 64 * 1048576 = 67108864 bytes.
    if (File && Manager && Global && FFileHelper::LoadFileToBytes(*Media, *File, MaxVoiceoverFileBytes))
    {
        // The lookup goes by the id made from the name and finds only events that are already
        // loaded; nothing is loaded here.
        const UAkAudioEvent* Event = UAkAudioEvent::FindLoadedEvent(FAkAudioDevice::GetIDFromString(EventName));
        if (!Event)
        {
            QS_LOG(LogVoiceoverLine, Warning, "PostVoiceoverLine: no event \"%s\" is loaded; %s is not played", EventName.c_str(), File->c_str());
        }
        else
        {
            AkExternalSourceInfo Source;
            Source.iExternalSrcCookie = VoiceoverExternalSourceCookie;
            Source.idCodec = VoiceoverCodecVorbis;
            // The source points into Media instead of holding a copy, so the vector must not be
            // resized or freed while the event plays.
            Source.pInMemory = Media->data();
            // The cast loses nothing, because the load limit is far below what 32 bits can hold.
            Source.uiMemorySize = uint32(Media->size());
            // The line before is stopped only once the new file and event are at hand, so a
            // request that fails earlier leaves it playing.
            if (const uint32 Last = GLastVoiceoverLinePlayingID.load())
            {
                Manager->StopSounds(Global, 0, int32(Last));
            }
            // The callback owns the line's bytes: they live until the voice manager has delivered its end of event.
            FAkCallback OnEnd = [Media, EndCallback = std::move(EndCallback)](AkCallbackType Type, AkCallbackInfo* Info) {
                if (EndCallback)
                {
                    EndCallback(Type, Info);
                }
            };
            PlayingID = uint32(Manager->PostEvent(Global, Event, AK_EndOfEvent, std::move(OnEnd), nullptr, &Source));
            GLastVoiceoverLinePlayingID.store(PlayingID);
        }
    }
    if (bShowSubtitle)
    {
        // The text is looked up with the locspace value as its namespace and the file name as its
        // key, so a line without an entry there shows no subtitle.
        const std::optional<FString> Line = FTextLocalizationManager::Get().FindDisplayString(LocSpace, FileName);
        const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
        if (UCinematicSubsystem* Cinematics = Line && World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
        {
            Cinematics->ShowSubtitle(FText::FromString(*Line));
            QS_LOG(LogVoiceoverLine, Log, "Line: %s", Line->c_str());
        }
    }
    return PlayingID;
}
