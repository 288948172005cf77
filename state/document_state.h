// SPDX-License-Identifier: GPL-3.0-or-later
// The document of the application state, and back. A row's text lives in its
// field: the document takes the text "Draw" stores (a File row's full path), and
// applying a document leaves the slots' drawn texts for the caller to put in
// the fields.
#pragma once
#include "model/document.h"
#include "state/app_state.h"

Row StateRow(const FunctionSlot& slot);
Document StateDocument(const AppStateRec& state);
// Kinds, colours, approximations, shown rows, the view and the options; not the
// texts, nor what "Draw" prepared.
void ApplyDocument(const Document& doc, AppStateRec& state);
