// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of "Draw" for File functions, in the order the function list
// calls them after reading the data files. Each shows its own message box and
// returns whether drawing goes on.
#pragma once
#include <string>

struct FunctionSlot;
struct DataFilesReading;

// The notice of the rows whose lines of numbers that are not finite were skipped
// ("" when there were none), that the function list shows after a reading.
std::wstring DataFilesNoticeText(const DataFilesReading& reading);
// Least squares needs 1 to pointCount terms; the first row that has not is named.
bool DrawCheckLeastTerms();
// Data the chosen method cannot use (too few points, abscissas that repeat or
// do not increase where the method needs them to): the first such row is named.
bool DrawCheckMethodData();
// Asks about every file of more than 50 points; any No stops drawing. For the
// quadratic methods (least squares, divided differences, Lagrange) the question
// states what each picture of `columns` pixel columns will cost.
bool DrawCheckManyPoints(int columns);
// Operations one picture of `columns` pixel columns costs a quadratic method;
// 0 for the others.
double PictureOperations(const FunctionSlot& slot, int columns);
// The three in order, on the points read.
bool DrawCheckFileFunctions(int columns);

// Row (1 to 9) of the first selected least-squares File function whose number of
// terms is below 1 or above its number of points; 0 when there is none.
int FirstBadTermsRow();
// Checks the data of one File slot against its method. False with the problem
// described when the method could not draw it.
bool CheckMethodData(int slotIndex, std::wstring& problem);
