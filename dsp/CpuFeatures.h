#pragma once
// Which vector width the DSP kernels use. The wide (AVX2) kernels are chosen at run time when
// the processor has them; tests can force the base (SSE2) kernels to check both give the same
// samples. Both compute the same operations in the same order (no fused multiply-adds), so
// they agree to the last bit.

namespace plugkit {

// True when the wide kernels run: the processor supports them and they are not switched off.
bool UseWideVectors();

// Switches the wide kernels off (true) or back to automatic (false). Not for the audio thread.
void ForceBaseVectors(bool force);

// True when kernels that have an AVX-512 twin may take it: the wide kernels run and the
// processor has AVX-512 (F and VL). Those twins compute the same operations in the same order
// as the wide ones; they only have more registers.
bool UseWidestVectors();

// Keeps such kernels on their AVX2 twin (true) or back to automatic (false), so tests can
// check that twin on processors that have AVX-512. Not for the audio thread.
void ForceAtMostWideVectors(bool force);

} // namespace plugkit
