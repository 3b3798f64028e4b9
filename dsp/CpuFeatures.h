#pragma once
// Which vector width the DSP kernels use. The wide (AVX2 with FMA) kernels are chosen at run
// time when the processor has them; tests can force the base (SSE2) kernels to check both give
// the same sound. Both compute the same operations in the same order, except that the wide
// kernels may fuse a multiply and an add into one rounding: they agree at rounding level.

namespace plugkit {

// True when the wide kernels run: the processor supports them and they are not switched off.
bool UseWideVectors();

// Switches the wide kernels off (true) or back to automatic (false). Not for the audio thread.
void ForceBaseVectors(bool force);

// True when the widest (AVX-512) kernels run, for blocks that have them: the processor
// supports them, and neither the base kernels are forced nor the width is held at the wide
// ones. Blocks without such kernels use the wide ones instead.
bool UseWidestVectors();

// Holds the width at the wide kernels (true) or lets the widest run again (false), so tests
// can check the wide kernels on a processor that has the widest. Not for the audio thread.
void HoldWideVectors(bool hold);

} // namespace plugkit
