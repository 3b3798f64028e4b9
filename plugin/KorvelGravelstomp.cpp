#include "plugin/KorvelGravelstomp.h"

#include <new>

#ifndef KORVEL_NO_EDITOR
#include "graphics/IGui.h"
#include "plugin/editor/KorvelEditor.h"
#endif
#include "plugkit/Mutex.h"

namespace korvel {

using namespace plugkit;

const char* const kNoteValueTexts[kNumNoteValues] = {"2 bars", "1 bar", "1/2",  "1/2.",  "1/2t", "1/4",
                                                     "1/4.",   "1/4t",  "1/8",  "1/8.",  "1/8t", "1/16",
                                                     "1/16.",  "1/16t", "1/32", "1/32.", "1/32t"};

PluginConfig MakeKorvelConfig()
{
  PluginConfig c;
  c.nParams = kNumParams;
  c.nPresets = kNumPresets;
  c.ioConfigString = kChannelIOConfig;
  c.pluginName = "KGravelstomp";
  c.productName = "KGravelstomp";
  c.mfrName = "Korvel";
  c.vendorVersion = PackVersion(1, 0, 2);
  c.uniqueId = MakeFourCC("ZVCj");
  c.mfrId = MakeFourCC("KrVl");
  c.latency = 0;
  c.hasMidiIn = false;
  c.hasMidiOut = false;
  c.hasMPE = false;
  c.hasStateChunks = true;
  c.pluginType = kEffect;
  c.hasEditor = true;
  // The limits are half and twice the size; a wrapper's bar above the editor grows them alike.
  c.editorWidth = kEditorWidth;
  c.editorHeight = kEditorHeight;
  c.editorMinWidth = kEditorWidth / 2;
  c.editorMaxWidth = kEditorWidth * 2;
  c.editorMinHeight = kEditorHeight / 2;
  c.editorMaxHeight = kEditorHeight * 2;
  c.hostResizesEditor = false;
#if defined(__APPLE__)
  c.bundleId = "com.Korvel.aax.KorvelGravelstomp";
#else
  c.bundleId = "";
#endif
  return c;
}

KorvelGravelstomp::KorvelGravelstomp(const InstanceInfo& info)
    : PluginWrapperBase(info, MakeKorvelConfig(), kWrapperApi)
{
  for (int i = 0; i < kNumParams; ++i)
  {
    mParamValue[i].store(0.0);
    mParamNormalized[i].store(0.0);
  }
  mOverdrive.SetSampleRate(44100);
  // The echoes walk the whole ring from the start: note values at a slow tempo reach all of
  // it, and a walk that widened later would move the ring on the audio thread.
  mDelayL.mCoverMs = mDelayR.mCoverMs = FractionalDelayLine::kWholeRing;

  InitParams();

  mOversamplerPedal = std::make_unique<HalfBandOversampler>(HalfBandOversampler::kNone, true, 1, 1);
  mOversamplerAmp = std::make_unique<HalfBandOversampler>(HalfBandOversampler::kNone, true, 1, 1);

  // The DSP settings follow the defaults from the start, so a block processed before any
  // parameter change already sounds as the parameters say (delay times included).
  for (int i = 0; i < kNumParams; ++i)
    OnParamChange(i, kReset, -1);

  MakeFactoryPresets();

#ifndef KORVEL_NO_EDITOR
  mMakeGraphicsFunc = [this]() -> IEditorView* { return MakeGraphics(*this, kEditorWidth, kEditorHeight, 60, 1.f); };
  mLayoutFunc = [this](gui::IGui* pGraphics) { LayoutEditor(pGraphics); };
#endif
}

namespace {

void* Touched(void* p, size_t size)
{
  // Volatile stores: the compiler may drop plain ones to storage a constructor then fills.
  constexpr size_t kPage = 4096;
  volatile char* bytes = static_cast<volatile char*>(p);
  for (size_t i = 0; i < size; i += kPage)
    bytes[i] = 0;
  if (size > 0)
    bytes[size - 1] = 0;
  return p;
}

} // namespace

void* KorvelGravelstomp::operator new(size_t size) { return Touched(::operator new(size), size); }

void* KorvelGravelstomp::operator new(size_t size, std::align_val_t alignment)
{
  return Touched(::operator new(size, alignment), size);
}

void KorvelGravelstomp::operator delete(void* p) noexcept { ::operator delete(p); }

void KorvelGravelstomp::operator delete(void* p, std::align_val_t alignment) noexcept
{
  ::operator delete(p, alignment);
}

KorvelGravelstomp::~KorvelGravelstomp()
{
  mOversamplerAmp.reset();
  mOversamplerPedal.reset();
}

void KorvelGravelstomp::InitParams()
{
  GetParam(kParamPedalEnabled)->InitBool("TS9 Enabled", true, "", 0, "", "off", "on");
  const IParam::ShapeLinear linear;
  GetParam(kParamPedalDrive)->InitDouble("TS9 Drive", 0.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamPedalTone)->InitDouble("TS9 Tone", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamPedalLevel)->InitDouble("TS9 Level", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpDistortion)
      ->InitDouble("Amp Distortion", 0.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", IParam::ShapePowCurve(0.5));
  GetParam(kParamAmpReverb)->InitDouble("Amp Reverb", 0.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpBass)->InitDouble("Amp Bass", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpMiddle)->InitDouble("Amp Middle", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpTreble)->InitDouble("Amp Treble", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpHighTreble)->InitDouble("Amp High Treble", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamAmpVolume)->InitDouble("Amp Volume", 5.0, 0.0, 10.0, 0.1, "", kFlagCarried, "", linear);
  GetParam(kParamMixerGain)->InitDouble("Mixer gain", 0.0, -100.0, 100.0, 0.1, "", 0, "", linear);
  GetParam(kParamDelaySync)->InitBool("Delay Sync. Tempo", true, "", 0, "", "off", "on");
  GetParam(kParamDelayNoteLeft)
      ->InitEnum("Delay sync Left", 8,
                 {kNoteValueTexts[0], kNoteValueTexts[1], kNoteValueTexts[2], kNoteValueTexts[3], kNoteValueTexts[4],
                  kNoteValueTexts[5], kNoteValueTexts[6], kNoteValueTexts[7], kNoteValueTexts[8], kNoteValueTexts[9],
                  kNoteValueTexts[10], kNoteValueTexts[11], kNoteValueTexts[12], kNoteValueTexts[13],
                  kNoteValueTexts[14], kNoteValueTexts[15], kNoteValueTexts[16]});
  GetParam(kParamDelayNoteRight)
      ->InitEnum("Delay sync Right", 9,
                 {kNoteValueTexts[0], kNoteValueTexts[1], kNoteValueTexts[2], kNoteValueTexts[3], kNoteValueTexts[4],
                  kNoteValueTexts[5], kNoteValueTexts[6], kNoteValueTexts[7], kNoteValueTexts[8], kNoteValueTexts[9],
                  kNoteValueTexts[10], kNoteValueTexts[11], kNoteValueTexts[12], kNoteValueTexts[13],
                  kNoteValueTexts[14], kNoteValueTexts[15], kNoteValueTexts[16]});
  // "Dealy" is how the saved states spell these two; the names are state keys.
  GetParam(kParamDelayTimeLeft)->InitInt("Dealy time Left", 250, 20, 2000);
  GetParam(kParamDelayTimeRight)->InitInt("Dealy time Right", 250, 20, 2000);
  GetParam(kParamDelayFeedback)->InitPercentage("Delay feedback", 30.0, 0.0, 100.0);
  GetParam(kParamDelayAmount)->InitPercentage("Delay amount", 0.0, 0.0, 100.0);
  GetParam(kParamRoomSize)->InitDouble("Room size", 5.0, 1.0, 10.0, 0.1, "", 0, "", linear);
  GetParam(kParamReverbAmount)->InitPercentage("Reverb amount", 0.0, 0.0, 100.0);
}

void KorvelGravelstomp::SeedRandomSources(uint32_t seed)
{
  OwnDspWaiting();
  mAmp.SeedTolerances(seed);
  mOverdrive.Seed(seed + 1);
  mSpring.Seed(seed + 2);
  mDelayL.Seed(seed + 3);
  mDelayR.Seed(seed + 4);
  ReleaseDsp();
}

namespace {

// Created once under the thread-safe initialisation of a function-local static; destroyed at
// process (or module) exit.
Mutex& CreationLock()
{
  static Mutex lock;
  return lock;
}

} // namespace

KorvelGravelstomp* MakePlug(const InstanceInfo& info)
{
  // The lock is left by the scope, also when the allocation throws.
  ScopedLock lock(CreationLock());
  return new KorvelGravelstomp(info);
}

} // namespace korvel
