#pragma once

namespace vardelle::bench {

// Resident memory of this process alone, in MiB.
double OwnResidentMiB();

// Proportional memory (PSS) of this process and all processes it started (the
// engine's helpers), in MiB: shared pages counted once between them.
double TreeProportionalMiB();

} // namespace vardelle::bench
