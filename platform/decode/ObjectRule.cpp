/*
 * Reduces an object rule to one comparison per channel, and for 8-bit channels to a table of its
 * 256 answers.
 */
#include "ObjectRule.h"

#include "Exceptions.h"

ChannelTest::ChannelTest(const ObjectRule& rule, unsigned largest)
    : atMost_(rule.Colour == ObjectColour::Black) {
    if (!rule.Threshold) {
        // Exact black or white needs no path of its own: value <= 0 and value >= largest each
        // match one value.
        limit_ = atMost_ ? 0 : largest;
        return;
    }
    const int threshold = *rule.Threshold;
    if (threshold < 0 || threshold > 255)
        throw Exception("threshold " + std::to_string(threshold) + " is outside 0-255");
    // 65535 / 255 = 257: the factor that takes the 8-bit scale onto 16-bit channels.
    limit_ = largest == 255 ? unsigned(threshold) : unsigned(threshold) * (largest / 255);
}

ColourTest::ColourTest(const ObjectRule& rule) {
    const ChannelTest test(rule, 255);
    for (unsigned value = 0; value < 256; ++value) objectChannel_[value] = test.Channel(value);
}
