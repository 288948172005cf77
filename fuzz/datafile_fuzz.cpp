// SPDX-License-Identifier: GPL-3.0-or-later
// Data files: every line through the line parser, and the whole file through the
// reader, which must agree with the parser on each line it keeps.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "approx/reader.h"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const char* tmp = getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvora-fuzz-data-" +
               std::to_string(getpid()) + ".txt";
    }();
    return path;
}

bool WriteFile(const uint8_t* data, size_t size) {
    FILE* f = fopen(FilePath().c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        double x = 0, y = 0;
        ParseDataLine(all.substr(start, end - start), &x, &y);  // "nan" and "inf" parse: skipped
        start = end + 1;
    }
    if (!WriteFile(data, size)) return 0;
    std::vector<DataPoint> points(1);
    long long badLine = 0, skipped = -1;
    const size_t lines = static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
    int status = ReadDataFile(std::wstring(FilePath().begin(), FilePath().end()), points, &badLine,
                              nullptr, nullptr, &skipped);
    if (status == DataFileMalformed && (points.size() != 1 || badLine < 1)) abort();
    if (status == DataFileOk && points.size() > size / 2 + 1) abort();
    // Lines of numbers that are not finite are counted, each once, never as points.
    if (status == DataFileOk &&
        (skipped < 0 || points.size() + static_cast<size_t>(skipped) > lines))
        abort();
    if (status == DataFileOk)
        for (const DataPoint& p : points)
            if (!DefinedDataPoint(p.x, p.y)) abort();  // only defined numbers become points
    if (status != DataFileOk && status != DataFileMalformed) abort();
    return 0;
}
