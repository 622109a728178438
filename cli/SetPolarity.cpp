/*
 * Tallies the clear black or white choices of a set's masks, takes one mask's own vote back out,
 * and gives the colour the rest agree on, with the warning that explains it.
 */
#include "SetPolarity.h"

#include "ObjectDoubt.h"

bool ClassChosenByTheImage(const MaskResult& result) {
    return result.Outcome == MaskResult::Kind::Measured &&
           (result.Object == "black" || result.Object == "white");
}

void SetColourVote::Count(const MaskResult& result) {
    if (!ClassChosenByTheImage(result) || result.ObjectUncertain) return;
    ++(result.Object == "white" ? white_ : black_);
}

SetColourVote SetColourVote::Without(const MaskResult& result) const {
    SetColourVote others = *this;
    // Mirrors the test in Count, so only a vote that was cast is withdrawn; the result must have
    // been counted unchanged before, or the unsigned count wraps.
    if (ClassChosenByTheImage(result) && !result.ObjectUncertain) {
        --(result.Object == "white" ? others.white_ : others.black_);
    }
    return others;
}

std::string SetColourVote::Colour() const {
    if (Voters() < kSetVotersNeeded) return {};
    // Whole-number form of the share: 9 of 10 passes (90 against 90), 8 of 9 does not (80 against
    // 81).
    if (Agreeing() * kSetAgreementBase < Voters() * kSetAgreeingOf) return {};
    return white_ > black_ ? "white" : "black";
}

std::string SetDecidedText(const MaskResult& result, const SetColourVote& others,
                           const std::string& setName) {
    const std::string share = "as in " + std::to_string(others.Agreeing()) + " of the " +
                              std::to_string(others.Voters()) + " other masks of " + setName +
                              " that tell it by their border";
    if (result.ObjectUncertain) {
        return ObjectDoubtText(result.Doubt) + "; the " + result.Object +
               " ones were measured as the object, " + share;
    }
    // Object already holds the set's class here, so the mask's own choice was the opposite one.
    const std::string own = result.Object == "white" ? "black" : "white";
    return "the " + result.Object + " pixels were measured as the object, " + share +
           "; its own border gave " + own + " (--object black or white decides)";
}
