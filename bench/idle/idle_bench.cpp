// Idle cost: CPU seconds per wall second (user + system, every thread, from /proc/PID/stat) of the game left on
// its start screen, then with its window unmapped (what a minimised window is to the program: under Xvfb there is
// no window manager to iconify it, so this process unmaps it over Xlib as one would), then mapped again with a
// level in play (Return, sent as the X server sends a key) and paused (Escape); beside a minimal SDL + GL program
// that draws once and waits for events, measured the same way in the same run. Goals: at most 0.3 on the start
// screen and 0.05 minimised. Run under Xvfb (software GL, Mesa's llvmpipe):
//   xvfb-run -a build/bench/idle/idle_bench [--seconds S] [--program PATH]
// (--program: another build of the game in the game's place, to compare with an older one.)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

/// User plus system CPU seconds the process has used, all its threads together; -1 once it is gone.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // Fields after the command's closing parenthesis (the command may hold spaces): state is field 3,
    // utime and stime are 14 and 15.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    if (rest >> field && (field == "Z" || field == "X")) return -1;  // ended, not yet reaped
    double utime = 0, stime = 0;
    for (int i = 4; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// CPU seconds per wall second over `seconds`.
double cpuRate(pid_t pid, double seconds) {
    const double before = cpuSeconds(pid);
    const auto start = Clock::now();
    sleepFor(seconds);
    const double after = cpuSeconds(pid);
    if (before < 0 || after < 0) return -1;
    return (after - before) / secondsSince(start);
}

/// The mapped top-level window whose _NET_WM_PID (SDL sets it) is `pid`; 0 when there is none yet.
Window windowOf(Display* x, pid_t pid) {
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable) found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

struct Row {
    Row(std::string name, std::vector<std::string> argv) : name(std::move(name)), argv(std::move(argv)) {}
    std::string name;
    std::vector<std::string> argv;
    double shown = -1, hidden = -1;    // CPU seconds per wall second
    double playing = -1, paused = -1;  // the game only: a level under way, then paused
    std::string failure;
    /// The game's trace: it must show the start screen, then the pause screen, and no other, or the figures are
    /// not theirs. Empty for the minimal program.
    std::string trace;
};

/// The screens the trace file shows, in order ("StartScreen", "PauseScreen").
std::vector<std::string> screensShown(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> shown;
    const std::string name = "\"name\":\"";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(name);
        if (line.find("\"event\":\"screen\"") == std::string::npos ||
            line.find("\"shown\":true") == std::string::npos || at == std::string::npos)
            continue;
        const std::size_t from = at + name.size();
        shown.push_back(line.substr(from, line.find('"', from) - from));
    }
    return shown;
}

/// Sends a key's press and release to the window, as the X server would for a player's key.
void pressKey(Display* x, Window w, KeySym key) {
    for (const int type : {KeyPress, KeyRelease}) {
        XKeyEvent e{};
        e.type = type;
        e.display = x;
        e.window = w;
        e.root = DefaultRootWindow(x);
        e.time = CurrentTime;
        e.x = e.y = 10;
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(x, key);
        XSendEvent(x, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        XSync(x, False);
        sleepFor(0.1);
    }
}

/// Spawns the program, waits for its window, lets it settle, measures it shown, unmaps the window, measures
/// it hidden; the game's window is then mapped again, Return starts the level (measured in play) and Escape
/// pauses it (measured paused). Then the program is asked to quit (SIGTERM, which SDL turns into a quit event).
void measure(Display* x, Row& row, double settle, double seconds) {
    std::vector<char*> args;
    for (const std::string& a : row.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        row.failure = "cannot start " + row.argv[0];
        return;
    }
    Window w = 0;
    for (const auto start = Clock::now(); !w && secondsSince(start) < 20; sleepFor(0.05)) w = windowOf(x, pid);
    if (!w) {
        row.failure = "no window within 20 s";
    } else {
        sleepFor(settle);  // the first frames, the scene's load
        row.shown = cpuRate(pid, seconds);
        if (row.shown >= 0) {
            XUnmapWindow(x, w);  // a window gone meanwhile is only an error event (see main)
            XSync(x, False);
            sleepFor(1.0);
            row.hidden = cpuRate(pid, seconds);
        }
        if (row.hidden >= 0 && !row.trace.empty()) {
            XMapWindow(x, w);
            XSync(x, False);
            sleepFor(1.0);
            pressKey(x, w, XK_Return);  // PLAY
            sleepFor(2.0);
            row.playing = cpuRate(pid, seconds);
            pressKey(x, w, XK_Escape);
            sleepFor(1.0);
            row.paused = cpuRate(pid, seconds);
        }
        if (row.shown < 0 || row.hidden < 0 || (!row.trace.empty() && (row.playing < 0 || row.paused < 0)))
            row.failure = "the program ended while measured";
    }
    kill(pid, SIGTERM);
    int status = 0;
    for (const auto start = Clock::now(); waitpid(pid, &status, WNOHANG) == 0; sleepFor(0.05))
        if (secondsSince(start) > 10) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            row.failure = "did not quit within 10 s of SIGTERM";
            break;
        }
    if (row.failure.empty() && !row.trace.empty()) {
        const std::vector<std::string> screens = screensShown(row.trace);
        if (screens != std::vector<std::string>{"StartScreen", "PauseScreen"}) {
            row.failure = "its trace shows the screens";
            for (const std::string& name : screens) row.failure += " " + name;
            row.failure += ", not StartScreen then PauseScreen: " + row.trace;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    std::string game = WALLCLASH_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (a == "--program" && i + 1 < argc) {
            game = argv[++i];
        } else {
            std::fprintf(stderr, "usage: idle_bench [--seconds S] [--program PATH]\n");
            return 2;
        }
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "idle_bench: no display; run it under xvfb-run -a\n");
        return 1;
    }
    // A program that ends takes its window with it; Xlib's default handler would end the benchmark for that.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("wallclash-idle-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    // A fresh settings file: the start screen of the first level, at the default size.
    const std::string trace = (scratch / "trace.jsonl").string();
    std::vector<Row> rows = {
        {"SDL + GL, waits for events", {IDLE_MINIMAL}},
        {"wallclash",
         {game, "--window", "540x960", "--settings", (scratch / "settings.txt").string(), "--trace", trace}},
    };
    rows[1].trace = trace;
    for (Row& row : rows) measure(x, row, 3.0, seconds);
    XCloseDisplay(x);
    if (rows[1].failure.empty()) fs::remove_all(scratch);

    std::printf("\nidle cost over %.0f s each: CPU seconds per wall second (user + system, all threads)\n", seconds);
    std::printf("%-28s %7s %7s %10s %8s %8s %8s\n", "program", "start", "goal", "minimised", "goal", "in play",
                "paused");
    int failed = 0;
    auto figure = [](double v) {
        char text[16] = "";
        if (v >= 0) std::snprintf(text, sizeof text, "%.3f", v);
        return std::string(text);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool game = i > 0;
        std::printf("%-28s %7s %7s %10s %8s %8s %8s", r.name.c_str(), figure(r.shown).c_str(), game ? "<= 0.3" : "",
                    figure(r.hidden).c_str(), game ? "<= 0.05" : "", figure(r.playing).c_str(),
                    figure(r.paused).c_str());
        if (!r.failure.empty()) {
            std::printf("   failed: %s", r.failure.c_str());
            ++failed;
        }
        std::printf("\n");
    }
    std::printf(
        "start: the start screen of level 1 (the minimal program's one cleared picture); minimised: the window\n"
        "unmapped, as a minimised window is; then mapped again, Return (PLAY): in play, and Escape: paused.\n"
        "Under Xvfb the drawing is Mesa's software GL.\n");
    return failed ? 1 : 0;
}
