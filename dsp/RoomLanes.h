#pragma once
// The room reverb's delay lines run side by side: one lane per line (left and right partners
// next to each other), a run of frames at a time. A run is never longer than the shortest
// line cycle, so every line's reads within it come from samples written before the run, and
// all lanes can be read and filtered first, then the shared feedback formed, then the inputs
// written back.

namespace plugkit {
namespace room {

constexpr int kMaxLanes = 144; // 140 lines, padded to whole vectors
constexpr int kMaxRun = 64;    // frames per run (also limited by the shortest cycle)

// Per-lane one-pole sections: the damping low-pass, then the low-cut high-pass.
struct LaneFilters
{
  alignas(32) double lb0[kMaxLanes], lb1[kMaxLanes], la1[kMaxLanes], lx1[kMaxLanes], ly1[kMaxLanes];
  alignas(32) double hb0[kMaxLanes], hb1[kMaxLanes], ha1[kMaxLanes], hx1[kMaxLanes], hy1[kMaxLanes];
};

constexpr int kRow = kMaxRun + 4; // one lane's frames, with room for a whole last vector

struct Run
{
  alignas(32) double work[kMaxLanes][kRow]; // each lane's values, frame after frame
  alignas(32) double mem[kMaxLanes];        // each lane's previous output
  alignas(32) double sumG[kRow], sumL[kRow], sumR[kRow], c[kRow], inL[kRow], inR[kRow];
  Run();
};

// work[lane][k] for k < n: the delayed samples in, the filtered line outputs out.
// lanes is a multiple of 8.
void FilterLanes(LaneFilters& f, Run& run, int lanes, int n);

// From the filtered outputs in run.work and the inputs L[k], R[k]: the values each lane
// stores (into run.work), the new line memory, and L[k], R[k] replaced by the network's
// left and right output (sum of the lanes of the channel times norm).
// Each frame: every lane's memory decays by g, s = sum of the decayed values,
// c = cScale * s * gain, lane input = (channel input - decayed memory) + c.
void MixLanes(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain, double norm);

} // namespace room
} // namespace plugkit
