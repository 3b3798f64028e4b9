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

// True when kernels that profit from the larger register file of AVX-512 (F and VL) run: the
// wide kernels run, the processor has it, and it is not switched off. They compute the same
// operations in the same order as the wide and base kernels.
bool UseWidestVectors();

// Switches the AVX-512 kernels off (true), leaving the wide ones, or back to automatic (false),
// so that tests cover the wide kernels on processors that have AVX-512. Not for the audio thread.
void ForceNoWidestVectors(bool force);

} // namespace plugkit
