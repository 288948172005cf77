// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile script's error: the quoted line reaches the terminal with its control
// characters escaped and cut to a length a person can read.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

Outcome RunScript(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir / "documents");
    std::ofstream(dir / "script.txt", std::ios::binary) << script;
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + KALVORA_PATH +
                                "' --script '" + (dir / "script.txt").string() + "' --settings '" +
                                (dir / "settings.json").string() + "' --documents '" +
                                (dir / "documents").string() + "' >/dev/null 2>'" +
                                (dir / "stderr.txt").string() + "'";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "stderr.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

// The title, clear-screen and bell sequences a terminal obeys.
const std::string kHostile = "\x1b]0;owned\x07\x1b[2J\x1b[H\x7f";
const std::string kEscaped = "\\x1B]0;owned\\x07\\x1B[2J\\x1B[H\\x7F";
constexpr size_t kHuge = 10u << 20;

TEST(ScriptError, ControlCharactersEscapedAndLongLinesCut) {
    const fs::path root =
        fs::temp_directory_path() / ("kalvora-script-error-" + std::to_string(getpid()));
    const std::string huge(kHuge, 'A');
    const struct {
        const char* name;
        std::string script;
        std::string quoted;  // what the message must show of the line
    } cases[] = {
        // Refused when the file is read: an unknown action, a malformed one.
        {"unknown action", kHostile + " 1 2\n", "script line 1: unknown action: " + kEscaped},
        {"malformed 10 MB line", "# first\ntap 1 " + kHostile + huge + "\n",
         "script line 2: wants two numbers: tap 1 " + kEscaped},
        // Refused while it runs: no menu item has this text.
        {"failing 10 MB line", "wait 10\ncommand " + kHostile + huge + "\n",
         "script line 2: no soft-key menu item has this text: command " + kEscaped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunScript(root / c.name, c.script);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err.substr(0, 400);
        const auto raw = std::find_if(run.err.begin(), run.err.end(), [](unsigned char ch) {
            return (ch < 0x20 && ch != '\n') || ch == 0x7f;
        });
        EXPECT_EQ(raw, run.err.end()) << "raw control character at " << raw - run.err.begin();
        if (c.script.size() > kHuge) {
            EXPECT_LT(run.err.size(), 2000u);
            // The line has its verb and the text before the 10 MB; 200 characters show.
            const size_t line = c.script.size() - c.script.rfind('\n', c.script.size() - 2) - 2;
            EXPECT_NE(run.err.find("... (" + std::to_string(line - 200) + " more characters)"),
                      std::string::npos)
                << run.err.substr(0, 400);
        }
    }
    fs::remove_all(root);
}

}  // namespace
