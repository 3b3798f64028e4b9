// The standalone program's entry: the framework's program run with this product's plug-in,
// made through MakePlug under the creation lock for the application host.

#include <windows.h>

#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/win/AppDialogs.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
  (void)previous;
  (void)commandLine;
  return plugkit::RunApp(
      instance, [](const plugkit::InstanceInfo& info) -> plugkit::IPluginAPP* { return korvel::MakePlug(info); },
      showCommand);
}
