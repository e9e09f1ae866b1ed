// Level-sequence documents: the movie scene's rates and ranges may be written as text ("24000/1", "[0, 300)") or as
// explicit fields; the text forms are turned into the fields before the properties are read, and the scene is
// checked afterwards. A missing or malformed field refuses the document with the field's name.
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneChannels.h"
#include "Cinematics/MovieSceneCustomBinding.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Cinematics/MovieSceneSubSection.h"
#include "Content/ContentLoader.h"
#include "Core/StringUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>
#include <limits>
#include <set>
#include <utility>

namespace
{
// "[a, b)", "(a, b]", "[a, )" ...: each bound inclusive by its bracket, exclusive by its parenthesis, open when empty.
bool ParseFrameRangeText(const FString& Text, TRange<FFrameNumber>& OutRange)
{
    // The first comma splits the text, and three characters are the least that can hold two
    // brackets and a comma: "[,]" is a range open on both sides. A second comma ends up in the
    // upper bound's text, where the number check refuses it.
    const size_t Comma = Text.find(',');
    if (Text.size() < 3 || Comma == FString::npos || (Text.front() != '[' && Text.front() != '(') || (Text.back() != ']' && Text.back() != ')'))
    {
        return false;
    }
    // Reads one bound from the text between a bracket and the comma. Out is set only when the
    // answer is true.
    const auto Bound = [](FString Part, bool bInclusive, TRangeBound<FFrameNumber>& Out) {
        // Blank text gives npos here, so the first erase empties the string; the second then gets
        // npos + 1, which is 0, and has nothing left to erase. That is how "[0, )" comes to have
        // an open upper bound.
        Part.erase(0, Part.find_first_not_of(" \t"));
        Part.erase(Part.find_last_not_of(" \t") + 1);
        if (Part.empty())
        {
            Out = TRangeBound<FFrameNumber>::Open();
            return true;
        }
        char* End = nullptr;
        const long long Value = std::strtoll(Part.c_str(), &End, 10);
        // End must stand at the end of the text, so "12a" is refused. A number too long for
        // strtoll comes back as the limit of long long, which the int32 comparison refuses as
        // well.
        if (End != Part.c_str() + Part.size() || Value < std::numeric_limits<int32>::lowest() || Value > std::numeric_limits<int32>::max())
        {
            return false;
        }
        const FFrameNumber Frame{int32(Value)};
        Out = bInclusive ? TRangeBound<FFrameNumber>::Inclusive(Frame) : TRangeBound<FFrameNumber>::Exclusive(Frame);
        return true;
    };
    TRangeBound<FFrameNumber> Lower;
    TRangeBound<FFrameNumber> Upper;
    // For "[0, 300)" the comma is at 2 and the size is 8: the lower part is substr(1, 1), "0", and
    // the upper one substr(3, 4), " 300". The order of the two bounds is not looked at here;
    // ValidateMovieScene compares them for the playback range.
    if (!Bound(Text.substr(1, Comma - 1), Text.front() == '[', Lower) || !Bound(Text.substr(Comma + 1, Text.size() - Comma - 2), Text.back() == ']', Upper))
    {
        return false;
    }
    OutRange = TRange<FFrameNumber>(Lower, Upper);
    return true;
}

// Accepts "24000/1", a whole number as text such as "30", or an object with an integer Numerator
// and an optional Denominator, which is 1 when left out. A bare JSON number is refused.
bool ParseFrameRate(const FJson& Value, FFrameRate& OutRate)
{
    int32 Numerator = 0;
    int32 Denominator = 1;
    if (Value.is_string())
    {
        const FString Text = Value.get<FString>();
        // Catches a character after the denominator: "24000/1x" makes sscanf count three values
        // instead of two, and the text is refused.
        char Rest = 0;
        const int Read = std::sscanf(Text.c_str(), "%d/%d%c", &Numerator, &Denominator, &Rest);
        // Both "30" and "30/" give one value; the search for the slash tells them apart, so that
        // only the first gets the denominator 1.
        if (Read == 1 && Text.find('/') == FString::npos)
        {
            Denominator = 1;
        }
        else if (Read != 2)
        {
            return false;
        }
    }
    else if (Value.is_object() && Value.contains("Numerator") && Value["Numerator"].is_number_integer())
    {
        Numerator = Value["Numerator"].get<int32>();
        Denominator = Value.value("Denominator", 1);
    }
    else
    {
        return false;
    }
    // OutRate is written before it is checked, so a caller must not use it after a false answer.
    // RewriteMovieScene gives the whole document up in that case.
    OutRate = FFrameRate(Numerator, Denominator);
    return OutRate.IsValid();
}

// A channel written in a section's document ({"DefaultValue": v, "Keys": [[frame, value], ...]}), applied to the
// section once it is made: channels are no properties.
struct FChannelDocument
{
    // -1: a master track; else the index of the binding.
    int32 Binding = -1;
    // Track and Section are positions in the document's arrays. ApplyChannels uses them as indices
    // into the imported arrays, so the import must keep the order and the empty places of both.
    size_t Track = 0;
    size_t Section = 0;
    FString Member;
    FString Where;
    FJson Channel;
};

// The members taken out before the property import. A name added here also needs a branch in
// ApplyChannels, unless the section's FindStringChannel answers to it; otherwise each document
// using it is refused.
const char* const ChannelMembers[] = {"Channel", "FloatCurve", "StringChannel"};

// Turns a "Range" text of a section into its fields and takes its channels out for later.
bool RewriteSection(FJson& Section, const FString& Where, FChannelDocument Place, std::vector<FChannelDocument>& OutChannels, FString& OutError)
{
    // An entry that is no object is passed on to the property import as it stands.
    if (!Section.is_object())
    {
        return true;
    }
    // A section may hold several of these members, and each becomes its own entry. Place is this
    // function's own copy, so its indices serve all of them while the member, path and channel
    // change.
    for (const char* Member : ChannelMembers)
    {
        if (Section.contains(Member))
        {
            Place.Member = Member;
            Place.Where = Where + "." + Member;
            // The copy has to come before the erase below, which removes the original from the
            // document.
            Place.Channel = Section[Member];
            OutChannels.push_back(Place);
            Section.erase(Member);
        }
    }
    if (!Section.contains("Range"))
    {
        return true;
    }
    TRange<FFrameNumber> Range;
    if (!Section["Range"].is_string() || !ParseFrameRangeText(Section["Range"].get<FString>(), Range))
    {
        OutError = Where + ".Range: not a frame range such as \"[0, 300)\": " + Section["Range"].dump();
        return false;
    }
    Section.erase("Range");
    // The fields hold an inclusive start and an exclusive end, whatever brackets the text used:
    // "[0, 300)" gives 0 and 300, "(0, 300]" gives 1 and 301. An open side has its flag false and
    // a frame of 0 that stands for nothing. Fields already written beside a Range are overwritten.
    Section["bHasStartFrame"] = Range.HasLowerBound();
    Section["bHasEndFrame"] = Range.HasUpperBound();
    Section["StartFrame"] = Range.HasLowerBound() ? DiscreteInclusiveLower(Range).Value : 0;
    Section["EndFrame"] = Range.HasUpperBound() ? DiscreteExclusiveUpper(Range).Value : 0;
    return true;
}

// Rewrites the sections of one track array in place and stops at the first one refused. Binding is
// passed through to the channel entries: -1 for the scene's own tracks, else the index of the
// binding that holds them.
bool RewriteTracks(FJson& Tracks, const FString& Where, int32 Binding, std::vector<FChannelDocument>& OutChannels, FString& OutError)
{
    if (!Tracks.is_array())
    {
        return true;
    }
    // A track without a section array is skipped but still counted, so the indices stored with the
    // channels remain those of the document.
    for (size_t TrackIndex = 0; TrackIndex < Tracks.size(); ++TrackIndex)
    {
        FJson& Track = Tracks[TrackIndex];
        if (!Track.is_object() || !Track.contains("Sections") || !Track["Sections"].is_array())
        {
            continue;
        }
        for (size_t SectionIndex = 0; SectionIndex < Track["Sections"].size(); ++SectionIndex)
        {
            const FString At = QS::Printf("%s[%d].Sections[%d]", Where.c_str(), int32(TrackIndex), int32(SectionIndex));
            FChannelDocument Place;
            Place.Binding = Binding;
            Place.Track = TrackIndex;
            Place.Section = SectionIndex;
            if (!RewriteSection(Track["Sections"][SectionIndex], At, Place, OutChannels, OutError))
            {
                return false;
            }
        }
    }
    return true;
}

// The text forms of the movie scene's document, as fields; the rates, which are no properties, are read here.
bool RewriteMovieScene(FJson& Scene, FFrameRate& OutTicks, FFrameRate& OutDisplay, std::vector<FChannelDocument>& OutChannels, FString& OutError)
{
    // A rate that is absent leaves the caller's value untouched, so ImportLevelSequence's defaults
    // hold. One that is read is erased, since the property import must not meet it.
    for (const auto& [Name, Rate] : {std::pair<const char*, FFrameRate*>{"TickResolution", &OutTicks}, {"DisplayRate", &OutDisplay}})
    {
        if (Scene.contains(Name))
        {
            if (!ParseFrameRate(Scene[Name], *Rate))
            {
                OutError = FString("MovieScene.") + Name + ": not a frame rate such as \"24000/1\": " + Scene[Name].dump();
                return false;
            }
            Scene.erase(Name);
        }
    }
    if (Scene.contains("PlaybackRange"))
    {
        TRange<FFrameNumber> Range;
        // Sections may be open, but the playback range needs both bounds: "[0, )" is refused here.
        // The string test comes first because get<FString> throws on other JSON types.
        if (!Scene["PlaybackRange"].is_string() || !ParseFrameRangeText(Scene["PlaybackRange"].get<FString>(), Range) || !Range.HasLowerBound() ||
            !Range.HasUpperBound())
        {
            OutError = "MovieScene.PlaybackRange: not a closed frame range such as \"[0, 300)\": " + Scene["PlaybackRange"].dump();
            return false;
        }
        Scene.erase("PlaybackRange");
        Scene["PlaybackStart"] = DiscreteInclusiveLower(Range).Value;
        Scene["PlaybackEnd"] = DiscreteExclusiveUpper(Range).Value;
    }
    else if (!Scene.contains("PlaybackStart") || !Scene.contains("PlaybackEnd"))
    {
        OutError = "MovieScene.PlaybackRange: missing (or PlaybackStart and PlaybackEnd)";
        return false;
    }
    if (Scene.contains("Tracks") && !RewriteTracks(Scene["Tracks"], "MovieScene.Tracks", -1, OutChannels, OutError))
    {
        return false;
    }
    if (Scene.contains("ObjectBindings") && Scene["ObjectBindings"].is_array())
    {
        for (size_t Index = 0; Index < Scene["ObjectBindings"].size(); ++Index)
        {
            FJson& Binding = Scene["ObjectBindings"][Index];
            if (Binding.is_object() && Binding.contains("Tracks") &&
                !RewriteTracks(Binding["Tracks"], QS::Printf("MovieScene.ObjectBindings[%d].Tracks", int32(Index)), int32(Index), OutChannels, OutError))
            {
                return false;
            }
        }
    }
    return true;
}

// Reads [[frame, value], ...] keys and a default into the channel; false (with the reason) when malformed.
template <typename TChannel, typename TValue>
bool ReadChannel(const FJson& Document, TChannel& Channel, FString& OutError)
{
    // Tests the JSON type for the channel's value type before any get, which would throw on a
    // mismatch and so bypass the error text.
    const auto IsValue = [](const FJson& Value) {
        if constexpr (std::is_same_v<TValue, bool>)
        {
            return Value.is_boolean();
        }
        else if constexpr (std::is_same_v<TValue, FString>)
        {
            return Value.is_string();
        }
        else
        {
            return Value.is_number() && std::isfinite(Value.get<double>());
        }
    };
    if (!Document.is_object())
    {
        OutError = "not an object with DefaultValue and Keys";
        return false;
    }
    // Without a DefaultValue the channel keeps the one it was made with, and without Keys it is
    // valid with its default alone.
    if (Document.contains("DefaultValue"))
    {
        if (!IsValue(Document["DefaultValue"]))
        {
            OutError = "DefaultValue: " + Document["DefaultValue"].dump();
            return false;
        }
        Channel.DefaultValue = Document["DefaultValue"].get<TValue>();
    }
    if (!Document.contains("Keys"))
    {
        return true;
    }
    if (!Document["Keys"].is_array())
    {
        OutError = "Keys: not an array";
        return false;
    }
    // Checked before the reserve below, so that an oversized document is refused before memory is
    // set aside for its keys.
    if (Document["Keys"].size() > size_t(UMovieScene::MaxChannelKeys))
    {
        OutError = "Keys: " + QS::FormatGrouped(int64(Document["Keys"].size())) + " values, beyond the limit of " +
                   QS::FormatGrouped(UMovieScene::MaxChannelKeys);
        return false;
    }
    std::vector<std::pair<int32, TValue>> Keys;
    Keys.reserve(Document["Keys"].size());
    for (size_t Index = 0; Index < Document["Keys"].size(); ++Index)
    {
        const FJson& Key = Document["Keys"][Index];
        // The frame is compared as 64 bits before it is narrowed: 2147483648 is refused instead of
        // turning into a negative frame.
        const bool bFrame = Key.is_array() && Key.size() == 2 && Key[0].is_number_integer() && Key[0].get<int64>() >= std::numeric_limits<int32>::lowest() &&
                            Key[0].get<int64>() <= std::numeric_limits<int32>::max();
        if (!bFrame || !IsValue(Key[1]))
        {
            OutError = QS::Printf("Keys[%d]: not [frame, value]: ", int32(Index)) + Key.dump();
            return false;
        }
        Keys.emplace_back(int32(Key[0].get<int64>()), Key[1].get<TValue>());
    }
    // In frame order, each key then lands at the end of the channel; of two at one frame the later stays, as
    // adding them one by one gives.
    std::stable_sort(Keys.begin(), Keys.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // For example, [[10, 1], [5, 2], [10, 3]] is added as 5, 10, 10 with the values 2, 1, 3. The
    // sort being stable keeps 1 ahead of 3, so 3 is what frame 10 ends with.
    for (const auto& [Frame, Value] : Keys)
    {
        Channel.AddKey(FFrameNumber(Frame), Value);
    }
    return true;
}

// Needs the sections to exist as objects, so it runs after the property import. Each entry is
// looked up by its indices; an index out of range or a null track or section ends in the "no such
// channel" error rather than in a bad access.
bool ApplyChannels(UMovieScene& Scene, const std::vector<FChannelDocument>& Channels, FString& OutError)
{
    for (const FChannelDocument& Doc : Channels)
    {
        const std::vector<UMovieSceneTrack*>* Tracks = &Scene.Tracks;
        if (Doc.Binding >= 0)
        {
            Tracks = size_t(Doc.Binding) < Scene.ObjectBindings.size() ? &Scene.ObjectBindings[size_t(Doc.Binding)].Tracks : nullptr;
        }
        UMovieSceneTrack* Track = Tracks && Doc.Track < Tracks->size() ? (*Tracks)[Doc.Track] : nullptr;
        UMovieSceneSection* Section = Track && Doc.Section < Track->Sections.size() ? Track->Sections[Doc.Section] : nullptr;
        FString Problem;
        bool bRead = false;
        // The section's class and the member's name must both match: a "FloatCurve" on a spawn
        // section passes this branch and the next by, and is then tried as a string channel.
        if (auto* Spawn = Cast<UMovieSceneSpawnSection>(Section); Spawn && Doc.Member == "Channel")
        {
            bRead = ReadChannel<FMovieSceneBoolChannel, bool>(Doc.Channel, Spawn->Channel, Problem);
        }
        else if (auto* Slomo = Cast<UMovieSceneSlomoSection>(Section); Slomo && Doc.Member == "FloatCurve")
        {
            bRead = ReadChannel<FMovieSceneFloatChannel, float>(Doc.Channel, Slomo->FloatCurve, Problem);
        }
        else if (FMovieSceneStringChannel* Strings = Section ? Section->FindStringChannel(Doc.Member) : nullptr)
        {
            bRead = ReadChannel<FMovieSceneStringChannel, FString>(Doc.Channel, *Strings, Problem);
        }
        else
        {
            Problem = "the section has no such channel";
        }
        if (!bRead)
        {
            OutError = Doc.Where + ": " + Problem;
            return false;
        }
    }
    return true;
}

// Whether a time in ticks is a frame number (players turn such times into whole frames).
bool IsWithinFrameNumbers(double Ticks)
{
    // Both limits are included, and a double holds them exactly. NaN fails both comparisons and so
    // counts as outside.
    return Ticks >= double(std::numeric_limits<int32>::lowest()) && Ticks <= double(std::numeric_limits<int32>::max());
}

// A sub-section plays its sequence at frames of that sequence's ticks, and the sequence's playback maps back onto
// this scene's: both ways the frames must be frame numbers. Sections that play nothing (no forward time) are left
// out when played, not refused here.
FString ValidateSubSection(const UMovieScene& Scene, const UMovieSceneSubSection& Sub, const FString& Where)
{
    const UMovieScene* Inner = Sub.SubSequence ? Sub.SubSequence->GetMovieScene() : nullptr;
    // Written as a negated comparison so that a NaN scale also leaves here. The rate checks keep
    // the divisions below from using an invalid tick resolution.
    if (!Inner || !(Sub.Parameters.TimeScale > 0.0f) || !Scene.GetTickResolution().IsValid() || !Inner->GetTickResolution().IsValid())
    {
        return FString();
    }
    // Infinity passes the test for a scale above 0, so it is caught separately.
    if (!std::isfinite(Sub.Parameters.TimeScale))
    {
        return Where + ".Parameters.TimeScale: not a finite number";
    }
    // As the player maps them: Inner = Outer * Scale + Offset.
    const double Scale = double(Sub.Parameters.TimeScale) * Inner->GetTickResolution().AsDecimal() / Scene.GetTickResolution().AsDecimal();
    const double SectionStart = Sub.HasStartFrame() ? double(Sub.GetInclusiveStartFrame().Value) : 0.0;
    // Chosen so that the section's start falls on the inner playback start plus StartFrameOffset.
    // With 24000 outer and 48000 inner ticks per second and a TimeScale of 1, Scale is 2; a
    // section starting at 1000 over an inner start of 0 gives an Offset of -2000, and 1000 * 2 -
    // 2000 is 0.
    const double Offset = double(Inner->GetPlaybackStart().Value) + Sub.Parameters.StartFrameOffset - SectionStart * Scale;
    // An open side takes the scene's playback bound as its extent, whereas the mapping above
    // counts from frame 0 when there is no start.
    const double OuterFrom = Sub.HasStartFrame() ? SectionStart : double(Scene.GetPlaybackStart().Value);
    const double OuterTo = Sub.HasEndFrame() ? double(Sub.GetExclusiveEndFrame().Value) : double(Scene.GetPlaybackEnd().Value);
    const double InnerTimes[] = {OuterFrom * Scale + Offset, OuterTo * Scale + Offset};
    // The inverse mapping can overflow where the forward one does not: with equal rates and a
    // TimeScale of 0.0001, an inner range of 300000 ticks spans 3000000000 outer ones, beyond
    // int32.
    const double OuterTimes[] = {(double(Inner->GetPlaybackStart().Value) - Offset) / Scale, (double(Inner->GetPlaybackEnd().Value) - Offset) / Scale};
    for (const double Ticks : {InnerTimes[0], InnerTimes[1], OuterTimes[0], OuterTimes[1]})
    {
        if (!IsWithinFrameNumbers(Ticks))
        {
            return Where + ".Parameters: " + Sub.SubSequence->GetPathName() + QS::Printf(" plays at %g ticks", Ticks) +
                   ", beyond the frame numbers' range of " + QS::FormatGrouped(std::numeric_limits<int32>::lowest()) + " to " +
                   QS::FormatGrouped(std::numeric_limits<int32>::max());
        }
    }
    return FString();
}

// Every binding stands for a possessable, a spawnable (with its template) or a custom binding, once.
FString ValidateMovieScene(const UMovieScene& Scene)
{
    // Equal bounds pass, so an empty playback range is accepted.
    if (Scene.PlaybackEnd < Scene.PlaybackStart)
    {
        return "MovieScene.PlaybackRange: ends before it starts";
    }
    std::set<FGuid> Seen;
    for (size_t Index = 0; Index < Scene.ObjectBindings.size(); ++Index)
    {
        const FMovieSceneBinding& Binding = Scene.ObjectBindings[Index];
        const FString Where = QS::Printf("MovieScene.ObjectBindings[%d]", int32(Index));
        // The validity test comes first, so an invalid id never enters Seen; insert answers false
        // in second when the id is there already.
        if (!Binding.ObjectGuid.IsValid() || !Seen.insert(Binding.ObjectGuid).second)
        {
            return Where + ".ObjectGuid: missing or given twice";
        }
        if (!Binding.CustomBinding && !Scene.FindPossessable(Binding.ObjectGuid) && !Scene.FindSpawnable(Binding.ObjectGuid))
        {
            return Where + ".ObjectGuid: no possessable, spawnable or custom binding has it";
        }
    }
    for (size_t Index = 0; Index < Scene.Spawnables.size(); ++Index)
    {
        if (!Scene.Spawnables[Index].ObjectTemplate)
        {
            return QS::Printf("MovieScene.Spawnables[%d].ObjectTemplate: missing", int32(Index));
        }
    }
    for (size_t TrackIndex = 0; TrackIndex < Scene.Tracks.size(); ++TrackIndex)
    {
        const UMovieSceneTrack* Track = Scene.Tracks[TrackIndex];
        // Track is tested in the loop condition because the array may hold null entries.
        for (size_t SectionIndex = 0; Track && SectionIndex < Track->Sections.size(); ++SectionIndex)
        {
            if (const auto* Sub = Cast<UMovieSceneSubSection>(Track->Sections[SectionIndex]))
            {
                const FString Problem =
                    ValidateSubSection(Scene, *Sub, QS::Printf("MovieScene.Tracks[%d].Sections[%d]", int32(TrackIndex), int32(SectionIndex)));
                if (!Problem.empty())
                {
                    return Problem;
                }
            }
        }
    }
    return FString();
}

// The order of the steps matters: texts become fields, the properties are imported, then rates and
// channels are set on the made objects, and only then is the scene checked. A refusal after the
// import leaves the asset partly filled, so callers must go by the answer.
bool ImportLevelSequence(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    if (!Document.contains("MovieScene") || !Document["MovieScene"].is_object())
    {
        Context.Error = "MovieScene: missing";
        return false;
    }
    // Works on a copy because the document is const and the rewriting erases and adds members.
    FJson Rewritten = Document;
    FFrameRate Ticks(24000, 1);
    FFrameRate Display(30, 1);
    std::vector<FChannelDocument> Channels;
    if (!RewriteMovieScene(Rewritten["MovieScene"], Ticks, Display, Channels, Context.Error))
    {
        return false;
    }
    if (!Rewritten["MovieScene"].contains("Class"))
    {
        Rewritten["MovieScene"]["Class"] = "MovieScene";
    }
    if (!FContentLoader::ImportDocumentProperties(Asset, Rewritten, Context))
    {
        return false;
    }
    // The cast is unchecked and relies on this importer being registered for ULevelSequence below.
    auto* Sequence = static_cast<ULevelSequence*>(Asset);
    if (!Sequence->MovieScene)
    {
        Context.Error = "MovieScene: missing";
        return false;
    }
    // Must precede ValidateMovieScene, whose sub-section check computes with the scene's tick
    // resolution.
    Sequence->MovieScene->TickResolution = Ticks;
    Sequence->MovieScene->DisplayRate = Display;
    if (!ApplyChannels(*Sequence->MovieScene, Channels, Context.Error))
    {
        return false;
    }
    Context.Error = ValidateMovieScene(*Sequence->MovieScene);
    if (!Context.Error.empty())
    {
        return false;
    }
    // The scene lists what its sub-sections play, as sections added in code do.
    for (const UMovieSceneTrack* Track : Sequence->MovieScene->Tracks)
    {
        // The conditional yields a temporary copy of the pointer list, empty for a null track; the
        // loop keeps it alive until it ends.
        for (const UMovieSceneSection* Section : Track ? Track->Sections : std::vector<UMovieSceneSection*>())
        {
            if (const auto* Sub = Cast<UMovieSceneSubSection>(Section))
            {
                Sequence->MovieScene->AddSubSequence(Sub->SubSequence);
            }
        }
    }
    return true;
}

// Registers the importer while the program's statics are initialised. The comma expression drops
// the call's result and gives the constant its value, which nothing reads.
[[maybe_unused]] const bool GLevelSequenceDocuments = (FContentLoader::RegisterDocumentImporter(ULevelSequence::StaticClass(), &ImportLevelSequence), true);
} // namespace
