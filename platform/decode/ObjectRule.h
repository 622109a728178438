#pragma once

#include <array>
#include <optional>

#include "Colors.h"

enum class ObjectColour { Black, White };

// Which pixels of a decoded image are the object. Without a threshold: exactly black (every
// colour channel 0) or exactly white (every channel at its largest value). With a threshold T on
// the 8-bit scale: every channel at most T for black, at least T for white. Alpha is ignored; a
// grey pixel counts as three equal channels.
struct ObjectRule {
    ObjectColour Colour = ObjectColour::Black;
    std::optional<int> Threshold;  // 0 to 255
};

// The rule applied to channels whose largest value is 255 or 65535. A 16-bit channel compares
// with T scaled by 257, which maps 0-255 onto 0-65535 exactly (255 x 257 = 65535).
class ChannelTest {
  public:
    // Raises Exception for a threshold outside 0-255.
    ChannelTest(const ObjectRule& rule, unsigned largest);

    bool Channel(unsigned value) const { return atMost_ ? value <= limit_ : value >= limit_; }
    bool Rgb(unsigned red, unsigned green, unsigned blue) const {
        return Channel(red) && Channel(green) && Channel(blue);
    }
    // Black rules take channels at most Limit(), white rules at least Limit().
    bool AtMost() const { return atMost_; }
    unsigned Limit() const { return limit_; }

  private:
    bool atMost_;
    unsigned limit_;
};

// The rule for colours with 8-bit channels, as a table per channel value.
class ColourTest {
  public:
    explicit ColourTest(const ObjectRule& rule);

    bool Grey(std::uint8_t value) const { return objectChannel_[value]; }
    bool Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
        return objectChannel_[red] && objectChannel_[green] && objectChannel_[blue];
    }
    bool Colour(TColor colour) const {
        return Rgb(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                   static_cast<std::uint8_t>(colour));
    }

  private:
    std::array<bool, 256> objectChannel_{};
};
