// SPDX-License-Identifier: GPL-3.0-or-later
// The menu resources, one item a line, in the order the user sees them.
#include <map>

#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/templates.h"

namespace {

using Items = std::vector<MenuItemTemplate>;

// Sets only the id and text, so the separator, grayed and checked flags stay false and the list of
// sub-items stays empty. The wstring reference lets callers pass either a literal or the result of
// LoadStr.
MenuItemTemplate Item(int id, const std::wstring& text) {
    MenuItemTemplate item;
    item.id = id;
    item.text = text;
    return item;
}

MenuItemTemplate Grayed(int id, const wchar_t* text) {
    MenuItemTemplate item = Item(id, text);
    item.grayed = true;
    return item;
}

// Leaves the id at 0 and the text empty. Popups have id 0 too, so code that walks a menu has to
// test the separator flag, not the id, to tell the two apart.
MenuItemTemplate Separator() {
    MenuItemTemplate item;
    item.separator = true;
    return item;
}

// The list is taken by value: a braced list or a function result is moved through, while a named
// local such as `trig` is copied and stays usable. The id is 0, so a search by command id finds
// the rows inside but not the popup itself. An empty list would leave a plain item with id 0,
// because having sub-items is what makes an item a submenu.
MenuItemTemplate Popup(const wchar_t* text, Items items, bool grayed = false) {
    MenuItemTemplate item = Item(0, text);
    item.grayed = grayed;
    item.items = std::move(items);
    return item;
}

Items ColourItems() {
    return {
        Item(kCmdRed, L"Red"),     Item(kCmdOrange, L"Orange"), Item(kCmdViolet, L"Violet"),
        Item(kCmdGreen, L"Green"), Item(kCmdBlue, L"Blue"),     Item(kCmdMagenta, L"Magenta"),
        Item(kCmdCyan, L"Cyan"),   Item(kCmdBlack, L"Black"),   Item(kCmdGrey, L"Great"),
    };
}

// Used twice: by "Equ. type" in the function list menu and by the kMenuRowType context menu. A row
// added here appears in both, with the same command id.
Items TypeItems() {
    return {
        Item(kCmdPolar, L"Polar"),           Item(kCmdCartesian, L"Decart"),
        Item(kCmdParametric, L"Parametric"), Item(kCmdFile, L"File"),
        Item(kCmdImplicit, L"Implicit"),
    };
}

// As a soft-key bar this gives the "Menu" popup on the left key and "Draw" as a direct command on
// the right. The fit report text comes from the string table under the same number as in
// TraceContextMenu, so the two labels always match.
MenuTemplate FunctionListMenu() {
    return {kMenuFunctionList,
            {
                Popup(L"Menu",
                      {
                          Item(kCmdSelect, L"Select"),
                          Item(kCmdUnselectAll, L"Unselect All"),
                          Item(kCmdDelete, L"Delete"),
                          Separator(),
                          Popup(L"Colour", ColourItems()),
                          Popup(L"Equ. type", TypeItems()),
                          // "Approx. type" is inserted here for a File row.
                          Item(kCmdOptions, L"Options"),
                          Item(kCmdParameters, L"Parameters..."),
                          Item(kCmdFitReport, LoadStr(kStrFitReportMenu)),
                          Separator(),
                          Item(kCmdHelp, L"Help"),
                          Item(kCmdAbout, L"About"),
                          Item(kCmdExit, L"Exit"),
                      }),
                Item(kCmdDraw, L"Draw"),
            }};
}

// Built from the inside out: the leaf lists are named locals, then copied into the nested popups
// of the return statement. The single top-level popup holds everything, so items[0].items gives
// Function, Text Edit, a separator and Help.
MenuTemplate FunctionsMenu() {
    // clang-format off
    Items trig = {
        Item(kCmdFnSin, L"sin"),
        Item(kCmdFnCos, L"cos"),
        Item(kCmdFnTg, L"tg"),
        Item(kCmdFnCtg, L"ctg"),
        Separator(),
        Item(kCmdFnAcos, L"acos"),
        Item(kCmdFnAsin, L"asin"),
        Item(kCmdFnAtg, L"atg"),
    };
    // clang-format on
    Items hyp = {Item(kCmdFnSh, L"sh"), Item(kCmdFnCh, L"ch"), Item(kCmdFnTh, L"th")};
    Items num = {Item(kCmdFnInt, L"int"), Item(kCmdFnFrac, L"frac"), Item(kCmdFnAbs, L"abs")};
    // Mixes direct commands with further submenus, which makes this the deepest branch: "Ai" is
    // reached through Functions, Function, Spec and Airy. Code that searches or changes items here
    // has to recurse, not stop at a fixed depth.
    Items special = {
        Item(kCmdFnGamma, L"Gamma"),
        Item(kCmdFnPsi, L"Psi"),
        Item(kCmdFnDawsonF, L"DawsonF"),
        Item(kCmdFnEi, L"Ei"),
        Item(kCmdFnErf, L"erf"),
        Item(kCmdFnLi, L"Li"),
        Popup(L"Airy", {Item(kCmdFnAi, L"Ai"), Item(kCmdFnBi, L"Bi")}),
        Popup(L"Fresnels", {Item(kCmdFnCf, L"Cf"), Item(kCmdFnSf, L"Sf")}),
        Popup(L"Trig",
              {
                  Item(kCmdFnSi, L"Si"),
                  Item(kCmdFnCi, L"Ci"),
                  Item(kCmdFnShi, L"Shi"),
                  Item(kCmdFnChi, L"Chi"),
              }),
    };
    Items textEdit = {
        Item(kCmdEditCut, L"Cut"),
        Item(kCmdEditCopy, L"Copy"),
        Item(kCmdEditPaste, L"Paste"),
        Item(kCmdEditUndo, L"Undo"),
        Separator(),
        Item(kCmdEditSelect, L"Select"),
    };
    // Only the "Text Edit" popup itself is grayed; its rows keep grayed false. Clearing that one
    // flag in a copy of the menu is enough to make the whole group available.
    return {kMenuFunctions,
            {
                Popup(L"Functions",
                      {
                          Popup(L"Function",
                                {
                                    Popup(L"Trig", trig),
                                    Popup(L"Hyp", hyp),
                                    Popup(L"Num", num),
                                    Popup(L"Spec", special),
                                }),
                          Popup(L"Text Edit", textEdit, true),
                          Separator(),
                          Grayed(kCmdFnHelp, L"Help"),
                      }),
            }};
}

// `quick` has to be complete before `zoom` is built, because the popup takes a copy of it; rows
// added to `quick` afterwards would not show.
MenuTemplate GraphMenu() {
    // clang-format off
    Items quick = {
        Item(kCmdQuickInit, L"Init"),
        Item(kCmdQuickTrig, L"Trig"),
        Item(kCmdQuickLog, L"Log(X)"),
        Item(kCmdQuickExp, L"exp(X)"),
        Item(kCmdQuickSquare, L"X^2"),
        Item(kCmdQuickNegSquare, L"-X^2"),
        Item(kCmdQuickStandard, L"Standart"),
    };
    // clang-format on
    Items zoom = {
        Item(kCmdBox, L"Box"),
        Item(kCmdFactor, L" Factor"),
        Item(kCmdZoomIn, L"Zoom In"),
        Item(kCmdZoomOut, L"Zoom Out"),
        Item(kCmdAuto, L"Auto"),
        Item(kCmdPre, L"Pre"),
        Item(kCmdEqualScale, L"Equal scale"),
        Separator(),
        Popup(L"QUICK", quick),
    };
    // Options, Help, About and Exit carry the same labels as in the function list menu but use
    // their own kCmdGraph constants, so each menu's commands can be handled separately.
    return {kMenuGraph,
            {
                Popup(L"Menu",
                      {
                          Item(kCmdGraphTable, L"Graph Table"),
                          Separator(),
                          Popup(L"Zoom", zoom),
                          Item(kCmdFullScreen, L"Full Screen (#)"),
                          Item(kCmdViewWindow, L"View Window"),
                          Item(kCmdGraphOptions, L"Options"),
                          Item(kCmdCalculator, L"Calculator"),
                          Item(kCmdTable, L"Table"),
                          Item(kCmdPicture, L"Picture"),
                          Item(kCmdExportPicture, L"Export picture..."),
                          Item(kCmdCopyPicture, L"Copy picture"),
                          Separator(),
                          Item(kCmdGraphHelp, L"Help"),
                          Item(kCmdGraphAbout, L"About"),
                          Item(kCmdGraphExit, L"Exit"),
                          Separator(),
                          Item(kCmdTangent, LoadStr(kStrTangentMenu)),
                          Item(kCmdNormal, LoadStr(kStrNormalMenu)),
                      }),
                Item(kCmdTrace, L"Trace"),
            }};
}

// The outer "Context" popup is a wrapper: a popup menu shows items[0].items, so the real rows must
// sit one level down.
MenuTemplate GraphContextMenu() {
    return {kMenuGraphContext,
            {
                Popup(L"Context",
                      {
                          Item(kCmdCtxFullScreen, L"Full Screen"),
                          Separator(),
                          Item(kCmdCtxZoomIn, L"Zoom In"),
                          Item(kCmdCtxZoomOut, L"Zoom Out"),
                          Separator(),
                          Item(kCmdCtxHelp, L"Help"),
                      }),
            }};
}

// Reuses the command constants of other menus: "Go to x..." and "Copy coordinates" are also in the
// keypad trace menu, and the fit report is in the function list menu.
MenuTemplate TraceContextMenu() {
    return {kMenuTraceContext,
            {
                Popup(L"Context",
                      {
                          Item(kCmdGoToX, L"Go to x..."),
                          Item(kCmdCopyCoordinates, L"Copy coordinates"),
                          Item(kCmdFitReport, LoadStr(kStrFitReportMenu)),
                      }),
            }};
}

// Kept as a menu of its own because the function list shows this popup only for some rows. The
// inner "Overhauser spline" row shares its label with the popup around it, but the row has a
// command id and the popup has 0.
MenuTemplate ApproxMenu() {
    return {kMenuApprox,
            {
                Popup(L"Approx. type",
                      {
                          Item(kCmdLeastSquares, L"Least squares polyn."),
                          Item(kCmdDividedDiff, L"Divided differ. polyn."),
                          Item(kCmdBSplines, L"B splines"),
                          Item(kCmdBetaSplines, L"Beta splines"),
                          Popup(L"Overhauser spline",
                                {
                                    Item(kCmdOverhauserNonuniform, L"nonuniform spline"),
                                    Item(kCmdOverhauserUniform, L"uniform spline"),
                                    Item(kCmdOverhauser, L"Overhauser spline"),
                                }),
                          Popup(L"Piecewise",
                                {
                                    Item(kCmdSplineConstant, L"constant spline"),
                                    Item(kCmdSplineLinear, L"linear spline"),
                                    Item(kCmdSplineQuadratic, L"quadratic spline"),
                                    Item(kCmdSplineCubic, L"cubic spline"),
                                    Item(kCmdCubicHermite, L"cubic Hermite"),
                                }),
                          Item(kCmdLagrange, L"Largange"),
                      }),
            }};
}

// The map is keyed by menu id, so the order of the calls does not matter as long as the ids
// differ. A second menu with the same id would silently replace the first.
std::map<int, MenuTemplate> BuildMenus() {
    std::map<int, MenuTemplate> menus;
    // The parameter has a concrete type so that the braced {id, items} lists below can initialise
    // it; a generic `auto` parameter could not be deduced from them. The key is read before the
    // assignment moves the menu's contents.
    auto add = [&menus](MenuTemplate menu) { menus[menu.id] = std::move(menu); };
    add(FunctionListMenu());
    add(FunctionsMenu());
    add(GraphMenu());
    // Both top-level items are plain commands, so each soft key acts at once. The keypad variant
    // keeps "Escape" on the left and turns the right key into a popup.
    add({kMenuTrace, {Item(kCmdEscape, L"Escape"), Item(kCmdAnalyze, L"Analyze")}});
    // A keypad has neither the hold nor an "=" key: the trace menu's commands are here.
    add({kMenuTraceKeypad,
         {Item(kCmdEscape, L"Escape"),
          Popup(L"Menu", {Item(kCmdAnalyze, L"Analyze"), Item(kCmdGoToX, L"Go to x..."),
                          Item(kCmdCopyCoordinates, L"Copy coordinates")})}});
    // A single item fills only the left key and leaves nothing for the right one.
    add({kMenuCancelWork, {Item(kCmdCancelWork, L"Cancel")}});
    add({kMenuOk, {Item(kCmdOk, L"Ok")}});
    add({kMenuOptions, {Item(kCmdOptionsSave, L"Save"), Item(kCmdOptionsCancel, L"Cancel")}});
    add({kMenuViewWindow, {Item(kCmdViewSave, L"Save"), Item(kCmdViewCancel, L"Cancel")}});
    // No keys: the bar exists only so that the Back key reaches the focused field.
    add({kMenuSmallDialog, {}});
    add(GraphContextMenu());
    add(TraceContextMenu());
    add({kMenuAbout, {Item(kCmdAboutOk, L"OK"), Item(kCmdDonate, L"Donate!")}});
    // Meant for a soft-key bar: the submenu is the second item, so items[0] is the plain "Ok"
    // command and items[0].items is empty.
    add({kMenuReport,
         {
             Item(kCmdReportOk, L"Ok"),
             Popup(L"Export",
                   {
                       Item(kCmdExportFunction, L"Function to file"),
                       Item(kCmdExportReport, L"Analiz function"),
                   }),
         }});
    // The type list needs the popup around it. Without it items[0] would be "Polar", which has no
    // sub-items to show.
    add({kMenuRowType, {Popup(L"Context", TypeItems())}});
    add(ApproxMenu());
    return menus;
}

}  // namespace

// The returned pointer refers into a const map that is never changed after it is built, so it
// stays valid between calls and must not be freed. A caller that wants to gray, check or insert
// items has to work on its own copy.
const MenuTemplate* LoadMenuTemplate(int id) {
    // Built once, on the first call, and the language makes that initialisation thread-safe. The
    // LoadStr texts are copied at that moment, so the string table must be usable by then and
    // later changes to it would not reach the menus.
    static const std::map<int, MenuTemplate> menus = BuildMenus();
    auto it = menus.find(id);
    // Null means an unknown id, which differs from a menu that exists but is empty:
    // kMenuSmallDialog gives a valid pointer whose items list has no elements, so check the size
    // before reading items[0].
    return it == menus.end() ? nullptr : &it->second;
}
