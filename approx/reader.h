// SPDX-License-Identifier: GPL-3.0-or-later
// Data files of File functions: one point a line, x and y separated by blanks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "state/graph_records.h"

struct AppStateRec;

enum DataFileStatus : int {
    DataFileOk = 0,
    DataFileCannotOpen = -1,  // missing, not a regular file, no permission
    DataFileMalformed = -2,   // a line that is not a point
    DataFileReadError = -3,
    DataFileNoMemory = -4,  // the points do not fit in memory
};

// Parses one line (its line end removed). False when the line is no point.
// Blanks are spaces and tabs: x is the text before the first, y the text after
// the last. Lines shorter than 3 characters (counting the line feed) are not
// points and are skipped by the reader before this is called. Infinite and
// undefined numbers ("inf", "nan", 1e999) parse; the reader skips them.
bool ParseDataLine(std::string_view line, double* x, double* y);

// True for a line's numbers that make a point; false for the samples a function
// file marks undefined (y of 1e30) and for numbers that are not finite.
bool DefinedDataPoint(double x, double y);

// Reads the points of one file. On failure points is left alone and badLine
// (when given) receives the 1-based number of the malformed line. Lines that
// are no defined point become gaps between their defined neighbours, and so
// does the interval between two points on either side of a pole; `skipped`
// (when given) receives the number of those lines whose numbers are not finite
// (missing readings: nan, inf, 1e999), which the user is told of, unlike the
// undefined samples of a function file.
// On DataFileNoMemory, `wanted` (when given) receives the number of points.
int ReadDataFile(const std::wstring& path, std::vector<DataPoint>& points,
                 long long* badLine = nullptr, std::vector<DataGap>* gaps = nullptr,
                 size_t* wanted = nullptr, long long* skipped = nullptr);

// Reads the data file of a File row (its expr, the full path) into the row's
// points, gaps and distinct abscissas, as "Draw" does for each selected row;
// returns the file's status (the row's points are left as they were on failure)
// and the first line that is no point in `badLine`.
struct FunctionSlot;
int ReadSlotDataFile(FunctionSlot& slot, long long* badLine = nullptr);

// What reading the data files of "Draw" found, for the function list to tell.
struct DataFilesReading {
    bool ok =
        true;  // false: the file of `failedRow` cannot be read or holds a line that is no point
    int failedRow = 0;        // 1 to 9
    int status = DataFileOk;  // of that file
    long long badLine = 0;    // its first line that is no point (DataFileMalformed)
    struct Skipped {
        int row;  // 1 to 9
        long long lines;
    };
    std::vector<Skipped> skipped;  // rows read whole but for lines of numbers that are not finite
    struct NoMemory {
        int row;  // 1 to 9
        int points;
    };
    std::vector<NoMemory> noMemory;  // rows left out: their points did not fit, in row order
    explicit operator bool() const { return ok; }
};

// Reads the data file of every selected File function, rows 1 to 9, into its
// points and pointCount. Stops as soon as one file cannot be read or holds a
// line that is not a point; that function keeps its previous points. A file
// whose points do not fit in memory is reported for its row with the number of
// points (in noMemory, before any row that stopped the reading), which is then
// left out of this drawing (unselected, no points); the other rows are read on.
DataFilesReading ReadDataFiles(AppStateRec& doc);
