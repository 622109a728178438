#pragma once

#include "BatchRun.h"
#include "MaskLoader.h"

// The batch tool's loader: any mask file kind it reads, chosen by the file's signature; the
// object by the settings' rule; as far as the mask lies on a pane, or whole.
class BatchMaskLoader : public MaskLoader {
  public:
    explicit BatchMaskLoader(BatchSettings settings) : settings_(std::move(settings)) {}
    LoadedMask Load(const std::string& path) const override;
    // Why a loaded mask has no object pixel to measure.
    std::string NoObjectReason(const std::string& path, const LoadedMask& mask) const;

  private:
    // As far as the mask lies on a pane, or all of it with --whole.
    int MeasuredWidth() const;
    int MeasuredHeight() const;
    LoadedMask LoadAsTheWindowDoes(const std::string& path) const;
    LoadedMask LoadDecoded(const std::string& path) const;

    BatchSettings settings_;
};

// What every loaded mask goes through before anything is drawn or measured, wherever its
// pixels came from: pieces, holes and edges counted, then --largest and --fill-holes.
void CheckAndKeep(LoadedMask& mask, const BatchSettings& settings);
