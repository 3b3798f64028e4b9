#pragma once
// What the standalone program's wrapper needs of its transport bar (the control with tag 999
// above the product's editor): the tempo and the play state it shows. The bar itself belongs to
// the program's user interface; IPluginAPP reaches it through this interface only.

namespace plugkit {

class ITransportBar
{
public:
  virtual ~ITransportBar() = default;
  virtual double GetBarTempo() const = 0;
  virtual void SetBarTempo(double bpm) = 0;
  virtual bool GetBarPlaying() const = 0;
  virtual void SetBarPlaying(bool playing) = 0;
};

} // namespace plugkit
