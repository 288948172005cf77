// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-setup: the installer of the settings store. The program only opens
// its keys and has no defaults of its own, so this writes the main key, the
// nine row keys and a value for every setting.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/setup/first_store.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "resources/format.h"
#include "resources/utf8.h"

namespace {

// Parses the command line, decides which store file is meant and writes a first store there.
// ParseArgs fills an Options and returns an outcome, and main goes on to the store only for Run.
// An existing store ends the run with status 0 unless --force was given. The path override has to
// be set before the path is read or the store looked for.
const char kUsage[] =
    "Usage: kalvora-setup [--settings PATH] [--force]\n"
    "Creates the Kalvora settings store with its first values.\n"
    "\n"
    "  --settings PATH  the store file (default: $KALVORA_SETTINGS, else\n"
    "                   $XDG_CONFIG_HOME/kalvora/settings.json)\n"
    "  --force          replace an existing store\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "An existing store is left unchanged unless --force is given.\n"
    "Exit status: 0 on success or when the store exists, 1 when it cannot be\n"
    "written, 2 for a usage error.\n";

// Filled by ParseArgs; an empty settings means that --settings was not given.
struct Options {
    std::wstring settings;
    bool force = false;
};

enum class ParseOutcome { Run, Help, Version, Usage };

// Command-line bytes as UTF-8; invalid bytes are taken one by one.
std::wstring Widen(const char* s) {
    // The lead byte gives the number of continuation bytes and 0x3F >> extra masks off its length
    // bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned code = extra ? c & (0x3F >> extra) : c;
        int i = 1;
        // The terminating zero is no continuation byte, so a sequence cut short stops here and
        // never reads past the end.
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
        // In C3 41 the second byte does not continue the first, so C3 stands for itself and 41 is
        // read afresh in the next round.
        if (i <= extra) code = c, i = 1;
        out += static_cast<wchar_t>(code);
        p += i;
    }
    return out;
}

// Arguments are taken left to right and the first --help, --version or error decides, so nothing
// after it is checked. A repeated --settings replaces the earlier path.
ParseOutcome ParseArgs(int argc, char** argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) return ParseOutcome::Help;
        if (std::strcmp(arg, "--version") == 0) return ParseOutcome::Version;
        if (std::strcmp(arg, "--force") == 0) {
            options.force = true;
        } else if (std::strcmp(arg, "--settings") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                problem = "--settings needs a path";
                return ParseOutcome::Usage;
            }
            options.settings = Widen(argv[++i]);
        } else if (std::strncmp(arg, "--settings=", 11) == 0 && arg[11] != '\0') {
            options.settings = Widen(arg + 11);
        } else {
            problem = std::string("unknown option: ") + arg;
            return ParseOutcome::Usage;
        }
    }
    return ParseOutcome::Run;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem;
    switch (ParseArgs(argc, argv, options, problem)) {
        case ParseOutcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case ParseOutcome::Version:
            std::printf("kalvora-setup %s\n%s\n", KALVORA_VERSION, KALVORA_LICENCE_LINE);
            return 0;
        case ParseOutcome::Usage:
            std::fprintf(stderr, "kalvora-setup: %s\n%s", problem.c_str(), kUsage);
            return 2;
        case ParseOutcome::Run:
            break;
    }
    plat::SetCommandLineOverrides(options.settings, L"");
    std::string path = EncodeUtf8(plat::SettingsFilePath());
    // Asked before writing, since afterwards a store exists either way; it also chooses between
    // "replaced" and "created" below.
    bool existed = plat::RegStoreExists();
    if (existed && !options.force) {
        std::printf(
            "kalvora-setup: a settings store exists at %s; left unchanged "
            "(--force replaces it)\n",
            path.c_str());
        return 0;
    }
    // Keeping the owner, group and mode of the store it replaces.
    plat::RegInstallerWrites();
    if (!WriteFirstStore()) {
        std::fprintf(stderr, "kalvora-setup: cannot write the settings store %s\n", path.c_str());
        return 1;
    }
    std::printf("kalvora-setup: %s the settings store %s\n", existed ? "replaced" : "created",
                path.c_str());
    return 0;
}
