// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/reader.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>

#include "approx/methods.h"
#include "expr/eval.h"
#include "resources/utf8.h"
#include "state/app_state.h"

namespace {

// Numbers use "." whatever the user's locale.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The standard text-to-double conversion; returns the characters consumed
// (0 when there is no number).
size_t ConvertNumber(std::string_view text, double* value) {
    std::string copy(text);  // NUL-terminated; an embedded NUL ends the number
    char* end = nullptr;
    *value = strtod_l(copy.c_str(), &end, CLocale());
    return static_cast<size_t>(end - copy.c_str());
}

// Only regular files: a directory reads as empty and a pipe would block.
bool OpenRegular(const std::string& path, std::ifstream& in) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    in.open(path, std::ios::binary);
    return in.is_open();
}

// Reads the next line whole; its line feed, a carriage return before it and a
// byte-order mark at the start of the file are removed. Returns the length the
// line had with its line feed.
bool NextLine(std::ifstream& in, std::string& line, bool first, size_t* length) {
    if (!std::getline(in, line)) return false;
    bool newline = !in.eof();
    if (newline && !line.empty() && line.back() == '\r') line.pop_back();
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    *length = line.size() + (newline ? 1 : 0);
    return true;
}

// |y| grows at least this much from the outer to the inner neighbour on each
// side of a pole; a smooth sign change shrinks towards it.
constexpr double kPoleRise = 1.5;

bool Rises(double outer, double inner) { return std::fabs(inner) > kPoleRise * std::fabs(outer); }

// Samples of an odd pole (1/x, tg(x)): the values change sign between two
// points while |y| rises steeply towards them from both sides. The curve has no
// value between them, as if the samples there had been undefined.
void AddPoleGaps(const std::vector<DataPoint>& p, const std::vector<DataGap>& undefined,
                 std::vector<DataGap>& gaps) {
    auto split = [&](size_t k) {
        for (const DataGap& g : undefined)
            if (g.from == p[k].x && g.to == p[k + 1].x) return true;
        return false;
    };
    for (size_t k = 1; k + 2 < p.size(); ++k) {
        const double y0 = p[k - 1].y, y1 = p[k].y, y2 = p[k + 1].y, y3 = p[k + 2].y;
        const bool ascending =
            p[k - 1].x < p[k].x && p[k].x < p[k + 1].x && p[k + 1].x < p[k + 2].x;
        if (!ascending || !((y1 < 0 && y2 > 0) || (y1 > 0 && y2 < 0))) continue;
        if (Rises(y0, y1) && Rises(y3, y2) && !split(k)) gaps.push_back({p[k].x, p[k + 1].x});
    }
}

}  // namespace

bool ParseDataLine(std::string_view line, double* x, double* y) {
    size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    size_t last = line.rfind(' ');
    std::string_view xText = line.substr(0, first);
    std::string_view yText = line.substr(last + 1);
    *x = 0.0;
    if (!xText.empty() && ConvertNumber(xText, x) != xText.size()) return false;
    // Nothing after the last blank reads as 0, as the conversion of an empty text does.
    *y = 0.0;
    if (!yText.empty() && ConvertNumber(yText, y) != yText.size()) return false;
    return true;
}

bool DefinedDataPoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && y != ERROR_VALUE;
}

namespace {

int ReadDataFileIn(const std::string& narrow, std::vector<DataPoint>& points, long long* badLine,
                   std::vector<DataGap>* gaps, size_t& candidates, long long* skipped);

}  // namespace

int ReadDataFile(const std::wstring& path, std::vector<DataPoint>& points, long long* badLine,
                 std::vector<DataGap>* gaps, size_t* wanted, long long* skipped) {
    size_t candidates = 0;
    try {
        return ReadDataFileIn(EncodeUtf8(path), points, badLine, gaps, candidates, skipped);
    } catch (const std::bad_alloc&) {
        if (wanted) *wanted = candidates;
        return DataFileNoMemory;
    }
}

namespace {

int ReadDataFileIn(const std::string& narrow, std::vector<DataPoint>& points, long long* badLine,
                   std::vector<DataGap>* gaps, size_t& candidates, long long* skipped) {
    std::ifstream in;
    std::string line;
    size_t length = 0;
    // First pass: count the lines that can hold a point, to allocate once.
    if (!OpenRegular(narrow, in)) return DataFileCannotOpen;
    for (bool first = true; NextLine(in, line, first, &length); first = false)
        if (length >= 3) ++candidates;
    if (in.bad()) return DataFileReadError;
    in.close();

    if (!OpenRegular(narrow, in)) return DataFileCannotOpen;
    std::vector<DataPoint> read;
    read.reserve(candidates);
    std::vector<DataGap> holes;
    bool inGap = false;  // undefined lines since the last defined point
    long long number = 0, notFinite = 0;
    for (bool first = true; NextLine(in, line, first, &length); first = false) {
        ++number;
        if (length < 3) continue;  // empty and short lines are no points
        DataPoint p;
        if (!ParseDataLine(line, &p.x, &p.y)) {
            if (badLine) *badLine = number;
            return DataFileMalformed;
        }
        if (!DefinedDataPoint(p.x, p.y)) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) ++notFinite;
            inGap = true;
            continue;
        }
        if (inGap) holes.push_back({read.empty() ? -INFINITY : read.back().x, p.x});
        inGap = false;
        read.push_back(p);
    }
    if (in.bad()) return DataFileReadError;
    if (inGap) holes.push_back({read.empty() ? -INFINITY : read.back().x, INFINITY});
    const std::vector<DataGap> undefined = holes;
    AddPoleGaps(read, undefined, holes);
    points = std::move(read);
    if (gaps) *gaps = std::move(holes);
    if (skipped) *skipped = notFinite;
    return DataFileOk;
}

}  // namespace

namespace {

// Takes over the points read; false when the counting for the least-squares fit
// finds no memory.
bool CountPoints(FunctionSlot& slot, std::vector<DataPoint>& points, std::vector<DataGap>& gaps) {
    try {
        // Counted once here: every repaint's least-squares fit needs it.
        std::vector<double> t(points.size());
        for (size_t k = 0; k < t.size(); ++k) t[k] = points[k].x;
        slot.distinctX = CountDistinct(static_cast<int>(t.size()), t.data(), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    slot.points = std::move(points);
    slot.gaps = std::move(gaps);
    slot.pointCount = static_cast<int32_t>(slot.points.size());
    return true;
}

// A file too large for memory: this drawing leaves its row out. Returns the
// number of points to tell.
int LeaveOutForMemory(FunctionSlot& slot, size_t wanted) {
    std::vector<DataPoint>().swap(slot.points);
    std::vector<DataGap>().swap(slot.gaps);
    slot.pointCount = 0;
    slot.selected = 0;
    return static_cast<int>(std::min<size_t>(wanted, INT_MAX));
}

}  // namespace

int ReadSlotDataFile(FunctionSlot& slot, long long* badLine) {
    std::vector<DataPoint> points;
    std::vector<DataGap> gaps;
    const int status = ReadDataFile(slot.expr, points, badLine, &gaps);
    if (status != DataFileOk) return status;
    return CountPoints(slot, points, gaps) ? DataFileOk : DataFileNoMemory;
}

DataFilesReading ReadDataFiles(AppStateRec& doc) {
    DataFilesReading reading;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = doc.Slots[i];
        if (!slot.selected || slot.type != File) continue;
        std::vector<DataPoint> points;
        std::vector<DataGap> gaps;
        size_t wanted = 0;
        long long skipped = 0, badLine = 0;
        const int status = ReadDataFile(slot.expr, points, &badLine, &gaps, &wanted, &skipped);
        if (status == DataFileNoMemory ||
            (status == DataFileOk && !CountPoints(slot, points, gaps))) {
            if (status != DataFileNoMemory) wanted = points.size();
            reading.noMemory.push_back({i + 1, LeaveOutForMemory(slot, wanted)});
            continue;
        }
        if (status != DataFileOk) {
            reading.ok = false;
            reading.failedRow = i + 1;
            reading.status = status;
            reading.badLine = status == DataFileMalformed ? badLine : 0;
            return reading;
        }
        if (skipped > 0) reading.skipped.push_back({i + 1, skipped});
    }
    return reading;
}
