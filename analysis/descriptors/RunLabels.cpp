#include "RunLabels.h"

#include <limits>
#include <stdexcept>

std::uint32_t LabelSets::Add() {
    // A plane would need more than four billion separate runs to get here.
    if (parent_.size() == std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many separate runs to label");
    }
    const auto label = static_cast<std::uint32_t>(parent_.size());
    parent_.push_back(label);
    ++sets_;
    return label;
}

std::uint32_t LabelSets::Root(std::uint32_t label) {
    // Path halving: every step points a label at its grandparent, keeping later look-ups short.
    while (parent_[label] != label) {
        parent_[label] = parent_[parent_[label]];
        label = parent_[label];
    }
    return label;
}

void LabelSets::Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a);
    b = Root(b);
    if (a == b) return;
    // The smaller label stays the root: the set keeps the name of its first-met run.
    if (a < b) {
        parent_[b] = a;
    } else {
        parent_[a] = b;
    }
    --sets_;
}
