#pragma once

#include <emmintrin.h>  // SSE2, part of every x86-64 processor

#include <algorithm>
#include <cstdint>
#include <cstring>

// Whole rows of 8-bit grey read sixteen samples at a time: the rows of a grey JPEG or PNG mask,
// from which the object plane's words and, in the same pass, how their levels spread are taken.
// Each fast function has its plain loop beside it, which gives the same answer and is its
// reference.

// Sets plane words (bit x of word x / 64 for column x, bits past `width` clear) to whether
// each sample is at most `limit` (atMost) or at least it. Writes (width + 63) / 64 words.
inline void ComparePlainGreyRow(const std::uint8_t* samples, int width, std::uint8_t limit,
                                bool atMost, std::uint64_t* words) {
    for (int start = 0; start < width; start += 64) {
        const int end = std::min(width, start + 64);
        std::uint64_t word = 0;
        for (int x = start; x < end; ++x) {
            const bool object = atMost ? samples[x] <= limit : samples[x] >= limit;
            word |= std::uint64_t{object} << (x - start);
        }
        words[start / 64] = word;
    }
}

inline void CompareGreyRow(const std::uint8_t* samples, int width, std::uint8_t limit, bool atMost,
                           std::uint64_t* words) {
    const __m128i bound = _mm_set1_epi8(static_cast<char>(limit));
    // Unsigned bytes: a sample is at most the limit where their minimum is the sample, at
    // least it where their maximum is.
    const auto objectBits = [&](const std::uint8_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i side = atMost ? _mm_min_epu8(v, bound) : _mm_max_epu8(v, bound);
        return static_cast<std::uint64_t>(
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(side, v))));
    };
    const int whole = width / 64 * 64;
    const auto word64 = [&](const std::uint8_t* p) {
        return objectBits(p) | objectBits(p + 16) << 16 | objectBits(p + 32) << 32 |
               objectBits(p + 48) << 48;
    };
    for (int start = 0; start < whole; start += 64) words[start / 64] = word64(samples + start);
    const int rest = width - whole;
    if (rest > 0) {
        // The last part word from a padded copy, the padding's bits cleared.
        alignas(16) std::uint8_t padded[64] = {};
        std::memcpy(padded, samples + whole, static_cast<std::size_t>(rest));
        words[whole / 64] = word64(padded) & ((std::uint64_t{1} << rest) - 1);
    }
}

// How a row's levels spread: how many samples lie between bandLow and bandHigh (both included;
// bandLow at most bandHigh), its darkest and lightest sample (255 and 0 for an empty row), and
// whether every sample is 0 or 255.
struct GreyRowSpread {
    unsigned Between = 0;
    std::uint8_t Lowest = 255;
    std::uint8_t Highest = 0;
    bool OnlyBlackAndWhite = true;
    bool operator==(const GreyRowSpread&) const = default;
};

inline void AddPlainSpread(const std::uint8_t* samples, int width, std::uint8_t bandLow,
                           std::uint8_t bandHigh, GreyRowSpread& spread) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t sample = samples[x];
        spread.Between += sample >= bandLow && sample <= bandHigh;
        spread.Lowest = std::min(spread.Lowest, sample);
        spread.Highest = std::max(spread.Highest, sample);
        if (sample != 0 && sample != 255) spread.OnlyBlackAndWhite = false;
    }
}

// The plain reference of CompareAndSpreadGreyRow: the row compared, then its spread.
inline GreyRowSpread PlainCompareAndSpread(const std::uint8_t* samples, int width,
                                           std::uint8_t limit, bool atMost, std::uint64_t* words,
                                           std::uint8_t bandLow, std::uint8_t bandHigh) {
    ComparePlainGreyRow(samples, width, limit, atMost, words);
    GreyRowSpread spread;
    AddPlainSpread(samples, width, bandLow, bandHigh, spread);
    return spread;
}

// One pass over the row for both: its plane words as CompareGreyRow sets them, and its spread.
// The compare's side is a parameter of the template, so that the loop holds no branch on it.
template <bool atMost>
GreyRowSpread CompareAndSpreadGreyRowOn(const std::uint8_t* samples, int width, std::uint8_t limit,
                                        std::uint64_t* words, std::uint8_t bandLow,
                                        std::uint8_t bandHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i bound = _mm_set1_epi8(static_cast<char>(limit));
    const __m128i low = _mm_set1_epi8(static_cast<char>(bandLow));
    // A sample is in the band where it minus bandLow (wrapping) is at most the band's span.
    const __m128i span = _mm_set1_epi8(static_cast<char>(bandHigh - bandLow));
    __m128i lowest = full, highest = zero;
    // The sample plus one, wrapping, is 0 or 1 for 0 and 255 only: its largest tells whether
    // the row has any other level.
    __m128i otherLevel = zero;
    std::uint64_t between = 0;
    const auto sum = [&](__m128i counts) {
        const __m128i halves = _mm_sad_epu8(counts, zero);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    };
    __m128i betweenCounts = zero;
    // A mask's rows are mostly words of 64 samples all 0 or all 255 (a JPEG's ringing keeps to
    // the blocks along an edge): such a word is told by two tests and counted whole.
    const auto wordOf = [&](std::uint8_t level) -> std::uint64_t {
        return (atMost ? level <= limit : level >= limit) ? ~std::uint64_t{0} : 0;
    };
    const std::uint64_t zeroWord = wordOf(0), fullWord = wordOf(255);
    const unsigned zeroBetween = bandLow == 0 ? 64 : 0;
    const unsigned fullBetween = bandHigh == 255 ? 64 : 0;
    bool sawZero = false, sawFull = false;
    // The object bits of 64 samples, their counts and extremes added in.
    const auto word64 = [&](const std::uint8_t* p) {
        __m128i v[4];
        for (int block = 0; block < 4; ++block)
            v[block] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
        const __m128i any = _mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) {
            sawZero = true;
            between += zeroBetween;
            return zeroWord;
        }
        const __m128i all = _mm_and_si128(_mm_and_si128(v[0], v[1]), _mm_and_si128(v[2], v[3]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, full)) == 0xFFFF) {
            sawFull = true;
            between += fullBetween;
            return fullWord;
        }
        std::uint64_t word = 0;
        for (int block = 0; block < 4; ++block) {
            const __m128i side =
                atMost ? _mm_min_epu8(v[block], bound) : _mm_max_epu8(v[block], bound);
            word |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(side, v[block]))))
                    << (16 * block);
            const __m128i offset = _mm_sub_epi8(v[block], low);
            // Each compare adds 1 to a byte lane (by subtracting all ones).
            betweenCounts =
                _mm_sub_epi8(betweenCounts, _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset));
            lowest = _mm_min_epu8(lowest, v[block]);
            highest = _mm_max_epu8(highest, v[block]);
            otherLevel = _mm_max_epu8(otherLevel, _mm_add_epi8(v[block], one));
        }
        return word;
    };
    const int whole = width / 64;
    // The lanes are summed every 63 words (252 compares each) before any can pass 255.
    for (int start = 0; start < whole;) {
        const int end = std::min(whole, start + 63);
        for (; start < end; ++start) words[start] = word64(samples + 64 * start);
        between += sum(betweenCounts);
        betweenCounts = zero;
    }
    const int rest = width - 64 * whole;
    if (rest > 0) {
        // The last part word from a copy padded with the last sample, which leaves the extremes
        // as they are; the padding's bits are cleared and its count taken off.
        alignas(16) std::uint8_t padded[64];
        const std::uint8_t last = samples[width - 1];
        std::memcpy(padded, samples + 64 * whole, static_cast<std::size_t>(rest));
        std::memset(padded + rest, last, static_cast<std::size_t>(64 - rest));
        words[whole] = word64(padded) & ((std::uint64_t{1} << rest) - 1);
        between += sum(betweenCounts);
        if (last >= bandLow && last <= bandHigh) between -= static_cast<std::uint64_t>(64 - rest);
    }
    GreyRowSpread spread;
    spread.Between = static_cast<unsigned>(between);
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), lowest);
    spread.Lowest = *std::min_element(lanes, lanes + 16);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), highest);
    spread.Highest = *std::max_element(lanes, lanes + 16);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), otherLevel);
    spread.OnlyBlackAndWhite = *std::max_element(lanes, lanes + 16) <= 1;
    if (sawZero) spread.Lowest = 0;
    if (sawFull) spread.Highest = 255;
    return spread;
}

inline GreyRowSpread CompareAndSpreadGreyRow(const std::uint8_t* samples, int width,
                                             std::uint8_t limit, bool atMost, std::uint64_t* words,
                                             std::uint8_t bandLow, std::uint8_t bandHigh) {
    return atMost
               ? CompareAndSpreadGreyRowOn<true>(samples, width, limit, words, bandLow, bandHigh)
               : CompareAndSpreadGreyRowOn<false>(samples, width, limit, words, bandLow, bandHigh);
}
