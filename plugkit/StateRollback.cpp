#include "plugkit/StateRollback.h"

#include "plugkit/IPluginBase.h"

namespace plugkit {

StateRollback::StateRollback(IPluginBase& plug)
    : mPlug(plug),
      mSaved(plug.SerializeState(mState)),
      mValues(new double[static_cast<size_t>(plug.NParams() > 0 ? plug.NParams() : 1)])
{
  // Kept even when the state was saved: a product's state may fail to read
  // back, and the values must come back then too.
  for (int i = 0; i < plug.NParams(); ++i)
    mValues[i] = plug.GetParam(i)->Value();
}

void StateRollback::Restore()
{
  if (mSaved && mPlug.UnserializeState(mState, 0) >= 0)
    return;
  for (int i = 0; i < mPlug.NParams(); ++i)
    mPlug.GetParam(i)->Set(mValues[i]);
  mPlug.OnAllParamsChanged(kPreset);
}

} // namespace plugkit
