#pragma once
// Console commands bound to an object's member functions ("exec functions"): the command is named as the function,
// and the words after the name are its arguments in order. An argument is read as its parameter's type: an
// enumeration by enumerator name (without the type's prefix, any letter case) or by number, a float, an integer, a
// bool as 0, 1, true or false. A parameter taken by non-const reference is the function's out value: it takes no
// word, and is printed after the call with the function's result ("GetSetting Audio_Volume_Master: true, 100.0").
// A word that is not a value of its parameter, or a wrong number of words, is refused with a line naming the
// command and the word, and the function is not called.
//
// The object is asked for at each run (the engine's user settings, say), so that the command follows the object
// the running game has; without one the command says so and does nothing. Game thread only, as every console line.
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace QSExec
{
// A word as a value of the type; false, with why in OutReason ("is not a float"), when it is none.
bool ParseWord(std::string_view Word, bool& Out, FString& OutReason);
bool ParseWord(std::string_view Word, int32& Out, FString& OutReason);
bool ParseWord(std::string_view Word, float& Out, FString& OutReason);
bool ParseWord(std::string_view Word, FString& Out, FString& OutReason);
bool ParseEnumWord(std::string_view Word, const UEnum& Enum, int64& Out, FString& OutReason);
FString FormatValue(bool Value);
FString FormatValue(int32 Value);
FString FormatValue(float Value);
FString FormatValue(const FString& Value);
FString FormatEnumValue(const UEnum& Enum, int64 Value);
// The refusal line: "Command: argument N "Word" <reason>; nothing was done".
void Refuse(std::string_view Command, size_t Position, std::string_view Word, std::string_view Reason);
void RefuseCount(std::string_view Command, size_t Expected, size_t Given);
void ReportNoTarget(std::string_view Command);
// The result line of a call: the command line as given, then its answers.
void ReportResult(std::string_view Command, const std::vector<FString>& Words, const std::vector<FString>& Answers);

template <typename P>
inline constexpr bool IsOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <typename V>
bool Parse(std::string_view Word, V& Out, FString& OutReason)
{
    if constexpr (std::is_enum_v<V>)
    {
        int64 Number = 0;
        if (!ParseEnumWord(Word, *StaticEnum<V>(), Number, OutReason))
        {
            return false;
        }
        Out = V(Number);
        return true;
    }
    else
    {
        return ParseWord(Word, Out, OutReason);
    }
}

template <typename V>
FString Format(const V& Value)
{
    if constexpr (std::is_enum_v<V>)
    {
        return FormatEnumValue(*StaticEnum<V>(), int64(Value));
    }
    else
    {
        return FormatValue(Value);
    }
}

// Reads the parameter's word (the next one), unless it is an out parameter.
template <typename P, typename V>
void ParseParameter(std::string_view Command, const std::vector<FString>& Words, size_t& Next, V& Value, bool& bParsed)
{
    if constexpr (!IsOut<P>)
    {
        const size_t Position = Next++;
        FString Reason;
        if (bParsed && !Parse(Words[Position], Value, Reason))
        {
            Refuse(Command, Position + 1, Words[Position], Reason);
            bParsed = false;
        }
    }
}

template <typename P, typename V>
void AddOutAnswer(std::vector<FString>& Answers, const V& Value)
{
    if constexpr (IsOut<P>)
    {
        Answers.push_back(Format(Value));
    }
}

template <typename R, typename... P, typename TCall, size_t... I>
void Run(std::string_view Command, const std::vector<FString>& Words, TCall&& Call, std::index_sequence<I...>)
{
    constexpr size_t NumWords = (size_t(0) + ... + (IsOut<P> ? 0 : 1));
    if (Words.size() != NumWords)
    {
        RefuseCount(Command, NumWords, Words.size());
        return;
    }
    std::tuple<std::remove_cvref_t<P>...> Values{};
    bool bParsed = true;
    [[maybe_unused]] size_t Next = 0;
    (ParseParameter<P>(Command, Words, Next, std::get<I>(Values), bParsed), ...);
    if (!bParsed)
    {
        return;
    }
    std::vector<FString> Answers;
    if constexpr (std::is_void_v<R>)
    {
        Call(std::get<I>(Values)...);
    }
    else
    {
        Answers.push_back(Format(Call(std::get<I>(Values)...)));
    }
    (AddOutAnswer<P>(Answers, std::get<I>(Values)), ...);
    if (!Answers.empty())
    {
        ReportResult(Command, Words, Answers);
    }
}

template <typename T, typename R, typename... P, typename TInvoke>
FConsoleCommandWithArgs MakeCommand(FString Name, std::function<T*()> Target, TInvoke Invoke)
{
    return FConsoleCommandWithArgs::CreateLambda([Name = std::move(Name), Target = std::move(Target), Invoke](const std::vector<FString>& Words) {
        T* Object = Target ? Target() : nullptr;
        if (!Object)
        {
            ReportNoTarget(Name);
            return;
        }
        Run<R, P...>(Name, Words, [&](auto&... Values) -> decltype(auto) { return Invoke(*Object, Values...); }, std::index_sequence_for<P...>());
    });
}
} // namespace QSExec

// Registers the command; Target answers the object to run it on (or null).
template <typename T, typename R, typename... P>
IConsoleCommand* RegisterExecFunction(std::string_view Name, std::string_view Help, std::function<T*()> Target, R (T::*Function)(P...))
{
    return FConsoleManager::Get().RegisterCommand(
        Name, Help,
        QSExec::MakeCommand<T, R, P...>(FString(Name), std::move(Target), [Function](T& Object, auto&... Values) -> R { return (Object.*Function)(Values...); }),
        0);
}
template <typename T, typename R, typename... P>
IConsoleCommand* RegisterExecFunction(std::string_view Name, std::string_view Help, std::function<T*()> Target, R (T::*Function)(P...) const)
{
    return FConsoleManager::Get().RegisterCommand(
        Name, Help,
        QSExec::MakeCommand<T, R, P...>(FString(Name), std::move(Target), [Function](T& Object, auto&... Values) -> R { return (Object.*Function)(Values...); }),
        0);
}
