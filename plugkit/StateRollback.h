#pragma once

// A plug-in's state from before a change that may fail half way, to put back
// when it does. The state is saved through SerializeState; a plug-in whose
// state cannot be saved still gets every parameter's value back, as those can
// always be kept.

#include <memory>

#include "plugkit/IStateChunk.h"

namespace plugkit {

class IPluginBase;

class StateRollback
{
public:
  // Takes the state now, before anything is applied.
  explicit StateRollback(IPluginBase& plug);
  StateRollback(const StateRollback&) = delete;
  StateRollback& operator=(const StateRollback&) = delete;

  // Puts the state taken back: the saved state, or (when it could not be
  // saved or is not read back) each parameter's value, telling the listeners
  // as a preset does.
  void Restore();

private:
  IPluginBase& mPlug;
  IStateChunk mState;
  bool mSaved;
  std::unique_ptr<double[]> mValues;
};

} // namespace plugkit
