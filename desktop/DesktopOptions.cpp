/*
 * Turns the argument list into a DesktopOptions in one pass that stops at the first bad argument.
 * Flags use one argument and the other options two, with numbers going through strict readers that
 * write their outputs only on success. Folders still empty after the pass are filled from the
 * environment or from constants set by the build.
 */
#include "desktop/DesktopOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The error text for --size spells this limit out, so change both together.
constexpr int kMaxFrameSide = 16384;

bool readWholeNumber(const std::string& text, long min, long max, long* out) {
  // strtol would accept a sign or a leading space, so these are turned away first.
  if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ') return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for its own. The end pointer catches trailing text: "12a" stops at "a" and
  // is refused.
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < min || n > max) return false;
  *out = n;
  return true;
}

bool readSize(const std::string& text, int* width, int* height) {
  // Only the first x splits the text: "10x20x30" leaves "20x30" as the height, which the number
  // reader refuses.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  // Both sides are read into locals first, so a bad height leaves the caller's width unchanged as
  // well.
  if (!readWholeNumber(text.substr(0, x), 1, kMaxFrameSide, &w) ||
      !readWholeNumber(text.substr(x + 1), 1, kMaxFrameSide, &h))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace

std::optional<DesktopOptions> DesktopOptions::parse(const std::vector<std::string>& args, std::string* error) {
  DesktopOptions options;
  auto fail = [error](const std::string& reason) -> std::optional<DesktopOptions> {
    if (error) *error = reason;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--paint") {
      options.paint = true;
      continue;
    }
    // Help does not end the pass; a bad argument after it still makes the parse fail.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    // Keep this list in step with the chain below: its last branch takes whatever is left as the
    // script, so an option added only here would overwrite that.
    const bool takesValue = arg == "--store" || arg == "--data" || arg == "--assets" || arg == "--size" ||
                            arg == "--frames" || arg == "--screenshot" || arg == "--script";
    if (!takesValue) return fail("unknown option \"" + arg + "\"");
    // An empty value is refused because "" already stands for "not given" in the folder,
    // screenshot and script fields.
    if (i + 1 >= args.size() || args[i + 1].empty()) return fail(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--store") {
      options.storeName = value;
    } else if (arg == "--data") {
      options.dataFolder = value;
    } else if (arg == "--assets") {
      options.assetsFolder = value;
    } else if (arg == "--size") {
      if (!readSize(value, &options.width, &options.height))
        return fail("--size takes WxH in whole pixels from 1 to 16384, not \"" + value + "\"");
    } else if (arg == "--frames") {
      long n = 0;
      // The upper limit fits a 32-bit int, so the cast below keeps the value. Zero is accepted and
      // differs from the default -1, which means not given.
      if (!readWholeNumber(value, 0, 100000000, &n)) return fail("--frames takes a whole number, not \"" + value + "\"");
      options.frames = static_cast<int>(n);
    } else if (arg == "--screenshot") {
      options.screenshot = value;
    } else {
      options.script = value;
    }
  }
  if (options.dataFolder.empty()) options.dataFolder = defaultDataFolder();
  if (options.assetsFolder.empty()) options.assetsFolder = defaultAssetsFolder();
  return options;
}

std::string DesktopOptions::usage() {
  return "usage: park [--store NAME] [--data DIR] [--assets DIR] [--size WxH]\n"
         "            [--headless] [--frames N] [--screenshot FILE] [--script FILE] [--paint]\n"
         "  --store NAME       store name the host answers (default Google)\n"
         "  --data DIR         the host's data folder (default ~/.local/share/park)\n"
         "  --assets DIR       asset folder (default: the bundled sample park)\n"
         "  --size WxH         frame size in pixels (default 1363x768)\n"
         "  --headless         no window; the frame loop runs on the virtual clock (also\n"
         "                     without a display)\n"
         "  --frames N         stop after N frames (headless: the script's length, else 300)\n"
         "  --screenshot FILE  write a PNG of the last frame at the end (a headless run\n"
         "                     without a script: DATA/headless.png)\n"
         "  --script FILE      run a touch script (see desktop/README.md)\n"
         "  --paint            the paint test with the scene test menu instead of the game\n"
         "  in a window: mouse = finger (Ctrl adds a mirrored second one), Escape = back,\n"
         "  F1 = the menu key (the game answers it by quitting), hold M = loud microphone\n";
}

std::string DesktopOptions::defaultDataFolder() {
  // A relative value is passed over as if unset: with XDG_DATA_HOME=data and HOME=/home/u the
  // result is "/home/u/.local/share/park".
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/park";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/park";
  return PARK_DEFAULT_DATA;
}

std::string DesktopOptions::defaultAssetsFolder() { return PARK_DEFAULT_ASSETS; }
