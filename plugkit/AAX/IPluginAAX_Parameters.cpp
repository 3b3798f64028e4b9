/*
 * Carries synchronized parameter values from the host thread to the render call in numbered lists.
 * ApplyHostParameterValue marks an enrolled parameter dirty. SendMarkedPackets copies each dirty
 * value into a list numbered with the state counter, queues it and posts that number to the
 * state-counter port. Each render call pops the lists that number has reached and hands their
 * pairs to RenderAudio. Pairs and emptied lists then go onto processed queues, which
 * ClearQueuedParameterState frees off the audio thread.
 */
#include <cstring>

#include "aax-library/AAX_CGlobalHostServices.h"
#include "plugkit/AAX/AAX_CIPluginParameters.h"

namespace plugkit {

namespace {

constexpr const char* kSourcePath = "plugkit/AAX/IPluginAAX_Parameters";

void ReportAssertion(int32_t line, const char* condition)
{
  AAX_CGlobalHostServices::ReportFailedAssertion(kSourcePath, line, condition, 1);
}

// Whether a list numbered `number` takes effect at counter value `current`; a counter that has
// wrapped far below zero still reaches lists numbered before the wrap.
bool IsDue(int64_t number, int64_t current)
{
  // Example: a counter at -70000 after wrapping still takes a list numbered 70000, while a counter
  // at -100 does not.
  if (number <= current)
    return true;
  return current < -65535 && number > 65535;
}

} // namespace

AAX_CIPluginParameters::AAX_CIPluginParameters() = default;

AAX_CIPluginParameters::~AAX_CIPluginParameters()
{
  ClearQueuedParameterState();
  // Lists that never reached a render call are freed too.
  while (NumberedStateList* list = mQueuedStateLists.Pop())
    FreeStateList(list);
}

// A null identifier is enrolled as the empty string. A non-automatable parameter, or going past
// kSynchronizedParameterQueueSize, is only reported; the parameter stays enrolled.
void AAX_CIPluginParameters::EnrollSynchronizedParameter(const AAX_IParameter& parameter)
{
  mSynchronizedParameters.insert(parameter.Identifier() ? parameter.Identifier() : "");
  if (!parameter.IsAutomatable())
    ReportAssertion(__LINE__, "inParameter.Automatable()");
  if (static_cast<size_t>(kSynchronizedParameterQueueSize) < mSynchronizedParameters.size())
    ReportAssertion(__LINE__, "kSynchronizedParameterQueueSize >= mSynchronizedParameters.size()");
}

// The parameter is marked dirty only after the base class accepts the value, and only if it is
// enrolled. The set holds each parameter once, however often it changes before the next
// SendMarkedPackets.
AAX_Result AAX_CIPluginParameters::ApplyHostParameterValue(AAX_CParamID id, double value, int32_t source)
{
  const AAX_Result result = AAX_CEffectParameters::ApplyHostParameterValue(id, value, source);
  if (result != AAX_SUCCESS)
    return result;
  AAX_IParameter* parameter = mParameterRegistry.FindByIdentifier(id);
  if (parameter && mSynchronizedParameters.count(id ? id : "") != 0)
    mDirtySynchronizedParameters.insert(parameter);
  return AAX_SUCCESS;
}

AAX_Result AAX_CIPluginParameters::SendMarkedPackets()
{
  const AAX_Result sent = AAX_CEffectParameters::SendMarkedPackets();
  if (sent != AAX_SUCCESS)
    return sent;
  // The list takes the counter's value before the increment, and the same value is posted. With
  // the counter at 5, the list is numbered 5, 5 is posted and the counter becomes 6.
  const int64_t number = mStateCounter;
  ++mStateCounter;

  std::vector<ParamValuePair*> pairs;
  // Empties the dirty set, so a value changed again afterwards goes into a later list.
  while (!mDirtySynchronizedParameters.empty())
  {
    AAX_IParameter* parameter = *mDirtySynchronizedParameters.begin();
    mDirtySynchronizedParameters.erase(mDirtySynchronizedParameters.begin());
    auto* pair = new ParamValuePair;
    pair->identifier = parameter->Identifier();
    pair->value = parameter->CloneValue();
    pairs.push_back(pair);
  }
  if (!pairs.empty())
  {
    auto* list = new NumberedStateList{number, std::move(pairs)};
    if (mQueuedStateLists.Push(list) != AAX_IContainer::eStatus_Success)
    {
      ReportAssertion(__LINE__, "AAX_IContainer::eStatus_Success == pushResult");
      FreeStateList(list);
    }
  }
  // The number is posted even when no list was queued. Without a controller the list stays queued
  // and the error is returned.
  if (!mController)
    return AAX_ERROR_NULL_OBJECT;
  return mController->PostPacket(kFieldStateCounter, &number, sizeof(number));
}

AAX_Result AAX_CIPluginParameters::FillPrivateDataBlock(int32_t blockIndex, void* data, uint32_t size) const
{
  // Only the kFieldPrivateData block is answered here; others go to the base class.
  if (blockIndex != static_cast<int32_t>(kFieldPrivateData))
    return AAX_CEffectParameters::FillPrivateDataBlock(blockIndex, data, size);
  if (size != sizeof(AAX_SIPluginPrivateData))
    ReportAssertion(__LINE__, "iDataSize == sizeof(AAX_SIPluginPrivateData)");
  // A block too small for the pointer is only zeroed.
  if (!data)
    return AAX_SUCCESS;
  std::memset(data, 0, size);
  if (size >= sizeof(AAX_SIPluginPrivateData))
  {
    AAX_SIPluginPrivateData block{const_cast<AAX_CIPluginParameters*>(this)};
    std::memcpy(data, &block, sizeof(block));
  }
  return AAX_SUCCESS;
}

// Frees the processed lists and pairs before forwarding to the base class.
AAX_Result AAX_CIPluginParameters::ReservedSlot40(void* a, void* b, void* c)
{
  ClearQueuedParameterState();
  return AAX_CEffectParameters::ReservedSlot40(a, b, c);
}

// The cloned value is owned by its pair and freed with it.
void AAX_CIPluginParameters::FreeValuePair(ParamValuePair* pair)
{
  delete pair->value;
  delete pair;
}

void AAX_CIPluginParameters::FreeStateList(NumberedStateList* list)
{
  for (ParamValuePair* pair : list->pairs)
    FreeValuePair(pair);
  delete list;
}

void AAX_CIPluginParameters::ClearQueuedParameterState()
{
  while (NumberedStateList* list = mProcessedStateLists.Pop())
    FreeStateList(list);
  while (ParamValuePair* pair = mProcessedValuePairs.Pop())
    FreeValuePair(pair);
}

// Pops lists in queue order until the first one not yet due, or until kStateListSlots are taken;
// lists left behind wait for a later call.
void AAX_CIPluginParameters::PopSynchronizedParameterValues(int64_t current, ParamValuePair** pairs, int32_t& count)
{
  count = 0;
  // The due lists in order, held on the stack: no allocation and no lock on the audio thread.
  NumberedStateList* due[kStateListSlots];
  int32_t nDue = 0;
  while (NumberedStateList* head = mQueuedStateLists.Peek())
  {
    if (!IsDue(head->number, current) || nDue == kStateListSlots)
      break;
    NumberedStateList* popped = mQueuedStateLists.Pop();
    if (popped != head)
      ReportAssertion(__LINE__, "poppedPair == numberedStateList");
    if (popped)
      due[nDue++] = popped;
  }
  for (int32_t i = 0; i < nDue; ++i)
  {
    NumberedStateList* list = due[i];
    if (static_cast<int64_t>(kMaxValuePairsPerCall) <
        static_cast<int64_t>(count) + static_cast<int64_t>(list->pairs.size()))
      ReportAssertion(__LINE__, "sCap >= mSize + (int64_t)inOther.size()");
    // Pairs beyond kMaxValuePairsPerCall never reach RenderAudio in this call; they go straight to
    // the processed queue.
    for (ParamValuePair* pair : list->pairs)
    {
      if (count < kMaxValuePairsPerCall)
        pairs[count++] = pair;
      else
      {
        ReportAssertion(__LINE__, "sCap > mSize");
        // Dropped from this call; freed with the list on the host thread.
        if (mProcessedValuePairs.Push(pair) != AAX_IContainer::eStatus_Success)
          ReportAssertion(__LINE__, "AAX_IContainer::eStatus_Success == pushResult");
      }
    }
    list->pairs.clear(); // keeps its storage: the host thread frees it
    if (mProcessedStateLists.Push(list) != AAX_IContainer::eStatus_Success)
      ReportAssertion(__LINE__, "AAX_IContainer::eStatus_Success == pushResult");
  }
}

// Without a stateCounter, current is 0, so only lists numbered 0 or below, or the wrap case, are
// due. After RenderAudio each pair is pushed onto the processed queue for the host thread to free.
void AAX_CIPluginParameters::RenderOne(AAX_SIPluginRenderInfo* info)
{
  if (!info || !info->privateData || !info->privateData->plugin)
    return;
  const int64_t current = info->stateCounter ? *info->stateCounter : 0;
  ParamValuePair* pairs[kMaxValuePairsPerCall];
  int32_t count = 0;
  PopSynchronizedParameterValues(current, pairs, count);
  RenderAudio(info, pairs, count);
  for (int32_t i = 0; i < count; ++i)
  {
    if (mProcessedValuePairs.Push(pairs[i]) != AAX_IContainer::eStatus_Success)
      ReportAssertion(__LINE__, "AAX_IContainer::eStatus_Success == pushResult");
  }
}

// Walks the instance record pointers up to inInstancesEnd, skipping any whose private data holds
// no plugin pointer.
void AAX_CIPluginParameters::RenderCallback(AAX_SIPluginRenderInfo* const inInstancesBegin[],
                                            const void* inInstancesEnd)
{
  for (AAX_SIPluginRenderInfo* const* walk = inInstancesBegin; walk && walk != inInstancesEnd; ++walk)
  {
    AAX_SIPluginRenderInfo* info = *walk;
    if (!info || !info->privateData || !info->privateData->plugin)
      continue;
    info->privateData->plugin->RenderOne(info);
  }
}

} // namespace plugkit
