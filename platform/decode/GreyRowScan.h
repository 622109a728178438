#pragma once

#include <emmintrin.h>  // SSE2, part of every x86-64 processor

#include <algorithm>
#include <cstdint>
#include <cstring>

// Whole rows of 8-bit grey read sixteen samples at a time: the rows of a grey JPEG or PNG mask,
// which are read once for the object plane and once for how their levels spread. Each fast
// function has its plain loop beside it, which gives the same answer and is its reference.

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
    const auto objectBits = [&](int x) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + x));
        const __m128i side = atMost ? _mm_min_epu8(v, bound) : _mm_max_epu8(v, bound);
        return static_cast<std::uint64_t>(
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(side, v))));
    };
    const int whole = width / 64 * 64;
    for (int start = 0; start < whole; start += 64) {
        words[start / 64] = objectBits(start) | objectBits(start + 16) << 16 |
                            objectBits(start + 32) << 32 | objectBits(start + 48) << 48;
    }
    if (whole < width)
        ComparePlainGreyRow(samples + whole, width - whole, limit, atMost, words + whole / 64);
}

// How a row's levels spread: how many samples are 0, 255, or between bandLow and bandHigh
// (both included; bandLow at most bandHigh), and its darkest and lightest sample (255 and 0 for an
// empty row).
struct GreyRowSpread {
    unsigned Zeros = 0;
    unsigned Fulls = 0;
    unsigned Between = 0;
    std::uint8_t Lowest = 255;
    std::uint8_t Highest = 0;
    bool operator==(const GreyRowSpread&) const = default;
};

inline void AddPlainSpread(const std::uint8_t* samples, int width, std::uint8_t bandLow,
                           std::uint8_t bandHigh, GreyRowSpread& spread) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t sample = samples[x];
        spread.Zeros += sample == 0;
        spread.Fulls += sample == 255;
        spread.Between += sample >= bandLow && sample <= bandHigh;
        spread.Lowest = std::min(spread.Lowest, sample);
        spread.Highest = std::max(spread.Highest, sample);
    }
}

inline GreyRowSpread PlainGreyRowSpread(const std::uint8_t* samples, int width,
                                        std::uint8_t bandLow, std::uint8_t bandHigh) {
    GreyRowSpread spread;
    AddPlainSpread(samples, width, bandLow, bandHigh, spread);
    return spread;
}

inline GreyRowSpread GreyRowSpreadOf(const std::uint8_t* samples, int width, std::uint8_t bandLow,
                                     std::uint8_t bandHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i low = _mm_set1_epi8(static_cast<char>(bandLow));
    // A sample is in the band where it minus bandLow (wrapping) is at most the band's span.
    const __m128i span = _mm_set1_epi8(static_cast<char>(bandHigh - bandLow));
    __m128i lowest = full, highest = zero;
    std::uint64_t zeros = 0, fulls = 0, between = 0;
    const int whole = width / 16 * 16;
    // Each compare adds 1 to a byte lane (by subtracting all ones): at most 255 blocks of 16
    // before the lanes are summed.
    for (int start = 0; start < whole;) {
        const int end = std::min(whole, start + 255 * 16);
        __m128i zeroCounts = zero, fullCounts = zero, betweenCounts = zero;
        for (; start < end; start += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + start));
            zeroCounts = _mm_sub_epi8(zeroCounts, _mm_cmpeq_epi8(v, zero));
            fullCounts = _mm_sub_epi8(fullCounts, _mm_cmpeq_epi8(v, full));
            const __m128i offset = _mm_sub_epi8(v, low);
            betweenCounts =
                _mm_sub_epi8(betweenCounts, _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset));
            lowest = _mm_min_epu8(lowest, v);
            highest = _mm_max_epu8(highest, v);
        }
        // Sums of the byte lanes, eight at a time, into the two 64-bit halves.
        const auto sum = [&](__m128i counts) {
            const __m128i halves = _mm_sad_epu8(counts, zero);
            return static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
                   static_cast<std::uint64_t>(
                       _mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
        };
        zeros += sum(zeroCounts);
        fulls += sum(fullCounts);
        between += sum(betweenCounts);
    }
    GreyRowSpread spread;
    spread.Zeros = static_cast<unsigned>(zeros);
    spread.Fulls = static_cast<unsigned>(fulls);
    spread.Between = static_cast<unsigned>(between);
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), lowest);
    spread.Lowest = *std::min_element(lanes, lanes + 16);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), highest);
    spread.Highest = *std::max_element(lanes, lanes + 16);
    AddPlainSpread(samples + whole, width - whole, bandLow, bandHigh, spread);
    return spread;
}
