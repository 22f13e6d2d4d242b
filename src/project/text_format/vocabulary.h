#pragma once
// The words of the text format that stand for numbers of the blob. Each list is indexed by
// the number it stands for; the parser and the printer both read them from here.

#include <array>
#include <string>
#include <string_view>

#include "graph/animation_operator.h"
#include "graph/curve_mappers.h"
#include "graph/blob_records.h"

namespace zf {

template <std::size_t N>
constexpr std::array<std::string_view, N> wordsOf(const char* const (&names)[N])
{
    std::array<std::string_view, N> words{};
    for (std::size_t i = 0; i < N; ++i)
        words[i] = names[i];
    return words;
}

// Curve mapper kinds: what a curve does before its first and after its last key.
inline constexpr auto mapperWords = wordsOf(curveMapperNames);

// Interpolation kinds of a key's two sides.
inline constexpr auto interpolationWords = wordsOf(interpolationNames);

// The setting bindings, in blob order: five floats that receive the dialog's choices, then
// the array that receives the music.
inline constexpr std::array<std::string_view, 6> settingWords = {"samples", "aspect", "msLinear",
                                                                 "quality", "vertexTextures", "spectrum"};
static_assert(settingWords.size() == blob::settingBindingCount);
// A source without a settings section gets one node per binding, labelled with this prefix
// and the binding's word; the music's array holds this many samples.
inline constexpr std::string_view defaultSettingPrefix = "setting_";
inline constexpr std::int32_t defaultSpectrumSize = 2048;
// Bindings past the six, which the loader reads past.
inline constexpr std::string_view extraSettingWord = "extra";

// Section headers, in the order a source gives them.
inline constexpr std::string_view loadingScreenWord = "loadingScreen";
inline constexpr std::string_view graphWord = "graph";
inline constexpr std::string_view linksWord = "links";
inline constexpr std::string_view timelineWord = "timeline";
inline constexpr std::string_view settingsWord = "settings";
inline constexpr std::string_view syncWord = "sync";
inline constexpr std::string_view controlsWord = "controls";
inline constexpr std::array<std::string_view, 7> sectionWords = {loadingScreenWord, graphWord, linksWord, timelineWord,
                                                                 settingsWord,      syncWord,  controlsWord};

// The index of `word` in `words`, or -1.
template <std::size_t N>
int findWord(const std::array<std::string_view, N>& words, std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<int>(i);
    return -1;
}

// "a, b, c" for messages that list the choices.
template <std::size_t N>
std::string listWords(const std::array<std::string_view, N>& words)
{
    std::string text;
    for (std::string_view w : words)
        text += (text.empty() ? "" : ", ") + std::string(w);
    return text;
}

} // namespace zf
