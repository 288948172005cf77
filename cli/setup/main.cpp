// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-setup: the installer of the settings store. The program only opens
// its keys and has no defaults of its own, so this writes the main key, the
// nine row keys and a value for every setting.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/registry.h"
#include "resources/format.h"
#include "resources/utf8.h"

namespace {

// Printed to stdout for --help and, after the problem line, to stderr for a usage error. The exit
// statuses listed here are the return values of main, so a change to either must be made in both.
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

// Passed with every string value written below, formulas and formatted numbers alike.
constexpr size_t kStringBytes = 100;

// Filled by ParseArgs. As it refuses an empty path, settings stays empty only when no --settings
// was given.
struct Options {
    std::wstring settings;
    bool force = false;
};

// Only Run lets main go on to the store; the other three end the program before any path is looked
// up.
enum class ParseOutcome { Run, Help, Version, Usage };

// Command-line bytes as UTF-8; invalid bytes are taken one by one.
std::wstring Widen(const char* s) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p;
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 A9, extra is 1 and C3 & 1F gives 3; the loop then makes (3 << 6) | 29 hex,
        // which is E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned code = extra ? c & (0x3F >> extra) : c;
        int i = 1;
        // The terminating zero is not a continuation byte, so a sequence cut short at the end of
        // the string stops here and nothing past it is read.
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
        // A broken sequence yields its lead byte's own value and moves on by one byte, so the
        // bytes after it are decoded afresh.
        if (i <= extra) code = c, i = 1;
        out += static_cast<wchar_t>(code);
        p += i;
    }
    return out;
}

// Arguments are taken left to right, and the first --help, --version or error ends the parse,
// whatever follows. A repeated --settings replaces the earlier one. problem is set only when the
// outcome is Usage.
ParseOutcome ParseArgs(int argc, char** argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) return ParseOutcome::Help;
        if (std::strcmp(arg, "--version") == 0) return ParseOutcome::Version;
        if (std::strcmp(arg, "--force") == 0) {
            options.force = true;
        } else if (std::strcmp(arg, "--settings") == 0) {
            // The bound is tested before the next argument is read. Any non-empty argument counts
            // as the path, even one that starts with dashes.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                problem = "--settings needs a path";
                return ParseOutcome::Usage;
            }
            // The increment steps over the path, which the loop would otherwise parse as an
            // option.
            options.settings = Widen(argv[++i]);
        } else if (std::strncmp(arg, "--settings=", 11) == 0 && arg[11] != '\0') {
            // 11 is the length of "--settings=". With nothing after the sign, the argument falls
            // through to the unknown option error.
            options.settings = Widen(arg + 11);
        } else {
            problem = std::string("unknown option: ") + arg;
            return ParseOutcome::Usage;
        }
    }
    return ParseOutcome::Run;
}

// Real numbers are stored as text with six decimals: -10 becomes "-10.000000".
bool SetNumber(plat::RegKey key, const wchar_t* name, double value) {
    return plat::RegSetString(key, name, WFormat(L"%f", value), kStringBytes);
}

bool WriteMainKey() {
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(L"Software\\Kalvora", key)) return false;
    static const struct {
        const wchar_t* name;
        uint32_t value;
    } dwords[] = {
        {L"Axex", 1},   {L"ColorText", 1}, {L"Diff", 1},
        {L"Coord", 1},  {L"Setka", 1},     {L"Label", 1},
        {L"Screen", 1}, {L"TextSize", 12}, {L"InterpolationType", 0},
        {L"Wight", 1},  {L"MaxAngle", 1},  {L"Smooth", 1},
    };
    static const struct {
        const wchar_t* name;
        double value;
    } numbers[] = {
        {L"Xmin", -10},  {L"Xmax", 10},   {L"Ymin", -10},   {L"Ymax", 10},
        {L"Xfactor", 2}, {L"Yfactor", 2}, {L"MinParam", 0}, {L"MaxParam", 6.283185},
    };
    bool ok = true;
    // After the first failure ok stays false and the remaining writes are skipped, but control
    // still reaches the close below.
    for (const auto& d : dwords) ok = ok && plat::RegSetDword(key, d.name, d.value);
    for (const auto& n : numbers) ok = ok && SetNumber(key, n.name, n.value);
    plat::RegCloseKey(key);
    return ok;
}

// Row i + 1: colour i + 1, a Cartesian function, the cubic spline for data files.
bool WriteRowKey(int i) {
    static const wchar_t* const examples[] = {L"sin(x)", L"x^2/4-2", L"J(0,x)*3"};
    // Only three examples exist, so the test also guards the array: i = 0 writes sin(x) to key 1,
    // while i = 3 to 8 get no example.
    std::wstring equ = i < 3 ? examples[i] : L"";
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(WFormat(L"Software\\Kalvora\\%d", i + 1), key)) return false;
    // The first failed write skips the rest of the chain; the key is closed either way.
    bool ok = plat::RegSetString(key, L"equ", equ, kStringBytes) &&
              plat::RegSetDword(key, L"color", static_cast<uint32_t>(i + 1)) &&
              plat::RegSetDword(key, L"type", 2) && plat::RegSetDword(key, L"approx", 10) &&
              plat::RegSetDword(key, L"approx_val", 0) &&
              plat::RegSetDword(key, L"approx_val2", 0) && SetNumber(key, L"beta1", 1.0) &&
              SetNumber(key, L"beta2", 0.0);
    plat::RegCloseKey(key);
    return ok;
}

// The calculator's history, empty.
bool WriteHistoryKey() {
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(L"Software\\Kalvora\\History", key)) return false;
    const bool ok = plat::RegSetDword(key, L"Count", 0);
    plat::RegCloseKey(key);
    return ok;
}

bool WriteStore() {
    // The chain fixes the order, with the reset before any key is created, and stops at the first
    // failure.
    if (!plat::RegResetStore() || !WriteMainKey() || !WriteHistoryKey()) return false;
    for (int i = 0; i < 9; ++i)
        if (!WriteRowKey(i)) return false;
    return true;
}

// The whole store is built in memory and replaces the file once (beside it, then
// renamed over it, keeping the owner, group and mode of the store it replaces),
// so a full disk leaves neither a partial store nor a lost old one.
bool WriteStoreWhole() {
    plat::RegInstallerWrites();
    plat::RegBeginWrites();
    const bool built = WriteStore();
    // RegEndWrites stands first so that it runs after a failed build too; with the operands
    // swapped, the writes begun above would then never be ended.
    return plat::RegEndWrites(built) && built;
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
    // Set before the path is asked for, so that --settings can decide it.
    plat::SetCommandLineOverrides(options.settings, L"");
    std::string path = EncodeUtf8(plat::SettingsFilePath());
    // Read before anything is written, because the last message needs it to tell "replaced" from
    // "created".
    bool existed = plat::RegStoreExists();
    if (existed && !options.force) {
        std::printf(
            "kalvora-setup: a settings store exists at %s; left unchanged "
            "(--force replaces it)\n",
            path.c_str());
        // Finding a store counts as success, so running the installer again without --force is no
        // error.
        return 0;
    }
    if (!WriteStoreWhole()) {
        std::fprintf(stderr, "kalvora-setup: cannot write the settings store %s\n", path.c_str());
        return 1;
    }
    std::printf("kalvora-setup: %s the settings store %s\n", existed ? "replaced" : "created",
                path.c_str());
    return 0;
}
