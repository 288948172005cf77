// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of "Draw" for File functions, on the points read. They return what
// they found; the function list turns it into its boxes and questions.
#pragma once
#include <string>
#include <vector>

struct AppStateRec;
struct FunctionSlot;
struct DataFilesReading;

// The notice of the rows whose lines of numbers that are not finite were skipped
// ("" when there were none), that the function list shows after a reading.
std::wstring DataFilesNoticeText(const DataFilesReading& reading);

// What keeps a method from drawing the data of its row.
enum class MethodDataIssue {
    None,
    TooFewPoints,    // first: the points the method needs, second: the file's
    NotIncreasing,   // first: the 1-based point not above its predecessor
    EqualAbscissas,  // first, second: the 1-based points, first < second
    FewDistinct,     // first: the terms, second: the distinct abscissas
    EvenPoints,      // first: the file's points
    BoundaryFlag,    // a boundary condition of the cubic spline outside 0 to 2
};
struct MethodDataProblem {
    MethodDataIssue issue = MethodDataIssue::None;
    int first = 0, second = 0;
};
// Checks the data of one File slot against its method.
MethodDataProblem CheckMethodData(const FunctionSlot& slot);

// Row (1 to 9) of the first selected least-squares File function whose number of
// terms is below 1 or above its number of points; 0 when there is none.
int FirstBadTermsRow(const AppStateRec& doc);

// The first File row whose data stops "Draw": least squares needs 1 to pointCount
// terms (checked first, over all rows), then the data must suit the method.
struct FileRowsProblem {
    int row = 0;            // 1 to 9; 0: none
    bool badTerms = false;  // the number of terms; otherwise `data` says what
    MethodDataProblem data;
};
FileRowsProblem FirstFileRowsProblem(const AppStateRec& doc);

// Operations one picture of `columns` pixel columns costs a quadratic method;
// 0 for the others.
double PictureOperations(const FunctionSlot& slot, int columns);

// A file of more than 50 points may take very long to draw: one question each,
// and any No stops the drawing. For the quadratic methods (least squares,
// divided differences, Lagrange) it states what each picture costs.
struct ManyPointsQuestion {
    int row;            // 1 to 9
    std::wstring file;  // the file's name as the row shows it
    double operations;  // PictureOperations; 0: no estimate
    double seconds;     // those operations at the device's pace
};
std::vector<ManyPointsQuestion> ManyPointsQuestions(const AppStateRec& doc, int columns);
