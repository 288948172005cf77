// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters' controller over a document: what it changes is what the rows
// read at once, a refused change keeps everything, and a deleted parameter comes
// back with undo.
#include "control/parameter_controller.h"

#include <gtest/gtest.h>

#include "expr/eval.h"
#include "model/history.h"
#include "model/parse.h"
#include "state/app_state.h"
#include "state/document_state.h"

namespace {

double ValueAt(const ParsedText& row, double x) {
    return EvaluateAt(&x, 1, row.compiled.get())[0].value;
}

TEST(ParameterController, RowsReadWhatItSetsAndUndoBringsADeletedOneBack) {
    AppStateRec doc;
    control::ParameterController params(doc);
    ASSERT_EQ(params.Add(L"k"), ParameterProblem::None);
    EXPECT_EQ(*params.Find(L"k"), (Parameter{L"k", 1, -10, 10, 0.1}));
    const ParsedText row = Parse(L"k*x+1", RowKind::Cartesian);
    ASSERT_TRUE(row.accepted());
    EXPECT_EQ(ValueAt(row, 3), 4);
    // The end of a drag: the compiled row reads the new value.
    ASSERT_EQ(params.Set(L"k", -2.5), ParameterProblem::None);
    EXPECT_EQ(ValueAt(row, 3), -6.5);
    // Refused: the document and what the row reads stay.
    EXPECT_EQ(params.Set(L"k", 10.5), ParameterProblem::OutsideRange);
    EXPECT_EQ(params.Add(L"k"), ParameterProblem::Exists);
    EXPECT_EQ(params.Replace({L"k", 0, 1, 1, 0.1}), ParameterProblem::RangeOrder);
    EXPECT_EQ(doc.parameters, (std::vector<Parameter>{{L"k", -2.5, -10, 10, 0.1}}));
    EXPECT_EQ(ValueAt(row, 3), -6.5);

    History history(StateDocument(doc));
    ASSERT_EQ(params.Remove(L"k"), ParameterProblem::None);
    history.Record(StateDocument(doc));
    const ParsedText refused = Parse(L"k*x+1", RowKind::Cartesian);
    EXPECT_EQ(refused.rejection.problem, ParseProblem::UnknownLexeme);
    EXPECT_EQ(refused.rejection.name, L"k");
    history.Undo();
    ApplyDocument(history.present(), doc);
    const ParsedText back = Parse(L"k*x+1", RowKind::Cartesian);
    ASSERT_TRUE(back.accepted());
    EXPECT_EQ(ValueAt(back, 3), -6.5);
    ApplyDocument(Document{}, doc);  // no parameters for the tests after this one
}

}  // namespace
