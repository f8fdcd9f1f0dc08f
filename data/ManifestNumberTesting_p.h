#pragma once

// A seam for tests only: no production code includes this header.

#include <functional>

namespace vellix {

/// Races the number without the lock, and pauses after the maxima are read.
struct ManifestNumberTestSeam
{
    bool skipLock = false;
    std::function<void()> afterMaxima;
};

/// Sets the seam for every later call (process-wide); a default seam restores the real rule.
void setManifestNumberTestSeam(ManifestNumberTestSeam seam);

} // namespace vellix
