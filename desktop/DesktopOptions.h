#pragma once
// The command line of the desktop program:
//   --store NAME      the store name the host answers (default "Google")
//   --data DIR        the host's own data folder: the store, "tmp/", "album/" (created on start)
//   --assets DIR      the asset folder the game plays (default: the sample park of the source tree)
//   --size WxH        the frame in pixels (default 1363x768)
//   --headless        no window: the frame loop on the virtual clock, drawn off screen
//   --frames N        stop after N frames (default: none in a window; headless: the script's
//                     length, or 60 without a script)
//   --screenshot FILE a PNG of the last frame when the run ends
//   --script FILE     a touch script (see TouchScript.h)
//   --paint           the paint test (canvas, pens and the scene test menu) instead of the game
//   --help
#include <optional>
#include <string>
#include <vector>

struct DesktopOptions {
  std::string storeName = "Google";
  std::string dataFolder;    // "" until resolved (defaultDataFolder)
  std::string assetsFolder;  // "" until resolved (defaultAssetsFolder)
  int width = 1363;
  int height = 768;
  bool headless = false;
  int frames = -1;  // -1: not given
  std::string screenshot;
  std::string script;
  bool help = false;
  bool paint = false;

  // `args` without the program name. Nullopt with a one-line reason in `error` for an unknown
  // option, a missing value or a bad number or size.
  static std::optional<DesktopOptions> parse(const std::vector<std::string>& args, std::string* error);
  // The option summary printed by --help and after a bad command line.
  static std::string usage();

  // $XDG_DATA_HOME/park, else ~/.local/share/park, else a folder in the build tree.
  static std::string defaultDataFolder();
  // The bundled sample park of the source tree.
  static std::string defaultAssetsFolder();
};
