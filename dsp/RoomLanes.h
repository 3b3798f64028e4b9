#pragma once
// The room reverb's delay lines run side by side: one lane per line (left and right partners
// next to each other), a run of frames at a time. A run is never longer than the shortest
// line cycle, so every line's reads within it come from samples written before the run, and
// the positions it reads are the positions it writes. All lanes are read, filtered and added
// up, each lane's input going back where its sample was read without the shared feedback
// term: that term is the same for every lane, so it is kept once per frame in a history and
// added when the sample is read back a cycle later, instead of to every lane as it is written.

namespace plugkit {
namespace room {

constexpr int kMaxLanes = 144; // 140 lines, padded to whole blocks of eight lanes
constexpr int kBlockLanes = 8; // lanes run together (two groups of four)
constexpr int kMaxRun = 64;    // frames per run (also limited by the shortest cycle)

// Per-lane one-pole sections: the damping low-pass, then the low-cut high-pass.
struct LaneFilters
{
  alignas(32) double lb0[kMaxLanes], lb1[kMaxLanes], la1[kMaxLanes], lx1[kMaxLanes], ly1[kMaxLanes];
  alignas(32) double hb0[kMaxLanes], hb1[kMaxLanes], ha1[kMaxLanes], hx1[kMaxLanes], hy1[kMaxLanes];
};

constexpr int kRow = kMaxRun + 4;

struct Run
{
  // Each lane's walk through its line: storage (null when it has none, else with kMaxRun
  // spare values before it), position, cycle.
  double* base[kMaxLanes];
  int pos[kMaxLanes];
  int cycle[kMaxLanes];
  // Values at the end of each lane's cycle that live in the spare values before its storage
  // (the latest of them there, not at their place in the cycle): a run that wraps reads its
  // samples before the wrap from there, in one row with those after it, and they stay there
  // until a later run or ReturnHeldValues puts them back.
  int held[kMaxLanes];
  // Lanes whose run needs more than a pointer this run (held values, a wrap, no storage).
  int copied[kMaxLanes];
  int listed;

  // Each lane's n samples of the run: the delayed samples in, the lane inputs out. A pointer
  // into the line's own storage (for a run that wraps, from the held values on); lanes that
  // have no storage or pad a block point at their row of stage instead.
  double* row[kMaxLanes];
  // Each lane's shared terms for the frames its run reads (those of the frames that wrote
  // them, a cycle back in the history); lanes that keep nothing read the zero row.
  const double* shared[kMaxLanes];
  alignas(32) double zeros[kRow];
  alignas(32) double stage[kMaxLanes][kRow];
  alignas(32) double mem[kMaxLanes];         // each lane's previous output
  alignas(32) double acc[kRow][4];           // per frame: sums, left and right alternating
  alignas(32) double inLR[kRow][4];          // per frame: left, right, left, right input
  alignas(32) double c[kRow];                // per frame: the shared feedback term
  alignas(32) double sumL[kRow], sumR[kRow]; // per frame: each channel's line outputs
  Run();
};

// One run of n frames (n at most kMaxRun and the shortest cycle) over `lanes` lanes, padded to
// `padded` (a multiple of kBlockLanes): every lane reads its delayed samples along its walk,
// filters them and stores its inputs there, and its walk moves n steps on. L[k], R[k] become
// the network's left and right output (sum of the channel's lanes times norm); run.mem
// becomes each lane's last output. Each frame: every lane's memory decays by g, s = sum of the
// decayed values, c = cScale * s * gain, lane input = (channel input - decayed memory) + c.
// The lines store the lane input without c; c goes to history[0..n), and a lane with cycle C
// adds history[k - C] to the sample it reads at frame k, which rounds exactly as adding it
// before storing would. history[-C..0) must hold the terms of the frames that wrote what the
// lines hold (zero for values stored whole); a null history reads and keeps no terms.
// The AVX2 and AVX-512 kernels fuse their multiply-adds, the same steps in the same order (they
// agree to the last bit); they and the SSE2 kernel differ at rounding level.
void RunLanes(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g, double cScale,
              double gain, double norm, double* history);

// Puts the held values of the first `lanes` lanes back at their place in their lines, so that
// every stored value is where the line's walk expects it. Needed before anything but RunLanes
// reads or changes the storage, a period or which lines the lanes stand for; run.base and
// run.cycle must still describe the lines as the last run saw them.
void ReturnHeldValues(Run& run, int lanes);

} // namespace room
} // namespace plugkit
