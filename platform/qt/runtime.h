// Shared state of the Qt implementation: the application, the screen and the script.
#pragma once
#include <QPoint>
#include <QSize>
#include <string>
#include <vector>

#include "platform/qt/window_rec.h"

namespace plat {

bool EnsureApplication();
bool EnsureScreen();
void SetCommandLineOption(const std::string& name, const std::wstring& value);
void InitResources();

std::vector<WindowRec*>& AllRecs();
WindowRec* NewRec(WinKind kind);
void ActivateTopmost();
void UpdateScreenTitle();
void RaiseInputPanel();
void ShowToolTipAt(WindowRec* w, QPoint p);
void SetControlText(WindowRec* control, const std::wstring& text);
void CloseBarsOf(WindowRec* w);
void ScreenResized(QSize oldSize, QSize newSize);
bool RunStateDumper();

}  // namespace plat
