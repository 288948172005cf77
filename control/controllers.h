// SPDX-License-Identifier: GPL-3.0-or-later
// One controller of each screen, as one layout of screens uses them.
#pragma once
#include "control/function_list_controller.h"
#include "control/graph_controller.h"
#include "control/parameter_controller.h"
#include "control/row_links.h"
#include "control/table_controller.h"
#include "control/trace_controller.h"

namespace control {

// Over one document, which outlives them.
struct Controllers {
    // The document's rows are the ones row calls read from now on.
    explicit Controllers(AppStateRec& doc) : graph(doc), table(doc), list(doc), parameters(doc) {
        UseRowsOf(doc);
    }
    GraphController graph;
    TraceController trace{graph};
    TableController table;
    FunctionListController list;
    ParameterController parameters;
};

}  // namespace control
