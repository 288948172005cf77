// SPDX-License-Identifier: GPL-3.0-or-later
// The application entry: command line, the device screen and the message loop.
#pragma once
#include <string>

namespace plat {

// Parses the command line (--script FILE, --settings PATH, --documents DIR,
// --platform-type NAME, --screen WxH, --layout desktop|handheld, --help,
// --version), creates the screen, runs `programMain` (which returns when the
// message loop has ended) and returns the exit status: programMain's result, 2
// for a bad command line or a failed script line, 0 after --help/--version or at
// the end of a script.
int RunProgram(int argc, char** argv, int (*programMain)());
// The same with a program for each layout: the layout is chosen once (see
// ChooseLayout), and the handheld's device screen exists only in its layout.
int RunProgram(int argc, char** argv, int (*handheldMain)(), int (*desktopMain)());

enum class Layout { Handheld, Desktop };
// The layout of this run: `option` is --layout's value ("desktop", "handheld" or
// empty); without it, runs given a device screen or platform type and screens
// narrower than 1024 or lower than 700 logical pixels (phones, the offscreen
// platform's 800x800) are handheld, larger ones desktop.
Layout ChooseLayout(const std::wstring& option, bool screenGiven, bool platformTypeGiven,
                    int availableWidth, int availableHeight);
// The layout RunProgram chose (handheld before it ran).
Layout ChosenLayout();
// The size given by --screen; false when there is none.
bool CommandLineScreenSize(int& width, int& height);

// Sets the platform up without running anything (unit tests, tools): the
// application object and the screen. Options as for RunProgram; false on a bad
// command line. Safe to call more than once.
bool InitPlatform(int argc, char** argv);

// The value given on the command line for option `name` ("settings",
// "documents", "script", "platform-type", "screen", and "document": the file
// named without an option); empty when absent.
std::wstring CommandLineOption(const std::string& name);

// The program's name and version for --version and the About box.
std::wstring ProgramVersion();

// Runs the message loop until PostQuitMessage; returns the quit code.
int RunMessageLoop();
// Ends the innermost message loop with `code` (modal loops return first).
void PostQuitMessage(int code);

// True once the program is being ended from outside (SIGTERM): the "Exit" that
// follows must ask nothing; message boxes, dialogs, file dialogs and popup menus
// opened from then on are not shown and answer as cancelled.
bool EndingFromOutside();

// Processes pending input and paints without waiting (long computations).
void ProcessPendingEvents();

// Registered by the program: prints the lines of the script action `state`.
void SetStateDumper(void (*dumper)());
// Registered by the program: the script action `param NAME VALUE`; false with the
// reason when it is refused.
void SetParameterSetter(bool (*setter)(const std::wstring& name, double value, std::wstring& why));

// Writes one line (UTF-8) to standard output, in order with the automation log.
void LogLine(const std::wstring& line);

// Writes one line (UTF-8) to standard error.
void LogErrorLine(const std::wstring& line);

// True while a script drives the program (popups, message boxes and file dialogs
// take their answers from it instead of waiting for a person).
bool ScriptRunning();

}  // namespace plat
