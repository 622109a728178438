#pragma once

#include <cstddef>
#include <string>

#include "MaskResult.h"

// Masks of one set (a folder, a tree under -r, an archive, the files named on the command line)
// are drawn one way: the lesion white on black, or black on white. Where a mask's own border
// cannot tell its object (a lesion that fills the frame, a cell cut in half), the set can.

// A mask's class is decided by the other masks of its set that choose theirs clearly by their
// own border (not uncertain): its own choice is what is in question, so it has no vote. A mask
// that could not choose is decided by the votes that stand once the others are decided.
// The fewest such masks: a handful already shows how a set was drawn, fewer could be chance.
constexpr std::size_t kSetVotersNeeded = 5;
// The share of them that must agree, at least 9 in 10: a set drawn one way agrees but for the
// few masks it is there to mend; a set with both polarities is left to each mask.
constexpr std::size_t kSetAgreeingOf = 9;
constexpr std::size_t kSetAgreementBase = 10;

// Whether the automatic rule chose the result's class (black or white) from the image itself,
// so that its set may decide instead: a measured mask, or an image measured piece by piece.
bool ClassChosenByTheImage(const MaskResult& result);

// The votes of one set's masks whose own choice was clear.
class SetColourVote {
  public:
    void Count(const MaskResult& result);
    // The votes of the set's masks other than this one.
    SetColourVote Without(const MaskResult& result) const;
    // "black" or "white" when the votes agree on it; empty when they do not.
    std::string Colour() const;
    std::size_t Voters() const { return black_ + white_; }
    std::size_t Agreeing() const { return black_ > white_ ? black_ : white_; }

  private:
    std::size_t black_ = 0;
    std::size_t white_ = 0;
};

// The warning for a mask whose class the other masks of its set decided (ObjectFromSet):
// "the white pixels were measured as the object, as in 10 of the 10 other masks of tree that
// tell it by their border; ...".
std::string SetDecidedText(const MaskResult& result, const SetColourVote& others,
                           const std::string& setName);
