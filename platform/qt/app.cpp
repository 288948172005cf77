// SPDX-License-Identifier: GPL-3.0-or-later
// The application object, the device screen, the command line and the message loops.
#include "platform/app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <map>

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/paths.h"
#include "platform/qt/runtime.h"
#include "platform/qt/script.h"
#include "platform/shell.h"

#ifndef KALVORA_VERSION
// Fallback for builds that define no version of their own. ProgramVersion() reads it as Latin-1.
#define KALVORA_VERSION "0.1.0"
#endif

namespace plat {
namespace {

// Options by name without the leading dashes. The bare file argument is kept under "document", and
// a name that is absent reads back as an empty string.
std::map<std::string, std::wstring> gOptions;
// QApplication keeps references to the argument count and array for its whole life, so they have
// static storage. It gets these instead of the real command line, which ParseOptions reads itself.
int gArgc = 1;
char gArg0[] = "kalvora";
char* gArgv[] = {gArg0, nullptr};
QWidget* gScreen = nullptr;
// Loops now running, innermost last. PostQuitMessage exits them together, so RunLoop has to push
// and pop in strict pairs.
std::vector<QEventLoop*> gLoops;
bool gQuit = false;
int gQuitCode = 0;
void (*gStateDumper)() = nullptr;
Layout gLayout = Layout::Handheld;

constexpr const char* kUsage =
    "Usage: kalvora [options] [FILE.kalvora]\n"
    "  FILE.kalvora          open this document (desktop layout)\n"
    "  --script FILE         take the user's actions from FILE (see docs/automation.md)\n"
    "  --settings PATH       use PATH as the settings file\n"
    "  --documents DIR       use DIR as the documents folder\n"
    "  --platform-type NAME  PocketPC (touch screen, the default) or Smartphone (keypad)\n"
    "  --screen WxH          size of the device screen in pixels (default 480x640);\n"
    "                        with --layout desktop, the size of the main window\n"
    "  --layout NAME         desktop (a main window) or handheld (the device screen);\n"
    "                        by default desktop on screens of at least 1024x700\n"
    "  --help                show this text\n"
    "  --version             show the program's version\n";

class ScreenWidget : public QWidget {
protected:
    void resizeEvent(QResizeEvent* e) override { ScreenResized(e->oldSize(), e->size()); }
    // UpdateRequest is Qt's signal to repaint the window. The queued paints have to run before the
    // base class repaints, and EndQueuedPaints closes the round afterwards; other events go
    // straight through.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest) return QWidget::event(e);
        RunQueuedPaints();
        const bool done = QWidget::event(e);
        EndQueuedPaints();
        return done;
    }
    // The close button or Alt+F4: the program decides, by its "Exit".
    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event keeps the window open. RequestProgramClose then delivers Close to the
        // program's window, or beeps and brings forward a dialog that is still open.
        e->ignore();
        RequestProgramClose(false);
    }
};

bool ParseScreenSize(const std::wstring& v, int& w, int& h) {
    unsigned a = 0, b = 0;
    wchar_t x = 0, extra = 0;
    // Exactly three conversions must succeed. "480x640" gives 480, 'x' and 640; "480" gives one,
    // and "480x640a" gives a fourth in `extra` and is refused.
    if (swscanf(v.c_str(), L"%u%lc%u%lc", &a, &x, &b, &extra) != 3 || (x != L'x' && x != L'X'))
        return false;
    // Each side must lie in 120..4000. The outputs are written after the last check, so on failure
    // the caller's values stay as they were; EnsureScreen relies on this for its defaults.
    if (a < 120 || b < 120 || a > 4000 || b > 4000) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// --help and --version: 0; a bad command line: 2; otherwise -1 to go on.
int ParseOptions(int argc, char** argv) {
    static const char* withValue[] = {"script",        "settings", "documents",
                                      "platform-type", "screen",   "layout"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("%s\n%s\n", QString::fromStdWString(ProgramVersion()).toUtf8().constData(),
                        KALVORA_LICENCE_LINE);
            return 0;
        }
        // One document to open; the desktop layout takes it.
        if (!a.empty() && a[0] != '-' && CommandLineOption("document").empty()) {
            SetCommandLineOption("document", QString::fromLocal8Bit(argv[i]).toStdWString());
            continue;
        }
        // A second bare argument also arrives here, since "document" is already set, and is
        // reported as an unknown option.
        bool known = false;
        for (const char* name : withValue)
            if (a == std::string("--") + name) {
                known = true;
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "kalvora: %s needs a value\n%s", a.c_str(), kUsage);
                    return 2;
                }
                // The next argument is taken as the value whatever it looks like, even when it
                // begins with "--". An option given twice keeps its last value.
                SetCommandLineOption(name, QString::fromLocal8Bit(argv[++i]).toStdWString());
            }
        if (!known) {
            std::fprintf(stderr, "kalvora: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    int w, h;
    // Checked here so that a bad size ends the start with a message; the parsed numbers are
    // dropped and read again from the option later.
    if (!CommandLineOption("screen").empty() &&
        !ParseScreenSize(CommandLineOption("screen"), w, h)) {
        std::fprintf(stderr, "kalvora: --screen wants WxH, such as 480x640\n%s", kUsage);
        return 2;
    }
    const std::wstring layout = CommandLineOption("layout");
    if (!layout.empty() && layout != L"desktop" && layout != L"handheld") {
        std::fprintf(stderr, "kalvora: --layout wants desktop or handheld\n%s", kUsage);
        return 2;
    }
    return -1;
}

// Needs the QApplication, which knows the screens. With no screen the size stays 0x0, which gives
// the handheld layout unless --layout says desktop.
Layout LayoutOfThisRun() {
    int width = 0, height = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->availableGeometry().width();
        height = screen->availableGeometry().height();
    }
    return ChooseLayout(CommandLineOption("layout"), !CommandLineOption("screen").empty(),
                        !CommandLineOption("platform-type").empty(), width, height);
}

}  // namespace

// The explicit option wins over everything, then --screen or --platform-type imply the device, and
// the free screen area decides last. 1024x700 gives desktop, 1920x699 handheld; "desktop" together
// with --screen stays desktop.
Layout ChooseLayout(const std::wstring& option, bool screenGiven, bool platformTypeGiven,
                    int availableWidth, int availableHeight) {
    if (option == L"desktop") return Layout::Desktop;
    if (option == L"handheld" || screenGiven || platformTypeGiven) return Layout::Handheld;
    return availableWidth < 1024 || availableHeight < 700 ? Layout::Handheld : Layout::Desktop;
}

Layout ChosenLayout() { return gLayout; }

// False when --screen was not given, as an empty string yields no conversions; width and height
// are then untouched.
bool CommandLineScreenSize(int& width, int& height) {
    return ParseScreenSize(CommandLineOption("screen"), width, height);
}

std::wstring CommandLineOption(const std::string& name) {
    auto it = gOptions.find(name);
    return it == gOptions.end() ? std::wstring() : it->second;
}

void SetCommandLineOption(const std::string& name, const std::wstring& value) {
    gOptions[name] = value;
}

std::wstring ProgramVersion() {
    return L"Kalvora " + QString::fromLatin1(KALVORA_VERSION).toStdWString();
}

// May be called again at no cost: an existing application object is kept. The new one is not
// deleted here and lasts until the process ends.
bool EnsureApplication() {
    if (QApplication::instance()) return true;
    new QApplication(gArgc, gArgv);
    // Qt hands the environment's locale to the C library; numbers keep ".".
    std::setlocale(LC_NUMERIC, "C");
    // Without this Qt would end the event loop when the last window closes; the end of the program
    // is left to PostQuitMessage.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets desktops match the running window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kalvora.Kalvora"));
    InitResources();
    InstallModalFilter();
    return true;
}

QWidget* Screen() { return gScreen; }

// The object that timers and notifiers are tied to. In the desktop layout there is no device
// screen, so the application object stands in.
QObject* EventContext() {
    if (gScreen) return gScreen;
    return QCoreApplication::instance();
}

// The main window is recognised by a dynamic property set on it, not by its type; nullptr while no
// top-level widget carries it.
QWidget* DesktopWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("kalvoraMainWindow").toBool()) return w;
    return nullptr;
}

bool EnsureScreen() {
    if (gScreen) return true;
    if (!EnsureApplication()) return false;
    int w = 480, h = 640;
    // The result is ignored on purpose: with no valid --screen the 480x640 above remains.
    ParseScreenSize(CommandLineOption("screen"), w, h);
    InstallTouchStyle();
    gScreen = new ScreenWidget;
    gScreen->setWindowTitle(QStringLiteral("Kalvora"));
    gScreen->resize(w, h);
    gScreen->setAutoFillBackground(true);
    gScreen->show();
    QApplication::setActiveWindow(gScreen);
    return true;
}

// The desktop window shows the title of the window active in it.
void UpdateScreenTitle() {
    if (!gScreen) return;
    Window a = GetTopLevel(GetActiveWindow());
    const QString title = a ? QString::fromStdWString(a->title) : QStringLiteral("Kalvora");
    // Returning on an unchanged title keeps the script log to one line per real change.
    if (gScreen->windowTitle() == title) return;
    gScreen->setWindowTitle(title);
    ScriptLog(L"window title: " + title.toStdWString());
}

// A looser reading than ParseOptions: "--name value" pairs are stored without checking the name,
// and a last option with no value is skipped, as the loop stops one short.
bool InitPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0)
            SetCommandLineOption(a.substr(2), QString::fromLocal8Bit(argv[++i]).toStdWString());
    }
    return EnsureScreen();
}

int RunProgram(int argc, char** argv, int (*programMain)()) {
    return RunProgram(argc, argv, programMain, nullptr);
}

int RunProgram(int argc, char** argv, int (*handheldMain)(), int (*desktopMain)()) {
    // Parsed before the application object exists, so --help, --version and a bad option finish
    // without needing a display.
    const int parsed = ParseOptions(argc, argv);
    if (parsed >= 0) return parsed;
    EnsureApplication();
    SetCommandLineOverrides(CommandLineOption("settings"), CommandLineOption("documents"));
    const std::wstring script = CommandLineOption("script");
    if (!script.empty()) {
        std::wstring error;
        if (!LoadScript(script, error)) {
            std::fprintf(stderr, "kalvora: %s\n",
                         QString::fromStdWString(error).toUtf8().constData());
            return 2;
        }
    }
    // The layout depends on the screen size, so it is chosen after EnsureApplication. A program
    // that passes no desktopMain runs as handheld.
    gLayout = desktopMain != nullptr ? LayoutOfThisRun() : Layout::Handheld;
    if (gLayout == Layout::Handheld && !CommandLineOption("document").empty()) {
        std::fprintf(stderr, "kalvora: a document opens in the desktop layout only\n%s", kUsage);
        return 2;
    }
    // The screen comes before the termination handler, whose notifier is tied to EventContext(),
    // which is the screen once there is one.
    if (gLayout == Layout::Handheld) EnsureScreen();
    InstallTerminationHandler();
    if (!script.empty()) StartScript();
    const int code = gLayout == Layout::Desktop ? desktopMain() : handheldMain();
    std::fflush(stdout);
    // A script that has set a status of 0 or more decides the exit code in place of the program's
    // own.
    if (!script.empty() && ScriptStatus() >= 0) return ScriptStatus();
    return code;
}

// --- loops ---
bool QuitPosted() { return gQuit; }

int RunLoop(QEventLoop& loop) {
    // Once the quit is posted no new loop starts, so code that opens a loop while the program
    // unwinds gets its answer at once.
    if (gQuit) return gQuitCode;
    gLoops.push_back(&loop);
    const bool busy = ScriptBusy();
    SetScriptBusy(false);  // the script goes on inside the program's own loops
    loop.exec();
    // The outer state comes back, so a script step that opened this loop counts as busy again
    // until it returns.
    SetScriptBusy(busy);
    gLoops.pop_back();
    return gQuitCode;
}

int RunMessageLoop() {
    QEventLoop loop;
    return RunLoop(loop);
}

void PostQuitMessage(int code) {
    // The first call wins and later codes are dropped. The flag is not reset, so each later
    // RunLoop returns this code immediately.
    if (gQuit) return;
    gQuit = true;
    gQuitCode = code;
    for (QEventLoop* l : gLoops) l->exit(code);
}

// Repaints, timers and the like are handled, while key and mouse events stay queued for a later
// loop, so no user action can run in the middle of the caller's work.
void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void SetStateDumper(void (*dumper)()) { gStateDumper = dumper; }

static bool (*gParameterSetter)(const std::wstring&, double, std::wstring&) = nullptr;
void SetParameterSetter(bool (*setter)(const std::wstring&, double, std::wstring&)) {
    gParameterSetter = setter;
}
bool RunParameterSetter(const std::wstring& name, double value, std::wstring& why) {
    if (!gParameterSetter) {
        why = L"the program has no parameters";
        return false;
    }
    return gParameterSetter(name, value, why);
}
bool RunStateDumper() {
    if (!gStateDumper) return false;
    gStateDumper();
    return true;
}

void LogLine(const std::wstring& line) {
    std::fputs(QString::fromStdWString(line).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered in blocks; flushing after each line lets a reader see it at
    // once.
    std::fflush(stdout);
}

void LogErrorLine(const std::wstring& line) {
    // Standard output is flushed first, so that lines keep their order when both streams go to one
    // place.
    std::fflush(stdout);
    std::fputs(QString::fromStdWString(line).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool ScriptRunning() { return ScriptMode(); }

}  // namespace plat
