#pragma once
// The VST2 format wrapper: the plug-in object embeds the AEffect record a VST2 host holds, keeps
// the host's audioMaster callback and answers the host through the record's dispatcher
// (VST2Dispatcher.cpp) and its processing and parameter callbacks (VST2Process.cpp). A product
// derives from it and passes its configuration; the module's VSTPluginMain creates it.
//
// Threads: the process callbacks run on the host's audio thread; setParameter and
// getParameter on whatever thread the host automates from; everything else on its main thread.

#include "plugkit/IPluginAPIBase.h"
#include "plugkit/IPluginProcessor.h"
#include "plugkit/IStateChunk.h"
#include "plugkit/VST2/abi/VstAbi.h"

namespace plugkit {

class IPluginVST2 : public IPluginAPIBase, public IPluginProcessor
{
public:
  /** api is accepted for the products' common constructor form; this wrapper is always VST2. */
  IPluginVST2(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIVST2);
  ~IPluginVST2() override;

  /** The record the host talks to. */
  vst2::AEffect& GetAEffect() { return mAEffect; }
  /** The wrapper behind a record; null when the record or its object is null. */
  static IPluginVST2* FromEffect(vst2::AEffect* effect);

  // --- The record's callbacks
  static vst2::VstIntPtr VSTDispatcher(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                       vst2::VstIntPtr value, void* ptr, float opt);
  static void VSTProcess(vst2::AEffect* effect, float** inputs, float** outputs, vst2::VstInt32 frames);
  static void VSTProcessReplacing(vst2::AEffect* effect, float** inputs, float** outputs, vst2::VstInt32 frames);
  static void VSTProcessDoubleReplacing(vst2::AEffect* effect, double** inputs, double** outputs,
                                        vst2::VstInt32 frames);
  static float VSTGetParameter(vst2::AEffect* effect, vst2::VstInt32 index);
  static void VSTSetParameter(vst2::AEffect* effect, vst2::VstInt32 index, float value);

  /** Hooks of the dispatcher a product may override; 0 here. */
  virtual vst2::VstIntPtr VSTVendorSpecific(vst2::VstInt32 /*index*/, vst2::VstIntPtr /*value*/, void* /*ptr*/,
                                            float /*opt*/)
  {
    return 0;
  }
  virtual vst2::VstIntPtr VSTCanDo(const char* /*text*/) { return 0; }

  // --- Framework operations that reach the host
  bool SendMidiMsg(const IMidiMsg& msg) override;
  bool SendSysExMsg(const ISysExMsg& msg) override;
  /** Allocates (the latency delay line): called from the plug-in's reset, never mid-block. */
  void SetLatency(int samples) override;
  void BeginHostParamEdit(int paramIdx) override;
  void EndHostParamEdit(int paramIdx) override;
  void SendParamChangeToHost(int paramIdx, double normalizedValue) override;
  void NotifyHostPresetsChanged() override;
  bool ResizeEditor(int viewWidth, int viewHeight) override;
  void ApplyHostSpecificSetup() override;

protected:
  /** Every call to the host goes through here: the record first, and never to a null callback. */
  vst2::VstIntPtr HostCall(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                           void* ptr = nullptr, float opt = 0.f);

private:
  vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);
  vst2::VstIntPtr DispatchTexts(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                bool& handled);
  vst2::VstIntPtr DispatchEditor(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                 float opt, bool& handled);
  void IdentifyHost();
  vst2::VstIntPtr GetChunk(bool program, void* ptr);
  vst2::VstIntPtr SetChunk(bool program, vst2::VstIntPtr size, const void* data);
  vst2::VstIntPtr ProcessEvents(const vst2::VstEvents* events);
  vst2::VstIntPtr String2Parameter(int paramIdx, const char* text);
  vst2::VstIntPtr GetPinProperties(EIODirection dir, int index, vst2::VstPinProperties* props);
  vst2::VstIntPtr SetSpeakerArrangement(const vst2::VstSpeakerArrangement* inputs,
                                        const vst2::VstSpeakerArrangement* outputs);
  vst2::VstIntPtr GetParameterProperties(int paramIdx, vst2::VstParameterProperties* props);
  vst2::VstIntPtr VendorSpecific(vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);
  vst2::VstIntPtr CanDo(const char* text);
  bool ValidParamIdx(int paramIdx) const { return paramIdx >= 0 && paramIdx < NParams(); }

  // Per block, before processing: buffers, host time, process level, MIDI from the editor.
  void PrepProcess(float** inputs, float** outputs, int frames);
  void PrepProcess(double** inputs, double** outputs, int frames);
  void PrepTransportAndMidi();
  /** One host block: preparation, the frame's (sliced) processing, SysEx from the editor out;
   * a missing input is silence, a missing output channel goes to scratch; nothing at all without
   * an output array. */
  template <typename Sample>
  void ProcessHostBlock(Sample** inputs, Sample** outputs, int frames, bool accumulate);
  void SendEditorSysExToHost();

  void SyncSpeakerArrangements();

  vst2::ERect mEditRect = {};
  vst2::VstSpeakerArrangement mInputSpeakers = {};
  vst2::VstSpeakerArrangement mOutputSpeakers = {};
  /** What the last effGetChunk of each kind handed the host; kept until the next one. */
  IStateChunk mProgramChunk;
  IStateChunk mBankChunk;
  vst2::AEffect mAEffect = {};
  vst2::audioMasterCallback mHostCallback = nullptr;
};

} // namespace plugkit
