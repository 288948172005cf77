// SPDX-License-Identifier: GPL-3.0-or-later
// The help window with the program's HTML page, the About box and the Donate box.
#include "app/help.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Runs three dialogs built on one pattern: Create makes the background brush and sets the box up
// over the full screen, Size lays the controls out again, and the remaining messages go to
// InfoBoxMessage, which closes the box or passes them to dlg::SharedMessage. Help hosts an HTML
// control and sends it to a page chosen by language. About fills in the version and can open
// Donate on top of itself. Donate shows account lines from the registry or a general text. The
// brushes are file-wide variables, one for each kind of box, so the code counts on no box being
// open twice at once.
constexpr uint32_t kEnglish = 1033;

plat::Brush HelpBrush = nullptr;
plat::Brush AboutBrush = nullptr;
// Not shared with AboutBrush, because Donate opens while About is still open and would overwrite
// its handle.
plat::Brush DonateBrush = nullptr;

void FitViewer(plat::Window dialog) {
    const plat::Rect r = plat::GetClientRect(dialog);
    plat::MoveWindow(plat::GetDlgItem(dialog, kCtlHelpViewer), 0, 0, r.Width(), r.Height());
}

bool OnHelpInit(plat::Window dialog) {
    HelpBrush = dlg::CreateBackgroundBrush();
    if (!dlg::InitFullScreenDialog(dialog, kMenuOk, LoadStr(kStrTitle))) return false;
    const plat::Rect r = plat::GetClientRect(dialog);
    plat::Window viewer = plat::CreateControl(dialog, ControlKind::HtmlView, kCtlHelpViewer, L"", 0,
                                              0, r.Width(), r.Height(), StyleTabStop);
    // Without an HTML control the box still opens, empty, and can be closed as usual.
    if (viewer == nullptr) return true;
    NavigateHelp(viewer, plat::UserInterfaceLanguage());
    plat::SetFocus(viewer);
    return true;
}

// The handling every information box shares: its "Ok" key, Back, colours, brush.
bool InfoBoxMessage(plat::Window dialog, plat::Message& msg, plat::Brush& brush, int okId) {
    switch (msg.kind) {
        case plat::MessageKind::Command:
            // Ok and Back both end with IdOk, so the result does not tell them apart. Other
            // commands are answered with true and do nothing, which means a dialog with commands
            // of its own must pick them out before calling this.
            if (msg.id == okId || msg.id == plat::IdCancel) plat::EndDialog(dialog, plat::IdOk);
            return true;
        default:
            return dlg::SharedMessage(msg, brush);
    }
}

bool HelpProc(plat::Window dialog, plat::Message& msg) {
    if (msg.kind == plat::MessageKind::Create) return OnHelpInit(dialog);
    if (msg.kind == plat::MessageKind::Size) {
        FitViewer(dialog);
        return true;
    }
    return InfoBoxMessage(dialog, msg, HelpBrush, kCmdOk);
}

// Each control centred across the client width at its own height; the texts
// get the whole width so that none of them wraps more than it must.
void CentreControls(plat::Window dialog, const int* ids, int count) {
    const int width = plat::GetClientRect(dialog).Width();
    for (int i = 0; i < count; ++i) {
        plat::Window c = plat::GetDlgItem(dialog, ids[i]);
        // Ids missing from the dialog are skipped.
        if (c == nullptr) continue;
        const plat::Rect r = plat::GetWindowRect(c);
        // The window rectangle is in screen coordinates while MoveWindow takes those of the
        // dialog. Only y is used, so each control keeps its row.
        const plat::Point at = plat::ScreenToClient(dialog, plat::Point{r.left, r.top});
        int w = r.Width();
        // In a client area 240 wide, a picture of 64 keeps its width and goes to x = 88, while a
        // text becomes 232 wide at x = 4. The lower limit of 0 covers a client area narrower than
        // 8.
        if (plat::GetControlKind(c) != ControlKind::Picture) w = std::max(width - 8, 0);
        plat::MoveWindow(c, (width - w) / 2, at.y, w, r.Height());
    }
}

// --- Donate ---

// The configured accounts, one indented line each; empty when there are none.
std::wstring ConfiguredAccounts() {
    plat::RegKey key = nullptr;
    // A missing key and an unreadable value both give an empty string, which DonateText replaces
    // with the general request.
    if (!plat::RegOpenKey(L"Software\\Kalvora", key)) return L"";
    std::wstring text;
    const bool read = plat::RegQueryString(key, L"DonateAccounts", 2048, text);
    // Closed before the result is tested, so that both outcomes release the key.
    plat::RegCloseKey(key);
    if (!read) return L"";
    std::wstring lines, line;
    // Trims one entry and drops it if blank: "12 ; 34;;" gives the two lines "   12" and "   34".
    // Trimming the carriage return as well lets lines ending in CR LF work.
    auto flush = [&] {
        const size_t first = line.find_first_not_of(L" \t\r");
        const size_t last = line.find_last_not_of(L" \t\r");
        if (first != std::wstring::npos)
            lines += L"   " + line.substr(first, last - first + 1) + L"\n";
        line.clear();
    };
    for (wchar_t c : text) {
        if (c == L'\n' || c == L';')
            flush();
        else
            line += c;
    }
    // The last entry usually has no separator after it and would be lost without this.
    flush();
    return lines;
}

bool OnDonateInit(plat::Window dialog) {
    DonateBrush = dlg::CreateBackgroundBrush();
    if (!dlg::InitFullScreenDialog(dialog, kMenuOk, LoadStr(kStrDonateTitle))) return false;
    // Runs before DonateProc centres the controls.
    plat::SetDlgItemText(dialog, kCtlDonateAccounts, DonateText());
    return true;
}

const int kDonateTexts[] = {kCtlDonateRequest, kCtlDonateAccounts};

bool DonateProc(plat::Window dialog, plat::Message& msg) {
    if (msg.kind == plat::MessageKind::Create) {
        if (!OnDonateInit(dialog)) return false;
        CentreControls(dialog, kDonateTexts, std::size(kDonateTexts));
        return true;
    }
    if (msg.kind == plat::MessageKind::Size) {
        CentreControls(dialog, kDonateTexts, std::size(kDonateTexts));
        return true;
    }
    return InfoBoxMessage(dialog, msg, DonateBrush, kCmdOk);
}

// --- About ---

const int kAboutControls[] = {kCtlAboutPicture, kCtlAboutName,    kCtlAboutVersion,
                              kCtlAboutNotice,  kCtlAboutLicence, kCtlAboutQuestions,
                              kCtlAboutContact};

// "Version 1.2.3" from the program's "Kalvora 1.2.3".
std::wstring VersionLine() {
    const std::wstring full = plat::ProgramVersion();
    // Splitting at the last blank keeps this right for a program name that contains blanks; with
    // no blank the whole text is used.
    const size_t space = full.rfind(L' ');
    return WFormat(LoadStr(kStrAboutVersion),
                   space == std::wstring::npos ? full : full.substr(space + 1));
}

void CentreAboutControls(plat::Window dialog) {
    CentreControls(dialog, kAboutControls, std::size(kAboutControls));
}

bool AboutProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            AboutBrush = dlg::CreateBackgroundBrush();
            if (!dlg::InitFullScreenDialog(dialog, kMenuAbout, LoadStr(kStrTitle))) return false;
            plat::SetDlgItemText(dialog, kCtlAboutVersion, VersionLine());
            CentreAboutControls(dialog);
            return true;
        case plat::MessageKind::Size:
            plat::SetDlgItemText(dialog, kCtlAboutVersion, VersionLine());
            CentreAboutControls(dialog);
            return true;
        case plat::MessageKind::Command:
            // Has to be caught before InfoBoxMessage, which would swallow the command. About stays
            // open underneath and is there again when Donate closes.
            if (msg.id == kCmdDonate) {
                plat::DialogBox(kDlgDonate, dialog, DonateProc);
                return true;
            }
            break;
        default:
            break;
    }
    return InfoBoxMessage(dialog, msg, AboutBrush, kCmdAboutOk);
}

}  // namespace

std::wstring DonateText() {
    std::wstring accounts = ConfiguredAccounts();
    // Configured lines already end in a line break; the general request gets one here, so the
    // thanks start on a new line either way.
    if (accounts.empty()) accounts = LoadStr(kStrDonateAccounts) + L"\n";
    return accounts + LoadStr(kStrDonateThanks);
}

std::wstring NavigateHelp(plat::Window viewer, uint32_t language) {
    const std::wstring program = plat::ProgramFilePath();
    // For language 1031 the address with 1031 is tried first, and the English page only if that
    // fails to load. English itself skips the first attempt.
    if (language != kEnglish) {
        const std::wstring translated = WFormat(LoadStr(kStrHelpUrlLanguage), program, language);
        if (plat::HtmlNavigate(viewer, translated)) return translated;
    }
    const std::wstring english = WFormat(LoadStr(kStrHelpUrl), program);
    // An empty result means that no page loaded, neither the translated nor the English one.
    return plat::HtmlNavigate(viewer, english) ? english : std::wstring();
}

void ShowHelp(plat::Window owner) { plat::DialogBox(kDlgHelp, owner, HelpProc); }

void ShowAbout(plat::Window owner) { plat::DialogBox(kDlgAbout, owner, AboutProc); }
