// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers of the program's resources: menus, command ids, dialog templates,
// control ids, bitmaps, the icon and string-table entries. Several codes are
// computed from command ids (type = id - kCmdTypeBase, colour = id -
// kCmdColourBase, method = id - kCmdApproxBase), so the fixed ids must not move.
#pragma once

// --- menu resources ---
constexpr int kMenuFunctionList = 130;  // soft keys "Menu" (popup) and "Draw"
constexpr int kMenuFunctions = 131;     // function insertion menu (first submenu)
constexpr int kMenuGraph = 132;         // graph window: "Menu" (popup) and "Trace"
constexpr int kMenuTrace = 136;         // graph window: "Escape" and "Analyze"
constexpr int kMenuOk = 139;            // single key "Ok" (help, donate)
constexpr int kMenuOptions = 140;       // "Save" and "Cancel" of the Options dialog
constexpr int kMenuViewWindow = 141;    // "Save" and "Cancel" of the View Window dialog
constexpr int kMenuSmallDialog = 142;   // empty bar of small dialogs on keypad devices
constexpr int kMenuGraphContext = 150;  // tap-and-hold menu of the graph window
constexpr int kMenuAbout = 158;         // "OK" and "Donate!"
constexpr int kMenuReport = 159;        // analysis report: "Ok" and "Export" (popup)
constexpr int kMenuRowType = 221;       // row label menu ("Context" submenu)
constexpr int kMenuApprox = 224;        // approximation methods (first submenu)

// --- commands of the function list (menu 130, 221, 224) ---
constexpr int kCmdSelect = 32772;
constexpr int kCmdDraw = 32773;
constexpr int kCmdDelete = 32774;
constexpr int kCmdExit = 32775;
constexpr int kCmdColourBase = 32776;  // colour number = id - base
constexpr int kCmdRed = 32777;
constexpr int kCmdOrange = 32778;
constexpr int kCmdViolet = 32779;
constexpr int kCmdGreen = 32780;
constexpr int kCmdBlue = 32781;
constexpr int kCmdMagenta = 32782;
constexpr int kCmdCyan = 32783;
constexpr int kCmdBlack = 32784;
constexpr int kCmdGrey = 32785;      // the item reads "Great"
constexpr int kCmdTypeBase = 32786;  // type code = id - base for Polar, Cartesian, Parametric
constexpr int kCmdPolar = 32787;
constexpr int kCmdCartesian = 32788;
constexpr int kCmdParametric = 32789;
constexpr int kCmdOptions = 32790;
constexpr int kCmdAbout = 32791;
constexpr int kCmdHelp = 32867;
constexpr int kCmdFile = 32910;
constexpr int kCmdUnselectAll = 32915;
constexpr int kCmdImplicit = 32932;

constexpr int kCmdApproxBase = 32919;  // method code = id - base
constexpr int kCmdLeastSquares = 32919;
constexpr int kCmdDividedDiff = 32920;
constexpr int kCmdBSplines = 32921;
constexpr int kCmdBetaSplines = 32922;
constexpr int kCmdOverhauserNonuniform = 32923;
constexpr int kCmdOverhauserUniform = 32924;
constexpr int kCmdOverhauser = 32925;
constexpr int kCmdSplineConstant = 32926;
constexpr int kCmdSplineLinear = 32927;
constexpr int kCmdSplineQuadratic = 32928;
constexpr int kCmdSplineCubic = 32929;
constexpr int kCmdCubicHermite = 32930;
constexpr int kCmdLagrange = 32931;  // the item reads "Largange"

// Position of the "Approx. type" submenu in the "Menu" popup of menu 130.
constexpr int kApproxMenuPosition = 6;

// --- function insertion menu (131) ---
constexpr int kCmdFnSin = 32800;
constexpr int kCmdFnCos = 32801;
constexpr int kCmdFnTg = 32802;
constexpr int kCmdFnCtg = 32803;
constexpr int kCmdFnAcos = 32843;
constexpr int kCmdFnAsin = 32844;
constexpr int kCmdFnAtg = 32845;
constexpr int kCmdFnSh = 32846;
constexpr int kCmdFnCh = 32847;
constexpr int kCmdFnTh = 32848;
constexpr int kCmdFnInt = 32850;
constexpr int kCmdFnFrac = 32851;
constexpr int kCmdFnAbs = 32852;
constexpr int kCmdFnGamma = 32882;
constexpr int kCmdFnPsi = 32887;
constexpr int kCmdFnDawsonF = 32888;
constexpr int kCmdFnEi = 32889;
constexpr int kCmdFnErf = 32892;
constexpr int kCmdFnLi = 32893;
constexpr int kCmdFnAi = 32895;
constexpr int kCmdFnBi = 32896;
constexpr int kCmdFnCf = 32898;
constexpr int kCmdFnSf = 32899;
constexpr int kCmdFnSi = 32901;
constexpr int kCmdFnChi = 32903;
constexpr int kCmdFnShi = 32904;
constexpr int kCmdFnCi = 32905;
// The "Text Edit" submenu and "Help" are shown disabled and do nothing.
constexpr int kCmdEditCut = 33050;
constexpr int kCmdEditCopy = 33051;
constexpr int kCmdEditPaste = 33052;
constexpr int kCmdEditUndo = 33053;
constexpr int kCmdEditSelect = 33054;
constexpr int kCmdFnHelp = 33055;

// --- soft keys of the dialogs ---
constexpr int kCmdOptionsSave = 32838;
constexpr int kCmdOptionsCancel = 32840;
constexpr int kCmdOk = 32841;
constexpr int kCmdViewSave = 32855;
constexpr int kCmdViewCancel = 32856;
constexpr int kCmdDonate = 32875;
constexpr int kCmdAboutOk = 32877;

// --- graph window (menus 132, 136, 150) ---
constexpr int kCmdGraphTable = 33000;
constexpr int kCmdBox = 33001;
constexpr int kCmdFactor = 33002;
constexpr int kCmdZoomIn = 33003;
constexpr int kCmdZoomOut = 33004;
constexpr int kCmdAuto = 33005;
constexpr int kCmdPre = 33006;
constexpr int kCmdQuickInit = 33007;
constexpr int kCmdQuickTrig = 33008;
constexpr int kCmdQuickLog = 33009;
constexpr int kCmdQuickExp = 33010;
constexpr int kCmdQuickSquare = 33011;
constexpr int kCmdQuickNegSquare = 33012;
constexpr int kCmdQuickStandard = 33013;
constexpr int kCmdFullScreen = 33014;
constexpr int kCmdViewWindow = 33015;
constexpr int kCmdGraphOptions = 33016;
constexpr int kCmdCalculator = 33017;
constexpr int kCmdPicture = 33018;
constexpr int kCmdGraphHelp = 33019;
constexpr int kCmdGraphAbout = 33020;
constexpr int kCmdGraphExit = 33021;
constexpr int kCmdTrace = 33022;
constexpr int kCmdEscape = 33023;
constexpr int kCmdAnalyze = 33024;
// Context menu items have ids of their own: they act at the held position.
constexpr int kCmdCtxFullScreen = 33030;
constexpr int kCmdCtxZoomIn = 33031;
constexpr int kCmdCtxZoomOut = 33032;
constexpr int kCmdCtxHelp = 33033;

// --- analysis report (menu 159) ---
constexpr int kCmdReportOk = 33040;
constexpr int kCmdExportFunction = 33041;  // "Function to file", export mode 0
constexpr int kCmdExportReport = 33042;    // "Analiz function", export mode 1

// --- dialog templates ---
constexpr int kDlgAbout = 107;
constexpr int kDlgFunctionList = 138;  // empty: rows are created at run time
constexpr int kDlgOptions = 139;
constexpr int kDlgCalculator = 140;
constexpr int kDlgFactor = 141;
constexpr int kDlgViewWindow = 142;
constexpr int kDlgReportSingle = 143;  // single-page report (keypad devices)
constexpr int kDlgReportGeneral = 144;
constexpr int kDlgReportRoots = 145;
constexpr int kDlgReportMaximums = 146;
constexpr int kDlgReportMinimums = 147;
constexpr int kDlgDonate = 149;
constexpr int kDlgHelp = 150;  // empty: the HTML viewer is created at run time
constexpr int kDlgLeastSquares = 151;
constexpr int kDlgBetaSpline = 152;
constexpr int kDlgCubicSpline = 153;

// --- controls ---
constexpr int kCtlStatic = -1;          // static text that nothing addresses
constexpr int kCtlPicker = 50;          // function picker list of the function list
constexpr int kCtlRowEditBase = 1000;   // row i: 1000 + i
constexpr int kCtlRowLabelBase = 2000;  // row i: 2000 + i

// Options (139)
constexpr int kCtlLineWidth = 1036;
constexpr int kCtlLineWidthLabel = 1038;
constexpr int kCtlMaxAngle = 1037;
constexpr int kCtlMaxAngleLabel = 1039;
constexpr int kCtlTextSize = 1071;
constexpr int kCtlTextSizeLabel = 1072;
constexpr int kCtlMinParam = 1000;
constexpr int kCtlMinParamLabel = 1040;
constexpr int kCtlMaxParam = 1001;
constexpr int kCtlMaxParamLabel = 1041;
constexpr int kCtlColorText = 1049;
constexpr int kCtlShowGroup = 1069;
constexpr int kCtlLabel = 1019;
constexpr int kCtlAxes = 1020;
constexpr int kCtlGrid = 1021;
constexpr int kCtlCoord = 1022;
constexpr int kCtlDiff = 1023;
constexpr int kCtlInterpolation = 1052;
constexpr int kCtlInterpolationLabel = 1053;

// View Window (142)
constexpr int kCtlXmin = 1031;
constexpr int kCtlXmax = 1032;
constexpr int kCtlYmin = 1033;
constexpr int kCtlYmax = 1034;
constexpr int kCtlXminLabel = 1045;
constexpr int kCtlXmaxLabel = 1046;
constexpr int kCtlYminLabel = 1047;
constexpr int kCtlYmaxLabel = 1048;

// Factor (141)
constexpr int kCtlFactorSave = 1027;
constexpr int kCtlFactorCancel = 1028;
constexpr int kCtlXfactor = 1029;
constexpr int kCtlYfactor = 1030;

// Calculator (140)
constexpr int kCtlCalcButton = 1009;
constexpr int kCtlCalcCancel = 1024;
constexpr int kCtlCalcField = 1025;

// Approximation options (151, 152, 153)
constexpr int kCtlApproxValue = 1000;   // terms; B1; L
constexpr int kCtlApproxValue2 = 1001;  // B2; R
constexpr int kCtlLeastSave = 1080;
constexpr int kCtlBetaSave = 1081;
constexpr int kCtlCubicSave = 1082;
constexpr int kCtlLeftFlag = 1083;
constexpr int kCtlRightFlag = 1084;

// About (107) and Donate (149)
constexpr int kCtlDonateAccounts = 1070;
constexpr int kCtlAboutPicture = 1073;
constexpr int kCtlAboutName = 1074;
constexpr int kCtlAboutVersion = 1075;
constexpr int kCtlAboutNotice = 1076;
constexpr int kCtlAboutQuestions = 1077;
constexpr int kCtlAboutContact = 1078;
constexpr int kCtlAboutLicence = 34600;

// Analysis report pages (143 to 147): one multi-line read-only edit box
constexpr int kCtlReportText = 1000;

// --- bitmaps, icon and the help page ---
constexpr int kBmpBall = 149;  // busy indicator, 32 x 32, transparent RGB(255, 0, 128)
constexpr int kIconProgram = 151;
constexpr int kBmpProgram = 152;  // picture of the About box
constexpr int kBmpCursor = 174;   // trace pointer, 17 x 17, white is transparent
constexpr int kHtmlHelp = 172;

// --- string table ---
constexpr int kStrTitle = 1;       // "Kalvora"
constexpr int kStrGraphClass = 2;  // "RIRAlbumClass"
constexpr int kStrReportSummarySingle = 11;
constexpr int kStrNoneSelected = 17;
constexpr int kStrWarning = 18;
constexpr int kStrPictureName = 24;  // "\My Documents\Kalvora_%d.bmp"
constexpr int kStrError = 27;
constexpr int kStrSaveRegistryError = 28;
constexpr int kStrRegistryRestart = 29;
constexpr int kStrRegistryError = 30;
constexpr int kStrParametricOne = 31;
constexpr int kStrErrorInFunction = 32;  // "Error in %d function:\n%s\n%s"
constexpr int kStrCalcError = 33;        // "Error %s"
constexpr int kStrAtCharacter = 1600;    // "At character %d.": where a rejected text went wrong
constexpr int kStrReportSummaryTabbed = 44;
constexpr int kStrMaxParamError = 45;
constexpr int kStrOptionsTitle = 46;
constexpr int kStrCalcPrompt = 49;
constexpr int kStrSelect = 54;
constexpr int kStrUnselect = 55;
constexpr int kStrEvalErrorTitle = 56;  // "%s error"
constexpr int kStrApproxType = 78;

constexpr int kStrPrefixPolar = 300;
constexpr int kStrPrefixCartesian = 301;
constexpr int kStrPrefixParametric = 302;
constexpr int kStrPrefixFile = 303;
constexpr int kStrPrefixImplicit = 304;
constexpr int kStrInstanceLock = 305;
constexpr int kStrOpenFileTitle = 306;
constexpr int kStrFilterAll = 307;
constexpr int kStrPatternAll = 308;
constexpr int kStrFilterTxt = 309;
constexpr int kStrPatternTxt = 310;
constexpr int kStrFilterKv = 311;
constexpr int kStrPatternKv = 312;

constexpr int kStrLineWidth1 = 320;  // "1 pix"
constexpr int kStrLineWidth2 = 321;
constexpr int kStrAngle2Pi = 322;  // "2 pi" ... "8 pi"
constexpr int kStrAngle4Pi = 323;
constexpr int kStrAngle6Pi = 324;
constexpr int kStrAngle8Pi = 325;
constexpr int kStrTextSizeFormat = 326;  // "%d %s"
constexpr int kStrPt = 327;
constexpr int kStrLinear = 328;
constexpr int kStrQuadratic = 329;
constexpr int kStrFlag0 = 330;  // boundary flags "0", "1", "2"
constexpr int kStrFlag1 = 331;
constexpr int kStrFlag2 = 332;
constexpr int kStrFormatFloat = 333;  // "%f"
constexpr int kStrFormatInt = 334;    // "%d"
constexpr int kStrViewWindowTitle = 335;
constexpr int kStrFactorTitle = 336;
constexpr int kStrCalculatorTitle = 337;

constexpr int kStrHelpUrl = 340;
constexpr int kStrHelpUrlLanguage = 341;
constexpr int kStrDonateTitle = 342;
constexpr int kStrDonateAccounts = 343;  // shown when no accounts are configured

constexpr int kStrChooseMiddle = 350;
constexpr int kStrChooseFirst = 351;
constexpr int kStrChooseSecond = 352;
constexpr int kStrSamePoints = 353;
constexpr int kStrAutoTooBig = 354;
constexpr int kStrAutoUnknown = 355;
constexpr int kStrNamePolar = 360;  // "%s (r)"
constexpr int kStrName = 361;       // "%s"
constexpr int kStrNoBall = 365;
constexpr int kStrNoCursor = 366;

constexpr int kStrTraceT = 370;
constexpr int kStrTraceX = 371;
constexpr int kStrTraceY = 372;
constexpr int kStrTraceDerivative = 373;
constexpr int kStrTraceDerivativeError = 374;
constexpr int kStrTraceDerivatives3 = 375;
constexpr int kStrTraceDerivatives3Error = 376;
constexpr int kStrSlideStrip = 377;
constexpr int kStrTouchStrip = 378;
constexpr int kStrPictureSaved = 380;  // "Save"
constexpr int kStrInfo = 381;
constexpr int kStrPictureNotSaved = 382;  // "The picture could not be saved:\n%s"
constexpr int kStrRowTooLong = 383;       // a row longer than the store can give back

constexpr int kStrIntegral = 390;
constexpr int kStrIntegralUndefined = 391;
constexpr int kStrRootsFound = 392;
constexpr int kStrRootsNone = 393;
constexpr int kStrRootLine = 394;
constexpr int kStrMaximaFound = 395;
constexpr int kStrMaximaNone = 396;
constexpr int kStrMinimaFound = 397;
constexpr int kStrMinimaNone = 398;
constexpr int kStrExtremumLine = 399;
constexpr int kStrReportTitle = 400;  // "Analysis function"
constexpr int kStrPageGeneral = 401;
constexpr int kStrPageRoots = 402;
constexpr int kStrPageMaximums = 403;
constexpr int kStrPageMinimums = 404;
constexpr int kStrMenuCreationError = 405;
constexpr int kStrMenuCreationCaption = 406;  // "error!"
constexpr int kStrSaveFileAs = 407;
constexpr int kStrFilterText = 408;  // "Text (*.txt)"; patterns 310, 311, 312
constexpr int kStrResultFile = 409;
constexpr int kStrDefaultExtension = 410;
constexpr int kStrFileError = 411;
constexpr int kStrFileErrorCaption = 412;  // "endl"
constexpr int kStrSaved = 413;

constexpr int kStrErrorInFile = 420;
constexpr int kStrTooFewPoints = 421;
constexpr int kStrManyLines = 422;

// --- settings dialogs: range and factor checks, the Donate box ---
constexpr int kStrXRangeError = 440;
constexpr int kStrYRangeError = 441;
constexpr int kStrFactorError = 442;
constexpr int kStrDonateThanks = 443;
constexpr int kStrAboutVersion = 444;  // "Version %s"
constexpr int kStrPathTooLong = 1200;  // the chosen path is longer than files can have
constexpr int kCtlHelpViewer = 1091;   // the HTML viewer the help window creates
constexpr int kCtlDonateRequest = 1092;

// --- the desktop window: a store in use, leaving full screen ---
constexpr int kStrStoreInUse = 1400;       // "... store %s is in use ..."
constexpr int kStrLeaveFullScreen = 1401;  // the button of a full-screen graph
constexpr int kCtlLeaveFullScreen = 34400;

// --- interval analysis: refinement findings and the Intersections page (1100-1116) ---
constexpr int kStrPageIntersections = 1100;
constexpr int kStrIntersectionsFound = 1101;
constexpr int kStrIntersectionsNone = 1102;
constexpr int kStrIntersectionLine = 1103;
constexpr int kStrCoincidenceLine = 1104;
constexpr int kStrIntegralError = 1105;
constexpr int kStrNoGreatest = 1106;
constexpr int kStrNoLeast = 1107;
constexpr int kStrNoValue = 1108;
constexpr int kStrMeanUndefined = 1109;
constexpr int kStrPoleAt = 1110;
constexpr int kStrSomeUndefined = 1111;
constexpr int kStrTangentRoot = 1112;
constexpr int kStrZeroRun = 1113;
constexpr int kStrIntersectionCountTabbed = 1114;
constexpr int kStrIntersectionCountSingle = 1115;
constexpr int kStrIntegralFailed = 1116;
constexpr int kDlgReportIntersections = 34100;  // the report's Intersections page
// --- interval analysis: uncertain digits, accumulating roots, improper integrals (2040-2059) ---
constexpr int kStrUncertain = 2040;          // "%s+-%s": a position and how far off it may be
constexpr int kStrNoValueSummary = 2041;     // the summary of a function without any value
constexpr int kStrRootsAccumulate = 2042;    // "Roots accumulate near x=%s ..."
constexpr int kStrIntegralDiverges = 2043;   // "... not integrable near x=%f."
constexpr int kStrIntegralExhausted = 2044;  // "... within the %d evaluations ..."
constexpr int kStrIntegralImproper = 2045;   // "... improper at x=%f ..."

// --- long work, safe saving (34300-34399, strings 1300-1399) ---
constexpr int kMenuCancelWork = 34300;  // graph window while a long picture is composed: "Cancel"
constexpr int kCmdCancelWork = 34301;
constexpr int kStrNoMemory = 1300;      // "Not enough memory for %d points"
constexpr int kStrForeignStore = 1301;  // the store belongs to another user
constexpr int kStrExpectedCost = 1302;  // the size question with the cost of a quadratic method
constexpr int kStrCostUnderSecond = 1303;
constexpr int kStrCostSeconds = 1304;
constexpr int kStrCostMinutes = 1305;
constexpr int kStrCostHours = 1306;
constexpr int kStrCostDays = 1307;
constexpr int kStrCostYears = 1308;

// --- trace read-outs: go to x, copy coordinates (1800-1899, 34800-34899) ---
constexpr int kMenuTraceContext = 34800;  // tap-and-hold menu in trace mode
constexpr int kCmdGoToX = 34801;
constexpr int kCmdCopyCoordinates = 34802;
constexpr int kMenuTraceKeypad = 34805;  // trace on a keypad: "Escape" and "Menu" (popup)
constexpr int kDlgGoToX = 34810;
constexpr int kCtlGoToField = 1000;  // the x to go to
constexpr int kCtlGoToOk = 34811;
constexpr int kCtlGoToCancel = 34812;
constexpr int kStrGoToNotANumber = 1801;

// --- drawing: smooth pictures, equal scale, picture export (strings 1500-1599, ids 34500-34599)
// ---
constexpr int kCmdEqualScale = 34500;
constexpr int kCmdExportPicture = 34501;
constexpr int kCmdCopyPicture = 34502;
constexpr int kCtlSmooth = 34503;
constexpr int kDlgExportSize = 34504;
constexpr int kCtlExportWidth = 34505;
constexpr int kCtlExportHeight = 34506;
constexpr int kCtlExportSave = 34507;
constexpr int kCtlExportCancel = 34508;
constexpr int kStrPictureSavedAs = 1500;  // "Save\n%s"
constexpr int kStrExportTitle = 1501;     // "Export picture"
constexpr int kStrFilterPng = 1502;       // "PNG picture (*.png)"
constexpr int kStrFilterSvg = 1503;       // "SVG drawing (*.svg)"
constexpr int kStrPatternPng = 1504;
constexpr int kStrPatternSvg = 1505;
constexpr int kStrExportKind = 1506;  // the extensions that choose the format
constexpr int kStrExportSizeError = 1507;
constexpr int kStrExportDefaultName = 1509;  // "Kalvora.png"
constexpr int kStrNoClipboard = 1510;
// The table of values.
constexpr int kCmdTable = 34803;
constexpr int kDlgTable = 34820;
constexpr int kCtlTableStartLabel = 34821;
constexpr int kCtlTableStart = 34822;
constexpr int kCtlTableStepLabel = 34823;
constexpr int kCtlTableStep = 34824;
constexpr int kCtlTableCountLabel = 34825;
constexpr int kCtlTableCount = 34826;
constexpr int kCtlTableUpdate = 34827;
constexpr int kCtlTableHeadings = 34828;
constexpr int kCtlTableCells = 1000;  // one line per x, tab-separated
constexpr int kCtlTableCopy = 34829;
constexpr int kCtlTableExport = 34830;
constexpr int kStrTableStepZero = 1802;
constexpr int kStrTableNoRows = 1803;
constexpr int kStrFilterCsv = 1804;
constexpr int kStrPatternCsv = 1805;
constexpr int kStrSavedTo = 1806;
// The calculator's history and copy.
constexpr int kCtlCalcHistory = 34840;  // the list of earlier expressions and results
constexpr int kCtlCalcCopy = 34841;     // the last result, every digit, to the clipboard
// The save dialog's question before it replaces a file.
constexpr int kStrReplaceFile = 1930;  // "%s already exists.\nDo you want to replace it?"
// Lines of missing readings in a data file.
constexpr int kStrDataSkippedOne = 1933;  // "...1 line was skipped: not a finite number"
constexpr int kStrDataSkipped = 1934;     // "...%d lines were skipped: not finite numbers"
// Texts past what the checker or a field takes.
constexpr int kStrExpressionTooLong = 1900;  // more symbols than the checker takes
constexpr int kStrTextTooLong = 1901;        // a paste past a field's limit, refused whole
// The store held in another session, a read-only store.
constexpr int kStrStoreHeldElsewhere = 1920;  // "... %s ... in another session ..."
constexpr int kStrReadOnlyStore = 1921;       // the store's folder cannot be written
// A long text quoted on one line, cut.
constexpr int kStrMoreCharacters = 1940;  // "... (%d more characters)"
// An equation with a second "=" at its top level.
constexpr int kStrOnlyOneEquals = 1975;  // "Only one '=' is allowed"
// Document files that cannot be opened or saved: the file, then the reason.
constexpr int kStrDocumentOpenFailed = 1985;  // "The document %s cannot be opened: %s"
constexpr int kStrDocumentSaveFailed = 1986;  // "The document %s cannot be saved: %s"
constexpr int kStrDocumentForeign = 1987;
constexpr int kStrDocumentNotJson = 1988;     // "... at byte %d."
constexpr int kStrDocumentWrongType = 1989;   // "... %s has the wrong type."
constexpr int kStrDocumentMissing = 1990;     // "... %s is missing."
constexpr int kStrDocumentRowCount = 1991;    // "... %d functions instead of %d."
constexpr int kStrDocumentOutOfRange = 1992;  // "... %s is out of range."
constexpr int kStrDocumentNewer = 1993;       // "...newer Kalvora (document version %d; ... %d)."
constexpr int kStrDocumentRowTooLong = 1994;  // "the text of function %d is longer than %d ..."
constexpr int kStrDocumentRowField = 1995;    // "\"%s\" of function %d"
constexpr int kStrDocumentNotFound = 1996;
constexpr int kStrDocumentNotAFile = 1997;
constexpr int kStrDocumentNoPermission = 1998;
constexpr int kStrDocumentDiskFull = 1999;

// --- tangent and normal lines in trace mode (strings 2080-2089, ids 35080-35089) ---
constexpr int kCmdTangent = 35080;  // graph window's Menu: check item "Tangent"
constexpr int kCmdNormal = 35081;   // and "Normal"
constexpr int kStrTangentMenu = 2080;
constexpr int kStrNormalMenu = 2081;
constexpr int kStrTangentPlus = 2082;   // "tangent: y = %f*x + %f"
constexpr int kStrTangentMinus = 2083;  // "tangent: y = %f*x - %f", the intercept's size
constexpr int kStrTangentVertical = 2084;
constexpr int kStrTangentError = 2085;
constexpr int kStrNormalPlus = 2086;
constexpr int kStrNormalMinus = 2087;
constexpr int kStrNormalVertical = 2088;
constexpr int kStrNormalError = 2089;
// The desktop main window: its menus, the status bar's read-out and the rows'
// accessible names.
constexpr int kStrMenuFile = 2000;
constexpr int kStrMenuView = 2001;
constexpr int kStrMenuHelp = 2002;
constexpr int kStrMenuQuit = 2003;
constexpr int kStrMenuZoomIn = 2004;
constexpr int kStrMenuZoomOut = 2005;
constexpr int kStrMenuStandardView = 2006;
constexpr int kStrMenuPreviousView = 2007;
constexpr int kStrMenuGrid = 2008;
constexpr int kStrMenuAxes = 2009;
constexpr int kStrMenuLabels = 2010;
constexpr int kStrMenuFullScreen = 2011;
constexpr int kStrMenuAbout = 2012;
constexpr int kStrPointerAt = 2013;  // "x = %s   y = %s": the world point under the pointer
constexpr int kStrRowShown = 2014;   // a row's check box
constexpr int kStrRowColour = 2015;  // a row's colour swatch
constexpr int kStrRowKind = 2016;    // a row's kind selector
constexpr int kStrRowName = 2017;    // "Function %d": a row's editor
constexpr int kStrPanelName = 2018;  // the function list panel
constexpr int kStrGraphName = 2019;  // the graph widget
constexpr int kStrMenuEdit = 2020;
constexpr int kStrMenuUndo = 2021;
constexpr int kStrMenuRedo = 2022;
constexpr int kStrMenuUndoStep = 2023;   // "&Undo %s": the step undo takes back
constexpr int kStrMenuRedoStep = 2024;   // "&Redo %s"
constexpr int kStrStepEditRow = 2025;    // "Edit Row %d": a row's text typed
constexpr int kStrStepChangeRow = 2026;  // "Change Row %d": its check box, colour or kind
constexpr int kStrMenuContents = 2027;   // Help > Contents: the help page
constexpr int kStrMenuPrint = 2028;
constexpr int kStrMenuPrintPreview = 2029;
// The desktop window's trace, context menu and tool windows.
constexpr int kStrMenuTools = 2130;
constexpr int kStrMenuTrace = 2131;
constexpr int kStrMenuAnalysis = 2132;
constexpr int kStrMenuTableOfValues = 2133;
constexpr int kStrMenuCalculator = 2134;
constexpr int kStrMenuGoToX = 2135;
constexpr int kStrMenuCopyCoordinates = 2136;
constexpr int kStrMenuViewWindow = 2137;
constexpr int kStrCtxTraceHere = 2138;  // the graph's context menu
constexpr int kStrCtxGoToX = 2139;
constexpr int kStrCtxCopyCoordinates = 2140;
constexpr int kStrCtxAnalysis = 2141;
constexpr int kStrCtxTableOfValues = 2142;
constexpr int kStrCtxZoomIn = 2143;
constexpr int kStrCtxZoomOut = 2144;
constexpr int kStrCtxStandardView = 2145;
constexpr int kStrTraceReadoutName = 2146;  // the status bar's read-out, for a screen reader
constexpr int kStrAnalysisWindow = 2147;    // the analysis tool window's title
constexpr int kStrNothingTraced = 2148;     // a traced-row command without a traced row
// Parameters: the offer after an unknown name, the refusals of bad data, the dialog.
constexpr int kStrAddParameter = 2060;  // "Add parameter %s?"
constexpr int kStrParameterReserved = 2061;
constexpr int kStrParameterExists = 2062;
constexpr int kStrParameterMissing = 2063;
constexpr int kStrParameterRangeOrder = 2064;
constexpr int kStrParameterStep = 2065;
constexpr int kStrParameterOutside = 2066;
constexpr int kStrParameterNotFinite = 2067;
constexpr int kStrParameterTooMany = 2068;  // "... at most %d parameters"
constexpr int kStrParametersMenu = 2069;    // "Parameters..."
constexpr int kStrParametersTitle = 2070;
constexpr int kStrParameterValue = 2071;
constexpr int kStrParameterMin = 2072;
constexpr int kStrParameterMax = 2073;
constexpr int kStrParameterStepLabel = 2074;
constexpr int kStrParameterApply = 2075;
// The function list's "Parameters..." and its dialog.
constexpr int kCmdParameters = 20600;
constexpr int kDlgParameters = 20601;
constexpr int kCtlParamList = 20602;
constexpr int kCtlParamValue = 20603;
constexpr int kCtlParamMin = 20604;
constexpr int kCtlParamMax = 20605;
constexpr int kCtlParamStep = 20606;
constexpr int kCtlParamApply = 20607;
constexpr int kCtlParamClose = 20608;
constexpr int kCtlParamValueLabel = 20609;
constexpr int kCtlParamMinLabel = 20610;
constexpr int kCtlParamMaxLabel = 20611;
constexpr int kCtlParamStepLabel = 20612;
constexpr int kCtlParamDelete = 20613;
constexpr int kStrParameterClose = 2076;
constexpr int kStrParameterDelete = 2077;

// --- the desktop's documents and its own settings (2110-2129) ---
constexpr int kStrMenuNew = 2110;
constexpr int kStrMenuOpen = 2111;
constexpr int kStrMenuOpenRecent = 2112;
constexpr int kStrMenuSave = 2113;
constexpr int kStrMenuSaveAs = 2114;
constexpr int kStrUntitled = 2115;
constexpr int kStrUnsavedChanges = 2116;  // "The document %s has unsaved changes. ..."
constexpr int kStrDocumentFilter = 2117;  // "Kalvora documents (*.kalvora)"
constexpr int kStrOpenDocumentTitle = 2118;
constexpr int kStrSaveDocumentTitle = 2119;
constexpr int kStrDocumentWindowTitle = 2120;  // "%s%s - Kalvora": the name, the mark
constexpr int kStrStepOpen = 2121;             // "Open %s"
constexpr int kStrStepNew = 2122;
constexpr int kStrStepDataFile = 2123;  // "Data File in Row %d"
constexpr int kStrNoRecentFiles = 2124;
constexpr int kStrUnsavedCaption = 2125;
// The proof of calculator results (2190-2199).
constexpr int kStrCalcUndecided = 2190;
// The fit report of a File row ("Fit report..." in the function list's Menu and
// in trace) and the least-squares dialog's fit through the origin.
constexpr int kStrFitReportMenu = 2150;  // "Fit report..."
constexpr int kStrFitReportTitle = 2151;
constexpr int kStrFitMethod = 2152;        // "Method: %s"
constexpr int kStrFitCoefficients = 2153;  // heading of the coefficient lines
constexpr int kStrFitCoefficient = 2154;   // "  x^%d: %s"
constexpr int kStrFitPieces = 2155;        // "Pieces: %d"
constexpr int kStrFitRss = 2156;           // "Residual sum of squares: %s"
constexpr int kStrFitR2 = 2157;            // "R²: %s"
constexpr int kStrFitExport = 2158;
constexpr int kStrFitClose = 2159;
constexpr int kStrFitNoCurve = 2160;
constexpr int kStrFitNotFile = 2161;  // a row with no readable data file
constexpr int kStrFitOverflow = 2162;
constexpr int kStrFitThroughOrigin = 2163;
constexpr int kStrFitFilter = 2164;     // "csv (*.csv)"
constexpr int kStrFitPattern = 2165;    // "*.csv"
constexpr int kStrFitFileName = 2166;   // the suggested file name
constexpr int kStrFitExtension = 2167;  // "csv"
constexpr int kStrFitExportTitle = 2168;
constexpr int kCmdFitReport = 21500;
constexpr int kDlgFitReport = 21501;
constexpr int kCtlFitText = 21502;
constexpr int kCtlFitExport = 21503;
constexpr int kCtlFitClose = 21504;
constexpr int kCtlLeastOrigin = 21505;
// Row calls (2170-2189).
constexpr int kStrRowsUnavailable = 2170;     // "Rows are not available here"
constexpr int kStrRowWithoutFunction = 2171;  // "Row %d has no valid function"
constexpr int kStrRowCycle = 2172;            // "The rows call each other in a cycle: %s"
// Points outside a row's domain (error kind 22).
constexpr int kStrOutsideDomain = 2203;             // "Outside the domain"
constexpr int kStrOutsideDomainExplanation = 2204;  // "The function is not defined here"
// The desktop's parameter panel and playing a parameter (2220-2239).
constexpr int kStrParamPanelTitle = 2220;  // "Parameters"
constexpr int kStrParamPlay = 2221;
constexpr int kStrParamPause = 2222;
constexpr int kStrParamLoop = 2223;
constexpr int kStrParamBounce = 2224;
constexpr int kStrParamSpeed = 2225;      // "Steps per second:"
constexpr int kStrParamAddSlider = 2226;  // "Add slider %s"
constexpr int kStrParamMin = 2227;
constexpr int kStrParamMax = 2228;
constexpr int kStrParamStep = 2229;
constexpr int kStrParamNotNumber = 2230;  // a field that does not read as a number
// Controls of the parameter panel for scripts: the row's "Add slider" button of
// rows 0-8, then per parameter row (0-19) its value, minimum, maximum, step, Play
// and the message under it.
constexpr int kCtlAddSliderBase = 22200;
constexpr int kCtlParamValueBase = 22220;
constexpr int kCtlParamMinBase = 22240;
constexpr int kCtlParamMaxBase = 22260;
constexpr int kCtlParamStepBase = 22280;
constexpr int kCtlParamPlayBase = 22300;
constexpr int kCtlParamMessageBase = 22320;
// The handheld "Parameters..." dialog's Play: the chosen one played in the graph window.
constexpr int kCtlParamPlay = 22340;
// Desktop exports and preferences (2240-2259).
constexpr int kStrMenuExportPicture = 2240;   // "Export Picture..."
constexpr int kStrMenuExportTable = 2241;     // "Export Table..."
constexpr int kStrExportKindDesktop = 2242;   // the extensions that choose the format
constexpr int kStrFilterBmp = 2243;           // "BMP picture (*.bmp)"
constexpr int kStrPatternBmp = 2244;          // "*.bmp"
constexpr int kStrExportTableTitle = 2245;    // "Export table"
constexpr int kStrTableNotSaved = 2248;       // "The table could not be saved:\n%s"
constexpr int kStrExportTableDefault = 2249;  // "Kalvora.csv"
constexpr int kStrRowFunctionName = 2250;     // "Row %d function"
constexpr int kStrRowShownName = 2251;        // "Row %d shown"
constexpr int kStrRowColourName = 2252;       // "Row %d colour"
constexpr int kStrRowKindName = 2253;         // "Row %d kind"
constexpr int kStrRowMessageName = 2254;      // "Row %d message"
constexpr int kStrFunctionListName = 2255;    // "Function list"
constexpr int kStrPointerName = 2256;         // "Pointer coordinates"
constexpr int kStrReadoutName = 2257;         // "Trace read-out"
constexpr int kStrMenuPreferences = 2246;     // "Preferences..."
constexpr int kStrThemeSystem = 2247;         // "Theme: follow the system"
constexpr int kStrThemeLight = 2258;          // "Theme: light"
constexpr int kStrThemeDark = 2259;           // "Theme: dark"
