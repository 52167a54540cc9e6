// The `wallclash` command line, parsed with CLI11. Every value is taken as text and read here, so each bad value
// gets one line in the same words: the option, what it expected, what it got.
#include "host/app/options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#ifndef WALLCLASH_VERSION
// The fallback used when the build defines no version. A build that defines the macro must give a
// string literal, because version() returns it as a const char* and the version flag joins it to a
// std::string.
#define WALLCLASH_VERSION "unknown"
#endif

namespace host::app {

const char* version() { return WALLCLASH_VERSION; }

namespace {

constexpr const char* kControls = R"(Controls:
  drag in the lower half of the window   the on-screen joystick
  arrow keys, a gamepad's left stick     the joystick axes
  W, A, S, D                             the joystick axes, like the arrow keys; in a versus arena the red
                                         player's; in a scene with a keyboard mover (WASDMovement), that
  Space                                  switch the board fixture's block between the sides; flash the turrets
  click or tap a button                  press it
  Tab, arrow keys on a screen            move the focus between its buttons
  Return                                 press the focused button, else the screen's main button (play, next, retry)
  Escape                                 pause and resume; back from the settings screen
  F11                                    fullscreen on and off (remembered, like the settings screen's switch)
  F5                                     in a development run only (--dev, --content or --scene-file): read the
                                         scene and its content from disk again and restart it
)";

/// Help without CLI11's type syntax: each option shows the placeholder it was given ("--frames N").
class PlainFormatter : public CLI::Formatter {
public:
    // The returned text starts with a space because the help places it directly after the option's
    // name. The placeholder set in add wins over the type name CLI11 would otherwise print.
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        if (opt->get_type_name().empty()) return "";  // a flag
        return " PATH";                               // every other valued option of this program takes a path
    }
    std::string make_usage(const CLI::App*, std::string name) const override {
        return "Usage: " + name + " [options]\n";
    }
};

/// One whole number within [min, max], or the message saying what was expected.
template <class N>
std::optional<std::string> readWhole(const std::string& text, N min, N max, N& out) {
    // Parsed into a local so that `out` keeps its old value whenever the text is refused.
    // from_chars skips no leading blanks and takes no plus sign, so " 5" and "+5" are both
    // refused.
    N n{};
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, n);
    // from_chars reads no sign for unsigned types, so "-3" is refused rather than wrapped.
    if (!text.empty() && ec == std::errc() && stop == end && n >= min && n <= max) {
        out = n;
        return std::nullopt;
    }
    // An upper end that is merely the type's own limit is left out of the message unless the
    // number ran past it. For the seed, "abc" gives "at least 0", while a number too large for 64
    // bits gives the full range.
    if (max == std::numeric_limits<N>::max() && ec != std::errc::result_out_of_range)
        return "expected a whole number of at least " + std::to_string(min) + ", got '" + text + "'";
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" + text +
           "'";
}

std::optional<std::string> readWhole(const std::string& text, int min, int& out) {
    // "at least 1" for the ordinary mistakes; the upper end is named only for numbers past it.
    long long n = 0;
    // Read as long long first, so that a number too big for int is still parsed and can be told
    // from text that is no number. With min 1, "0" gives "at least 1"; "3000000000" passes here
    // and is refused below with the range 1 to 2147483647.
    if (auto bad = readWhole<long long>(text, min, std::numeric_limits<long long>::max(), n)) return bad;
    if (n > std::numeric_limits<int>::max())
        return "expected a whole number from " + std::to_string(min) + " to " +
               std::to_string(std::numeric_limits<int>::max()) + ", got '" + text + "'";
    out = static_cast<int>(n);
    return std::nullopt;
}

std::optional<std::string> readNumber(const std::string& text, float min, float max, float& out) {
    float f = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, f);
    // The whole text must be used up, so "1.5x" fails because parsing stops at the x. from_chars
    // also reads "inf" and "nan", which isfinite refuses. Both bounds are allowed values.
    if (!text.empty() && ec == std::errc() && stop == end && std::isfinite(f) && f >= min && f <= max) {
        out = f;
        return std::nullopt;
    }
    char range[64];
    // %g keeps the bounds short, as in "1 to 1000"; a bound of 1e6 prints as "1e+06".
    std::snprintf(range, sizeof range, "%g to %g", static_cast<double>(min), static_cast<double>(max));
    return std::string("expected a number from ") + range + ", got '" + text + "'";
}

std::optional<std::string> readWindowSize(const std::string& text, Options& o) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "540x960" fills three fields,
    // "540x960p" fills four and "540x" only two, so just the first passes. The limits are the same
    // numbers as kMinScriptWindowSize and kMaxScriptWindowSize in input_script.h and have to be
    // changed together with them.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 16384 || h > 16384)
        return "expected WIDTHxHEIGHT in pixels, each from 64 to 16384, got '" + text + "'";
    // The three fields are set only after every check, so a refused size leaves them as they were.
    o.windowWidth = w;
    o.windowHeight = h;
    o.windowSizeGiven = true;
    return std::nullopt;
}

/// The screenshot's name and folder are checked now, so a long run does not end in a write that cannot work.
std::optional<std::string> readScreenshotPath(const std::string& text, std::string& out) {
    std::filesystem::path path(text);
    std::string ext = path.extension().string();
    // Lower-cased so that "shot.PNG" passes too. The lambda takes an unsigned char because tolower
    // is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".png" || path.stem().empty()) return "expected a file name ending in .png, got '" + text + "'";
    std::filesystem::path folder = path.parent_path();
    // With an error code the filesystem calls return false on failure instead of throwing, so a
    // path that cannot be examined still ends in a returned message or goes on to the next check.
    std::error_code ec;
    // An existing regular file passes, since the screenshot may replace it; a folder or a device
    // of that name does not.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return "'" + text + "' is " + (std::filesystem::is_directory(path, ec) ? "a folder" : "not a regular file") +
               ", not a file a screenshot can replace";
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "the folder '" + folder.string() + "' does not exist";
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder, hence the "." here and in the message.
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        return "the folder '" + (folder.empty() ? std::string(".") : folder.string()) + "' is not writable";
    out = text;
    return std::nullopt;
}

/// `all` or build indexes separated by commas ("0,2,5").
std::optional<std::string> readLevels(const std::string& text, Options& o) {
    // Cleared first because each call replaces the whole choice. For "all" the list stays empty
    // and allLevels alone carries the answer.
    o.levels.clear();
    o.allLevels = text == "all";
    if (o.allLevels) return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        int n = 0;
        // At the last piece comma is npos, and the huge count makes substr run to the end of the
        // text. "0,2,5" is cut into "0", "2" and "5". An empty piece, as in "0,,2" or "2,", is
        // refused by readWhole. Its message is dropped for one that describes the whole list.
        if (readWhole(text.substr(start, comma - start), 0, n))
            return "expected 'all' or build indexes (0 is the first level) separated by commas, got '" + text + "'";
        // Order and duplicates are kept, so "1,1" gives level 1 twice.
        o.levels.push_back(n);
        if (comma == std::string::npos) return std::nullopt;
        start = comma + 1;
    }
}

/// The option name a CLI11 message starts with ("--frames: 1 required TEXT missing").
std::string optionNamed(const std::string& message) { return message.substr(0, message.find(':')); }

}  // namespace

// Returns nothing when the program should go on with `o`, 0 after printing help or the version,
// and 2 after writing one error line to `err`. CLI11 first collects flags and raw texts, then
// leftovers are refused, then the readers run, and last come the rules between options. On an
// error `o` may already be partly filled.
std::optional<int> parseOptions(int argc, char** argv, Options& o, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Wall Clash: paint the wall, drop stickmen, storm the enemy turret."};
    cli.formatter(std::make_shared<PlainFormatter>());
    // Must follow the formatter call above, as the width is set on whichever formatter is
    // installed at that moment.
    cli.get_formatter()->column_width(24);
    cli.footer(kControls);
    cli.allow_extras();  // reported below in our own words
    cli.set_help_flag("-h,--help", "Print this help and exit");
    cli.set_version_flag("--version", std::string("wallclash ") + version(), "Print the version and exit");

    // Each valued option reads into text; its reader turns the text into the value or says what it expected.
    struct Valued {
        CLI::Option* option;
        std::string text;
        std::function<std::optional<std::string>(const std::string&)> read;
    };
    // Held by pointer because CLI11 keeps a reference to each `text` until parsing. If the vector
    // held the structs themselves, its growth would move them and leave those references dangling.
    std::vector<std::unique_ptr<Valued>> valued;
    auto add = [&](const char* name, const char* placeholder, const char* help, auto read) {
        auto v = std::make_unique<Valued>();
        v->read = read;
        // TakeLast stops CLI11 from rejecting a repeated option in its own words; the count check
        // after parsing reports it instead.
        v->option = cli.add_option(name, v->text, help)
                        ->option_text(placeholder)
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        valued.push_back(std::move(v));
    };

    // Paths are kept as given; what they name is checked where it is opened.
    auto keep = [](std::string& target) {
        return [&target](const std::string& t) {
            target = t;
            return std::optional<std::string>();
        };
    };

    // Flags are bound straight to their fields and so are set during cli.parse, before any reader
    // runs.
    cli.add_flag("--headless", o.headless,
                 "Run without a window and print a summary (without it and with no display the program says so and "
                 "exits)");
    add("--frames", "N", "Stop after N frames (default 600 headless, no limit in a window)", [&](const std::string& t) {
        int n = 0;
        auto bad = readWhole(t, 1, n);
        // Assigned only from a good value, so without the option the field keeps the state it came
        // in with.
        if (!bad) o.frames = n;
        return bad;
    });
    add("--seed", "S", "Seed of the random generator (default 1)", [&](const std::string& t) {
        return readWhole<std::uint64_t>(t, 0, std::numeric_limits<std::uint64_t>::max(), o.seed);
    });
    add("--fps", "F", "Headless frame rate: each frame advances 1/F s of game time (default 60)",
        [&](const std::string& t) { return readNumber(t, 1, 1000, o.fps); });
    add("--settings", "PATH", "Settings file to read and write (default settings.txt in the user's data folder)",
        keep(o.settingsPath));
    add("--scene", "N", "Build index of the scene to open (default: the game's choice, else 0)",
        [&](const std::string& t) {
            // Lets an explicit "--scene 0" be told from no choice at all. Setting it before the
            // value is checked does no harm, since a bad value ends the parse.
            o.sceneGiven = true;
            return readWhole(t, 0, o.scene);
        });
    add("--scene-file", "PATH", "Open a scene file outside the build (a test fixture)", keep(o.sceneFile));
    cli.add_flag("--check", o.check, "Check every scene and template, print every error, exit 1 if any");
    cli.add_flag("--trace-events", o.traceEvents,
                 "Print the trace's events and their fields as the Markdown table of docs/architecture.md, and exit");
    add("--screenshot", "PATH", "Write a PNG of the last frame (default after 60 frames; needs a window)",
        [&](const std::string& t) { return readScreenshotPath(t, o.screenshot); });
    add("--window", "WxH", "Window size in pixels (default 540x960, or the size it had last time)",
        [&](const std::string& t) { return readWindowSize(t, o); });
    add("--content", "PATH",
        "Content folder (default: the one installed beside the program, else the project's content/)",
        keep(o.contentDir));
    cli.add_flag("--dev", o.dev,
                 "A development run: F5 reloads the scene from disk (also on with --content or --scene-file)");
    add("--trace", "PATH", "Write every game event as one JSON line to PATH", keep(o.tracePath));
    add("--input", "PATH", "Play the input script PATH (keys, axes, taps, drags, buttons by frame)", keep(o.inputPath));
    add("--record", "PATH", "Record the window's input as a script to PATH", keep(o.recordPath));
    add("--audio-out", "PATH", "Headless: render the run's sound into the 16-bit WAV file PATH (in game time)",
        [&](const std::string& t) {
            // Just the two spellings .wav and .WAV pass, and only the name is checked here, not
            // the folder.
            const std::string ext = std::filesystem::path(t).extension().string();
            if (ext != ".wav" && ext != ".WAV")
                return std::optional<std::string>("expected a file name ending in .wav, got '" + t + "'");
            o.audioOutPath = t;
            return std::optional<std::string>();
        });
    cli.add_flag("--autoplay", o.autoplay, "A bot plays the blue side: the joystick axes and Return, as a player");
    add("--bot-skill", "X", "The bot's skill from 0 to 1: lower reacts later and aims worse (default 1)",
        [&](const std::string& t) { return readNumber(t, 0, 1, o.botSkill); });
    cli.add_flag("--autoplay-red", o.autoplayRed,
                 "In a versus level a bot steers the red ghost (with --autoplay too, bot plays bot)");
    add("--bot-skill-red", "X", "The red bot's skill from 0 to 1 (default 1)",
        [&](const std::string& t) { return readNumber(t, 0, 1, o.botSkillRed); });
    cli.add_flag("--bot-idle", o.botIdle,
                 "With --autoplay: the bot presses the screens' buttons (PLAY) and never touches the stick");
    // Shares its reader with --levels, so a list or 'all' is accepted here as well.
    add("--level", "N",
        "With --autoplay: play build scene N (0 is the first level) to its end, headless, and print "
        "one summary line",
        [&](const std::string& t) { return readLevels(t, o); });
    add("--levels", "LIST", "The same for several levels in turn: 'all' or indexes like 0,2,5",
        [&](const std::string& t) { return readLevels(t, o); });
    add("--level-time-limit", "S", "Game seconds a level may last before it counts as a timeout (default 600)",
        [&](const std::string& t) { return readNumber(t, 1, 1e6f, o.levelTimeLimit); });
    add("--repeat", "MINUTES",
        "Play the levels again and again, the seed one higher each round, for MINUTES of "
        "wall clock (the round under way is finished)",
        [&](const std::string& t) {
            float m = 0;
            auto bad = readNumber(t, 0, 1e6f, m);
            if (!bad) o.repeatMinutes = m;
            return bad;
        });

    auto fail = [&](const std::string& message) {
        err << "wallclash: " << message << "\n";
        return 2;
    };
    // The order of the handlers matters: the help, version and mismatch types all derive from
    // ParseError, so the general handler has to come last or it would turn --help into an error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForVersion& v) {
        out << v.what() << "\n";
        return 0;
    } catch (const CLI::ArgumentMismatch& e) {  // an option given last with no value after it
        std::string name = optionNamed(e.what());
        // check_lname compares names without dashes, so "--frames" is cut to "frames"; the min
        // keeps substr from throwing on a name shorter than two characters. If no option matches,
        // CLI11's own message is used.
        for (const auto& v : valued)
            if (v->option->check_lname(name.substr(std::min<std::size_t>(2, name.size()))))
                return fail(name + ": expected a value (" + v->option->get_option_text() + ")");
        return fail(e.what());
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    for (const std::string& extra : cli.remaining()) {
        // A lone "-" counts as an argument, not as an option. Only the first leftover is reported.
        if (extra.size() > 1 && extra[0] == '-')
            return fail("unknown option '" + extra + "' (wallclash --help lists them)");
        return fail("unexpected argument '" + extra + "' (wallclash --help lists the options)");
    }
    // Runs in the order the options were added above, not the order typed, so with several bad
    // values the earliest added is the one reported. Options not given are skipped and keep their
    // defaults.
    for (const auto& v : valued) {
        if (v->option->count() == 0) continue;
        const std::string name = v->option->get_name();
        if (v->option->count() > 1) return fail(name + ": given more than once");
        if (v->text.empty()) return fail(name + ": expected a value (" + v->option->get_option_text() + ")");
        if (auto bad = v->read(v->text)) return fail(name + ": " + *bad);
    }
    // Runs after the readers and only ever turns dev on, so a plain --dev is unaffected.
    if (cli.count("--content") || cli.count("--scene-file")) o.dev = true;
    // Whole levels are played by the bot, headless, from the build.
    const bool levels = cli.count("--level") + cli.count("--levels") > 0;
    // Both options fill the same fields, and the second reader would silently replace the first
    // one's levels.
    if (cli.count("--level") && cli.count("--levels")) return fail("--level: give --level or --levels, not both");
    // Names the option the player typed in the messages below. With neither given it is
    // "--levels", but then no message uses it.
    const char* levelOption = cli.count("--level") ? "--level" : "--levels";
    if (levels && !o.autoplay) return fail(std::string(levelOption) + ": the bot plays the levels: add --autoplay");
    if (levels && !o.sceneFile.empty())
        return fail(std::string(levelOption) + ": plays the build's levels, not --scene-file");
    if (o.repeatMinutes && !levels) return fail("--repeat: repeats --level or --levels: add one");
    // Asks whether the option was given rather than looking at the value, since a typed 1 equals
    // the default.
    if (cli.count("--bot-skill-red") && !o.autoplayRed)
        return fail("--bot-skill-red: sets the red bot's skill: add --autoplay-red");
    // "--autoplay --level 3" therefore opens no window even without --headless.
    if (levels) o.headless = true;
    return std::nullopt;
}

}  // namespace host::app
