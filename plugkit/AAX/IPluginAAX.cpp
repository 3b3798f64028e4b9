// Construction, creation, host-parameter registration, latency, editor size, outgoing MIDI and
// the channel name of the AAX wrapper.

#include "plugkit/AAX/IPluginAAX.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_DisplayDelegates.h"
#include "aax-library/AAX_TaperDelegates.h"
#include "plugkit/AAX/AAX_CIPluginTaperDelegate.h"
#include "plugkit/Trace.h"

namespace plugkit {

IPluginAAX::IPluginAAX(const InstanceInfo& /*info*/, const PluginConfig& config, EPluginApi /*api*/)
    : IPluginAPIBase(config, kAPIAAX), IPluginProcessor(config, kAPIAAX)
{
  Trace("plugkit::IPluginAAX::IPluginAAX", __LINE__, "");
  SetChannelsConnected(kInput, 0, NChannels(kInput), true);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  if (NChannels(kInput) > 0)
    CreateLatencyDelayLine(NChannels(kInput), NChannels(kOutput));
  SetBlockSize(512);
  mMainInputChannels = GetMaxChannelsForBus(kInput, 0);
  // The idle timer starts in Create, once the product's constructor has finished: a tick on the
  // timer's thread must never reach a half-built plug-in.
}

IPluginAAX::~IPluginAAX()
{
  StopIdleTimer();
  mParamIdentifiers.Empty(true);
}

void IPluginAAX::DestroySelf()
{
  BeginTeardown();
  delete this;
}

AAX_IEffectParameters* IPluginAAX::Create()
{
  // Nothing may reach the host: an allocation failure (or any other exception) of the product's
  // creation is a refused creation.
  try
  {
    IPluginAAX* plug = MakeAAXPlugin(InstanceInfo());
    if (!plug)
      return nullptr;
    plug->StartIdleTimer();
    return static_cast<AAX_IEffectParameters*>(plug);
  }
  catch (...)
  {
    return nullptr;
  }
}

// --- Host parameters -------------------------------------------------------------------------

namespace {

// Conversions to int truncate toward zero; values beyond int saturate.
int TruncateToInt(double value)
{
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return 2147483647;
  if (value <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<int>(value);
}

AAX_IParameter* MakeHostParameter(const IParam& param, const char* identifier)
{
  const bool automatable = param.GetCanAutomate();
  const AAX_CString name(param.GetName());
  switch (param.Type())
  {
    case kTypeBool:
    case kTypeEnum:
    {
      std::map<int, AAX_CString> texts;
      for (int k = 0; k < param.NDisplayTexts(); ++k)
      {
        double key = 0.0;
        const char* text = param.GetDisplayTextAtIdx(k, &key);
        texts.emplace(TruncateToInt(key), AAX_CString(text ? text : ""));
      }
      const AAX_CLinearTaperDelegate<int, 1> taper(TruncateToInt(param.GetMin()), TruncateToInt(param.GetMax()));
      const AAX_CStringDisplayDelegate<int> display(texts);
      auto* p =
          new AAX_CParameter<int>(identifier, name, TruncateToInt(param.GetDefault()), taper, display, automatable);
      p->SetStepCount(static_cast<uint32_t>(param.NDisplayTexts()));
      p->SetKind(AAX_eParameterType_Discrete);
      return p;
    }
    case kTypeInt:
    {
      const AAX_CLinearTaperDelegate<int, 1> taper(TruncateToInt(param.GetMin()), TruncateToInt(param.GetMax()));
      const AAX_CNumberDisplayDelegate<int, 0, 0> number;
      const AAX_CUnitDisplayDelegateDecorator<int> display(number, AAX_CString(param.GetLabel()));
      auto* p =
          new AAX_CParameter<int>(identifier, name, TruncateToInt(param.GetDefault()), taper, display, automatable);
      p->SetStepCount(128);
      p->SetKind(AAX_eParameterType_Continuous);
      return p;
    }
    case kTypeDouble:
    {
      const AAX_CIPluginTaperDelegate<double> taper(&param);
      const AAX_CNumberDisplayDelegate<double, 2, 0> number;
      const AAX_CUnitDisplayDelegateDecorator<double> display(number, AAX_CString(param.GetLabel()));
      auto* p = new AAX_CParameter<double>(identifier, name, param.GetDefault(), taper, display, automatable);
      p->SetStepCount(128);
      p->SetKind(AAX_eParameterType_Continuous);
      return p;
    }
    default: return nullptr;
  }
}

} // namespace

AAX_Result IPluginAAX::Uninitialize()
{
  // The registry deletes every host parameter: the bypass is gone with it.
  mMasterBypass = nullptr;
  mBypassed.store(false, std::memory_order_release);
  return AAX_CIPluginParameters::Uninitialize();
}

void IPluginAAX::RegisterHostParameters()
{
  // A host that prepares again without uninitialising finds every parameter already there:
  // the bypass it automates stays the one registered.
  AAX_CString bypassId;
  FindBypassParameterID(&bypassId);
  if (AAX_IParameter* registered = mParameterRegistry.FindByIdentifier(bypassId.Get()))
  {
    if (registered != mMasterBypass)
      mMasterBypass = dynamic_cast<AAX_CParameter<bool>*>(registered);
  }
  else
  {
    const AAX_CBinaryTaperDelegate<bool> bypassTaper;
    const AAX_CBinaryDisplayDelegate<bool> bypassDisplay("bypass", "on");
    auto* bypass =
        new AAX_CParameter<bool>(bypassId.Get(), AAX_CString("Master Bypass"), false, bypassTaper, bypassDisplay, true);
    bypass->SetStepCount(2);
    bypass->SetKind(AAX_eParameterType_Discrete);
    mParameterRegistry.Register(bypass);
    mMasterBypass = bypass;
  }

  // The identifiers are made once; a host that initialises again registers the same ones.
  const bool makeIdentifiers = mParamIdentifiers.GetSize() == 0;
  for (int i = 0; i < NParams(); ++i)
  {
    if (makeIdentifiers)
    {
      auto* made = new StringBuf(nullptr, 0, 128);
      made->SetFormatted(32, "%i", i + 1);
      mParamIdentifiers.Add(made);
    }
    const StringBuf* identifier = mParamIdentifiers.Get(i);
    if (mParameterRegistry.FindByIdentifier(identifier->Get()))
      continue;
    mParameterRegistry.Register(MakeHostParameter(*GetParam(i), identifier->Get()));
  }
}

AAX_Result IPluginAAX::PrepareEffect()
{
  if (GetHost() == kHostUninit)
    SetHost("ProTools", 0);
  RegisterHostParameters();
  SyncBypassMirror();

  // A failed query, or a rate no processing can run at, keeps the frame's rate.
  float rate = 0.f;
  if (mController && mController->GetSampleRate(&rate) == AAX_SUCCESS && std::isfinite(rate) && rate > 0.f)
    SetSampleRate(static_cast<double>(rate));
  OnReset();
  return AAX_SUCCESS;
}

void IPluginAAX::SyncBypassMirror()
{
  bool bypassed = false;
  if (mMasterBypass)
    bypassed = mMasterBypass->GetValue();
  mBypassed.store(bypassed, std::memory_order_release);
}

const char* IPluginAAX::ParamIdentifier(int paramIdx) const
{
  const StringBuf* identifier = mParamIdentifiers.Get(paramIdx);
  return identifier ? identifier->Get() : nullptr;
}

int IPluginAAX::ParamIndexFromIdentifier(const char* identifier) const
{
  if (!identifier || !*identifier)
    return -1;
  char* end = nullptr;
  const long number = std::strtol(identifier, &end, 10);
  if (end == identifier || number < 1 || number > NParams())
    return -1;
  return static_cast<int>(number - 1);
}

// --- Latency, editor, MIDI out, channel name ------------------------------------------------

void IPluginAAX::SetLatency(int samples)
{
  if (mController)
    mController->SetSignalLatency(samples);
  IPluginProcessor::SetLatency(samples);
}

bool IPluginAAX::SendMidiMsg(const IMidiMsg& msg)
{
  mMidiOutQueue.Add(msg);
  return true;
}

void IPluginAAX::GetChannelName(StringBuf& name) const { name.Set(mTrackName.Get()); }

} // namespace plugkit
